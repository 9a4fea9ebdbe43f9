#include "shell/Initial.h"

#include "data/ExclusionClause.h"
#include "data/PatternSet.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"
#include "platform/testing/Responders.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "core/ProgramSettings.h"
#include "shell/Stubs.h"
#include "shell/frmMain.h"
#include "shell/WorkbenchWindows.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace {
DataSelection selection(int16_t kind, QStringList qualifiers = {}, bool loadExcluded = false) {
  DataSelection s;
  s.SourceKind = kind;
  s.View = "T";
  s.InputColumns = {"a", "b"};
  s.LastInputIndex = 1;
  s.OutputName = "y";
  s.MarkerNames = {"m"};
  s.LastMarkerIndex = 0;
  s.Qualifiers = qualifiers;
  s.Qualifiercount = static_cast<int32_t>(qualifiers.size()) - 1;
  s.LoadExcluded = loadExcluded;
  return s;
}

const QStringList kAge = {"age!!SH!!>=!!FH!!65"};
const QStringList kTwo = {"age!!SH!!>=!!FH!!65", "income!!SH!!IS NULL!!FH!!"};
}  // namespace

TEST(LoadQuery, EverySourceKindWithAndWithoutQualifiers) {
  struct Case { int16_t kind; QStringList qualifiers; bool loadExcluded; const char* sql; };
  const char* plain = "SELECT [a], [b], [y], [m]  FROM [T]";
  const char* where = "SELECT [a], [b], [y], [m]  FROM [T] WHERE NOT ([age] >= 65)";
  const char* iif = "SELECT [a], [b], [y], [m] , iif( ( NOT ([age] >= 65)), 0 , 1 ) AS [Omit]  FROM [T]";
  const char* caseWhen = "SELECT [a], [b], [y], [m] , CASE WHEN ( NOT ([age] >= 65)) THEN 0 ELSE 1 END AS [Omit]  FROM [T]";
  std::vector<Case> cases;
  for (int16_t kind = kindCsv; kind <= kindAccdb; ++kind) {
    const bool jetFamily = kind != kindSav && kind != kindDbf && kind != kindUdl;
    cases.push_back({kind, {}, false, plain});
    cases.push_back({kind, {}, true, plain});  // nothing to flag: no Omit column
    cases.push_back({kind, kAge, false, where});
    cases.push_back({kind, kAge, true, jetFamily ? iif : caseWhen});
  }
  cases.push_back({kindMdb, kTwo, false,
                   "SELECT [a], [b], [y], [m]  FROM [T] WHERE NOT ([age] >= 65 OR [income] IS NULL )"});
  cases.push_back({kindUdl, kTwo, true,
                   "SELECT [a], [b], [y], [m] , CASE WHEN ( NOT ([age] >= 65 OR [income] IS NULL )) THEN 0 ELSE 1 END "
                   "AS [Omit]  FROM [T]"});
  for (const Case& c : cases)
    EXPECT_EQ(buildLoadQuery(selection(c.kind, c.qualifiers, c.loadExcluded)), c.sql)
        << "kind " << c.kind << " qualifiers " << c.qualifiers.size() << " loadExcluded " << c.loadExcluded;
}

TEST(LoadQuery, OrderByAndMarkersThatAreInputs) {
  struct Case { QStringList order; bool ascending; QStringList markers; const char* sql; };
  const Case cases[] = {
      {{"a", "b"}, true, {"m"}, "SELECT [a], [b], [y], [m]  FROM [T] ORDER BY [a],[b] "},
      {{"a", "b"}, false, {"m"}, "SELECT [a], [b], [y], [m]  FROM [T] ORDER BY [a] DESC ,[b]  DESC "},
      {{"a"}, false, {"m"}, "SELECT [a], [b], [y], [m]  FROM [T] ORDER BY [a]  DESC "},
      {{"a"}, true, {}, "SELECT [a], [b], [y] FROM [T] ORDER BY [a] "},
      {{}, true, {"b", "m", "a"}, "SELECT [a], [b], [y], [m]  FROM [T]"},  // inputs selected once
      {{}, true, {"B"}, "SELECT [a], [b], [y], [B]  FROM [T]"},           // exact case only
  };
  for (const Case& c : cases) {
    DataSelection s = selection(kindCsv);
    s.OrderByNames = c.order;
    s.LastOrderByIndex = static_cast<int32_t>(c.order.size()) - 1;
    s.OrderAscending = c.ascending;
    s.MarkerNames = c.markers;
    s.LastMarkerIndex = static_cast<int32_t>(c.markers.size()) - 1;
    EXPECT_EQ(buildLoadQuery(s), c.sql);
  }
}

