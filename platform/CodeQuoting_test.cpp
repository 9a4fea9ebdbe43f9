// The quoted parts each language's own reader sees, and the code tidy that spares them.
#include "platform/CodeQuoting.h"

#include <gtest/gtest.h>

namespace {

// The quoted parts as texts, joined by "|".
std::string quotedParts(const QString& text, CodeQuoting language) {
  QStringList parts;
  for (const auto& [start, end] : quotedRanges(text, language)) parts << text.mid(start, end - start);
  return parts.join(QLatin1Char('|')).toStdString();
}

TEST(CodeQuoting, EachLanguageQuotesAsItsReaderDoes) {
  struct Case {
    CodeQuoting language;
    const char* text;
    const char* quoted;
  };
  const Case cases[] = {
      {CodeQuoting::Plain, "a 'b' \"c\"", ""},
      // SQL: every quote kind, doubled closing quotes inside, comments hiding quotes.
      {CodeQuoting::Sql, "SELECT 'it''s', \"a \"\"q\"\"\", [x]]y], `b``c` FROM t", "'it''s'|\"a \"\"q\"\"\"|[x]]y]|`b``c`"},
      {CodeQuoting::Sql, "[p  q] -- it's\r\n, 'x' /* don't */ [y]", "[p  q]|'x'|[y]"},
      {CodeQuoting::Sql, "[a'b] + [c", "[a'b]|[c"},
      {CodeQuoting::Sql, "'it\\' + [x]", "'it\\'|[x]"},
      // MySQL: a backslash escapes inside strings, not inside names; "--" needs a blank.
      {CodeQuoting::MySql, "'it\\'s' + `a\\` + [x]", "'it\\'s'|`a\\`"},
      {CodeQuoting::MySql, "x --1 + `y` -- 'z\r\n# it's\r\n`w`", "`y`|`w`"},
      // SAS: name literals, both quotes.
      {CodeQuoting::Sas, "'p  q'n = \"a'b\" /* it's */ 'it''s'n", "'p  q'|\"a'b\"|'it''s'"},
      // SPSS: /* runs to */ or its line end, * lines are comments.
      {CodeQuoting::Spss, "/* it's\r\nx = 'a  b' .\r\n* don't.\r\n  * it's\r\ny = 2 * 'c'", "'a  b'|'c'"},
      // VB: ' is a comment, "" inside a string.
      {CodeQuoting::Vb, "' it's \"x\"\r\nMsgBox \"say \"\"hi\"\" - -\" ' \"no\"", "\"say \"\"hi\"\" - -\""},
      // C family: escapes, char literals, both comments.
      {CodeQuoting::CFamily, "printf(\"a \\\" b\"); c = '\"'; // it's\r\n/* \"x\" */ s = \"y\"", "\"a \\\" b\"|'\"'|\"y\""},
      {CodeQuoting::Php, "$a = 'it\\'s'; # don't\r\n$b = \"c\"", "'it\\'s'|\"c\""},
      {CodeQuoting::Fortran, "Print *, 'p  q?' ! it's\r\nx = \"a\"\"b\"", "'p  q?'|\"a\"\"b\""},
      {CodeQuoting::Stata, "*** it's\r\nGENERATE x = \"a  b\" // don't", "\"a  b\""},
  };
  for (const Case& k : cases) EXPECT_EQ(quotedParts(QString::fromUtf8(k.text), k.language), k.quoted) << k.text;
}

TEST(CodeQuoting, ReplacementsRunInTurnOutsideTheQuotedParts) {
  struct Case {
    CodeQuoting language;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {CodeQuoting::Plain, "x - -5  - 0)", "x + 5)"},
      {CodeQuoting::Sql, "([r - -s] - -5) + \"p  q\" + `a - 0)` + 'x  y' - -1  ", "([r - -s] + 5) + \"p  q\" + `a - 0)` + 'x  y' + 1 "},
      // A quote inside a comment opens nothing: the tidy goes on after it.
      {CodeQuoting::Sql, "/* it's */ x - -1 -- don't\r\n[p  q]  - -2", "/* it's */ x + 1 -- don't\r\n[p  q] + 2"},
      {CodeQuoting::Sas, "\"p  q\"n - -1 'r - -s'n  x", "\"p  q\"n + 1 'r - -s'n x"},
      {CodeQuoting::Vb, "x = \"a  b\" ' it's\r\ny = 1  - -2", "x = \"a  b\" ' it's\r\ny = 1 + 2"},
  };
  for (const Case& k : cases)
    EXPECT_EQ(replaceOutsideQuotes(QString::fromUtf8(k.in), k.language,
                                   {{"- -", " + "}, {"  ", " "}, {" - 0)", ")"}, {"  ", " "}})
                  .toStdString(),
              k.out)
        << k.in;
}

}  // namespace
