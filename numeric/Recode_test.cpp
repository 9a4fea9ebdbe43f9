/*
 * These tests build a small table of records and recode variables, run fRecodeData1 on it and
 * compare the output matrix and targets with worked values. RecodeCall gathers the arguments:
 * record() and variable() fill it, run() lays the data out in columns and makes the call, and in()
 * reads a cell back. Output buffers start at a marker value, so a cell the routine did not write
 * can be told from one it did. The cases cover label matching, target scaling, stopping through
 * the progress callback and a buffer with too few rows.
 */
#include "numeric/Recode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Differs from the values the tests expect to be written, so finding it means the cell was left
// alone.
constexpr double kUntouched = -7.0;
constexpr double kOn = 1.0, kOff = -1.0;

// The caller's side of one call: records, fields, markers and the recode table.
struct RecodeCall {
  int32_t n = 0;
  std::vector<int32_t> selection;        // column 2 picks the records; column 1 is all 0
  std::vector<int16_t> missingOutput;
  std::vector<double> outputs;
  std::vector<double> inputs;            // n x 2, scaled to [-1, 1]
  // One entry per field: the first runs from 0 to 10, the second from -4 to 4.
  std::vector<double> fieldMax = {10, 4}, fieldMin = {0, -4};
  std::vector<double> replacement = {0.123, 0.456};
  std::vector<std::string> markers;      // one marker column
  std::vector<int32_t> recodeIndex;      // (field, marker column) per variable
  std::vector<std::string> labels;
  int32_t addConstant = 1;
  double targetLow = 0.0, targetHigh = 1.0;
  int32_t outRows = 0;
  std::vector<double> recodedInputs, recodedTargets;

  void record(bool selected, bool missing, double output, double x1, double x2, std::string marker) {
    ++n;
    selection.push_back(selected ? 1 : 0);
    // The routine takes a nonzero flag as missing, so -1 serves as well as 1.
    missingOutput.push_back(missing ? -1 : 0);
    outputs.push_back(output);
    inputs.push_back(x1);
    inputs.push_back(x2);  // reordered into columns in run()
    markers.push_back(std::move(marker));
  }
  // A negative field makes a text variable and markerColumn, counted from 1, names its column; for
  // numeric fields markerColumn is not read.
  void variable(int32_t field, int32_t markerColumn, std::string label) {
    recodeIndex.push_back(field);
    recodeIndex.push_back(markerColumn);
    labels.push_back(std::move(label));
  }
  int32_t vars() const { return static_cast<int32_t>(labels.size()); }
  // Row and column count from 1, so in(2, 1) with 5 rows is element 1 and in(1, 2) is element 5.
  double in(int32_t row, int32_t column) const { return recodedInputs[static_cast<size_t>((column - 1) * outRows + row - 1)]; }

  // Call it after the records and variables are in place. It refills the output buffers, so
  // results of an earlier run are lost.
  void run(int32_t rows, KorProgress progress = nullptr) {
    outRows = rows;
    // record() stores x1 and x2 side by side; the routine wants the x1 of each record first and
    // then each x2.
    std::vector<double> columns(static_cast<size_t>(2 * n));
    for (int32_t p = 0; p < n; ++p) {
      columns[static_cast<size_t>(p)] = inputs[static_cast<size_t>(2 * p)];
      columns[static_cast<size_t>(n + p)] = inputs[static_cast<size_t>(2 * p + 1)];
    }
    // The first selection column is all zeros, so reading it in place of column 2 would select
    // nothing.
    std::vector<int32_t> select(static_cast<size_t>(n), 0);
    select.insert(select.end(), selection.begin(), selection.end());
    // These pointers reach into the strings of markers and labels, which must not change until the
    // call returns.
    std::vector<const char*> markerTexts, labelTexts;
    for (const std::string& m : markers) markerTexts.push_back(m.c_str());
    for (const std::string& l : labels) labelTexts.push_back(l.c_str());
    // There is room for the constant column even when it is not requested, so a test can see that
    // it stayed untouched.
    recodedInputs.assign(static_cast<size_t>(rows * (vars() + 1)), kUntouched);
    recodedTargets.assign(static_cast<size_t>(rows), kUntouched);
    // The missing code -2 lies outside the scaled range of -1..1, so no real input can be taken
    // for it.
    int32_t column = 2, reserved = 0, nVars = vars(), missing = -2;
    double off = kOff, on = kOn;
    const std::string whole = "AllRarorOze", dot = ".";
    fRecodeData1(&column, &reserved, select.data(), &addConstant, &off, &on, &targetLow, &targetHigh,
                 fieldMax.data(), fieldMin.data(), &n, &outRows, &reserved, missingOutput.data(),
                 recodedTargets.data(), outputs.data(), recodedInputs.data(), &nVars, recodeIndex.data(),
                 columns.data(), replacement.data(), &missing, whole.data(), static_cast<int32_t>(whole.size()),
                 dot.data(), static_cast<int32_t>(dot.size()), markerTexts.data(), labelTexts.data(), progress);
  }
};

