// The importance grid's rows worked out with no grid: ordered by the training drop, each bar
// scaled to its own column's largest drop (bars counted by hand from importanceBar's rule).
#include "workbench/scorecard/Importance.h"

#include "platform/testing/Responders.h"

#include <gtest/gtest.h>

namespace {
Array1<double> values(std::initializer_list<double> list) {
  Array1<double> a;
  a.redim(1, static_cast<int64_t>(list.size()));
  int64_t i = 1;
  for (double v : list) a(i++) = v;
  return a;
}
Array1<QString> names(std::initializer_list<const char*> list) {
  Array1<QString> a;
  a.redim(1, static_cast<int64_t>(list.size()));
  int64_t i = 1;
  for (const char* v : list) a(i++) = QString::fromLatin1(v);
  return a;
}
QString bar(int n) { return QString(n, QLatin1Char('|')); }
}  // namespace

TEST(ImportanceEngine, RowsComeLargestTrainingDropFirstWithEachColumnsBarsScaledToItsOwnLargest) {
  ScopedMsgBoxResponder boxes;
  // Training drops 0.1, 0, 0.2 below 0.5; validation drops 0.1, 0.05, 0 below 0.6.
  const std::vector<ImportanceGridRow> rows = importanceRows(names({"a", "b", "c"}), 0.5, values({0.4, 0.5, 0.3}), 0.6,
                                                         values({0.5, 0.55, 0.6}));
  ASSERT_EQ(rows.size(), 3u);
  struct Expected {
    const char* name;
    QString train, validation;
  };
  // c: 0.2 / 0.2 -> 50 + 1; a: 0.1 / 0.2 -> 25 + 1; b: no drop, no bar. Validation: a 0.1 / 0.1,
  // b 0.05 / 0.1, c none.
  const Expected expected[] = {{"c", bar(51), ""}, {"a", bar(26), bar(51)}, {"b", "", bar(26)}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(rows[i].name, expected[i].name) << i;
    EXPECT_EQ(rows[i].trainBar, expected[i].train) << i;
    EXPECT_EQ(rows[i].validationBar, expected[i].validation) << i;
  }
  EXPECT_TRUE(boxes.shown().empty());
}

TEST(ImportanceEngine, NoDropSaysEachVariableCanGoAndUnequalBoundsThrow) {
  ScopedMsgBoxResponder boxes;
  const std::vector<ImportanceGridRow> rows =
      importanceRows(names({"a", "b"}), 0.5, values({0.5, 0.5}), 0.5, values({0.5, 0.5}));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].trainBar.isEmpty() && rows[1].trainBar.isEmpty());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].prompt,
            "Each of these varibles can be independently removed without effecting the model performance.");
  EXPECT_EQ(boxes.shown()[0].title, "Importance Calculation");
  EXPECT_THROW(importanceRows(names({"a", "b"}), 0.5, values({0.5}), 0.5, values({0.5, 0.5})), std::invalid_argument);
}
