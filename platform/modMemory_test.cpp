/*
 * Checks the percentages and the report, partly on the running machine and partly on a made-up
 * status. Live figures differ from machine to machine, so they are only held to bounds; exact
 * texts are compared for the made-up one.
 */
#include "platform/modMemory.h"

#include "platform/modLocale.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(Memory, UnsignedReadingAndPercentOfUnknownKinds) {
  struct Case { int32_t value; double expected; };
  for (auto [value, expected] : {Case{-1, 4294967295.0}, {0, 0.0}, {INT32_MIN, 2147483648.0}, {5, 5.0}})
    EXPECT_DOUBLE_EQ(UnsignedToDouble(value), expected) << value;
  EXPECT_EQ(MemoryPercentAvailable(4), 0.0);
  EXPECT_EQ(MemoryPercentAvailable(0), 0.0);
  for (int kind : {1, 2, 3}) {
    const double percent = MemoryPercentAvailable(kind);
    EXPECT_GE(percent, 0.0) << kind;
    EXPECT_LE(percent, 100.0) << kind;
  }
  const MemoryStatus real = readMemoryStatus();
  EXPECT_GT(real.TotalPhys, 0u);
  EXPECT_LE(real.AvailPhys, real.TotalPhys);
}

TEST(Memory, ReportHasTwelveLinesGroupedWithTheCurrentSeparators) {
  resetNumberSeparators();
  // Fixes the separators, so the expected texts do not depend on the locale of the machine.
  SetEnglishNumberSeparators();
  MemoryStatus s;
  s.TotalPhys = uint64_t{8} << 30;  // 8 GiB: more than a 32-bit count holds
  s.AvailPhys = uint64_t{2} << 30;
  s.TotalPageFile = 0;              // no swap: no shortage of it, as the status bar says
  // In Kb this is 4000, of which the 1000 available below make 25 %.
  s.TotalVirtual = 4096000;
  s.AvailVirtual = 1024000;
  const QStringList lines = MemoryReport(s).split("\r\n");
  ASSERT_EQ(lines.size(), 12);
  EXPECT_EQ(lines[0], "----- Memory Report -----");
  EXPECT_EQ(lines[1], "8,388,608 Kb Ram");
  EXPECT_EQ(lines[2], "2,097,152 Kb Ram available");
  EXPECT_EQ(lines[3], "25.00% of Ram available");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[7], "100.00% of Pagefile available");
  EXPECT_DOUBLE_EQ(MemoryPercentAvailable(2, s), 100.0);
  EXPECT_EQ(lines[10], "1,000 Kb Virtual available ");
  EXPECT_EQ(lines[11], "25.00% of Virtual available");
  EXPECT_DOUBLE_EQ(MemoryPercentAvailable(1, s), 25.0);
  resetNumberSeparators();
}
