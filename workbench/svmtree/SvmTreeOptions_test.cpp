/*
 * Checks that filling the code format list replaces an earlier entry instead of adding to it, and
 * selects the first.
 */
#include "workbench/svmtree/SvmTreeOptions.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {
TEST(SvmTreeOptions, TreeCodeFormatsAreRulesAndSql) {
  QComboBox list;
  list.addItem("old");
  fillComboTreeCodeFormat(list);
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.itemText(0), "Rules");
  EXPECT_EQ(list.itemText(1), "SQL");
  EXPECT_EQ(list.currentText(), "Rules");
}
}  // namespace
