#pragma once
// The model monitor's cohorts and their separation figures, without a window: the loaded
// records split by the grouping field's distinct values, each cohort's (score, output)
// pairs ranked by score, and per cohort the Gini curve (bads first), the K-S walk (ascending
// score) and the lift bins.
#include "platform/VbArray.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

struct PatternSet;

enum class CohortGrouping { None, Numeric, Text };

struct CohortChoice {
  int32_t scoreColumn = 1;  // data column of the score (input index + 1)
  CohortGrouping grouping = CohortGrouping::None;
  int32_t groupIndex = 0;   // input index (numeric) or marker index (text)
  // The cohorts' group values in cohort order (the distinct tables' order).
  std::vector<double> numericValues;
  std::vector<QString> textValues;
};

struct Cohort {
  double numericValue = 0;
  QString textValue;
  bool valid = false;
  // Kept records ascending by score (ties in record order); outputs -1 or +1.
  std::vector<double> scores, outputs;
  int32_t lowCount = 0, highCount = 0;  // outputs -1 and +1
  int32_t total() const { return lowCount + highCount; }
};

// value, maximum of the progress.
using CohortProgress = std::function<void(int64_t value, int64_t maximum)>;

// Cohorts of the records whose flag (record, 1) is 1 and whose score and output are present.
std::vector<Cohort> prepareCohorts(const PatternSet& patterns, const Array2<int32_t>& flags, const CohortChoice& choice,
                                   const CohortProgress& progress = {});

struct CurvePoint {
  double x = 0, y = 0;
};
// A point of the ascending walk: score (normalised), cumulative shares of goods, bads, all.
struct WalkPoint {
  double score = -1, good = 0, bad = 0, population = 0;
};
struct LiftBin {
  int32_t count = 0, bads = 0;
  double lift = 0;
  double upperScore = 0;  // the normalised score of the bin's last record
};

struct CohortFigures {
  bool bothClasses = false;
  double area = 0;
  double gini = 0;             // 2 x area - 1; meaningful only with both classes
  double ks = 0;               // largest gap of the ascending walk
  bool ksFound = false;        // some gap above 0
  double ksScore = 0;          // normalised score of the first largest gap
  WalkPoint ksPoint;           // the ascending walk's K-S point
  CurvePoint rocKsPoint;       // the bads-first walk's point of its largest gap (good, bad)
  std::vector<CurvePoint> roc;         // (good share, bad share) from (0, 0), one per tie-run end
  std::vector<CurvePoint> population;  // (population share, bad share)
  std::vector<WalkPoint> walk;         // ascending, from (-1, 0, 0, 0)
  std::vector<LiftBin> bins;
};

// minusOneIsBad: the output -1 is the bad class. badsLow: bads get low scores, so the
// bads-first walk is the ascending one; otherwise it runs from the highest score down.
// nBins: lift bins of Int(N / nBins) + 1 records, ties never split, the last takes the rest.
CohortFigures measureCohort(const Cohort& cohort, bool minusOneIsBad, bool badsLow, int32_t nBins);
