// The converter's command line and its export control file.
#include "converter/core/ConverterModel.h"
#include "converter/core/ExportControl.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Runs each test from cleared model, export and converter state, since these are shared by the
// whole process and ReadCommandLine returns early once a model path is set.
class CommandLineTest : public ::testing::Test {
 protected:
  // Also called by hand inside loops, where several command lines are read within one test.
  void SetUp() override {
    resetConverterNetwork();
    resetExportControl();
    resetConverterState();
  }
  // The arguments are shared too, so they are emptied for whatever test comes next.
  void TearDown() override { setConverterArguments({}); }
  // A failed ASSERT leaves only this helper, not the test that called it. The file is closed when
  // it goes out of scope, so the bytes can be read as soon as the call returns.
  void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QTemporaryDir dir;
};
}  // namespace

TEST_F(CommandLineTest, FormsOfTheCommandLine) {
  struct Case {
    QStringList arguments;
    QString path, name;
    bool started;
  };
  // The ending decides the form. "/m/a.kwf and more words" ends in neither extension, so it is cut
  // back to "/m/a.kwf" and counts as a start from the main program, just like the form with "x". A
  // blank line gives no model and no such start.
  const Case cases[] = {
      {{}, "", "", false},
      {{"  "}, "", "", false},
      {{"/models/credit_nn3.kwf"}, "/models/credit_nn3.kwf", "credit_nn3", false},
      {{"\"/my models/credit nn.kwf\""}, "/my models/credit nn.kwf", "credit_nn", false},
      // Split by the shell into several arguments: joined again by blanks.
      {{"/my", "models/a", "b.kwf"}, "/my models/a b.kwf", "a_b", false},
      {{"/bin/handover.kwf", "x"}, "/bin/handover.kwf", "handover", true},
      {{"C:\\Program Files\\K\\handover.kwf x"}, "C:\\Program Files\\K\\handover.kwf", "handover", true},
      {{"x"}, "", "", true},
      {{"/m/Model.KWF"}, "/m/Model.KWF", "Model", false},
      {{"/m/a.kwf", "and", "more words"}, "/m/a.kwf", "a", true},
  };
  for (const Case& c : cases) {
    SetUp();
    setConverterArguments(c.arguments);
    // Starts as the opposite of the expected value, so a path through ReadCommandLine that forgets
    // to set it fails.
    bool started = !c.started;
    ReadCommandLine(started);
    // The "|" shows in a failure message where one argument ended and the next began.
    const std::string line = c.arguments.join('|').toStdString();
    EXPECT_EQ(converterNetwork().ModelFilePath, c.path) << line;
    EXPECT_EQ(converterNetwork().ModelName, c.name) << line;
    EXPECT_EQ(started, c.started) << line;
    EXPECT_FALSE(exportControl().UnattendedExport) << line;
  }
}

// A path that is already set wins: the new arguments are not looked at, and only the flag is
// cleared.
TEST_F(CommandLineTest, ASetModelPathIsKept) {
  converterNetwork().ModelFilePath = "/kept.kwf";
  setConverterArguments({"/other.kwf"});
  bool started = true;
  ReadCommandLine(started);
  EXPECT_FALSE(started);
  EXPECT_EQ(converterNetwork().ModelFilePath, "/kept.kwf");
}

TEST_F(CommandLineTest, ControlFileValues) {
  struct Case {
    const char* text;
    const char* sql;
    const char* database;
    const char* table;
    const char* key;
    const char* sqlFile;
  };
  // The reader takes values as they stand: "7" is stored without a check of the dialect, and
  // "[TABLE]" without "=" gives the whole line as its value.
  const Case cases[] = {
      {"[SQL]=2\r\n[DATABASE]=Scores\r\n[TABLE]=Applicants\r\n[KEY]=ID\r\n[SQLFILE]=/out/score.sql\r\n", "2", "Scores",
       "Applicants", "ID", "/out/score.sql"},
      // Any order, comments, blanks around values, and the text after the last "=".
      {"' exported nightly\r\n[SQLFILE] = /out/a=b.sql \r\n\r\n[KEY]=ID\r\n[TABLE]=T\r\n[SQL]=3\r\n[DATABASE]=D\r\n", "3",
       "D", "T", "ID", "b.sql"},
      // No [KEY] line; a later line with the same tag loses.
      {"[SQL]=1\n[SQL]=2\n[DATABASE]=D\n[TABLE]=T\n[SQLFILE]=s.sql\n", "1", "D", "T", "", "s.sql"},
      // Tags are exact: lower-case ones are comments.
      {"[sql]=2\n[TABLE]\n", "", "", "[TABLE]", "", ""},
      {"[SQL]=7\n", "7", "", "", "", ""},
  };
  for (const Case& c : cases) {
    resetExportControl();
    const QString path = dir.filePath("c.ecf");
    writeFile(path, c.text);
    ASSERT_TRUE(ReadExportControlFile(path)) << c.text;
    const ExportControl& e = exportControl();
    EXPECT_EQ(e.SqlDialectText, c.sql) << c.text;
    EXPECT_EQ(e.DatabaseName, c.database) << c.text;
    EXPECT_EQ(e.TableName, c.table) << c.text;
    EXPECT_EQ(e.KeyField, c.key) << c.text;
    EXPECT_EQ(e.SqlFilePath, c.sqlFile) << c.text;
    // The single-tag reader opens the file anew and must agree with the full read.
    EXPECT_EQ(ReadExportControlValue(path, "[TABLE]"), c.table) << c.text;
  }
  // Single-byte text: a Latin-1 table name arrives whole.
  writeFile(dir.filePath("l.ecf"), "[TABLE]=Gr\xF6\xDF" "e\r\n");
  // The bytes F6 and DF must each become one character; read as UTF-8 they would not be valid
  // text.
  EXPECT_EQ(ReadExportControlValue(dir.filePath("l.ecf"), "[TABLE]"), QString::fromUtf8("Größe"));
}

