/*
 * Checks the column-removing routines on small matrices whose expected contents are written out
 * column by column. Three fixed, linearly independent columns supply the data, so a dependence
 * exists only where a test repeats or combines columns. Whole matrices are compared, tail
 * included, which separates the packing that zeroes the freed columns from the one that leaves
 * them.
 */
#include "numeric/Singularities.h"

#include "numeric/LeastSquares.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace korlog;

namespace {
// 6 patterns; column c (1-based) of a matrix built from named columns.
const std::vector<double> kA = {1, 2, 3, 4, 5, 6};
const std::vector<double> kB = {2, -1, 0.5, 3, 1, -2};
const std::vector<double> kC = {0.5, 0.25, 4, -1, 2, 1};
const std::vector<double> kOnes(6, 1.0);

// Joins the columns end to end, the layout the routines read: pattern i of column c lands at
// element 6(c - 1) + i - 1.
std::vector<double> matrix(const std::vector<std::vector<double>>& cols) {
  std::vector<double> m;
  for (const auto& c : cols) m.insert(m.end(), c.begin(), c.end());
  return m;
}

// Owns the arguments of one call, so a test can read what was changed. dependent starts at 5 and
// outOfMemory at 99, neither of which the routine writes, so a missed write fails the comparison.
struct Removal {
  std::vector<double> patterns;
  int32_t nVars;
  std::vector<int16_t> dependent;
  int16_t outOfMemory = 99;

  Removal(std::vector<double> m, int32_t vars) : patterns(std::move(m)), nVars(vars), dependent(vars, 5) {}
  void run(int32_t constantColumns, int16_t compact, KorProgress progress = nullptr) {
    int32_t n = 6;
    fRemoveSingularities(&constantColumns, &n, patterns.data(), &nVars, dependent.data(), &compact,
                         &outOfMemory, progress);
  }
};
}  // namespace

TEST(RemoveSingularities, ColumnEqualToAnEarlierOneIsPackedAway) {
  std::vector<double> combo(6);
  for (int i = 0; i < 6; ++i) combo[i] = 2 * kA[i] - kB[i];
  struct Case {
    const char* name;
    std::vector<std::vector<double>> cols;
    int32_t constant;
    std::vector<int16_t> dependent;
    std::vector<std::vector<double>> packed;  // the matrix after packing
  };
  // In the third case the ones are a third of the column of threes, but the later of the two is
  // the constant, so nothing goes. In the last case the constant moves from column 4 to column 3
  // as the copy before it leaves.
  const std::vector<Case> cases = {
      {"columns 1 and 3 equal", {kA, kB, kA, kC}, 0, {0, 0, -1, 0}, {kA, kB, kC, std::vector<double>(6, 0.0)}},
      {"column 3 = 2 x column 1 - column 2", {kA, kB, combo}, 0, {0, 0, -1}, {kA, kB, std::vector<double>(6, 0.0)}},
      {"a constant variable beside the constant column", {kA, {3, 3, 3, 3, 3, 3}, kB, kOnes}, 1,
       {0, 0, 0}, {kA, {3, 3, 3, 3, 3, 3}, kB, kOnes}},
      {"the constant column is never removed", {kA, kB, kOnes}, 1, {0, 0}, {kA, kB, kOnes}},
      {"copy of column 2 before the constant", {kA, kB, kB, kOnes}, 1, {0, 0, -1},
       {kA, kB, kOnes, std::vector<double>(6, 0.0)}},
  };
  for (const Case& c : cases) {
    // Constant columns are not counted as variables and get no flag: four columns with one
    // constant give 3 variables.
    const int32_t vars = static_cast<int32_t>(c.cols.size()) - c.constant;
    Removal r(matrix(c.cols), vars);
    r.run(c.constant, kTrue);
    EXPECT_EQ(r.outOfMemory, kFalse) << c.name;
    EXPECT_EQ(r.dependent, c.dependent) << c.name;
    int32_t removed = 0;
    // A true flag is -1, so the flags are compared with 0 and not summed.
    for (int16_t d : c.dependent) removed += d != 0;
    EXPECT_EQ(r.nVars, vars - removed) << c.name;
    // Exact equality holds because the routine scales only a copied row, and packing moves the
    // values unchanged.
    EXPECT_EQ(r.patterns, matrix(c.packed)) << c.name;
    EXPECT_EQ(lsqStore(), nullptr) << c.name << ": the factorisation is released";
  }
}

TEST(RemoveSingularities, ConstantInTheSpanOfTheVariablesIsKept) {
  // x1 + x2 = 1 in every pattern: the constant column depends on them but stays.
  std::vector<double> b(6);
  for (int i = 0; i < 6; ++i) b[i] = 1 - kA[i];
  Removal r(matrix({kA, b, kOnes}), 2);
  r.run(1, kTrue);
  EXPECT_EQ(r.dependent, (std::vector<int16_t>{0, 0}));
  EXPECT_EQ(r.nVars, 2);
  EXPECT_EQ(r.patterns, matrix({kA, b, kOnes}));
}

