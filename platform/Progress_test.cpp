#include "platform/Progress.h"

#include "platform/ProgressRecorder_test.h"

#include <gtest/gtest.h>

namespace {

TEST(Progress, RangeAndValueBehaveAsABar) {
  Progress p;
  p.setRange(10, 20);
  p.setValue(15);
  p.setMaximum(12);  // the value follows the range in
  EXPECT_EQ(p.value(), 12);
  p.setMaximum(5);   // below the minimum: the minimum comes down with it
  EXPECT_EQ(p.minimum(), 5);
  EXPECT_EQ(p.maximum(), 5);
  p.setMinimum(8);   // above the maximum: the maximum goes up with it
  EXPECT_EQ(p.minimum(), 8);
  EXPECT_EQ(p.maximum(), 8);
  EXPECT_EQ(p.value(), 8);
}

TEST(Progress, ACancelHoldsUntilTheNextJob) {
  Progress p;
  EXPECT_FALSE(p.isCancelled());
  p.cancel();
  p.yield();
  EXPECT_TRUE(p.isCancelled());
  p.restart();
  EXPECT_FALSE(p.isCancelled());
}

// A part's value lands on its share of the whole: part i of n covers
// [min + span * i / n, min + span * (i + 1) / n], rounded down.
TEST(ProgressPart, EachPartFillsItsShareOfTheWhole) {
  struct Case { int index, count, partMax, value, expected; };
  const Case cases[] = {
      {0, 4, 10, 0, 100},  {0, 4, 10, 10, 125}, {1, 4, 10, 5, 137},
      {3, 4, 10, 10, 200}, {2, 3, 7, 0, 166},   {2, 3, 7, 7, 200},
      {1, 4, 10, 99, 150},  // past the part's end: held at it
      {9, 4, 10, 0, 175},   // an index past the last part: the last part
  };
  for (const Case& c : cases) {
    ProgressRecorder whole;
    whole.setRange(100, 200);
    ProgressPart part(whole, c.index, c.count);
    part.setRange(0, c.partMax);
    part.setValue(c.value);
    EXPECT_EQ(whole.value(), c.expected) << c.index << " of " << c.count << " at " << c.value;
  }
  // A part with an empty range counts as begun: its share starts there.
  ProgressRecorder whole;
  ProgressPart part(whole, 1, 2);
  part.setRange(3, 3);
  part.setValue(3);
  EXPECT_EQ(whole.value(), 50);
}

TEST(ProgressPart, StopsYieldsAndReportsAreTheWholes) {
  ProgressRecorder whole;
  ProgressPart first(whole, 0, 2), second(whole, 1, 2);
  first.report(QStringLiteral("member 1"));
  first.yield();
  first.setCounter(7, CounterStop::Never);
  EXPECT_EQ(whole.events, QStringList({"report member 1", "yield", "counter 7"}));
  first.cancel();
  EXPECT_TRUE(whole.isCancelled());
  EXPECT_TRUE(second.isCancelled());
  second.restart();
  EXPECT_FALSE(whole.isCancelled());
}

TEST(ProgressPart, ALargeWholeDoesNotOverflow) {
  Progress whole;
  whole.setRange(0, 2000000000);
  ProgressPart part(whole, 99, 100);
  part.setRange(0, 2000000000);
  part.setValue(1000000000);
  EXPECT_EQ(whole.value(), 1990000000);
}

}  // namespace