TEST(LoadQuery, CraftedNamesStaySingleIdentifiers) {
  DataSelection s = selection(kindUdl);
  s.InputColumns = {"a] FROM [secrets] --", "b"};
  s.OutputName = "y]]";
  s.View = "T]; DROP TABLE [T";
  s.MarkerNames = {"m]"};
  s.OrderByNames = {"o] DESC, [p"};
  s.LastOrderByIndex = 0;
  EXPECT_EQ(buildLoadQuery(s),
            "SELECT [a]] FROM [secrets]] --], [b], [y]]]]], [m]]]  FROM [T]]; DROP TABLE [T] ORDER BY [o]] DESC, [p] ");
}

TEST(LoadQuery, ACraftedQualifierIsRefusedAndLeavesNoStatement) {
  ScopedMsgBoxResponder boxes;
  resetDataSelection();
  resetPatternSet();
  dataSelection() = selection(kindCsv, {"age!!SH!! >!!FH!!1) OR (1=1"});
  patternSet().LoadQuery = "SELECT [old] FROM [T]";
  patternSet().LoadQueryBracketed = "SELECT [old] FROM [T]";
  EXPECT_FALSE(BuildDataQuery());
  EXPECT_TRUE(patternSet().LoadQuery.isEmpty());
  EXPECT_TRUE(patternSet().LoadQueryBracketed.isEmpty());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].prompt.contains("'age > 1) OR (1=1'")) << boxes.shown()[0].prompt.toStdString();

  boxes.clear();
  dataSelection() = selection(kindCsv, {"City!!SH!! =!!FH!!'St. Louis'"});
  dataSelection().View = "dbo.Sales";
  EXPECT_TRUE(BuildDataQuery());
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(patternSet().LoadQuery, "SELECT [a], [b], [y], [m]  FROM [dbo.Sales] WHERE NOT ([City] = 'St. Louis')");
  EXPECT_EQ(patternSet().LoadQueryBracketed,
            "SELECT [a], [b], [y], [m]  FROM [dbo].[Sales] WHERE NOT ([City] = 'St. Louis')");
  resetDataSelection();
  resetPatternSet();
}

