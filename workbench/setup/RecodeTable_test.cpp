/*
 * Tests the name cleaning on a list of raw and expected names, and the pruning on a table of three
 * rows. The pruning tests share the global workbench record, so the fixture resets it before and
 * after each test and rebuilds the rows: a missing flag, a continuous input and a marker category.
 */
#include "workbench/setup/RecodeTable.h"

#include "workbench/setup/Workbench.h"

#include <gtest/gtest.h>

namespace {
TEST(RecodeNames, CleanedForGeneratedCode) {
  struct Case { const char* raw; const char* cleaned; };
  // Cleaning is not one-to-one: "payMrate_0.5" and "pay-rate_0.5" both give "payMrate_0DP5", so
  // equal results do not prove equal raw names.
  for (const Case& c : {Case{"age_2.5", "age_2DP5"}, Case{"age_-1", "age_M1"}, Case{"region_New York", "region_New_York"},
                        Case{"region_N/A", "region_N_A"}, Case{"payMrate_0.5", "payMrate_0DP5"},
                        Case{"pay-rate_0.5", "payMrate_0DP5"}, Case{"f_a b", "f_a_b"}, Case{"f_a_b", "f_a_b"},
                        Case{"f_a-b", "f_aMb"}, Case{"  f_x  ", "f_x"}, Case{"f_caf\u00e9", "f_caf_"}})
    EXPECT_EQ(cleanRecodeName(QString::fromUtf8(c.raw)), c.cleaned) << c.raw;
}

class Pruning : public ::testing::Test {
 protected:
  void SetUp() override {
    resetWorkbench();
    Workbench& w = workbench();
    clearRecodeTable(w, 2);
    // The empty row that clearRecodeTable leaves must not be counted, and the first addRecodeRow
    // has to take its place: three calls give three rows.
    EXPECT_EQ(recodeRowCount(w), 0);
    addRecodeRow(w, "a_Missing", "a", kMissingFlagValue, "", 1, -1);
    addRecodeRow(w, "a", "a", kContinuousValue, "12.5", 1, -1);
    addRecodeRow(w, "t_x", "t", "'x'", "", -1, 0);
  }
  void TearDown() override { resetWorkbench(); }
};

TEST_F(Pruning, TheTableAsBuilt) {
  const Workbench& w = workbench();
  ASSERT_EQ(recodeRowCount(w), 3);
  EXPECT_EQ(w.RecodeMedian.ubound(), 2) << "grown only for continuous rows";
  EXPECT_EQ(w.RecodeMedian(2), "12.5");
  EXPECT_EQ(w.RecodeIndex(1, 3), -1);
  EXPECT_EQ(w.RecodeIndex(2, 3), 0);
  EXPECT_EQ(w.RecodeCodeValue(1), ".");
}

TEST_F(Pruning, DropsFlaggedRowsButNeverEmptiesTheTable) {
  Workbench& w = workbench();
  QString removed = "before";
  PruneRecodeTable(w, {false, false, false}, removed);
  EXPECT_EQ(w.RecodeName.size(), 3);
  EXPECT_EQ(removed, "before");
  // Flagging all rows keeps the table but still appends the three names, so removedText alone does
  // not tell that rows went.
  PruneRecodeTable(w, {true, true, true}, removed);
  EXPECT_EQ(w.RecodeName.size(), 3) << "nothing would be left";
  EXPECT_EQ(removed, "before\r\na_Missing\r\na\r\nt_x");
  removed.clear();
  PruneRecodeTable(w, {true, false, true}, removed);
  EXPECT_EQ(removed, "\r\na_Missing\r\nt_x");
  ASSERT_EQ(w.RecodeName.size(), 1);
  EXPECT_EQ(w.RecodeName(1), "a");
  EXPECT_EQ(w.RecodeValue(1), kContinuousValue);
  EXPECT_EQ(w.RecodeMedian(1), "12.5");
  EXPECT_EQ(w.RecodeSource(1), "a");
  EXPECT_EQ(w.RecodeCodeField.size(), 3) << "the code columns keep the table as built";
  EXPECT_EQ(w.RecodeIndex.ubound(2), 3);
}
}  // namespace