// Field 1 runs 0..10 (u = 5 (x + 1)), field 2 runs -4..4 (u = 4 x).
RecodeCall smallTable() {
  RecodeCall call;
  // In field units x1 is 2.5 + 1e-10, inside the relative tolerance of about 2.5e-8, and x2 is
  // 0.00005, inside the absolute one around zero.
  call.record(true, false, 3, (2.5 + 1e-10) / 5 - 1, 0.00005 / 4, "red");
  // Both values fall just outside: 2.5001 is too far from 2.5, and 0.0002 is beyond the 0.0001
  // allowed around zero.
  call.record(true, false, 7, (2.5 + 1e-4) / 5 - 1, 0.0002 / 4, "blue ");
  // Both inputs are missing, which exercises the replacement and the missing category; the blanks
  // after "red" must not prevent a match.
  call.record(true, false, 3, -2, -2, "red  ");
  call.record(true, true, 9, 0.3, 0.3, "Red");    // output missing: skipped, still widens the range
  call.record(false, false, 1, 0.3, 0.3, "red");  // outside the selection: no row, no range
  // Exactly 2.5 and 0 in field units, with a leading blank that keeps the marker from matching
  // "red".
  call.record(true, false, 7, -0.5, 0, " red");
  call.variable(1, 0, "AllRarorOze ");  // passed through: trailing blanks do not count
  call.variable(1, 0, " AllRarorOze");  // a leading blank does: not a number, never on
  call.variable(1, 0, "2.5");
  call.variable(2, 0, "0");
  call.variable(2, 0, ".");             // the missing value: -2 in field units is -8
  call.variable(-1, 1, "red");
  call.variable(2, 0, "0.0");           // reads as the number 0
  call.variable(2, 0, "-8");            // a negative category
  return call;
}

TEST(fRecodeData1, RecodesIndicatorsMissingFlagsAndTheRescaledTarget) {
  RecodeCall call = smallTable();
  // Four records qualify, so the fifth row shows whether anything is written after the last one.
  call.run(5);
  const double x1r1 = (2.5 + 1e-10) / 5 - 1, x1r2 = (2.5 + 1e-4) / 5 - 1;
  // Rows for records 1, 2, 3 and 6; columns v1..v8 and the constant.
  const double expected[4][9] = {
      {x1r1, kOff, kOn, kOn, kOff, kOn, kOn, kOff, 1.0},
      {x1r2, kOff, kOff, kOff, kOff, kOff, kOff, kOff, 1.0},
      {0.123, kOff, kOff, kOff, kOn, kOn, kOff, kOn, 1.0},
      {-0.5, kOff, kOn, kOn, kOff, kOff, kOn, kOff, 1.0},
  };
  for (int32_t row = 1; row <= 4; ++row)
    for (int32_t col = 1; col <= 9; ++col)
      EXPECT_DOUBLE_EQ(call.in(row, col), expected[row - 1][col - 1]) << "row " << row << " column " << col;
  for (int32_t col = 1; col <= 9; ++col) EXPECT_EQ(call.in(5, col), kUntouched);
  // The selected targets run 3..9 (the missing output's 9 included, the unselected 1 not).
  const double targets[] = {0.0, 4.0 / 6.0, 0.0, 4.0 / 6.0, kUntouched};
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(call.recodedTargets[static_cast<size_t>(i)], targets[i]);
}

