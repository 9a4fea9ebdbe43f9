/*
 * Checks the data summary text, the window that shows it and the window that edits the model
 * description. The fixture builds a small model with two inputs and puts the data source, the
 * query and a fixed memory report into the program's shared state; a test then changes that state
 * and looks at what FillSummaryText makes of it. The tests of the description window install a
 * writer that only counts, in place of the weights file writer, and hand the former one back at
 * the end.
 */
#include "inspect/frmSummary.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "inspect/InspectFixture_test.h"
#include "inspect/ModelSummary.h"
#include "inspect/formNetDescription.h"
#include "core/AppState.h"
#include "training/Network.h"
#include "training/TrainingSets.h"
#include "training/WeightsFile.h"

#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {
// Real memory figures change from run to run; a constant report lets the summary be compared
// character by character.
QString fixedMemory() { return QStringLiteral("----- Memory Report -----\r\nPhysical 1 Kb"); }

class SummaryTest : public InspectTest {
 protected:
  void SetUp() override {
    InspectTest::SetUp();
    buildSmallModel({.inputs = 2});
    setSummaryMemoryReport(&fixedMemory);
    PatternSet& p = patternSet();
    // Marks the whole set as complete: the small model's 40 patterns, the number the expected text
    // repeats.
    p.NumCompletePats = p.PatternCount;
    p.QueryText = "SELECT [In1], [In2], [Out] FROM [t]";
    DataSelection& s = dataSelection();
    s.DataSource = "/data/demo.csv";
    s.View = "demo.csv";
    TrainingSets& sets = trainingSets();
    sets.NumExcludedPats = 0;
  }
  void TearDown() override {
    // The report function is set outside the fixture object, so it would otherwise still be in
    // place for tests that follow.
    setSummaryMemoryReport(nullptr);
    InspectTest::TearDown();
  }
};
}  // namespace

// The text is compared whole, which pins the order of the sections, the blank lines between them
// and the single line break at the end. With no values missing, a MISSING DATA section must not
// follow.
TEST_F(SummaryTest, CompleteDataEndsAfterTheExcludedLine) {
  const QString expected =
      "----- Memory Report -----\r\nPhysical 1 Kb\r\n\r\n"
      "---- Model File ----\r\nModel yet to be saved\r\n\r\n"
      "---- Description ----\r\nNo Description - See drop down menu Neural>>Model Description\r\n\r\n"
      "---- DataSource ----\r\n/data/demo.csv\r\n\r\n"
      "---- View ----\r\ndemo.csv\r\n\r\n"
      "---- Query ----\r\nSELECT [In1], [In2], [Out] FROM [t]\r\n\r\n"
      "---- Hidden Neurons ----\r\n1\r\n\r\n"
      "---- OUTPUT ----\r\nOut\r\n\r\n"
      "---- INPUTS (2 )----\r\nIn1\r\nIn2\r\n\r\n"
      "---- TOTAL PATTERNS ----\r\nIn the loaded data there are:\r\n40 patterns\r\n\r\nof which:\r\n"
      "40 are complete and available for training.\r\n\r\nCurrently\r\n40 are being used for training\r\n"
      "0 are being used for testing\r\n0 are excluded\r\n";
  EXPECT_EQ(FillSummaryText(), expected);
}

TEST_F(SummaryTest, MissingDataIsListedByInput) {
  PatternSet& p = patternSet();
  // 37 complete and 3 incomplete patterns make up the 40. Inputs count from 1, so index 2 is In2,
  // and its share is 3 / 40 = 7.5 %.
  p.NumCompletePats = 37;
  p.NumMissingOutputPats = 0;
  p.NumMissingInputPats = 3;
  p.MissingByInput(2) = 3;
  appState().ModelFile = "/m/model.kwf";
  appState().ModelDescription = "first try";
  const QString text = FillSummaryText();
  EXPECT_TRUE(text.contains("/m/model.kwf\r\n\r\n---- Description ----\r\nfirst try\r\n")) << text.toStdString();
  // Matching the end also shows that In1 gets no line under the heading and that no line break
  // follows the last input.
  EXPECT_TRUE(text.endsWith("0 are excluded\r\n\r\n---- MISSING DATA ----\r\nThere are:\r\n"
                            "3 incomplete patterns that are unavailable for training\r\n\r\nof these:\r\n"
                            "0 have at least a missing output\r\n3 only have inputs missing \r\n\r\n"
                            "The inputs with missing values are:\r\n7.5 %\t(3)\tIn2"))
      << text.toStdString();
}

