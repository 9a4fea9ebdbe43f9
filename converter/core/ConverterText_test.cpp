// The converter's text helpers and its one output writer.
#include "converter/core/ConverterOutput.h"
#include "converter/core/ConverterText.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The extension is cut at the last dot before the folder is dropped, so "2011 model.final" keeps
// its inner dot and "C:\a.b\score.bas" is not cut inside its folder name. Blanks are trimmed after
// both cuts, which is why "  spaced name .bas" loses the one before its extension too.
TEST(ConverterText, IdentifiersFromFileNames) {
  for (auto [path, expected] : {std::pair{"C:\\out\\2011 model.final.xls", "A2011_model.final"},
                                std::pair{"C:\\a.b\\score.bas", "score"}, std::pair{"/home/u/my-model.xls", "my-model"},
                                std::pair{"  spaced name .bas", "spaced_name"}, std::pair{"/x/9.vbp", "A9"}})
    EXPECT_EQ(MakeIdentifierFromFileName(path), expected) << path;
}

TEST(ConverterText, FieldNames) {
  struct Case {
    const char* name;
    bool tidy;
    const char* prefix;
    const char* expected;
  };
  // Tidying trims first, so " 1st value-x " becomes "1st value-x", then "1st_value_x", and the
  // leading digit brings the "_" in front. Without tidy even the outer blanks stay. "ö" and "ß"
  // are one character each and give one "_" each. The prefixes "." and "$" come through unchanged
  // because only the name is tidied.
  for (const Case& c : {Case{" 1st value-x ", true, "", "_1st_value_x"}, Case{" 1st value-x ", false, "K_", "K_ 1st value-x "},
                        Case{"Größe", true, "", "Gr__e"}, Case{"a.b", true, ".", ".a_b"}, Case{"a$b", true, "$", "$a_b"}, Case{"ok_1", true, "K_", "K_ok_1"}})
    EXPECT_EQ(TidyFieldName(c.name, c.tidy, c.prefix), QString::fromUtf8(c.expected)) << c.name;
  // The function writes through its reference argument, so both the returned text and the variable
  // are checked.
  QString name = "  two words ";
  EXPECT_EQ(SpacesToUnderscores(name), "two_words");
  EXPECT_EQ(name, "two_words");
  EXPECT_EQ(StripQuotes("\"C:\\a b\\m.kwf\""), "C:\\a b\\m.kwf");
  EXPECT_EQ(StripQuotes("#TRUE#", '#'), "TRUE");
}

TEST(ConverterText, Lines) {
  // The list starts filled to show that a false return leaves the caller's lines alone.
  QStringList lines = {"kept"};
  EXPECT_FALSE(SplitIntoLines(lines, ""));
  EXPECT_EQ(lines, QStringList{"kept"});
  // The text ends in CR LF, so the split yields a last empty piece, and that piece is kept.
  ASSERT_TRUE(SplitIntoLines(lines, "\tone \r\n  two\r\n"));
  EXPECT_EQ(lines, (QStringList{"one", "two", ""}));
  ASSERT_TRUE(SplitIntoLines(lines, "COMPUTE y =\r\n\t+0.28 \r\n  -1 .\r\n", true));
  EXPECT_EQ(lines, (QStringList{"COMPUTE y =", "\t+0.28 ", "  -1 .", ""})) << "saved code keeps its lines as written";
}

TEST(ConverterText, ModelFileDate) {
  EXPECT_EQ(GetModelFileDate("Pasted_Model"), "Unknown");
  EXPECT_EQ(GetModelFileDate(""), "Unknown");
  QTemporaryDir dir;
  QFile file(dir.filePath("m.kwf"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // The date is formatted with the default locale, so it is fixed to US English for the pattern
  // below. That default holds for the whole process and is put back right after the call.
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  const QString date = GetModelFileDate(file.fileName());
  QLocale::setDefault(QLocale::system());
  // "Tue, Jun 4 2013, 3:07 PM"
  EXPECT_TRUE(QRegularExpression("^[A-Z][a-z]{2}, [A-Z][a-z]{2} \\d{1,2} \\d{4}, \\d{1,2}:\\d{2} (AM|PM)$")
                  .match(date).hasMatch()) << date.toStdString();
}

TEST(ConverterText, PasswordsMasked) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // An unquoted value runs to the next ";", blanks included, while a quoted or braced one may hold
  // a ";" itself. "MyPwd" stays because the name must start at a word boundary, and an empty value
  // still gets the five stars.
  for (const Case& c : {
           Case{"Provider=MSDASQL;DSN=scores;UID=sa;PWD=secret;", "Provider=MSDASQL;DSN=scores;UID=sa;PWD=*****;"},
           Case{"Server=db;Password=p@ss word", "Server=db;Password=*****"},
           Case{"Driver={PostgreSQL};pwd = \"a;b\";Port=5432", "Driver={PostgreSQL};pwd = *****;Port=5432"},
           Case{"Pwd={x;y};User=u", "Pwd=*****;User=u"},
           Case{"./credit.csv", "./credit.csv"},
           Case{"MyPwd=visible;Password=", "MyPwd=visible;Password=*****"},
       })
    EXPECT_EQ(MaskConnectionPassword(c.text), c.expected) << c.text;
}

TEST(ConverterOutputFile, SingleByteTextWithCrLf) {
  QTemporaryDir dir;
  const QString path = dir.filePath("out.sql");
  QString error;
  ASSERT_TRUE(writeConverterText(path, QString::fromUtf8("SELECT Größe\nFROM t\r\n-- €\n"), &error));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // A lone LF becomes CR LF and an existing CR LF is not doubled; "€" has no Latin-1 byte and
  // turns into "?". The literal is split before "e" because "e" is a hex digit and would be read
  // as part of the \xDF escape.
  EXPECT_EQ(file.readAll(), QByteArray("SELECT Gr\xF6\xDF" "e\r\nFROM t\r\n-- ?\r\n"));
  file.close();
  // The second write goes to the same path and must replace the first text, not add to it.
  ASSERT_TRUE(writeConverterLines(path, {"a", "b"}, &error));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("a\r\nb\r\n"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"out.sql"});  // no temporary file left
}

TEST(ConverterOutputFile, AFailedWriteLeavesNothingBehind) {
  QTemporaryDir dir;
  QString error;
  EXPECT_FALSE(writeConverterText(dir.filePath("missing/folder/out.sql"), "x", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}
