/*
 * Drives the selections file through SaveCurrentSelectionsToFile and checks both the bytes on disk
 * and the selection, message boxes and settings left behind. SetUp gives the shared selection
 * known text forms, while scoped members take over the settings store and the boxes, and a
 * temporary directory holds the files. Where a read must prove itself, the selection is reset
 * between writing and reading, so that the values can only come from the file. Reading may hold
 * the last data set in memory; it reaches the store when SaveHeldLastDataSet runs, and tests look
 * on both sides of that step.
 */
#include "data/SelectionsFile.h"
#include "platform/Settings.h"
#include "platform/testing/Responders.h"
#include "core/AppState.h"
#include "platform/testing/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>


namespace {

// A file that cannot be opened comes back as empty bytes, so a comparison with expected content
// fails instead of passing by accident.
QByteArray readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE returns from the function it stands in, so this helper must return void, and a
// failure ends the helper but not the test calling it. The file is closed, and so flushed, when
// the helper returns.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

class SelectionsFileTest : public ::testing::Test {
 protected:
  // Also called by hand from a loop further down, so it has to work when run repeatedly within one
  // test.
  void SetUp() override {
    resetDataSelection();
    resetAppState();
    DataSelection& s = dataSelection();
    s.View = "credit.csv";
    // The last index of the three inputs on the next line, not their count.
    s.LastInputIndex = 2;
    s.InputsText = "age;*ld3*income;debt";
    s.OutputName = "bad";
    s.QualifiersText = "age!!SH!!>=!!FH!!18";
    s.QualifierLabelsText = "age >= 18";
    s.MarkersText = "id";
    s.DataSource = "/data/credit.csv";
    s.OrderByText = "id;False";
    s.LoadExcludedText = "1";
    s.SamplingText = "500;True;True";
  }
  // Members are built before SetUp runs, so the resets there already happen with the test's own
  // store and message boxes in place.
  ScopedSettingsStore settings;
  ScopedMsgBoxResponder boxes;
  QTemporaryDir dir;
};

TEST_F(SelectionsFileTest, WritesElevenLinesAndReadsThemBack) {
  const QString path = dir.filePath("s.ksf");
  writeBytes(path, "old content that is longer than the new file ought to be, many lines\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nx");
  ASSERT_TRUE(SaveCurrentSelectionsToFile(true, path));
  EXPECT_EQ(readBytes(path), QByteArray("credit.csv\r\n2\r\nage;*ld3*income;debt\r\nbad\r\nage!!SH!!>=!!FH!!18\r\n"
                                        "age >= 18\r\nid\r\n/data/credit.csv\r\nid;False\r\n1\r\n500;True;True\r\n"));
  // Copied by value, because dataSelection() returns a reference to the shared object that the
  // next line resets.
  const DataSelection written = dataSelection();
  resetDataSelection();
  ASSERT_TRUE(SaveCurrentSelectionsToFile(false, path));
  const DataSelection& r = dataSelection();
  EXPECT_EQ(r.View, written.View);
  EXPECT_EQ(r.LastInputIndex, 2);
  EXPECT_EQ(r.InputsText, written.InputsText);
  EXPECT_EQ(r.OutputName, written.OutputName);
  EXPECT_EQ(r.QualifiersText, written.QualifiersText);
  EXPECT_EQ(r.QualifierLabelsText, written.QualifierLabelsText);
  EXPECT_EQ(r.MarkersText, written.MarkersText);
  EXPECT_EQ(r.DataSource, written.DataSource);
  EXPECT_EQ(r.OrderByText, written.OrderByText);
  EXPECT_EQ(r.LoadExcludedText, written.LoadExcludedText);
  EXPECT_EQ(r.SamplingText, written.SamplingText);
  EXPECT_TRUE(boxes.shown().empty());
  // A path given by the caller also becomes this run's last data set, saved once it loads.
  EXPECT_EQ(LastDataSetValue("Table"), "credit.csv");
  EXPECT_EQ(LastDataSetValue("Database"), "/data/credit.csv");
  // The default "unset" tells a key that was never stored from one stored empty: the value is held
  // by now but not yet saved.
  EXPECT_EQ(GetSetting("LastDataSet", "Table", "unset"), "unset");
  SaveHeldLastDataSet();
  EXPECT_EQ(GetSetting("LastDataSet", "Table", ""), "credit.csv");
  EXPECT_EQ(GetSetting("LastDataSet", "Database", ""), "/data/credit.csv");
}

TEST_F(SelectionsFileTest, EmptyListsGiveEmptyLines) {
  DataSelection& s = dataSelection();
  s.QualifiersText.clear();
  s.QualifierLabelsText.clear();
  s.MarkersText.clear();
  s.OrderByText = "True";
  const QString path = dir.filePath("e.ksf");
  ASSERT_TRUE(SaveCurrentSelectionsToFile(true, path));
  const QList<QByteArray> lines = readBytes(path).split('\n');
  // Eleven line ends split into twelve parts, the last one empty. Splitting at "\n" leaves the
  // "\r" on each line, which is why an empty line reads as "\r" below.
  ASSERT_EQ(lines.size(), 12);
  EXPECT_EQ(lines[4], "\r");
  EXPECT_EQ(lines[5], "\r");
  EXPECT_EQ(lines[6], "\r");
  EXPECT_EQ(lines[8], "True\r");
}

TEST_F(SelectionsFileTest, AnEightLineFileKeepsOrderExclusionAndSampling) {
  const QString path = dir.filePath("old.ksf");
  // Bare "\n" ends are accepted too. The split gives nine items, the empty last one is dropped and
  // eight remain; the three empty lines are the conditions, their labels and the markers.
  writeBytes(path, "T\n0\nx\ny\n\n\n\n/d/t.tab\n");
  ASSERT_TRUE(SaveCurrentSelectionsToFile(false, path));
  EXPECT_EQ(dataSelection().View, "T");
  EXPECT_EQ(dataSelection().LastInputIndex, 0);
  EXPECT_EQ(dataSelection().DataSource, "/d/t.tab");
  // This and the next two values come from SetUp, since the file has no lines for them.
  EXPECT_EQ(dataSelection().OrderByText, "id;False");
  EXPECT_EQ(dataSelection().LoadExcludedText, "1");
  EXPECT_EQ(dataSelection().SamplingText, "500;True;True");
}

TEST_F(SelectionsFileTest, MalformedFilesAreNamedAndChangeNothingButTheView) {
  struct Case { QByteArray bytes; const char* detail; };
  // Nine and ten lines lie between the two accepted lengths, three are below the minimum, and the
  // last case has the right length but a word where the input index belongs.
  const Case cases[] = {
      {"T\n0\nx\ny\n\n\n\n/d/t.tab\nid;True\n", "9 lines"},
      {"T\n0\nx\ny\n\n\n\n/d/t.tab\nid;True\n1\n", "10 lines"},
      {"T\n0\nx\n", "3 lines"},
      {"T\nfive\nx\ny\n\n\n\n/d/t.tab\n", "Line 2 (\"five\")"},
  };
  for (const Case& c : cases) {
    // Refills the selection, as each failed read clears View; without this the check for an empty
    // View would pass on what the case before left behind.
    SetUp();
    boxes.clear();
    const QString path = dir.filePath("bad.ksf");
    writeBytes(path, c.bytes);
    EXPECT_FALSE(SaveCurrentSelectionsToFile(false, path));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].prompt.startsWith(
        "The selections file you are trying to load appears to have been corrupted.\r\n"));
    EXPECT_TRUE(boxes.shown()[0].prompt.contains(c.detail)) << boxes.shown()[0].prompt.toStdString();
    EXPECT_TRUE(boxes.shown()[0].prompt.contains(path)) << boxes.shown()[0].prompt.toStdString();
    // The buttons value combines several flags, so the icon is masked out before it is compared.
    EXPECT_EQ(boxes.shown()[0].buttons & vbCritical, vbCritical);
    EXPECT_EQ(dataSelection().View, "");
    // Inputs and source still hold SetUp's values because the reader gives up before it assigns
    // its copy.
    EXPECT_EQ(dataSelection().InputsText, "age;*ld3*income;debt");
    EXPECT_EQ(dataSelection().DataSource, "/data/credit.csv");
  }
  boxes.clear();
  // A missing file fails on opening, before any line is counted, yet is told through the same
  // single box.
  EXPECT_FALSE(SaveCurrentSelectionsToFile(false, dir.filePath("missing.ksf")));
  EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(SelectionsFileTest, AFailedWriteKeepsTheOldFileAndTheView) {
  const QString path = dir.filePath("keep.ksf");
  writeBytes(path, "precious");
  // The writer refuses a value with a line break before it opens the file, so the old content is
  // never at risk.
  dataSelection().OutputName = "two\nlines";
  EXPECT_FALSE(SaveCurrentSelectionsToFile(true, path));
  EXPECT_EQ(readBytes(path), "precious");
  EXPECT_EQ(dataSelection().View, "credit.csv");
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].prompt.startsWith("Error generating selections file\r\n"));
  boxes.clear();
  EXPECT_FALSE(SaveCurrentSelectionsToFile(true, dir.filePath("no/folder/x.ksf")));
  EXPECT_EQ(boxes.shown().size(), 1u);
}

