/*
 * Pins down how stored qualifiers become the SQL condition that leaves records out, and which
 * qualifiers are refused. An item reads field!!SH!!operator!!FH!!value; the tests send lists of
 * such items through exclusionClause and compare the text, or expect InvalidQualifier with the
 * offending condition in its message. The last test puts the same kind of items into a
 * DataSelection and checks them through qualifiersUsable, which reports by return value and
 * message.
 */
#include "data/ExclusionClause.h"

#include <gtest/gtest.h>

namespace {
// The count argument is the index of the last item, not the number of items: two items pass 1, and
// an empty list passes -1.
QString clauseOf(const QStringList& items, bool withWhere) {
  return exclusionClause(items, static_cast<int32_t>(items.size()) - 1, withWhere);
}
}  // namespace

TEST(ExclusionClause, StoredItemsBecomeConditionsJoinedByOr) {
  struct Case { QStringList items; bool withWhere; const char* expected; };
  // One-character operators are stored with a leading blank, which the clause drops: " >" and 30
  // give "[Age] > 30". IS NULL has an empty value, and the blank before that value stays, hence
  // "IS NULL )".
  const Case cases[] = {
      {{}, true, ""},
      {{}, false, ""},
      {{"age!!SH!!>=!!FH!!65", "income!!SH!!IS NULL!!FH!!"}, true, " WHERE NOT ([age] >= 65 OR [income] IS NULL )"},
      {{"age!!SH!!>=!!FH!!65"}, false, " NOT ([age] >= 65)"},
      {{"Age!!SH!! >!!FH!!30"}, true, " WHERE NOT ([Age] > 30)"},
      {{"Region!!SH!! =!!FH!!'North'"}, true, " WHERE NOT ([Region] = 'North')"},
      {{"Name!!SH!!<>!!FH!!'O''Brien'"}, true, " WHERE NOT ([Name] <> 'O''Brien')"},
      {{"x!!SH!! <!!FH!!-1.5e3", "y!!SH!!<=!!FH!!.5"}, false, " NOT ([x] < -1.5e3 OR [y] <= .5)"},
      {{"Opened!!SH!!>=!!FH!!#2020-01-31#"}, true, " WHERE NOT ([Opened] >= #2020-01-31#)"},
      {{"Opened!!SH!! <!!FH!!#1/31/2020 10:30 PM#"}, true, " WHERE NOT ([Opened] < #1/31/2020 10:30 PM#)"},
      {{"City!!SH!! =!!FH!!'St. Louis'"}, true, " WHERE NOT ([City] = 'St. Louis')"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(clauseOf(c.items, c.withWhere), c.expected) << c.items.join(" | ").toStdString();
}

TEST(ExclusionClause, FieldNamesCannotLeaveTheirBrackets) {
  // A "]" inside a name is doubled, so the name stays one quoted identifier.
  EXPECT_EQ(clauseOf({"a] = 1 OR [b!!SH!! =!!FH!!2"}, true), " WHERE NOT ([a]] = 1 OR [b] = 2)");
  EXPECT_EQ(clauseOf({"it's!!SH!!IS NULL!!FH!!"}, false), " NOT ([it's] IS NULL )");
}

TEST(ExclusionClause, ValuesOutsideTheWrittenFormsAreRefusedByName) {
  struct Case { const char* item; const char* named; };
  const Case cases[] = {
      {"age!!SH!! >!!FH!!1) OR (1=1", "age > 1) OR (1=1"},
      {"region!!SH!! =!!FH!!'North' OR 'a'='a'", "region = 'North' OR 'a'='a'"},
      {"region!!SH!! =!!FH!!'North''", "region = 'North''"},
      {"region!!SH!! =!!FH!!North", "region = North"},
      {"age!!SH!! >!!FH!!30; DROP TABLE t", "age > 30; DROP TABLE t"},
      {"age!!SH!! >!!FH!!", "age >"},
      {"d!!SH!! =!!FH!!#2020-01-01# OR 1=1", "d = #2020-01-01# OR 1=1"},
      {"age!!SH!!IS NULL!!FH!!5", "age IS 5"},
      {"age!!SH!!LI!!FH!!'%a%'", "age LI '%a%'"},
      {"!!SH!! =!!FH!!1", " = 1"},
  };
  for (const Case& c : cases) {
    try {
      clauseOf({c.item}, true);
      // This failure does not end the test, so the remaining items are still tried.
      ADD_FAILURE() << "accepted " << c.item;
    } catch (const InvalidQualifier& e) {
      EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.named))) << e.message().toStdString();
    }
  }
  EXPECT_THROW(clauseOf({"age > 30"}, true), InvalidQualifier);         // no tags at all
  EXPECT_THROW(exclusionClause({"a!!SH!! =!!FH!!1"}, 1, true), InvalidQualifier);  // count promises two
}

TEST(ExclusionClause, SelectionCheckNamesTheFirstBadQualifier) {
  DataSelection selection;
  selection.Qualifiers = {"age!!SH!!>=!!FH!!65", "city!!SH!! =!!FH!!Paris"};
  // Index of the last of the two qualifiers; the first is good, so the message has to come from
  // the second.
  selection.Qualifiercount = 1;
  QString message;
  EXPECT_FALSE(qualifiersUsable(selection, &message));
  EXPECT_TRUE(message.contains("city = Paris")) << message.toStdString();
  selection.Qualifiers[1] = "city!!SH!! =!!FH!!'Paris'";
  EXPECT_TRUE(qualifiersUsable(selection, &message));
}
