#pragma once
// A scripted workbench window for the binning engine's tests: grids as lists of rows,
// a recorded progress panel, and a stop that the test arms.
#include "data/PatternSet.h"
#include "platform/Progress.h"
#include "workbench/scorecard/BinningWindow.h"
#include "workbench/setup/Workbench.h"

#include <QString>
#include <functional>
#include <vector>

// A fresh workbench and a pattern set of n records, their targets still to be set.
inline PatternSet& freshBinningPatterns(int32_t n) {
  resetPatternSet();
  resetWorkbench();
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
  ProgressPanelState panel;        // what the frame shows
  std::vector<QString> captions;  // every caption set, in order
  std::function<void(const QString&)> onCaption;
  int hides = 0;                // the frame hidden
  std::function<void()> onHide;  // run as the frame is hidden (a test throws here)
  int steps = 0, yields = 0, stopTests = 0;
  int stopAtTest = 0;  // the n-th stop test cancels the progress (0 never)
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
  Progress& progress() override {
    progress_.follow(*this);
    return progress_;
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
  // The frame as panel, a stop test as isCancelled.
  class PanelProgress final : public Progress {
   public:
    void follow(FakeBinningWindow& w) {
      w_ = &w;
      sync();
    }
    void setStep(const QString& text) override {
      w_->panel.caption = text;
      w_->captions.push_back(text);
      sync();
      if (w_->onCaption) w_->onCaption(text);
    }
    void setVisible(bool visible) override {
      w_->panel.visible = visible;
      sync();
      if (visible) return;
      ++w_->hides;
      if (w_->onHide) w_->onHide();
    }
    void setRange(int minimum, int maximum) override {
      w_->panel.minimum = minimum;
      w_->panel.maximum = maximum;
      sync();
    }
    void setValue(int value) override {
      w_->panel.value = value;
      sync();
    }
    void step() override {
      ++w_->steps;
      ProgressPanelState& p = w_->panel;
      p.value = p.maximum > p.value ? p.value + 1 : p.minimum;
      sync();
    }
    void yield() override { ++w_->yields; }
    bool isCancelled() const override {
      if (++w_->stopTests == w_->stopAtTest) w_->progress_.cancel();
      return Progress::isCancelled();
    }
    void sync() {
      Progress::setRange(w_->panel.minimum, w_->panel.maximum);
      Progress::setValue(w_->panel.value);
      Progress::setStep(w_->panel.caption);
      Progress::setVisible(w_->panel.visible);
    }

   private:
    FakeBinningWindow* w_ = nullptr;
  };

  int current_[3] = {1, 1, 1};
  PanelProgress progress_;
};