// Patterns set aside for missing values are named as such, apart from the ones excluded.
TEST_F(SummaryTest, PatternsWithMissingValuesAreNotCountedAsExcluded) {
  // The three numbers say how many patterns to set aside for each reason; lines is the text that
  // must come straight after the testing count.
  struct Case { int missingInputs, missingOutput, excluded; const char* lines; };
  const Case cases[] = {
      {0, 0, 0, "0 are excluded\r\n"},
      {0, 0, 2, "2 are excluded\r\n"},
      {3, 0, 0, "0 are excluded\r\n3 have missing values and are not used\r\n"},
      {3, 1, 2, "2 are excluded\r\n4 have missing values and are not used\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.missingInputs) + "/" + std::to_string(c.missingOutput) + "/" +
                 std::to_string(c.excluded));
    PatternSet& p = patternSet();
    // The cases share one pattern set, so flags left by the case before would be counted again
    // without this reset.
    for (Array1<VbBool>* flags : {&p.IsExcluded, &p.IsMissingInputs, &p.IsMissingOutput}) {
      flags->redim(1, p.PatternCount);
      for (int i = 1; i <= p.PatternCount; ++i) (*flags)(i) = vbFalse;
    }
    // The first patterns miss inputs, the next ones their output, then some are excluded.
    int at = 0;
    // A pattern set aside gets IsExcluded whatever the reason, and a second flag only if a value
    // is missing; the summary can tell the two kinds apart by that second flag alone. The counter
    // runs on between the calls, so the groups do not overlap: 3, 1 and 2 give patterns 1 to 3,
    // pattern 4, and patterns 5 and 6.
    const auto setAside = [&](int count, Array1<VbBool>* why) {
      for (int k = 0; k < count; ++k) {
        ++at;
        p.IsExcluded(at) = vbTrue;
        if (why) (*why)(at) = vbTrue;
      }
    };
    setAside(c.missingInputs, &p.IsMissingInputs);
    setAside(c.missingOutput, &p.IsMissingOutput);
    setAside(c.excluded, nullptr);
    // For 3, 1 and 2 this is 6, leaving 34 of 40 for training, while the text must speak of 2
    // excluded and 4 with missing values.
    trainingSets().NumExcludedPats = at;
    trainingSets().NumTrainPats = p.PatternCount - at;
    const QString text = FillSummaryText();
    EXPECT_TRUE(text.contains("0 are being used for testing\r\n" + QString::fromLatin1(c.lines)))
        << text.toStdString();
  }
}

// The value ends at the first semicolon outside braces or quotes, and a doubled closing brace
// belongs to the value, so {a;b}}c} is hidden as one piece. The key matches in either case and
// with spaces around the equals sign, which are kept. In the last case "pwd=" is part of a file
// path, not a key, and stays as it is.
TEST_F(SummaryTest, PasswordsInConnectionStringsAreHidden) {
  struct Case { const char* connection; const char* shown; };
  for (auto [connection, shown] :
       {Case{"Provider=MSDASQL.1;Password=s3cret;User ID=kor", "Provider=MSDASQL.1;Password=****;User ID=kor"},
        Case{"DSN=x;PWD={a;b}}c};UID=u", "DSN=x;PWD=****;UID=u"},
        Case{"password=\"p;w\";Data Source=h", "password=****;Data Source=h"},
        Case{"Server=h; Pwd = abc", "Server=h; Pwd = ****"},
        Case{"/home/passwords/pwd=1.csv", "/home/passwords/pwd=1.csv"}})
    EXPECT_EQ(maskConnectionPassword(connection), shown) << connection;
  dataSelection().DataSource = "Provider=MSDASQL.1;Password=s3cret;Server=db";
  const QString text = FillSummaryText();
  EXPECT_FALSE(text.contains("s3cret"));
  EXPECT_TRUE(text.contains("Password=****;Server=db"));
}

