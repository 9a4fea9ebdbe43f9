// The scorecard's SAS step has no engine here: its numbers are read back out of the text
// (each IF chain's bounds, levels and slopes, the weights and K, the score's spline, the
// logistic coefficients, the calibration constants and the alphas) and every demo record's
// score, probability and both calibrated scores recomputed with SAS's rules (a missing
// value is below every number). The reference is the scorecard's own definition evaluated
// directly: the profiles below interpolated in log odds, the real probability for the
// sampling ratio, and x + ln(odds / y) * z / ln 2.
#include "workbench/codegen/ScorecardCode.h"

#include "platform/NumberFormat.h"
#include "workbench/codegen/ScorecardReadBack_test.h"
#include "workbench/codegen/TransformCode.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace scorecardreadback_test {

using sasreadback::Record;
using namespace scorecardreadback;

// The demo scorecard: Age and Income (with a missing bin) in log odds, CreditCards one
// level per value, weights 0.9, 1.1 and 0.7, the score's probability by a spline.
struct Profile {
  QString name;
  std::vector<double> x, p;
  bool categorical = false;
};

const std::vector<Profile>& profiles() {
  static const std::vector<Profile> p = {
      {"Age", {20, 30, 45, 60}, {0.30, 0.22, 0.15, 0.10}, false},
      {"Income", {-2, 15000, 30000, 60000}, {0.35, 0.25, 0.18, 0.12}, false},
      {"CreditCards", {0, 1, 2, 3, 4, 5, 6}, {0.12, 0.14, 0.15, 0.17, 0.2, 0.24, 0.3}, true}};
  return p;
}
const double kWeights[] = {0.9, 1.1, 0.7};
const std::vector<double> kScoreX = {-6.5, -5, -3.5, -1.5}, kScoreP = {0.06, 0.12, 0.2, 0.4};
const double kPopulation = std::log(0.167 / 0.833);
const double kBeta0 = 0.4, kBeta1 = 1.3;

double logit(double p) { return std::log(p / (1 - p)); }

Array1<double> array(const std::vector<double>& v) {
  Array1<double> a(1, static_cast<int64_t>(v.size()));
  for (size_t i = 0; i < v.size(); ++i) a(static_cast<int64_t>(i + 1)) = v[i];
  return a;
}

CodeContext scorecard(const char* goodBad, double goodMultiplier) {
  CodeContext c;
  c.View = "credit";
  c.OutputName = "Bad";
  c.Prefixes = SetOutputPrefixes(false);
  Array1<QString> names(0, 2);
  for (int i = 0; i < 3; ++i) {
    names(i) = profiles()[static_cast<size_t>(i)].name;
    c.ScorecardVars << names(i);
  }
  c.ModelCoefficients.redim(0, 3);
  for (int i = 1; i <= 3; ++i) c.ModelCoefficients(i) = kWeights[i - 1];
  ScorecardModel& m = c.Scorecard;
  m.Stored = true;
  m.PopulationValue = kPopulation;
  m.SplineScale = 1;
  m.SplineCode.redim(0, 3, 1, 3);
  for (int i = 0; i < 3; ++i) {
    const Profile& p = profiles()[static_cast<size_t>(i)];
    BinVariable kind;
    if (p.categorical) kind.kind = BinVariableKind::NumericCategory;
    int16_t scale = 1;
    m.SplineCode(0, i + 1) = GenerateMIVprobsSAScode(names, p.name, array(p.x), array(p.p), false, kPopulation, scale, kind);
  }
  m.ScoreName.redim(0, 0);
  m.ScoreName(0) = "Model_Bad";
  m.TransformCoefficients.redim(0, 1);
  m.TransformCoefficients(0) = kBeta0;
  m.TransformCoefficients(1) = kBeta1;
  m.GoodMultiplier = goodMultiplier;
  m.GoodBadCode = goodBad;
  m.ScoreAtStandardOdds = 600;
  m.StandardOdds = 60;
  m.PointsToDoubleOdds = 20;
  m.ScoreSplineCode.redim(0, 3);
  Array1<QString> scoreNames(0, 0);
  scoreNames(0) = "Model_Bad";
  int16_t scale = 0;
  m.ScoreSplineCode(0) = GenerateMIVprobsSAScode(scoreNames, "Model_Bad", array(kScoreX), array(kScoreP), false, 0, scale);
  return c;
}

// Linear between points, flat beyond them; categories by value; the missing bin's value.
double interpolate(const std::vector<double>& x, const std::vector<double>& t, bool categorical, const QString& cell) {
  size_t first = 0;
  if (x[0] == -2) {
    if (cell.isEmpty()) return t[0];
    first = 1;
  }
  const double v = cell.toDouble();
  if (categorical) {
    for (size_t k = first; k < x.size(); ++k)
      if (x[k] == v) return t[k];
    return NAN;
  }
  if (v < x[first]) return t[first];
  for (size_t k = first; k + 1 < x.size(); ++k)
    if (v < x[k + 1]) return t[k] + (v - x[k]) * (t[k + 1] - t[k]) / (x[k + 1] - x[k]);
  return t.back();
}