// kTrue is -1, so a compact of 1 does not ask for packing. The dependent column is still reported,
// while nVars and the matrix stay as they were.
TEST(RemoveSingularities, OnlyExactlyTrueAsksForThePacking) {
  for (int16_t compact : {int16_t{1}, int16_t{0}}) {
    Removal r(matrix({kA, kB, kA}), 3);
    r.run(0, compact);
    EXPECT_EQ(r.dependent, (std::vector<int16_t>{0, 0, -1})) << compact;
    EXPECT_EQ(r.nVars, 3) << compact;
    EXPECT_EQ(r.patterns, matrix({kA, kB, kA})) << compact;
  }
}

namespace {
std::vector<int32_t> calls;
void record(int32_t* counter) { calls.push_back(*counter); }
}  // namespace

TEST(RemoveSingularities, ReportsEveryHundredthPattern) {
  // Two columns of 250 patterns, a ramp and a sine. Progress comes only on multiples of 100, so
  // the last 50 patterns cause no call.
  std::vector<double> m(250 * 2);
  for (int i = 0; i < 250; ++i) {
    m[i] = i;
    m[250 + i] = std::sin(i);
  }
  int32_t constant = 0, n = 250, vars = 2;
  int16_t dependent[2], compact = kTrue, oom = 0;
  calls.clear();
  fRemoveSingularities(&constant, &n, m.data(), &vars, dependent, &compact, &oom, record);
  EXPECT_EQ(calls, (std::vector<int32_t>{100, 200}));
}

TEST(RemoveSingularities, ImpossibleWorkStorageLeavesTheMatrix) {
  // vars + constant is exactly INT32_MAX, which passes the range check, so it is the start of the
  // factor that has to fail. The matrix holds just 4 values, so the routine must give up before it
  // reads any row.
  int32_t constant = 1, n = 2, vars = INT32_MAX - 1;
  double m[4] = {1, 2, 3, 4};
  int16_t dependent[1] = {5}, compact = kTrue, oom = 0;
  fRemoveSingularities(&constant, &n, m, &vars, dependent, &compact, &oom, nullptr);
  EXPECT_EQ(oom, kTrue);
  EXPECT_EQ(vars, INT32_MAX - 1);
  EXPECT_EQ(dependent[0], 5);
  EXPECT_EQ(m[3], 4.0);
}

TEST(ShuffleFields, FlaggedColumnsAreRemoved) {
  struct Case {
    const char* name;
    bool zeroTail;
    std::vector<int16_t> remove;
    int32_t kept;
    std::vector<std::vector<double>> result;
  };
  const std::vector<double> zero(6, 0.0);
  // Without zeroing, moving column 3 into place 2 leaves its old values in place 3, hence kC
  // twice. Keeping only column 2 gives kB, kB, kC for the same reason.
  const std::vector<Case> cases = {
      {"A: middle removed, old third stays", false, {0, 1, 0}, 2, {kA, kC, kC}},
      {"zeroing: middle removed", true, {0, 1, 0}, 2, {kA, kC, zero}},
      {"A: any non-zero flag removes", false, {-1, 0, 7}, 1, {kB, kB, kC}},
      {"zeroing: first and last removed", true, {-1, 0, 7}, 1, {kB, zero, zero}},
      {"A: nothing removed", false, {0, 0, 0}, 3, {kA, kB, kC}},
      {"zeroing: everything removed", true, {1, 1, 1}, 0, {zero, zero, zero}},
  };
  for (const Case& c : cases) {
    std::vector<double> m = matrix({kA, kB, kC});
    int32_t n = 6, columns = 3;
    int16_t oom = 99;
    (c.zeroTail ? fShuffleFields : fShuffleFieldsA)(&n, m.data(), &columns, c.remove.data(), &oom);
    EXPECT_EQ(columns, c.kept) << c.name;
    EXPECT_EQ(oom, kFalse) << c.name;
    EXPECT_EQ(m, matrix(c.result)) << c.name;
  }
  // A negative count becomes 0 before either null pointer is read.
  int32_t n = 6, columns = -3;
  int16_t oom = 99;
  fShuffleFieldsA(&n, nullptr, &columns, nullptr, &oom);
  EXPECT_EQ(columns, 0);
}

TEST(RemoveField, CopiesTheKeptColumnsAndFlagsAMismatch) {
  struct Case {
    std::vector<int16_t> remove;
    int32_t expected;
    double result;
    std::vector<std::vector<double>> copied;
  };
  // -5 marks destination columns that were not written. The third case keeps 2 columns where 3 are
  // expected: the result is 1.0, yet both are copied.
  const std::vector<double> unset(6, -5.0);
  for (const Case& c : {Case{{0, 0, 0}, 3, 0.0, {kA, kB, kC}}, Case{{0, 1, 0}, 2, 0.0, {kA, kC, unset}},
                        Case{{0, 1, 0}, 3, 1.0, {kA, kC, unset}}, Case{{1, 1, 1}, 0, 0.0, {unset, unset, unset}}}) {
    const std::vector<double> source = matrix({kA, kB, kC});
    std::vector<double> destination(18, -5.0);
    int32_t n = 6, columns = 3;
    EXPECT_EQ(fRemoveField(source.data(), destination.data(), &n, &columns, &c.expected, c.remove.data()), c.result);
    EXPECT_EQ(destination, matrix(c.copied));
  }
}
