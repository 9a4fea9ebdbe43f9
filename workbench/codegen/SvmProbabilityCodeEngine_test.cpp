// The SVM's SAS, VB2005 and VB6 code turns the decision value f into the probability the
// window charts: the calibration's p = 1 / (1 + exp(-(a + b * f))), intercept included. Each
// kind's text is run statement by statement and compared with the window's own transform
// (the logistic scorer the calibration step calls) and with its class at 0.5.
#include "numeric/facade/LogisticFacade.h"
#include "platform/testing/VbReadBack.h"
#include "workbench/codegen/SasCode.h"
#include "workbench/codegen/SmallLogisticModel_test.h"
#include "workbench/codegen/VbCode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

namespace kf = korlog_facade;

// The calibration of a 532-record table (intercept a, slope b).
constexpr double kA = 0.0838, kB = 1.8406;

CodeContext svmModel(double f) {
  CodeContext c = smallLogisticModel();
  c.Algorithm = kSupportVectorMachine;
  c.ModelCoefficients.redim(0, 1);
  c.ModelCoefficients(0) = kA;
  c.ModelCoefficients(1) = kB;
  const QString value = QString::number(f, 'g', 17);
  c.SvmSasCode = [value] { return "\tf = " + value + " ;"; };
  c.SvmVbCode = [value] { return "\tDim f as Double\r\n\tf = " + value; };
  return c;
}

// SAS statements end in ";": one a line for the read-back runner.
QString sasAsLines(QString text) {
  text.replace(QLatin1Char(';'), QStringLiteral("\r\n"));
  return text;
}

double runProbability(int kind, double f) {
  const CodeContext c = svmModel(f);
  vbreadback::Runner r;
  if (kind == kCodeSas)
    r.run(vbreadback::statementsOf(sasAsLines(buildSasConversion(c, true, false, false))));
  else
    r.run(vbreadback::statementsOf(buildVbConversion(c, true, kind == kCodeVb6)));
  return r.vars.value(c.Prefixes.ProbPrefix + c.OutputName, -1);
}

TEST(SvmProbabilityCode, EveryKindScoresAsTheWindowDoes) {
  // The window's transform, checked by hand first: f = -0.0204 gives
  // 1 / (1 + exp(-(0.0838 - 0.03755))) = 0.51156, class 1 (without a it would be 0.4906).
  const double hand = kf::fCalcLogisticBackProp(true, std::vector<double>{-0.0204}, 1, 1, std::vector<double>{kA, kB}).at(0);
  ASSERT_NEAR(hand, 0.51156, 5e-5);
  // Decision values of training and validation records: near the boundary, both signs, far out.
  const std::vector<double> decisions = {-0.0204, -0.0455, 0.0, 0.0101, -1.2, 2.75, -3.9, 0.4, -0.0441, 12.0};
  const std::vector<double> window = kf::fCalcLogisticBackProp(true, decisions, static_cast<int32_t>(decisions.size()), 1,
                                                               std::vector<double>{kA, kB});
  for (int kind : {kCodeSas, kCodeVb2005, kCodeVb6}) {
    for (size_t i = 0; i < decisions.size(); ++i) {
      const double p = runProbability(kind, decisions[i]);
      // The closed form in double precision; the window's scorer is near it to single
      // precision (its exp is a float's), far nearer than the 0.02 the intercept is worth here.
      EXPECT_NEAR(p, 1 / (1 + std::exp(-(kA + kB * decisions[i]))), 1e-12) << "kind " << kind << " f " << decisions[i];
      EXPECT_NEAR(p, window[i], 1e-6) << "kind " << kind << " f " << decisions[i];
      EXPECT_EQ(p >= 0.5, window[i] >= 0.5) << "class, kind " << kind << " f " << decisions[i];
    }
  }
}

}  // namespace
