// The workbench window as the binning engine sees it: its grids read by row, hidden rows
// skipped, its progress panel kept and given back; the build's progress saying what the
// frame and bar show, whoever set them, and its stop flag the window's own.
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/ControlByName_test.h"

#include "data/PatternSet.h"
#include "platform/Grid.h"
#include "platform/Progress.h"
#include "platform/testing/Responders.h"
#include "workbench/scorecard/BinProfiles.h"
#include "workbench/scorecard/Binning.h"
#include "workbench/setup/Workbench.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

class WindowForBinning : public ::testing::Test {
 protected:
  void SetUp() override {
    resetWorkbench();
    resetPatternSet();
    const QStringList names = {"a", "b", "c"};
    for (Grid* g : {control<Grid>(w, "vaSpreadInclude"), control<Grid>(w, "vaSpreadCategorical")}) {
      g->setMaxCols(7);  // as the window sizes them when it fills the lists
      g->setMaxRows(3);
      for (int r = 1; r <= 3; ++r) g->setText(1, r, names[r - 1]);
    }
    control<Grid>(w, "vaSpreadInclude")->setRowHidden(1, true);  // "b" not offered
    control<Grid>(w, "vaSpreadCategorical")->setCol(4);
    control<Grid>(w, "vaSpreadCategorical")->setRow(1);
    control<Grid>(w, "vaSpreadCategorical")->setCol2(4);
    control<Grid>(w, "vaSpreadCategorical")->setRow2(3);
    control<Grid>(w, "vaSpreadCategorical")->setBlockMode(true);
    control<Grid>(w, "vaSpreadCategorical")->setCellType(Grid::CheckBox);
    control<Grid>(w, "vaSpreadCategorical")->setBlockMode(false);
    control<Grid>(w, "vaSpreadCategorical")->setChecked(4, 3, true);  // "c" categorical
  }
  void TearDown() override {
    resetWorkbench();
    resetPatternSet();
  }
  // Eight records of three inputs, b not offered, c categorical; every record binned.
  void fillRunData();
  formRarorOze w{QStringLiteral("ClassifierForm")};
  ScopedMsgBoxResponder boxes;
  Array2<double> data;
  Array1<QString> names;
};

TEST_F(WindowForBinning, GridsAnswerByNameSkippingHiddenRows) {
  EXPECT_TRUE(isInputCategorical(w, QStringLiteral(" c ")));
  EXPECT_FALSE(isInputCategorical(w, QStringLiteral("a")));
  Array1<QString> names(0, 2);
  names(0) = "a";
  names(1) = "b";
  names(2) = "c";
  Array1<VbBool> selected(1, 3);
  int32_t count = 0;
  readSelectedInputs(w, selected, count, names);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(selected(2), vbFalse);
  control<Grid>(w, "vaSpreadNumNeurons")->setText(1, 1, QStringLiteral("12"));
  EXPECT_EQ(getBinsPerVariable(w), 12);
  control<QCheckBox>(w, "chkAutoBins")->setChecked(true);
  EXPECT_EQ(getBinsPerVariable(w), -1);
}

void WindowForBinning::fillRunData() {
  const int n = 8;
  PatternSet& p = patternSet();
  p.PatternCount = n;
  p.OutputData.redim(1, n);
  data.redim(1, n, 1, 3);
  const double y[] = {1, -1, 1, -1, -1, 1, 1, -1};
  for (int r = 1; r <= n; ++r) {
    p.OutputData(r) = y[r - 1];
    data(r, 1) = r / 10.0;
    data(r, 2) = -r / 10.0;
    data(r, 3) = r % 3;
  }
  w.SubPopTrainFlags.redim(1, n, 1, 1);
  w.SubPopTrainFlags.fill(1);
  w.SubPopColumnCount = 1;
  names.redim(0, 2);
  names(0) = "a";
  names(1) = "b";
  names(2) = "c";
}

