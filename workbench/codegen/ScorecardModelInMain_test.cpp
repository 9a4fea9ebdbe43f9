// The stored scorecard: the builder's six arguments copied with their bounds, the
// calibration read from the window's calibration frame, a record replaced as a whole.
#include "workbench/codegen/ScorecardModel.h"

#include "workbench/setup/WorkbenchFixture_test.h"
#include "workbench/setup/formRarorOze.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include <cmath>
#include <stdexcept>
#include "platform/testing/Demos.h"

namespace {

// Opens the classifier window on the demo credit table, then stores made-up scorecards through the
// overload that takes the window, without running a build. calibration() types the figures into
// the window's controls and store() passes the arrays, so a test calls them in that order. The
// results are read back through scorecardModel, which returns the same record for the window each
// time.
class StoredScorecard : public WorkbenchOnLoadedRecords {
 protected:
  void SetUp() override {
    WorkbenchOnLoadedRecords::SetUp();
    ASSERT_TRUE(QFile::copy(demoFile("credit.csv"), dir.filePath("credit.csv")));
    open(QStringLiteral("credit.csv"));
    FieldSelectionLists l = lists(QStringLiteral("credit.csv"), {"Age", "Income"}, QStringLiteral("Bad"));
    ASSERT_TRUE(commit(l)) << boxes.prompts().join("|").toStdString();
    ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
    // The menu item opens the classifier form, so it has to be triggered before the form can be
    // looked up by name.
    main->menuItem(QStringLiteral("mnuMIVBuilder"))->trigger();
    w = qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("ClassifierForm")));
    ASSERT_NE(w, nullptr);
    boxes.clear();
  }
  void calibration(const char* good, const char* goods, const char* bads, const char* x, const char* y,
                   const char* z) {
    auto* flag = w->findChild<QComboBox*>("cmbGoodFlag");
    // findText gives -1 for a value that is not listed, which would leave the box without a
    // selection; the assertion below stops on that.
    flag->setCurrentIndex(flag->findText(QString::fromLatin1(good)));
    ASSERT_GE(flag->currentIndex(), 0) << good;
    w->findChild<QLineEdit*>("txtGoodFraction")->setText(QString::fromLatin1(goods));
    w->findChild<QLineEdit*>("txtBADFraction")->setText(QString::fromLatin1(bads));
    w->findChild<QLineEdit*>("txtKorX")->setText(QString::fromLatin1(x));
    w->findChild<QLineEdit*>("TxtKorY")->setText(QString::fromLatin1(y));
    w->findChild<QLineEdit*>("TxtKorZ")->setText(QString::fromLatin1(z));
  }
  // A two-variable scorecard's arrays as the builder holds them.
  void store(double prior, int16_t scale) {
    Array2<QString> code(0, 3, 1, 2);
    // Each cell spells out its own indices, so a copy with swapped or shifted subscripts shows:
    // cell (2, 1) must read "code 2 1", not "code 1 2".
    for (int f = 0; f <= 3; ++f)
      for (int j = 1; j <= 2; ++j) code(f, j) = QStringLiteral("code %1 %2").arg(f).arg(j);
    Array1<QString> name(0, 0);
    name(0) = QStringLiteral("Model_Bad");
    Array1<double> coef(0, 1);
    coef(0) = -1.25;
    coef(1) = 0.5;
    Array1<QString> score(0, 3);
    for (int f = 0; f <= 3; ++f) score(f) = QStringLiteral("score %1").arg(f);
    // Calibration is not among the arguments: this overload reads it from the controls as they
    // stand at the call.
    StoreScorecardModel(*w, prior, code, name, coef, scale, score);
  }
  formRarorOze* w = nullptr;
};

}  // namespace

TEST_F(StoredScorecard, IsEmptyBeforeTheFirstBuild) {
  // The lookup itself creates the record on first access, so asking before a build gives an empty
  // one, not a null.
  EXPECT_FALSE(scorecardModel(*w).Stored);
  EXPECT_TRUE(scorecardModel(*w).SplineCode.empty());
}

