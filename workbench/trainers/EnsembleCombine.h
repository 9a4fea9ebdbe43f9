#pragma once
// The combination of ensemble members: seven rule columns from the members' scores, the
// Gini of every member and rule, and member weights from a greedy search on the Gini.
#include "platform/VbArray.h"

#include <QString>
#include <cstdint>
#include <functional>

struct EnsembleCombination {
  Array1<double> ColumnGini;     // 1..M+7: members by ascending Gini, then the rules
  Array1<QString> ColumnNames;   // 1..M+7
  Array1<double> MemberWeights;  // 1..M: times the search counted each member
  double WeightSum = 0;          // W, the sum of the weights
  int32_t TopCount = 0;          // T
};

// The counts of the rules for M members: h (median position), q, lo..hi (clipped mean), T.
struct EnsembleRuleCounts {
  int32_t h = 0, q = 0, lo = 0, hi = 0, top = 0;
};
EnsembleRuleCounts ensembleRuleCounts(int32_t members);

// The reason nothing can be combined from these member columns, or "" when they can.
QString ensembleCombineRefusal(int64_t memberColumns);

// scores: (1..N, 1..M) member scores, widened here to M + 7 columns holding the rules in
// single precision; targets 1.0 / 0.0 per pattern. step is called after each unit of work.
// Throws std::invalid_argument when fewer than two member columns are given.
EnsembleCombination combineMemberScores(Array2<float>& scores, const Array1<double>& targets,
                                        const std::function<void()>& step = {});