TEST_F(WindowForBinning, ARunGivesTheProgressPanelBackAndFillsTheWindowsTables) {
  fillRunData();
  control<QGroupBox>(w, "frameProgress")->hide();
  control<QGroupBox>(w, "frameProgress")->setTitle(QStringLiteral("Idle"));
  control<QProgressBar>(w, "ProgressBar1")->setRange(0, 50);
  control<QProgressBar>(w, "ProgressBar1")->setValue(7);
  w.buildProgress().restart();
  double best = 0;
  EXPECT_GT(getBestInput(w, 1, best, data, 3, true, Array1<VbBool>(), names, 3, 2), 0);
  EXPECT_TRUE(control<QGroupBox>(w, "frameProgress")->isHidden());
  EXPECT_EQ(control<QGroupBox>(w, "frameProgress")->title(), QStringLiteral("Idle"));
  EXPECT_EQ(control<QProgressBar>(w, "ProgressBar1")->maximum(), 50);
  EXPECT_EQ(control<QProgressBar>(w, "ProgressBar1")->value(), 7);
  EXPECT_EQ(workbench().IVVarName.ubound(), 3);
  EXPECT_EQ(workbench().IVVarName(3), QString());  // b not binned
  EXPECT_EQ(w.IVTable.IVBinsUp.ubound(3), 3);
  EXPECT_EQ(workbench().IVCategorical(1) + workbench().IVCategorical(2), 1);  // c binned as categorical
}

// Stop pressed (and confirmed) while the window's binning runs: the run ends as stopped at
// its next stop test, the frame hidden and the last run's tables kept.
TEST_F(WindowForBinning, StopPressedMidRunEndsTheRunAsStopped) {
  fillRunData();
  w.buildProgress().restart();
  w.IVTable.IVProbMax = 42.0;
  boxes.answer(vbYes);
  int pressed = 0;
  auto* frame = w.findChild<QGroupBox*>(QStringLiteral("frameProgress"));
  frame->show();
  QObject::connect(w.findChild<QProgressBar*>(QStringLiteral("ProgressBar1")), &QProgressBar::valueChanged, &w, [&] {
    if (pressed++ == 0) w.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
  });
  double best = 0;
  EXPECT_EQ(getBestInput(w, 1, best, data, 3, true, Array1<VbBool>(), names, 3, 2), kBinningStopped);
  EXPECT_EQ(boxes.prompts(), QStringList{"Abandon this model?"});
  EXPECT_TRUE(w.buildProgress().isCancelled());
  EXPECT_TRUE(frame->isHidden());
  EXPECT_EQ(w.IVTable.IVProbMax, 42.0);
}

