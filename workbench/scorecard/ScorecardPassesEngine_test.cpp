// Every pass of an automatic scorecard build on the demo credit table as the data layer
// loads it: the candidates' marginal information values, the variable chosen, the refit
// coefficients and Ginis of each pass, and the calibration of the last, all as R has them.
#include "workbench/scorecard/ScorecardBuilder.h"

#include "platform/testing/Responders.h"
#include "workbench/scorecard/CreditTable_test.h"
#include "workbench/scorecard/FakeScorecardHost_test.h"
#include "workbench/setup/Workbench.h"

#include <gtest/gtest.h>
#include <functional>
#include <vector>

// Named apart: a unity build compiles this file with its neighbours.
namespace scorecard_passes_test {
namespace {

// R 4.2.2, Rscript workbench/scorecard/testdata/scorecard_passes.R: 20 bins, linear in the
// probability, every record trains, the even-numbered records are the test set, build
// depth 7. Per adding pass: the inputs' marginal information values on the score the pass
// starts from (input order), the input that comes in, glm(family = binomial) on the binned
// columns of the model, the Gini (2 AUC - 1, AUC from wilcox.test) of the linear score and
// of the binned score on the training and the test records (the start's to 1e-12, the
// refits' within a few record pairs, below).
struct Pass {
  const char* added;
  double miv[7];
  std::vector<double> coefficients;
  double giniFit, giniTrain, giniTest;
};
const Pass kPasses[] = {
    {"Age",
     {0.075525737340531751, 0.033329556505103816, 0.054823642194651433, 4.3073885599168355e-17, 0.052508279366023716,
      0.056375404945807124, 0.013421873604630943},
     {-3.9534365437966872, 5.5773401208289934, 7.6705875875709619},
     0.38522963676488553, 0.38594575554772814, 0.40822561847257122},
    {"LoanAmount",
     {-0.0036882846385488327, 0.032761462405618211, 0.04453928917655102, 0.0074686009003283888, 0.052635445809676759,
      0.055855710597919779, 0.013446245718527938},
     {-5.3796414441721714, 5.6303878836772761, 7.7086189224149839, 8.3109084944883751},
     0.40640344760658764, 0.40632581176183047, 0.43304086090383187},
    {"CreditCards",
     {0.0017088650712879065, 0.032401479307319701, 0.044218556179424696, 0.041387994107814449, 0.053300972999600786,
      0.0019291693305289433, 0.013075890239418034},
     {-6.6276464645973556, 5.6870130932141274, 7.7840369445694888, 8.4098600580213745, 7.118533613276357},
     0.42978297905988749, 0.43368123297223082, 0.4657460572472234},
    {"YearsAtAddress",
     {0.0016695688859350785, 0.032373798423478026, 0.044619116955117742, 0.041690533509126118, -0.000830308972776252,
      0.00092386475849396636, 0.013961985287965004},
     {-7.7504940998306342, 5.7372513978386772, 6.9331203676408899, 8.3426477973299225, 7.143149158286147,
      7.4914464673161527},
     0.44300393211176692, 0.44605372687997358, 0.4746215379211125},
    {"Income",
     {0.002945904041507851, 0.033160209636342745, 0.0010358806394351067, 0.045052433828372491,
      -0.00072907201554737143, 0.00065360002870605907, 0.013575358196196725},
     {-8.7777749635997662, 5.737289650009969, 6.8947523142399199, 8.3857751969827987, 7.1854502486595599,
      7.589614776509257, 6.0157606548950691},
     0.44869219544105077, 0.45112306000244407, 0.48032404716867694},
    {"ShoeSize",
     {0.0033719443189277514, 0.013119783620749458, 0.0020906474908908416, 0.04552469443496672,
      -0.00096428883318061542, 0.0014572479493106241, 0.013457844580329947},
     {-10.497322503133628, 5.7612307587275708, 6.9584605056293709, 8.385136784939542, 7.3551032394623217,
      7.4862118088961545, 5.9693277230011574, 10.10186266953432},
     0.4570419305446729, 0.45944504748006998, 0.48169902058614444},
};
// The fine-tuning pass: the MIVs on the last score; the calibration
// glm(y ~ I(s - off)) with off = prior * sum(coefficients), and its fitted values.
constexpr double kLastMiv[7] = {0.0034454266574795401, 0.013258293439125116, 0.0030100979384932751,
                                0.044848753560694891,  -0.00090849185745589534, 0.0017123668873484897,
                                0.00056453774231442645};
constexpr double kOffset = 8.686894692861804;
constexpr double kCalibration[2] = {-1.8104278102719142, 1.0000000000000739};
constexpr double kFitted[4] = {0.48467651203476247, 0.093307184444827149, 0.16635394632843983, 0.21135187242879433};
constexpr double kStartGini[2] = {0.31054136624709772, 0.32055104549351099};
// The refits agree with glm to about 1e-6 in the coefficients, so two records whose scores
// lie closer than that may rank the other way round: each such pair moves 2 AUC - 1 by
// 2 / (n1 n0). A few pairs are allowed (1670 of 10000 records positive, 837 of the 5000
// test records); a wrong Gini is off by far more.
constexpr double kTrainPairs = 4 * 2.0 / (1670.0 * 8330.0);
constexpr double kTestPairs = 2 * 2.0 / (837.0 * 4163.0);

// A pass's figures as the loop leaves them when the next pass's caption goes up.
struct Seen {
  QString caption;
  std::vector<double> miv, coefficients;
  QStringList vars;
  double giniFit = 0.0, giniTrain = 0.0, giniTest = 0.0;
};

class PassHost : public FakeScorecardHost {
 public:
  FakeBinningWindow passes;
  BinningWindow& binning() override { return passes; }
};

QStringList namesOf(const Array1<QString>& a) {
  QStringList out;
  for (int64_t i = a.lbound(); i <= a.ubound(); ++i) out << a(i);
  return out;
}

class ScorecardPasses : public ::testing::Test {
 protected:
  void SetUp() override {
    resetWorkbench();
    ASSERT_TRUE(loadCredit(dir));
    boxes.clear();
    host.passes.progress().restart();
    const PatternSet& p = patternSet();
    FakeBinningWindow& w = host.passes;
    for (const QString& name : kCreditInputs) {
      w.include.push_back({name});
      w.categorical.push_back({name, false, name == QStringLiteral("CreditCards")});
    }
    w.binsCell = QStringLiteral("20");
    w.limitClass = 30;
    w.flags.redim(1, p.PatternCount, 1, 1);
    w.flags.fill(1);
    host.testFlags.redim(1, p.PatternCount, 1, 1);
    for (int32_t r = 2; r <= p.PatternCount; r += 2) host.testFlags(r, 1) = 1;
    host.randomTestShare = true;
    host.linearityOption = 0;
    host.buildDepth = QStringLiteral("7");
    w.onCaption = [this](const QString& caption) {
      if (!caption.startsWith(QStringLiteral("Adding ")) && caption != QStringLiteral("Fine Tuning...")) return;
      Seen s;
      s.caption = caption;
      s.miv.assign(work.candMIV.values().begin(), work.candMIV.values().end());
      s.coefficients.assign(host.coefficients.values().begin(), host.coefficients.values().end());
      s.vars = namesOf(workbench().ScorecardVars);
      const Array2<double>& g = workbench().GiniProgress;
      // The new variable's column is already there: the figures so far are one before it.
      const int64_t last = caption.startsWith(QStringLiteral("Adding ")) ? g.ubound(2) - 1 : g.ubound(2);
      s.giniTrain = g(1, last);
      s.giniTest = g(2, last);
      s.giniFit = work.giniFit;
      seen.push_back(s);
    };
  }
  void TearDown() override {
    resetLoadRecords();
    resetWorkbench();
  }