TEST_F(SummaryTest, WindowShowsAndCopiesTheText) {
  frmSummary form;
  form.show();
  QTextEdit* box = form.findChild<QTextEdit*>("txtSummary");
  ASSERT_NE(box, nullptr);
  // Only the opening is compared, because QTextEdit returns its lines separated by a plain line
  // feed. The clipboard below must hold the text with its CR LF breaks.
  EXPECT_TRUE(box->toPlainText().startsWith("----- Memory Report -----"));
  form.findChild<QPushButton*>("cmdCopy")->click();
  // The text is built a second time here and can only match because the memory report is fixed.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), FillSummaryText());
  EXPECT_EQ(form.windowTitle(), "Data Summary");
}

TEST_F(SummaryTest, DescriptionIsSavedOnlyWhenChanged) {
  int writes = 0;
  const WeightsFileWriter previous = setWeightsFileWriter([&writes] { ++writes; });
  appState().ModelFile = "/m/model.kwf";
  appState().ModelDescription = "kept";
  {
    formNetDescription form;
    EXPECT_EQ(form.findChild<QPlainTextEdit*>("txtNetDescription")->toPlainText(), "kept");
    // Saving the text just as it was loaded must not touch the weights file.
    form.findChild<QPushButton*>("cmdSave")->click();
  }
  EXPECT_EQ(writes, 0);
  {
    formNetDescription form;
    form.findChild<QPlainTextEdit*>("txtNetDescription")->setPlainText("better");
    form.findChild<QPushButton*>("cmdSave")->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
  }
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(appState().ModelDescription, "better");
  // The installed lambda refers to the local counter, so it must be gone before the test returns.
  setWeightsFileWriter(previous);
}

// Closing with the title-bar button (or Escape) does not lose an edit without a question.
TEST_F(SummaryTest, ClosingWithAnEditedDescriptionAsksWhetherToSaveIt) {
  int writes = 0;
  const WeightsFileWriter previous = setWeightsFileWriter([&writes] { ++writes; });
  appState().ModelFile = "/m/model.kwf";
  // asked tells whether the question must come up, open whether the window survives the close, and
  // kept which description the model has afterwards.
  struct Case { const char* typed; int answer; bool asked, open; int writes; const char* kept; };
  const Case cases[] = {
      {"kept", vbYes, false, false, 0, "kept"},      // nothing changed: nothing to ask
      {"better", vbYes, true, false, 1, "better"},
      {"better", vbNo, true, false, 0, "kept"},
      {"better", vbCancel, true, true, 0, "kept"},   // the window stays with the edit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " " + std::to_string(c.answer));
    // The Yes case stores "better" in the shared state, so each case starts again from "kept".
    appState().ModelDescription = "kept";
    writes = 0;
    boxes.clear();
    formNetDescription form;
    form.show();
    auto* text = form.findChild<QPlainTextEdit*>("txtNetDescription");
    text->setPlainText(c.typed);
    // The question is put inside close(), so its answer has to be ready beforehand.
    if (c.asked) boxes.answer(c.answer);
    form.close();
    EXPECT_EQ(boxes.prompts(), c.asked ? QStringList{"The model description has changed.\r\nSave it with the model?"}
                                       : QStringList{});
    // A failed EXPECT does not end the test, so the list is checked before its first entry is
    // read.
    if (c.asked && !boxes.shown().empty()) {
      EXPECT_EQ(boxes.shown()[0].buttons, vbYesNoCancel | vbQuestion);
    }
    EXPECT_EQ(form.isVisible(), c.open);
    EXPECT_EQ(writes, c.writes);
    EXPECT_EQ(appState().ModelDescription, c.kept);
    if (c.open) {
      EXPECT_EQ(text->toPlainText(), c.typed);
    }
  }
  setWeightsFileWriter(previous);
}