// The frame and the bar as found by name, and as the window's progress tells them.
QString shownOn(formRarorOze& w) {
  const auto* frame = w.findChild<QGroupBox*>(QStringLiteral("frameProgress"));
  const auto* bar = w.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
  return QStringLiteral("'%1' %2 %3..%4 at %5")
      .arg(frame->title(), frame->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown"))
      .arg(bar->minimum())
      .arg(bar->maximum())
      .arg(bar->value());
}

QString toldBy(const Progress& p) {
  return QStringLiteral("'%1' %2 %3..%4 at %5")
      .arg(p.step(), p.isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"))
      .arg(p.minimum())
      .arg(p.maximum())
      .arg(p.value());
}

// The bar's own step, the recoding and the ranker set the frame and bar directly: the
// progress still tells what they show, to the binning engine as to every holder.
TEST_F(WindowForBinning, TheProgressTellsWhatTheFrameAndBarShow) {
  Progress& p = w.buildProgress();
  EXPECT_EQ(&w.progress(), &p);
  auto* frame = w.findChild<QGroupBox*>(QStringLiteral("frameProgress"));
  auto* bar = w.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
  frame->hide();
  frame->setTitle(QStringLiteral("Progress"));
  bar->setRange(0, 100);
  bar->setValue(0);
  const struct {
    const char* what;
    std::function<void()> act;
    const char* shown;
  } steps[] = {
      {"a range", [&] { p.setRange(0, 10); }, "'Progress' hidden 0..10 at 0"},
      {"a value", [&] { p.setValue(4); }, "'Progress' hidden 0..10 at 4"},
      {"a step", [&] { p.step(); }, "'Progress' hidden 0..10 at 5"},
      {"the bar set directly", [&] { bar->setValue(10); }, "'Progress' hidden 0..10 at 10"},
      {"a step at the top", [&] { p.step(); }, "'Progress' hidden 0..10 at 0"},
      {"the bar's range and value set directly", [&] {
         bar->setRange(2, 7);
         bar->setValue(6);
       }, "'Progress' hidden 2..7 at 6"},
      {"a minimum", [&] { p.setMinimum(4); }, "'Progress' hidden 4..7 at 6"},
      {"a maximum", [&] { p.setMaximum(6); }, "'Progress' hidden 4..6 at 6"},
      {"a caption", [&] { p.setStep(QStringLiteral("Auto Binning 1 of 3...1.2")); },
       "'Auto Binning 1 of 3...1.2' hidden 4..6 at 6"},
      {"the caption set directly", [&] { frame->setTitle(QStringLiteral("Filling Spread...")); },
       "'Filling Spread...' hidden 4..6 at 6"},
      {"shown", [&] { p.setVisible(true); }, "'Filling Spread...' shown 4..6 at 6"},
      {"hidden directly", [&] { frame->hide(); }, "'Filling Spread...' hidden 4..6 at 6"},
      {"shown directly", [&] { frame->show(); }, "'Filling Spread...' shown 4..6 at 6"},
      {"a stop test while running", [&] {
         p.restart();
         EXPECT_FALSE(isBuildStopped(p));
       }, "'Filling Spread...' shown 4..6 at 6"},
      {"a stop test once stopped", [&] {
         p.cancel();
         EXPECT_TRUE(isBuildStopped(p));
       }, "'Filling Spread...' hidden 4..6 at 6"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.what);
    s.act();
    EXPECT_EQ(shownOn(w), QString::fromLatin1(s.shown));
    EXPECT_EQ(toldBy(p), shownOn(w));
  }
}

// A part of a whole job (an ensemble member) maps its range onto its share of the range the
// bar shows, also after other code set the bar for a pass of its own.
TEST_F(WindowForBinning, APartStepsTheBarOverTheRangeTheBarShows) {
  Progress& p = w.buildProgress();
  p.setRange(0, 100);
  auto* bar = w.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
  bar->setRange(0, 40);
  ProgressPart second(p, 1, 2);
  second.setRange(0, 10);
  second.setValue(5);
  EXPECT_EQ(bar->value(), 30);  // 40 * (1 * 10 + 5) / (2 * 10)
}

// Stop on one workbench window stops its own build, not another window's; a window with no
// build running answers a late poll as stopped.
TEST_F(WindowForBinning, EachWindowStopsOnlyItsOwnBuild) {
  formRarorOze recoding(QStringLiteral("RecodingForm"));
  EXPECT_TRUE(w.buildProgress().isCancelled());
  EXPECT_TRUE(recoding.buildProgress().isCancelled());
  w.buildProgress().restart();
  EXPECT_FALSE(w.buildProgress().isCancelled());
  EXPECT_TRUE(recoding.buildProgress().isCancelled()) << "no build runs on the other window";
  recoding.buildProgress().restart();
  recoding.buildProgress().cancel();
  EXPECT_FALSE(w.buildProgress().isCancelled()) << "the other window's Stop";
  boxes.answer(vbYes);
  w.findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
  EXPECT_EQ(boxes.prompts(), QStringList{"Abandon this model?"});
  EXPECT_TRUE(w.buildProgress().isCancelled());
}
}  // namespace