  QTemporaryDir dir;
  ScopedMsgBoxResponder boxes;
  PassHost host;
  ScorecardWork work;
  std::vector<Seen> seen;
};

TEST_F(ScorecardPasses, EveryPassOfTheCreditBuildAsR) {
  ASSERT_EQ(startScorecardRun(host, work), ScorecardStart::StepwiseLoop);
  ASSERT_EQ(runStepwiseLoop(host, work), ScorecardRun::Completed);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();

  // Six adding passes, then the fine-tuning pass.
  const int adding = static_cast<int>(std::size(kPasses));
  ASSERT_EQ(static_cast<int>(seen.size()), adding + 1);
  QStringList expectedVars{QStringLiteral("DelinquentPayments")};
  for (int i = 0; i < adding; ++i) {
    const Pass& want = kPasses[i];
    const Seen& at = seen[static_cast<size_t>(i)];
    SCOPED_TRACE(want.added);
    expectedVars << QString::fromLatin1(want.added);
    EXPECT_EQ(at.caption, QStringLiteral("Adding %1 of 7").arg(i + 2));
    EXPECT_EQ(at.vars, expectedVars) << "the largest MIV outside the model comes in";
    ASSERT_EQ(at.miv.size(), 7u);
    for (int j = 0; j < 7; ++j) EXPECT_NEAR(at.miv[static_cast<size_t>(j)], want.miv[j], 1e-6) << kCreditInputs[j].toStdString();
    // The pass before this one: the start, or the last adding pass.
    if (i == 0) {
      EXPECT_NEAR(at.giniTrain, kStartGini[0], 1e-12);
      EXPECT_NEAR(at.giniTest, kStartGini[1], 1e-12);
    }
  }
  // The figures a pass leaves show at the next pass's caption.
  for (int i = 0; i < adding; ++i) {
    const Pass& want = kPasses[i];
    const Seen& after = seen[static_cast<size_t>(i + 1)];
    SCOPED_TRACE(want.added);
    ASSERT_EQ(after.coefficients.size(), want.coefficients.size());
    for (size_t j = 0; j < want.coefficients.size(); ++j)
      EXPECT_NEAR(after.coefficients[j], want.coefficients[j], 1e-4) << j;
    EXPECT_NEAR(after.giniFit, want.giniFit, kTrainPairs);
    EXPECT_NEAR(after.giniTrain, want.giniTrain, kTrainPairs);
    EXPECT_NEAR(after.giniTest, want.giniTest, kTestPairs);
    if (i > 0) {
      EXPECT_GE(after.giniFit, seen[static_cast<size_t>(i)].giniFit) << "the refit Gini never falls";
    }
  }
  EXPECT_EQ(seen.back().caption, QStringLiteral("Fine Tuning..."));
  for (int j = 0; j < 7; ++j) EXPECT_NEAR(seen.back().miv[static_cast<size_t>(j)], kLastMiv[j], 1e-6) << j;

  // The fine-tuning pass keeps the model and calibrates it.
  const Pass& last = kPasses[adding - 1];
  ASSERT_EQ(host.coefficients.ubound(), 7);
  for (int j = 0; j <= 7; ++j) EXPECT_NEAR(host.coefficients(j), last.coefficients[static_cast<size_t>(j)], 1e-4) << j;
  EXPECT_EQ(namesOf(workbench().ScorecardVars), expectedVars);
  EXPECT_NEAR(work.scoreOffset, kOffset, 1e-3);
  EXPECT_NEAR(work.fineTuneCoef(0), kCalibration[0], 1e-4);
  EXPECT_NEAR(work.fineTuneCoef(1), kCalibration[1], 1e-4);
  for (int r = 1; r <= 4; ++r) EXPECT_NEAR(work.finalProb(r), kFitted[r - 1], 1e-4) << r;
  EXPECT_NEAR(work.giniTrain, last.giniTrain, kTrainPairs);
  EXPECT_NEAR(work.giniTest, last.giniTest, kTestPairs);

  // One row per step: the start, the six additions, the fine tuning.
  const QStringList rows = work.addOrderText.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(rows.size(), adding + 2) << work.addOrderText.toStdString();
  for (int i = 0; i < adding; ++i) {
    EXPECT_TRUE(rows[i + 1].startsWith(QString::number(i + 2) + QLatin1Char('\t')) &&
                rows[i + 1].endsWith(QLatin1Char('\t') + QString::fromLatin1(kPasses[i].added)))
        << rows[i + 1].toStdString();
  }
  EXPECT_TRUE(rows.back().startsWith(QStringLiteral("R\t"))) << rows.back().toStdString();
}

}  // namespace
}  // namespace scorecard_passes_test
