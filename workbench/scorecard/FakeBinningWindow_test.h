#pragma once
// A scripted workbench window for the binning engine's tests: grids as lists of rows,
// a recorded progress panel, and a stop that the test arms.
#include "data/PatternSet.h"
#include "workbench/scorecard/BinningWindow.h"
#include "workbench/setup/Workbench.h"

#include <QString>
#include <vector>

// A fresh workbench with a build running and a pattern set of n records, their targets
// still to be set.
inline PatternSet& freshBinningPatterns(int32_t n) {
  resetPatternSet();
  resetWorkbench();
  workbench().BuildRunning = true;
  PatternSet& p = patternSet();
  p.PatternCount = n;
  p.OutputData.redim(1, n);
  return p;
}

class FakeBinningWindow : public BinningWindow {
 public:
  struct Row {
    QString name;
    bool hidden = false;
    bool ticked = false;  // categorical grid only
  };
  std::vector<Row> include, categorical;
  QString binsCell = QStringLiteral("3");
  bool autoBins = false;
  ProgressPanelState panel;
  std::vector<QString> captions;  // every caption set, in order
  int steps = 0, yields = 0, stopTests = 0;
  int stopAtTest = 0;  // the n-th stop test clears BuildRunning (0 never)
  int32_t limitClass = 2, limitBins = 40;
  Array2<int32_t> flags;
  int32_t flagColumns = 1;
  IVBinTables tables;
  BinProfile profile;
  int32_t zoomLeft = 0, zoomRight = 0;

  std::vector<Row>& rowsOf(BinGrid grid) { return grid == BinGrid::Include ? include : categorical; }
  int gridRowCount(BinGrid grid) override {
    return grid == BinGrid::NumNeurons ? 1 : static_cast<int>(rowsOf(grid).size());
  }
  void setGridRow(BinGrid grid, int row) override { current_[static_cast<int>(grid)] = row; }
  bool isGridRowHidden(BinGrid grid) override {
    return rowsOf(grid).at(static_cast<size_t>(current_[static_cast<int>(grid)] - 1)).hidden;
  }
  QString gridText(BinGrid grid, int col, int row) override {
    if (grid == BinGrid::NumNeurons) return binsCell;
    const Row& r = rowsOf(grid).at(static_cast<size_t>(row - 1));
    if (col == 1) return r.name;
    if (col == 4) return r.ticked ? QStringLiteral("1") : QStringLiteral("0");
    return QString();
  }
  void showBinsPerVariable(int32_t bins) override { binsCell = QString::number(bins); }
  bool isAutoBinsTicked() override { return autoBins; }
  ProgressPanelState progressPanel() override { return panel; }
  void restoreProgressPanel(const ProgressPanelState& state) override { panel = state; }
  void showProgressPanel() override { panel.visible = true; }
  void setProgressCaption(const QString& caption) override {
    panel.caption = caption;
    captions.push_back(caption);
  }
  void setProgressRange(int minimum, int maximum) override {
    panel.minimum = minimum;
    panel.maximum = maximum;
  }
  void setProgressValue(int value) override { panel.value = value; }
  void StepProgressBar() override {
    ++steps;
    panel.value = panel.maximum > panel.value ? panel.value + 1 : panel.minimum;
  }
  void repaintWindow() override {}
  void yieldToEvents() override { ++yields; }
  bool isBuildStopped() override {
    if (++stopTests == stopAtTest) workbench().BuildRunning = false;
    if (workbench().BuildRunning) return false;
    panel.visible = false;
    return true;
  }
  int32_t classLimit() override { return limitClass; }
  int32_t maxBins() override { return limitBins; }
  Array2<int32_t>& subPopFlags() override { return flags; }
  int32_t subPopColumns() override { return flagColumns; }
  IVBinTables& ivBinTables() override { return tables; }
  BinProfile& binProfile() override { return profile; }
  int32_t& zoomLeftCount() override { return zoomLeft; }
  int32_t& zoomRightCount() override { return zoomRight; }

 private:
  int current_[3] = {1, 1, 1};
};