TEST_F(SelectionsFileTest, TheDialogChoosesTheFileAndRemembersItsFolder) {
  ScopedFileDialogResponder dialogs;
  dialogs.cancel();
  EXPECT_FALSE(SaveCurrentSelectionsToFile(true, QString()));
  // Cancelling gives false but no message, unlike a failed write.
  EXPECT_TRUE(boxes.shown().empty());
  dialogs.choose(dir.filePath("picked"));
  ASSERT_TRUE(SaveCurrentSelectionsToFile(true, QString()));
  EXPECT_TRUE(QFile::exists(dir.filePath("picked.ksf")));
  // The cancelled dialog counts as shown, so the one that chose the file is at index 1.
  ASSERT_EQ(dialogs.shown().size(), 2u);
  EXPECT_EQ(dialogs.shown()[1].kind, FileDialogRequest::Save);
  EXPECT_EQ(dialogs.shown()[1].filter, "Korvalen Selections File (*.ksf)");
  // The folder is remembered for accepted answers only, so this value comes from the second
  // dialog.
  EXPECT_EQ(GetSetting("Directories", "Last", ""), dir.path());
  // Read through the dialog: the last data set is taken only while loading selections.
  dialogs.choose(dir.filePath("picked.ksf"));
  ASSERT_TRUE(SaveCurrentSelectionsToFile(false, QString()));
  // With no path given and LoadingSelections false, the read fills the selection but holds nothing
  // as the last data set.
  EXPECT_EQ(LastDataSetValue("Table"), "");
  appState().LoadingSelections = true;
  dialogs.choose(dir.filePath("picked.ksf"));
  ASSERT_TRUE(SaveCurrentSelectionsToFile(false, QString()));
  EXPECT_EQ(LastDataSetValue("Table"), "credit.csv");
}

}  // namespace

