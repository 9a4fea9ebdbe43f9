// One quoter for every SQL text: each dialect's quotes with its doubling rule, the driver's
// identifier quote, table references by parts, and one list of reserved words per dialect.
#include "platform/ado/SqlText.h"
#include "platform/testing/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace ado;

TEST(SqlText, EachDialectQuotesANameOnceWithItsDoublingRule) {
  struct Case { SqlQuoter quoter; const char* name; const char* quoted; };
  // The names hold the characters most likely to break quoting: the closing quote itself, a
  // semicolon with a comment mark, and brackets inside double quotes, where they are ordinary
  // text. Empty quotes must add nothing.
  const Case cases[] = {
      {SqlQuoter::brackets(), "odd]name", "[odd]]name]"},
      {SqlQuoter::brackets(), "plain; DROP TABLE victim; --", "[plain; DROP TABLE victim; --]"},
      {SqlQuoter::doubleQuotes(), "a\"b", "\"a\"\"b\""},
      {SqlQuoter::doubleQuotes(), "[x]", "\"[x]\""},
      {SqlQuoter::backQuotes(), "a`b", "`a``b`"},
      {SqlQuoter{"", ""}, "ab", "ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.quoter.name(c.name), c.quoted) << c.name;
  EXPECT_EQ(SqlQuoter::doubleQuotes().parts("public.t\"x"), "\"public\".\"t\"\"x\"");
  // The last part "t]" becomes "t]]" inside, and the closing bracket makes three.
  EXPECT_EQ(SqlQuoter::brackets().parts("cat.dbo.t]"), "[cat].[dbo].[t]]]");
  EXPECT_EQ(SqlQuoter::brackets().parts("t"), "[t]");
  // Different opening and closing marks show that the doubling follows the closing one.
  EXPECT_EQ(quotedSqlName("a}b", "{", "}"), "{a}}b}");
  EXPECT_EQ(quotedSqlName("ab", "", ""), "ab");
}

TEST(SqlText, TheDriversIdentifierQuoteChoosesTheQuoter) {
  struct Case { const char* quote; SqlQuoter quoter; };
  // The first element spells out Case so that the list's type can be deduced; the braces after it
  // rely on that. " " and "" take the same path, since the quote is trimmed before it is compared.
  for (const Case& c : {Case{"\"", SqlQuoter::doubleQuotes()}, {"`", SqlQuoter::backQuotes()},
                        {"[", SqlQuoter::brackets()}, {" ", SqlQuoter::doubleQuotes()}, {"", SqlQuoter::doubleQuotes()}})
    EXPECT_EQ(SqlQuoter::forIdentifierQuote(c.quote), c.quoter) << c.quote;
}

TEST(SqlText, ReservedWordsAndPlainNames) {
  struct Case { const char* word; SqlDialect dialect; bool reserved; };
  // "iif" and "top" each appear under two dialects with opposite answers, which pins the words to
  // their own dialect, while "INTO" under MySql shows that the shared words still apply there. The
  // mixed letter case checks that case is ignored.
  const Case cases[] = {
      {"select", SqlDialect::Standard, true}, {"Order", SqlDialect::Standard, true}, {"INTO", SqlDialect::MySql, true},
      {"iif", SqlDialect::Access, true},      {"iif", SqlDialect::Standard, false},  {"use", SqlDialect::SqlServer, true},
      {"top", SqlDialect::SqlServer, true},   {"top", SqlDialect::MySql, false},    {"sample", SqlDialect::Teradata, true},
      {"age", SqlDialect::Standard, false},
  };
  for (const Case& c : cases) EXPECT_EQ(isSqlReservedWord(c.word, c.dialect), c.reserved) << c.word;
  struct Name { const char* name; const char* identifier; };
  // Each quoted name fails the plain test for a different reason: a space, a leading digit, a
  // reserved word, a quote, and no characters at all. The empty name still yields a pair of
  // quotes.
  for (auto [name, identifier] : {Name{"Age", "Age"}, {"loan_2", "loan_2"}, {"Shoe Size", "\"Shoe Size\""},
                                  {"2nd", "\"2nd\""}, {"order", "\"order\""}, {"a\"b", "\"a\"\"b\""}, {"", "\"\""}})
    EXPECT_EQ(sqlIdentifier(name), identifier) << name;
}
