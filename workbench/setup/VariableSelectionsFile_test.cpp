#include "workbench/setup/VariableSelectionsFile.h"
#include "platform/testing/QStringPrinter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace variable_selections {

// Every line written reads back as the same variable with the same flag. Names are matched
// without their surrounding white space, so that is all a name may lose.
TEST(VariableSelectionsFile, AwkwardNamesReadBackAsWritten) {
  const QList<SelectionLine> lines = {
      {"Age", true},        {"\tLeadingTab", false}, {"Inner\tTab", true},  {"TrailingTab\t", false},
      {" padded ", true},   {"two words", false},    {"\t\tx y\t1", true},  {"ends in 1", false},
      {"Größe", true},      {"semi;colon", false},   {"cr\ronly", true},    {"1", false}};
  QTemporaryDir dir;
  const QString path = dir.filePath("s.ksf1");
  QString error;
  ASSERT_TRUE(writeSelectionsTextFile(path, selectionsText(lines), &error)) << error.toStdString();
  QString text;
  ASSERT_TRUE(readSelectionsTextFile(path, &text, &error)) << error.toStdString();
  const QList<std::pair<QString, QString>> pairs = parseSelectionsText(text);
  ASSERT_EQ(pairs.size(), lines.size()) << text.toStdString();
  for (qsizetype i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(pairs[i].first.trimmed(), lines[i].name.trimmed()) << i;
    EXPECT_EQ(pairs[i].second, lines[i].categorical ? "1" : "0") << i;
  }
}

TEST(VariableSelectionsFile, ANameWithALineBreakIsLeftOutRatherThanNamingAnother) {
  EXPECT_EQ(selectionsText({{"a\nb", true}, {"c", false}}), "c\t0\r\n");
}

TEST(VariableSelectionsFile, HandWrittenLinesKeepTheirReading) {
  struct Case { const char* line; const char* name; const char* flag; };
  // Several TABs before a flag of 0 or 1 are a written name holding TABs; before any
  // other last part, the name is the first part as ever.
  for (const Case& c : {Case{"Age\t1", "Age", "1"}, {"Age 1", "Age", "1"}, {"  Age\t\t1 ", "Age", "1"},
                        {"a b c", "a", "c"}, {"x\ty\tz", "x", "z"}, {"Age\t1\t", "Age", ""}, {"x\ty\t1", "x\ty", "1"}}) {
    const auto pairs = parseSelectionsText(QString::fromUtf8(c.line) + "\r\n");
    ASSERT_EQ(pairs.size(), 1) << c.line;
    EXPECT_EQ(pairs[0].first, QString::fromUtf8(c.name)) << c.line;
    EXPECT_EQ(pairs[0].second, QString::fromUtf8(c.flag)) << c.line;
  }
  for (const char* skipped : {"\t1", "\t\t0", "solo", ""})
    EXPECT_TRUE(parseSelectionsText(QString::fromUtf8(skipped) + "\r\n").isEmpty()) << skipped;
}

}  // namespace variable_selections