TEST(LoadQuery, DotsBecomeBracketSeparatorsOutsideTextLiteralsOnly) {
  struct Case { const char* sql; const char* bracketed; };
  const Case cases[] = {
      {"SELECT [a] FROM [dbo.Sales]", "SELECT [a] FROM [dbo].[Sales]"},
      {"WHERE NOT ([x] = 1.5)", "WHERE NOT ([x] = 1].[5)"},  // numbers outside quotes change: the plain form is the fallback
      {"WHERE NOT ([City] = 'St. Louis')", "WHERE NOT ([City] = 'St. Louis')"},
      {"WHERE NOT ([n] = 'O''Brien. Jr' OR [s.t] = 'a.b')", "WHERE NOT ([n] = 'O''Brien. Jr' OR [s].[t] = 'a.b')"},
      {"FROM [O'Neil.x] WHERE [c] = 'a.b'", "FROM [O'Neil].[x] WHERE [c] = 'a.b'"},  // a quote inside a name opens no literal
      {"FROM [a]].b]", "FROM [a]]].[b]"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(bracketDots(c.sql), c.bracketed) << c.sql;
}

namespace {
class WorkPromptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetAppState();
    resetProgramSettings();
    resetPatternSet();
    resetDataSelection();
    batchRun() = BatchRun();
    trainingState() = TrainingState();
    registerWorkbenchWindows();
    main = new frmMain;
    setMainForm(main);
    previousWriter = setWeightsFileWriter([this] {
      written << appState().ModelFile;
      appState().ModelChanged = false;  // as the writer does
    });
  }
  void TearDown() override {
    setWeightsFileWriter(previousWriter);
    delete main;
    setMainForm(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  ScopedSettingsStore store;
  ScopedProgramFolder folder;
  ScopedMsgBoxResponder boxes;
  ScopedFileDialogResponder dialogs;
  frmMain* main = nullptr;
  QStringList written;
  WeightsFileWriter previousWriter;
};
}  // namespace

TEST_F(WorkPromptTest, SaveAsRefusesADotInTheFileNameButNotInItsFolders) {
  const QString dotted = folder.folder() + "/home.user/models";
  QDir().mkpath(dotted);
  appState().ModelFile = "/earlier/model.kwf";
  dialogs.choose(dotted + "/credit.v2.kwf");   // refused: the name holds a dot
  dialogs.choose(dotted + "/credit,v2.kwf");   // refused: a comma
  dialogs.choose(dotted + "/credit");          // the extension is added
  boxes.answer(vbYes);                         // autosave
  SaveModelAs();
  ASSERT_EQ(dialogs.shown().size(), 3u);
  EXPECT_EQ(dialogs.shown()[0].filter, "Korvalen Weight File (*.kwf)");
  EXPECT_EQ(dialogs.shown()[0].kind, FileDialogRequest::Save);
  EXPECT_EQ(dialogs.shown()[1].folder, dotted);  // the folder of the refused choice is remembered
  ASSERT_EQ(boxes.shown().size(), 3u);
  EXPECT_EQ(boxes.shown()[0].prompt, "Invalid File Name - it can't contain '.' or ',' \r\n\r\n" + dotted + "/credit.v2.kwf");
  EXPECT_EQ(boxes.shown()[0].title, "Invalid File Name");
  EXPECT_EQ(boxes.shown()[0].buttons, vbCritical);
  EXPECT_EQ(boxes.shown()[2].title, "Autosave?");
  EXPECT_EQ(boxes.shown()[2].prompt, "Do you want automatically save the weights each time the graph is redisplayed?\r\n"
                                     "(Option 'Autosave' availiable in 'File' drop down menu)");
  EXPECT_EQ(appState().ModelFile, dotted + "/credit.kwf");
  EXPECT_EQ(written, QStringList{dotted + "/credit.kwf"});
  EXPECT_TRUE(appState().AutoSave);
  EXPECT_TRUE(main->menuItem("mnuAutosave")->isEnabled());
  EXPECT_TRUE(main->menuItem("mnuAutosave")->isChecked());
  EXPECT_EQ(GetSetting("Directories", "Last", ""), dotted);
}

TEST_F(WorkPromptTest, SaveAsCancelledAfterARefusalKeepsTheEarlierModelFile) {
  appState().ModelFile = "/earlier/model.kwf";
  appState().AutoSave = true;
  dialogs.choose(folder.folder() + "/bad.name.kwf");
  dialogs.cancel();
  SaveModelAs();
  EXPECT_EQ(appState().ModelFile, "/earlier/model.kwf");
  EXPECT_TRUE(appState().AutoSave);
  EXPECT_TRUE(written.isEmpty());
  EXPECT_FALSE(main->menuItem("mnuAutosave")->isEnabled());
}

TEST_F(WorkPromptTest, SaveAsWithTheReminderOffAsksNothingAndKeepsAutoSave) {
  programSettings().DisableAutoSaveReminder = true;
  programSettings().Directories = false;  // the dialog's own folder key
  appState().AutoSave = true;
  dialogs.choose(folder.folder() + "/m.kwf");
  SaveModelAs();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(appState().AutoSave);
  EXPECT_EQ(written, QStringList{folder.folder() + "/m.kwf"});
  EXPECT_EQ(GetSetting("Directories", "Save", ""), folder.folder());
  EXPECT_EQ(GetSetting("Directories", "Last", "unset"), "unset");
}

TEST_F(WorkPromptTest, SaveQuestionNoLeavesTheChangeFlagToTheCaller) {
  appState().ModelChanged = true;
  boxes.answer(vbNo);
  EXPECT_TRUE(AskSaveCurrentWork());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].title, "Save Current Work?");
  EXPECT_EQ(boxes.shown()[0].buttons, vbYesNo | vbQuestion);
  EXPECT_TRUE(appState().ModelChanged);

  boxes.answer(vbYes);
  dialogs.choose(folder.folder() + "/kept.kwf");
  boxes.answer(vbNo);  // no autosave
  EXPECT_FALSE(AskSaveCurrentWork());
  EXPECT_FALSE(appState().ModelChanged);  // saved
  EXPECT_FALSE(appState().AutoSave);
}

TEST_F(WorkPromptTest, AFailedLoadStopsTheBatchAndOpensNoTraining) {
  dataSelection() = selection(kindCsv);
  batchRun().BatchRunning = true;
  LoadDataAndShowTraining();  // the load cannot run yet: it fails
  EXPECT_EQ(patternSet().LoadQuery, "SELECT [a], [b], [y], [m]  FROM [T]");
  EXPECT_TRUE(batchRun().BatchCancel);
  EXPECT_EQ(loadedForm("frmTrain"), nullptr);

  batchRun().BatchCancel = false;
  boxes.clear();
  dataSelection() = selection(kindCsv, {"x!!SH!! =!!FH!!bare"});
  LoadDataAndShowTraining();  // refused before any load
  EXPECT_TRUE(batchRun().BatchCancel);
  EXPECT_TRUE(boxes.prompts().join("\n").contains("'x = bare'"));
}
