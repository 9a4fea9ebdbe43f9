#pragma once
// Variable importance by scrambling: each input's column is put in a random order, the
// network is evaluated again, and the loss of ranking power (Gini, for a two-valued output)
// or of fit (squared correlation) against the unscrambled model measures the input.
// The window (frmVariableImportance) shows the table; this engine builds it.
#include "platform/VbArray.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// Scrambles (scramble true) or restores (false) one column of the matrix; saved keeps the
// column's old values. A column outside the matrix changes nothing. When takesPart is given
// (one entry per row from the first), only the rows it marks trade values among themselves.
void jumbleInput(int32_t column, Array2<double>& matrix, Array1<double>& saved, bool scramble,
                 std::span<const char> takesPart = {});

// The stable ascending ranking of keys that MRGRNK gives (order[0] the 1-based index of the
// smallest, equal keys in index order), in linear time for keys spread over [0, 1) as Rnd
// draws them; other keys are ranked by MRGRNK.
void rankUniformKeys(std::span<const double> keys, std::vector<int32_t>& order);

// Keeps one input column scrambled for its lifetime: the column is restored however the
// scope is left, an error in the evaluation included.
class ScrambledColumn {
 public:
  ScrambledColumn(int32_t column, Array2<double>& matrix, std::span<const char> takesPart = {});
  ~ScrambledColumn();
  ScrambledColumn(const ScrambledColumn&) = delete;
  ScrambledColumn& operator=(const ScrambledColumn&) = delete;

 private:
  int32_t column_;
  Array2<double>& matrix_;
  Array1<double> saved_;
};

// The measure on the training patterns (or the test patterns) of the last evaluation.
double ModelMeasure(bool onTraining);
// Gini of a ranking: keys (outputs x 10,000,000, rounded) and classes (1 = true) of n
// patterns, P the true count; tied keys count as half (the lift chart's figure). Keys are
// doubles so outputs of any size rank without overflow.
double GiniOfRanking(std::vector<double> keys, std::vector<int32_t> classes, int32_t trueCount);

// One entry per pattern: the records the network scores (no missing input or output).
std::vector<char> scoredPatterns();
// input -1 scrambles nothing (the full model). Only the scored records trade values.
void ScrambleAndMeasure(int16_t input, double& trainMeasure, double& testMeasure);

struct ImportanceRow {
  QString name;               // input name or "Full Model"
  double scrambled = 0;       // mean measure on the training patterns, to eight decimals
  double scrambledTest = 0;
  int32_t rank = 0;
  double relative = 0;        // to three decimals
  double relativeTest = 0;
  bool ticked = false;
  QString bar, barTest;
};

struct ImportanceTable {
  bool hasTest = false;       // the last evaluation counted test patterns
  bool classifier = false;    // PotentialClassifier: Gini, else squared correlation
  bool finished = false;      // false: the rows are as far as the run got
  QString failure;            // why the run did not finish ("" when it did)
  std::vector<ImportanceRow> rows;  // sorted once finished; before that row 0 is the full model

  // Header texts of columns 1..9 (6 without test patterns; column 6 then keeps the grid's "F").
  QStringList headers() const;
};

// Progress of the sweep: value out of maximum.
using ImportanceProgress = std::function<void(int32_t value, int32_t maximum)>;

// The whole sweep: every input scrambled `loops` times, the full model once, sorted, ranked,
// scaled, ticked and given bars. Shows the design's messages; never leaves a column scrambled.
ImportanceTable FillImportanceTable(int32_t loops, const ImportanceProgress& progress = {});

// The bar of "|" characters for a relative importance: Round(a x 50) + 1 (halves to even).
QString importanceBar(double relative);
// A number written to eight decimals and read back, as the table stores its measures.
double toEightDecimals(double value);