// The shipped demos name their table "./credit.csv": it lies beside the selections file,
// wherever the program was started from, and the last data set keeps it in full.
TEST_F(SelectionsFileTest, ARelativeDataSourceIsTakenFromTheFilesFolder) {
  // The table lies in a subfolder next to the selections file, so a path resolved against the
  // program's working directory would not match.
  ASSERT_TRUE(QDir(dir.path()).mkpath("demos"));
  const QString table = dir.filePath("demos/credit.csv");
  writeBytes(table, "a,b\n1,2\n");
  struct Case { const char* written; QString read; };
  // The three relative spellings must come to the same full path, "../demos/credit.csv" by going
  // up and back in. An absolute path and a connection string must come through unchanged.
  const Case cases[] = {
      {"./credit.csv", table},
      {"credit.csv", table},
      {"../demos/credit.csv", table},
      {"/data/other.csv", "/data/other.csv"},
      {"Provider=MSDASQL;DSN=credit", "Provider=MSDASQL;DSN=credit"},
  };
  for (const Case& c : cases) {
    const QString path = dir.filePath("demos/s.ksf");
    writeBytes(path, QByteArray("credit.csv\n0\na\nb\n\n\n\n") + c.written + "\n");
    ASSERT_TRUE(SaveCurrentSelectionsToFile(false, path)) << c.written;
    EXPECT_EQ(dataSelection().DataSource, c.read) << c.written;
    EXPECT_EQ(LastDataSetValue("Database"), c.read) << c.written;
  }
}

