// The workbench window as the binning engine sees it: its grids read by row, hidden rows
// skipped, its progress panel kept and given back.
#include "workbench/setup/formRarorOze.h"

#include "data/PatternSet.h"
#include "platform/Grid.h"
#include "platform/testing/Responders.h"
#include "workbench/scorecard/BinProfiles.h"
#include "workbench/scorecard/Binning.h"
#include "workbench/setup/Workbench.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

// Three variables fill both input grids: "a" is offered and plain, "b" is hidden, "c" is offered
// and ticked categorical. The workbench and the pattern set are shared by all windows, so they are
// reset before and after each test to keep one test's tables out of the next.
class WindowForBinning : public ::testing::Test {
 protected:
  void SetUp() override {
    resetWorkbench();
    resetPatternSet();
    const QStringList names = {"a", "b", "c"};
    for (Grid* g : {w.vaSpreadInclude, w.vaSpreadCategorical}) {
      g->setMaxCols(7);  // as the window sizes them when it fills the lists
      g->setMaxRows(3);
      for (int r = 1; r <= 3; ++r) g->setText(1, r, names[r - 1]);
    }
    // Hiding counts rows from 0, unlike setText, so index 1 is the second row.
    w.vaSpreadInclude->setRowHidden(1, true);  // "b" not offered
    // Column 4, rows 1 to 3, is marked as a block so that one setCellType call turns all three
    // cells into check boxes. The tick on "c" comes after that, once its cell is a check box.
    w.vaSpreadCategorical->setCol(4);
    w.vaSpreadCategorical->setRow(1);
    w.vaSpreadCategorical->setCol2(4);
    w.vaSpreadCategorical->setRow2(3);
    w.vaSpreadCategorical->setBlockMode(true);
    w.vaSpreadCategorical->setCellType(Grid::CheckBox);
    w.vaSpreadCategorical->setBlockMode(false);
    w.vaSpreadCategorical->setChecked(4, 3, true);  // "c" categorical
  }
  void TearDown() override {
    resetWorkbench();
    resetPatternSet();
  }
  formRarorOze w{QStringLiteral("ClassifierForm")};
  ScopedMsgBoxResponder boxes;
};

// Looks variables up through the window's grids: the blanks around " c " must not stop the match,
// and the hidden "b" must be left out of the selection.
TEST_F(WindowForBinning, GridsAnswerByNameSkippingHiddenRows) {
  EXPECT_TRUE(isInputCategorical(w, QStringLiteral(" c ")));
  EXPECT_FALSE(isInputCategorical(w, QStringLiteral("a")));
  // names counts from 0 and selected from 1, so "b" is names(1) but selected(2).
  Array1<QString> names(0, 2);
  names(0) = "a";
  names(1) = "b";
  names(2) = "c";
  Array1<VbBool> selected(1, 3);
  int32_t count = 0;
  readSelectedInputs(w, selected, count, names);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(selected(2), vbFalse);
  w.vaSpreadNumNeurons->setText(1, 1, QStringLiteral("12"));
  EXPECT_EQ(getBinsPerVariable(w), 12);
  w.chkAutoBins->setChecked(true);
  // The tick wins over the 12 still typed in the grid: -1 stands for automatic binning.
  EXPECT_EQ(getBinsPerVariable(w), -1);
}

// Runs a whole search for the best input on eight records, then checks two things: the progress
// panel is as it was before, and the tables hold the two offered variables only.
TEST_F(WindowForBinning, ARunGivesTheProgressPanelBackAndFillsTheWindowsTables) {
  const int n = 8;
  PatternSet& p = patternSet();
  p.PatternCount = n;
  p.OutputData.redim(1, n);
  Array2<double> data(1, n, 1, 3);
  const double y[] = {1, -1, 1, -1, -1, 1, 1, -1};
  for (int r = 1; r <= n; ++r) {
    p.OutputData(r) = y[r - 1];
    data(r, 1) = r / 10.0;
    data(r, 2) = -r / 10.0;
    // r % 3 gives 1, 2, 0, 1, 2, 0, 1, 2: three distinct values, which suits the categorical "c".
    // The first two columns are the same ramp with opposite signs.
    data(r, 3) = r % 3;
  }
  w.SubPopTrainFlags.redim(1, n, 1, 1);
  // Every record is flagged in the single sub-population column, so all eight take part.
  w.SubPopTrainFlags.fill(1);
  w.SubPopColumnCount = 1;
  // The panel starts in a state of its own (hidden, "Idle", 7 of 0 to 50), so that anything the
  // run leaves behind shows up in the checks below.
  w.frameProgress->hide();
  w.frameProgress->setTitle(QStringLiteral("Idle"));
  w.ProgressBar1->setRange(0, 50);
  w.ProgressBar1->setValue(7);
  w.buildProgress().restart();
  Array1<QString> names(0, 2);
  names(0) = "a";
  names(1) = "b";
  names(2) = "c";
  double best = 0;
  EXPECT_GT(getBestInput(w, 1, best, data, 3, true, Array1<VbBool>(), names, 3, 2), 0);
  EXPECT_TRUE(w.frameProgress->isHidden());
  EXPECT_EQ(w.frameProgress->title(), QStringLiteral("Idle"));
  EXPECT_EQ(w.ProgressBar1->maximum(), 50);
  EXPECT_EQ(w.ProgressBar1->value(), 7);
  EXPECT_EQ(workbench().IVVarName.ubound(), 3);
  // The binned variables fill the first slots, so leaving out "b" leaves the third slot empty
  // rather than the second.
  EXPECT_EQ(workbench().IVVarName(3), QString());  // b not binned
  EXPECT_EQ(w.IVTable.IVBinsUp.ubound(3), 3);
  // The sum lets "a" and "c" stand in either order in the first two slots.
  EXPECT_EQ(workbench().IVCategorical(1) + workbench().IVCategorical(2), 1);  // c binned as categorical
}

}  // namespace