Scored direct(const Record& r, bool goodIsHigher, double g) {
  double score = 0;
  for (size_t i = 0; i < 3; ++i) {
    const Profile& p = profiles()[i];
    std::vector<double> t;
    for (double q : p.p) t.push_back(logit(q));
    score += kWeights[i] * interpolate(p.x, t, p.categorical, r.at(p.name));  // the population cancels with K
  }
  const double p = interpolate(kScoreX, kScoreP, false, QString::number(score, 'g', 17));
  // The probability is of the output's higher value; corrected for goods sampled 1 in g.
  const double bad = goodIsHigher ? 1 - p : p;
  const double realBad = 1 / (1 + g * (1 / bad - 1));
  const double real = goodIsHigher ? 1 - realBad : realBad;
  const double score1 = 600 + std::log((1 / realBad - 1) / 60) * 20 / std::log(2.0);
  // Points per variable from the logistic transform of the score.
  const double coeff = kBeta0 + kBeta1 * (score - (0.9 + 1.1 + 0.7) * kPopulation);
  const double z = goodIsHigher ? 20 : -20, y = goodIsHigher ? 60 : 1.0 / 60;
  const double score2 = 600 + std::log(g / y) * z / std::log(2.0) + z / std::log(2.0) * coeff;
  return {score, p, real, score1, score2};
}

TEST(ScorecardSasReadBack, EveryRecordScoresAsTheScorecardDefinesIt) {
  const std::vector<Record> records = sasreadback::readCredit();
  ASSERT_EQ(records.size(), 10000u);
  for (const char* goodBad : {"1", "2"}) {
    for (double g : {1.0, 4.0, 0.25}) {
      const QString text = writeScorecardSAS(scorecard(goodBad, g));
      // The statements whose meaning the recomputation takes as written.
      for (const char* statement : {"A = mult * kor_z / log(2) ;", "B = beta0 / n ;", "C = A * B ;", "M = A * beta1 ;",
                                    "mult = 1 ;", "add = 0 ;", "kor_y = 1 / kor_y;", "kor_z = -1 *  kor_z;",
                                    "g_b_ratio = ( 1 / prob_bad ) -1 ;", "prob_bad = 1 / ( 1 + ( good_multiplier * g_b_ratio ) ) ;",
                                    "Korvalen_Calibrated_Score1 = kor_x + (log(g_b_ratio / kor_y) * kor_z / log(2));",
                                    "konst = kor_x + (log(good_multiplier / kor_y) * kor_z / log(2)) ;"})
        ASSERT_TRUE(text.contains(statement)) << statement;
      const ScorecardText t = readScorecard(text, "Model_Bad");
      ASSERT_EQ(t.terms.size(), 3u) << text.toStdString();
      ASSERT_EQ(t.chains.size(), 4u) << "three variables and the score";
      EXPECT_EQ(t.chains.at("Prob_Income").front().missingTest, true);
      EXPECT_NEAR(t.K, (0.9 + 1.1 + 0.7) * kPopulation, 1e-12);
      double worst[5] = {0, 0, 0, 0, 0};
      for (const Record& r : records) {
        const Scored want = direct(r, goodBad[0] == '2', g), got = fromText(t, r);
        const double d[5] = {want.score - got.score, want.p - got.p, want.real - got.real, want.score1 - got.score1,
                             want.score2 - got.score2};
        for (int k = 0; k < 5; ++k) worst[k] = std::max(worst[k], std::fabs(d[k]));
        ASSERT_FALSE(std::isnan(got.score1)) << r.at("ApplicantID").toStdString();
      }
      EXPECT_LT(worst[0], 1e-7) << goodBad << " " << g;
      EXPECT_LT(worst[1], 1e-7) << goodBad << " " << g;
      EXPECT_LT(worst[2], 1e-7) << goodBad << " " << g;
      EXPECT_LT(worst[3], 1e-4) << goodBad << " " << g;
      EXPECT_LT(worst[4], 1e-4) << goodBad << " " << g;
    }
  }
}

// Derived: with the higher value good, method 2's points add up to method 1's calibrated
// score worked from the logistic probability of option 2, whatever the sampling ratio:
// x + (ln(g / y) + beta0 + beta1 * sum) * z / ln 2 both ways.
TEST(ScorecardSasReadBack, MethodTwoIsMethodOneOfTheLogisticProbability) {
  const std::vector<Record> records = sasreadback::readCredit();
  for (double g : {1.0, 4.0, 0.25, 13.5}) {
    const QString text = writeScorecardSAS(scorecard("2", g));
    const ScorecardText t = readScorecard(text, "Model_Bad");
    ASSERT_TRUE(text.contains(" coeff = beta0 + (( Model_Bad - " + formatCodeNumber(t.K) + " ) * beta1 ) ;") ||
                text.contains(" coeff = beta0 + (( Model_Bad +" + formatCodeNumber(-t.K) + " ) * beta1 ) ;"))
        << text.toStdString();
    double worst = 0;
    for (const Record& r : records) {
      const Scored s = fromText(t, r);
      const double coeff = t.constants.at("beta0") + (s.score - t.K) * t.constants.at("beta1");
      const double p = 1 / (1 + std::exp(-1 * coeff));
      const double bad = 1 / (1 + g * (1 / (1 - p) - 1));
      const double score1 = t.constants.at("kor_x") + std::log((1 / bad - 1) / t.constants.at("kor_y")) * t.constants.at("kor_z") / std::log(2.0);
      worst = std::max(worst, std::fabs(score1 - s.score2));
    }
    EXPECT_LT(worst, 1e-9) << g;
  }
}

}  // namespace scorecardreadback_test
