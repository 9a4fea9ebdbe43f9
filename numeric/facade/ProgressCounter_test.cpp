/*
 * Checks ProgressCounter from three sides: the value each stop style writes back, which counter
 * hears a callback while several are alive, and a real recoding that is stopped midway.
 * ProgressRecorder stands in for the job and records the counters shown and the yields made.
 */
#include "numeric/facade/ProgressCounter.h"

#include "numeric/facade/RecodeFacade.h"
#include "platform/ProgressRecorder_test.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// What a routine gets back from one callback, and what the job saw of it.
TEST(ProgressCounter, EachRoutineHearsAStopInItsOwnWay) {
  struct Case {
    CounterStop stop;
    bool cancelled;
    int32_t given, returned;
    bool shown;
    int yields;
  };
  // The columns are stop style, cancelled, value passed, value left afterwards, whether it was
  // shown, and the number of yields. The pair 100 and 101 pins the boundary of the MinusOne reset.
  const Case cases[] = {
      {CounterStop::Never, false, 41, 41, true, 0},     // live iteration counts stay as passed
      {CounterStop::Never, true, 41, 41, true, 0},      // and a stop never reaches them
      {CounterStop::PlusOne, false, 300, 300, true, 1},
      {CounterStop::PlusOne, true, 300, 301, true, 1},  // the recoding ends on a changed counter
      {CounterStop::MinusOne, false, 100, 100, true, 1},
      {CounterStop::MinusOne, false, 101, 0, true, 1},
      {CounterStop::MinusOne, true, 41, -1, false, 1},
  };
  for (const Case& c : cases) {
    ProgressRecorder progress;
    if (c.cancelled) progress.cancel();
    // Built anew for each case and gone at the end of the pass, so the next case starts with an
    // empty list.
    const ProgressCounter counter(progress, c.stop);
    int32_t value = c.given;
    counter.callback()(&value);
    const auto label = testing::Message() << static_cast<int>(c.stop) << " " << c.cancelled << " " << c.given;
    EXPECT_EQ(value, c.returned) << label;
    EXPECT_EQ(progress.counters, c.shown ? std::vector<int32_t>{c.given} : std::vector<int32_t>{}) << label;
    EXPECT_EQ(progress.yields, c.yields) << label;
    EXPECT_EQ(counter.last(), c.given) << label;
    EXPECT_TRUE(counter.reported()) << label;
  }
}

// callback() returns the same static function whichever counter it is asked of; who hears the call
// depends only on which counters are alive.
TEST(ProgressCounter, TheNewestCounterHearsTheCallsAndTheOuterOneAfterIt) {
  ProgressRecorder outerJob, innerJob;
  ProgressCounter outer(outerJob, CounterStop::Never);
  EXPECT_FALSE(outer.reported());
  int32_t value = 1;
  outer.callback()(&value);
  {
    const ProgressCounter inner(innerJob, CounterStop::Never);
    value = 2;
    inner.callback()(&value);
  }
  // The inner counter has ended, so the outer one is the head again. It hears 1 and 3 but never 2,
  // which makes two calls with 3 as the last.
  value = 3;
  outer.callback()(&value);
  EXPECT_EQ(outerJob.counters, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(innerJob.counters, (std::vector<int32_t>{2}));
  EXPECT_EQ(outer.calls(), 2);
  EXPECT_EQ(outer.last(), 3);
}

// The list runs third, second, first. Removing second must join third to first, and removing first
// must then leave third alone at the head.
TEST(ProgressCounter, CountersThatEndOutOfOrderLeaveTheRestLinked) {
  ProgressRecorder a, b, c;
  auto first = std::make_unique<ProgressCounter>(a, CounterStop::Never);
  auto second = std::make_unique<ProgressCounter>(b, CounterStop::Never);
  ProgressCounter third(c, CounterStop::Never);
  // If the destructor simply put its own outer counter at the head, the 5 below would reach first
  // and show up in a.counters.
  second.reset();  // from the middle
  int32_t value = 5;
  third.callback()(&value);
  EXPECT_EQ(c.counters, std::vector<int32_t>{5});
  first.reset();
  value = 6;
  third.callback()(&value);
  EXPECT_EQ(c.counters, (std::vector<int32_t>{5, 6}));
  EXPECT_TRUE(a.counters.empty());
  EXPECT_TRUE(b.counters.empty());
}

// The recoding calls back every 100 records with the record number: stopped at its second
// call (record 200), records 1 to 199 are recoded and the rest left as they were.
TEST(ProgressCounter, AStopEndsTheLibrarysRecodingWhereItWas) {
  const int n = 250;
  std::vector<int32_t> selection(n, 1);
  std::vector<int16_t> missing(n, 0);
  std::vector<double> outputs(n), inputs(n, 1.0);
  for (int i = 0; i < n; ++i) outputs[static_cast<size_t>(i)] = i % 2;
  // One field is recoded, with a range of 0 to 4 and a single category.
  const std::vector<double> fieldMax = {4}, fieldMin = {0}, replacement = {0};
  const std::vector<int32_t> index = {1, 0};
  korlog_facade::RecodeRequest r;
  r.selection = selection;
  r.isMissingOutput = missing;
  r.outputData = outputs;
  r.inputData = inputs;
  r.fieldMax = fieldMax;
  r.fieldMin = fieldMin;
  r.replacement = replacement;
  r.recodeIndex = index;
  r.categoryLabels = {"4"};
  // The run with 0 is never stopped and recodes all 250 records; the run with 2 is cancelled
  // during the second yield.
  for (int stopAt : {0, 2}) {
    ProgressRecorder progress;
    progress.cancelAtYield = stopAt;
    // The value -7 cannot result from this recoding, which yields 0 or 1, so it marks records the
    // routine did not reach.
    std::vector<double> recoded(n, -7), targets(n, -7);
    const ProgressCounter counter(progress, CounterStop::PlusOne);
    // At record 200 the counter is shown, the yield brings the cancellation, and 201 goes back to
    // the routine, which then stops before recoding that record.
    korlog_facade::fRecodeData1(r, recoded, targets, n, counter.callback());
    const int done = stopAt == 0 ? n : 199;
    // Both runs expect the same two calls: 250 records contain only two multiples of 100, and the
    // stopped run ends at the second.
    EXPECT_EQ(progress.counters, (std::vector<int32_t>{100, 200}));
    EXPECT_EQ(counter.last(), 200);
    for (int i = 0; i < n; ++i) {
      // Input 1.0 is field value 4: the category "4" flags 1.
      EXPECT_EQ(recoded[static_cast<size_t>(i)], i < done ? 1.0 : -7.0) << stopAt << " record " << i + 1;
      EXPECT_EQ(targets[static_cast<size_t>(i)], i < done ? static_cast<double>(i % 2) : -7.0) << stopAt << " record " << i + 1;
    }
  }
}

}  // namespace