TEST_F(CommandLineTest, UnattendedExportInAnyLetterCase) {
  writeFile(dir.filePath("Run.ECF"), "[SQL]=2\r\n[TABLE]=T\r\n[SQLFILE]=/o.sql\r\n");
  for (const QString& weights : {QString("m.kwf"), QString("m.KWF")}) {
    // Without this the model path from the first round would make the second ReadCommandLine
    // return at once.
    SetUp();
    // Only the path is needed: no model file is created, because ReadCommandLine stores the
    // weights path without opening it.
    const QString model = dir.filePath(weights);
    // Each path has its own pair of quotes, as a shell might pass them on, and all four must be
    // gone before the endings are compared.
    setConverterArguments({"\"" + model + "\"", "\"" + dir.filePath("Run.ECF") + "\""});
    bool started = true;
    ReadCommandLine(started);
    EXPECT_FALSE(started);
    EXPECT_TRUE(exportControl().UnattendedExport);
    EXPECT_EQ(converterNetwork().ModelFilePath, model);
    EXPECT_EQ(converterNetwork().ModelName, "m");
    EXPECT_EQ(exportControl().ControlFilePath, dir.filePath("Run.ECF"));
    EXPECT_EQ(exportControl().SqlDialectText, "2");
    EXPECT_EQ(exportControl().SqlFilePath, "/o.sql");
  }
}

TEST_F(CommandLineTest, AMissingControlFileClearsTheModelPath) {
  setConverterArguments({dir.filePath("m.kwf"), dir.filePath("none.ecf")});
  bool started = true;
  ReadCommandLine(started);
  // The flag and the control path are set before the file is opened, so both outlive the failed
  // read; only the model path is taken back.
  EXPECT_TRUE(exportControl().UnattendedExport);
  EXPECT_EQ(exportControl().ControlFilePath, dir.filePath("none.ecf"));
  EXPECT_EQ(converterNetwork().ModelFilePath, "");
  EXPECT_FALSE(started);
}

TEST(CommandLineHelpers, PathsAndNames) {
  struct Case {
    const char* text;
    const char* control;
    const char* cut;
  };
  // The two functions split one line at the same ".kwf", one keeping what follows and the other
  // what leads up to it. Without that extension the first returns the whole text and the second
  // nothing.
  for (const Case& c : {Case{"a.kwf b.ecf", "b.ecf", "a.kwf"}, Case{"/x/a.KWF  /y/b.ecf ", "/y/b.ecf", "/x/a.KWF"},
                        Case{"a.kwf x", "x", "a.kwf"}, Case{"no model", "no model", ""}}) {
    EXPECT_EQ(ControlFilePathFromCommandLine(c.text), c.control) << c.text;
    EXPECT_EQ(CutBackToWeightsPath(c.text), c.cut) << c.text;
  }
  // Folders may mix both separators: "/d\e/f.kwf" is cut after its last "/" first, and the search
  // for "\" then runs on "f.kwf" alone.
  for (auto [path, name] : {std::pair{"/a/b c.kwf", "b_c"}, std::pair{"C:\\m\\n.kwf", "n"}, std::pair{"x.kwf", "x"},
                            std::pair{"/d\\e/f.kwf", "f"}})
    EXPECT_EQ(ModelNameFromPath(path), name) << path;
}