TEST_F(StoredScorecard, CopiesTheArgumentsWithTheirBoundsAndReadsTheCalibration) {
  calibration("1", "4", "1,5", "600", "60", "20");
  store(0.125, 1);
  const ScorecardModel& m = scorecardModel(*w);
  EXPECT_TRUE(m.Stored);
  // 0.125, like the coefficients -1.25 and 0.5, is exact in binary, so plain equality will do; the
  // multiplier 8/3 is not and needs a tolerance.
  EXPECT_EQ(m.PopulationValue, 0.125);
  EXPECT_EQ(m.SplineScale, 1);
  ASSERT_EQ(m.SplineCode.lbound(1), 0);
  ASSERT_EQ(m.SplineCode.ubound(1), 3);
  ASSERT_EQ(m.SplineCode.lbound(2), 1);
  ASSERT_EQ(m.SplineCode.ubound(2), 2);
  EXPECT_EQ(m.SplineCode(2, 1), "code 2 1");
  EXPECT_EQ(m.SplineCode(3, 2), "code 3 2");
  EXPECT_EQ(m.ScoreName(0), "Model_Bad");
  EXPECT_EQ(m.TransformCoefficients(0), -1.25);
  EXPECT_EQ(m.TransformCoefficients(1), 0.5);
  EXPECT_EQ(m.ScoreSplineCode.ubound(), 3);
  EXPECT_EQ(m.ScoreSplineCode(0), "score 0");
  // 4 / 1.5 worked by hand; "1,5" is read with either separator.
  EXPECT_NEAR(m.GoodMultiplier, 8.0 / 3.0, 1e-15);
  EXPECT_EQ(m.GoodBadCode, "2");  // 1 is the output's larger value
  EXPECT_EQ(m.ScoreAtStandardOdds, 600.0);
  EXPECT_EQ(m.StandardOdds, 60.0);
  EXPECT_EQ(m.PointsToDoubleOdds, 20.0);
}

TEST_F(StoredScorecard, ALaterBuildReplacesTheWholeRecord) {
  calibration("1", "1", "1", "600", "60", "20");
  store(0.125, 1);
  // Differs from the first build in flag, figures, scale and number of variables, so a field left
  // over from that build would show in the checks.
  calibration("0", "1", "2", "500", "30", "40");
  Array2<QString> code(0, 3, 1, 1);
  code(0, 1) = QStringLiteral("only");
  Array1<QString> name(0, 0), score(0, 3);
  Array1<double> coef(0, 1);
  StoreScorecardModel(*w, 0.5, code, name, coef, 0, score);
  const ScorecardModel& m = scorecardModel(*w);
  // The first build had two steps and this one has one; the upper bound must shrink with it
  // instead of keeping the old second column.
  EXPECT_EQ(m.SplineCode.ubound(2), 1);
  EXPECT_EQ(m.SplineCode(0, 1), "only");
  // 0 is the lower of the two output values, hence code "1".
  EXPECT_EQ(m.GoodBadCode, "1");
  EXPECT_EQ(m.GoodMultiplier, 0.5);
  EXPECT_EQ(m.ScoreAtStandardOdds, 500.0);
  EXPECT_EQ(m.SplineScale, 0);
}

TEST_F(StoredScorecard, ABadsFigureOfZeroFailsAndKeepsTheLastRecord) {
  calibration("1", "1", "1", "600", "60", "20");
  store(0.125, 1);
  // The 700 typed here and the 0.25 passed below differ from the stored 600 and 0.125, so even a
  // partly written record would be noticed after the exception.
  calibration("1", "1", "0", "700", "60", "20");
  EXPECT_THROW(store(0.25, 2), std::invalid_argument);
  EXPECT_EQ(scorecardModel(*w).PopulationValue, 0.125);
  EXPECT_EQ(scorecardModel(*w).ScoreAtStandardOdds, 600.0);
}