TEST(fRecodeData1, TwoClassTargetsMapOntoTheRange) {
  RecodeCall call;
  // The range is 3..7, so 3 maps to -1 and 7 to -1 + 2 * 4 / 4 = 1.
  for (double t : {3.0, 7.0, 7.0, 3.0}) call.record(true, false, t, 0, 0, "");
  call.variable(1, 0, "AllRarorOze");
  call.addConstant = 0;
  call.targetLow = -1.0;
  call.run(4);
  const double expected[] = {-1, 1, 1, -1};
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(call.recodedTargets[static_cast<size_t>(i)], expected[i]);
  // With 4 rows and one variable, element 4 is the first cell of the column where the constant
  // would go.
  EXPECT_EQ(call.recodedInputs[4], kUntouched);  // no constant column
}

TEST(fRecodeData1, EqualTargetsLeaveTheTargetsAloneButRecodeTheInputs) {
  RecodeCall call;
  // The equal outputs leave no range to scale by, while the inputs 0, 0.25 and 0.5 differ so that
  // each copied row can be recognised.
  for (int i = 0; i < 3; ++i) call.record(true, false, 5.0, 0.25 * i, 0, "");
  call.variable(1, 0, "AllRarorOze");
  call.run(3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(call.recodedTargets[static_cast<size_t>(i)], kUntouched);
    EXPECT_EQ(call.in(i + 1, 1), 0.25 * i);
  }
}

// The callback receives nothing but the counter, so what it saw and where it should stop pass
// through these globals. They are set anew before each run.
std::vector<int32_t> g_seen;
int32_t g_stopAt = 0;
void recordProgress(int32_t* counter) {
  g_seen.push_back(*counter);
  // Any changed value stops the routine; -1 can never equal a record number.
  if (*counter == g_stopAt) *counter = -1;
}

TEST(fRecodeData1, AProgressProcedureThatChangesTheCounterStopsAtOnce) {
  // The callback first sees 100, so a stop value of 0 never matches and that run goes through to
  // the end.
  for (int32_t stopAt : {300, 0}) {
    RecodeCall call;
    // Outputs alternate 1 and 0, so the range is 0..1 and each rescaled target equals its output:
    // 1 for record 299.
    for (int i = 1; i <= 350; ++i) call.record(true, false, i % 2, i / 1000.0, 0, "");
    call.variable(1, 0, "AllRarorOze");
    g_seen.clear();
    g_stopAt = stopAt;
    call.run(350, recordProgress);
    if (stopAt == 300) {
      EXPECT_EQ(g_seen, (std::vector<int32_t>{100, 200, 300}));
      EXPECT_EQ(call.in(299, 1), 0.299);
      EXPECT_EQ(call.in(299, 2), 1.0);
      EXPECT_EQ(call.in(300, 1), kUntouched);  // record 300 itself is not recoded
      EXPECT_EQ(call.in(300, 2), kUntouched);
      EXPECT_EQ(call.recodedTargets[298], 1.0);
      EXPECT_EQ(call.recodedTargets[299], kUntouched);
    } else {
      // Record 350 is not a multiple of 100, so the full run also makes just three calls.
      EXPECT_EQ(g_seen, (std::vector<int32_t>{100, 200, 300}));
      EXPECT_EQ(call.in(350, 1), 0.35);
    }
  }
}

TEST(fRecodeData1, NeverWritesPastTheRowsItWasGiven) {
  RecodeCall call = smallTable();
  // The routine ends on meeting the third qualifying record, with two complete rows written.
  call.run(2);  // four records qualify; the buffers hold two
  EXPECT_DOUBLE_EQ(call.in(2, 1), (2.5 + 1e-4) / 5 - 1);
  EXPECT_EQ(call.recodedTargets.size(), 2u);
}

}  // namespace