// Another program sharing the settings folder may rewrite the last data set at any moment:
// this run goes on with the selection it read, never with what the file says now.
TEST_F(SelectionsFileTest, ALoadUsesWhatItReadNotTheSharedSettingsFile) {
  const QString path = dir.filePath("credit.ksf");
  ASSERT_TRUE(SaveCurrentSelectionsToFile(true, path));
  resetDataSelection();
  ASSERT_TRUE(SaveCurrentSelectionsToFile(false, path));
  // Written after the read, so for these four keys the store and the held values differ and the
  // checks can tell which one answered.
  for (const char* key : {"Table", "Database", "Inputs", "Output"})
    SaveSetting("LastDataSet", key, QString("housing ") + key);  // the other program
  struct Case { const char* key; const char* value; };
  // Naming Case on the first element lets the compiler deduce the list's type for the plain braces
  // that follow.
  for (auto [key, value] : {Case{"Table", "credit.csv"}, {"Database", "/data/credit.csv"},
                            {"Inputs", "age;*ld3*income;debt"}, {"Output", "bad"}, {"Markers", "id"}})
    EXPECT_EQ(LastDataSetValue(key), value) << key;
  // What this run never wrote comes from the store.
  SaveSetting("LastDataSet", "Unknown", "from the store");
  EXPECT_EQ(LastDataSetValue("Unknown"), "from the store");
}

// A settings folder that cannot be written is told once, and a good selections file still
// loads with its own data source.
TEST_F(SelectionsFileTest, AStoreThatCannotBeWrittenIsToldOnceAndTheLoadGoesOn) {
  const QString path = dir.filePath("credit.ksf");
  ASSERT_TRUE(SaveCurrentSelectionsToFile(true, path));
  // A plain file stands where a parent folder would be needed, so the settings folder below it
  // cannot be created, whatever rights the test runs with.
  writeBytes(dir.filePath("blocked"), "a file, not a folder");
  setSettingsFolder(dir.filePath("blocked/settings"));
  resetDataSelection();
  ASSERT_TRUE(SaveCurrentSelectionsToFile(false, path));
  // Reading only holds the values, so the unwritable folder has not been touched yet and nothing
  // is told.
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  SaveHeldLastDataSet();  // as its load succeeding does
  ASSERT_EQ(boxes.shown().size(), 1u) << boxes.prompts().join("|").toStdString();
  EXPECT_TRUE(boxes.shown()[0].prompt.contains(dir.filePath("blocked/settings/") + programName() + ".ini"))
      << boxes.shown()[0].prompt.toStdString();
  // The held values still answer after the failed save, so the run goes on with its own data
  // source.
  EXPECT_EQ(LastDataSetValue("Database"), "/data/credit.csv");
  EXPECT_EQ(LastDataSetValue("Table"), "credit.csv");
  // The folder was changed through a free function, so the test itself points it back at the
  // fixture's store.
  setSettingsFolder(settings.folder());
}
