/*
 * Both functions walk the records in order and count the training ones as they go, so the k-th
 * record flagged 1 belongs to row k of the training arrays. MIVLogData uses this to pack model
 * data into fewer rows, and fillModelScoreColumns to spread training scores back over all records.
 * The first reports a failure in a message box, the second throws to its caller.
 */
#include "workbench/scorecard/ModelColumns.h"

#include "data/PatternSet.h"
#include "platform/MsgBox.h"

#include <exception>
#include <stdexcept>
#include <string>

void MIVLogData(const Array2<int32_t>& subPopFlags, Array2<double>& trainData, const Array2<double>& modelData,
                int32_t column, int32_t recordCount) {
  try {
    int64_t k = 0;
    for (int32_t r = 1; r <= recordCount; ++r) {
      if (subPopFlags(r, 1) != 1) continue;
      ++k;
      trainData(k, column) = modelData(r, column);
    }
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("error in sub MIVLogData") + QString::fromUtf8(e.what()), vbCritical);
  }
}

namespace {
// Bounds may start below 1 or run past the last record, as long as rows 1 to `records` lie inside.
// With 4 records, bounds 0 to 5 pass and 1 to 3 do not.
bool covers(int64_t lo, int64_t hi, int64_t records) { return lo <= 1 && hi >= records; }
}  // namespace

void fillModelScoreColumns(const Array1<double>& trainScores, Array2<double>& trainScoreColumn,
                           const Array1<double>& allScores, Array2<double>& scoreColumn,
                           const Array2<int32_t>& subPopFlags, const Array2<int32_t>& testSubPopFlags) {
  const int32_t records = patternSet().PatternCount;
  if (records < 1) return;
  auto fail = [](const std::string& what) { throw std::runtime_error("model score columns: " + what); };
  if (!covers(subPopFlags.lbound(1), subPopFlags.ubound(1), records) || subPopFlags.cols() < 1 ||
      !covers(testSubPopFlags.lbound(1), testSubPopFlags.ubound(1), records) || testSubPopFlags.cols() < 1)
    fail("the record flags do not cover the " + std::to_string(records) + " records");
  int64_t training = 0;
  for (int32_t r = 1; r <= records; ++r) training += subPopFlags(r, 1) == 1;
  // Scores of another set of training records would be written against the wrong rows.
  if (trainScores.size() != training || (training > 0 && trainScores.lbound() != 1))
    fail(std::to_string(trainScores.size()) + " training scores for " + std::to_string(training) +
         " training records");
  if (!covers(allScores.lbound(), allScores.ubound(), records))
    fail("fewer scores than the " + std::to_string(records) + " records");
  for (const Array2<double>* out : {&trainScoreColumn, &scoreColumn})
    if (!covers(out->lbound(1), out->ubound(1), records) || out->lbound(2) > 1 || out->ubound(2) < 1)
      fail("a score column has fewer rows than the " + std::to_string(records) + " records");

  int64_t k = 0;
  for (int32_t r = 1; r <= records; ++r) {
    const bool train = subPopFlags(r, 1) == 1;
    // k moves on at training records alone, and the size check above keeps it inside trainScores.
    // Flags 0, 1, 0, 1 give -2, the first score, -2, the second score.
    trainScoreColumn(r, 1) = train ? trainScores(++k) : -2.0;
    scoreColumn(r, 1) = subPopFlags(r, 1) + testSubPopFlags(r, 1) == 0 ? -2.0 : allScores(r);
  }
}
