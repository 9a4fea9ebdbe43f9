// The workbench window as the binning engine sees it.
#include "platform/FitToText.h"
#include "platform/Grid.h"
#include "platform/Progress.h"
#include "workbench/setup/formRarorOze.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QProgressBar>

namespace {
// The build's progress as the binning engine sees it: what the frame and bar show now,
// read back after each change (the bar's step and other code write the widgets directly),
// and a caption fitted at once, before the window next yields.
class BinningProgress final : public Progress {
 public:
  void follow(formRarorOze& w) {
    w_ = &w;
    sync();
  }

  void setStep(const QString& text) override {
    whole().setStep(text);
    fitTextsInRows(w_);
    sync();
  }
  void setVisible(bool visible) override {
    whole().setVisible(visible);
    sync();
  }
  void setRange(int minimum, int maximum) override {
    whole().setRange(minimum, maximum);
    sync();
  }
  void setMinimum(int minimum) override {
    whole().setMinimum(minimum);
    sync();
  }
  void setMaximum(int maximum) override {
    whole().setMaximum(maximum);
    sync();
  }
  void setValue(int value) override {
    whole().setValue(value);
    sync();
  }
  void setCounter(int32_t counter, CounterStop stop) override {
    whole().setCounter(counter, stop);
    sync();
  }
  void report(const QString& line) override { whole().report(line); }
  void yield() override {
    whole().yield();
    sync();
  }
  void refresh() override { whole().refresh(); }
  void step() override {
    whole().step();
    sync();
  }
  bool isCancelled() const override { return w_->buildProgress().isCancelled(); }
  void cancel() override { whole().cancel(); }
  void restart() override { whole().restart(); }

 private:
  Progress& whole() { return w_->buildProgress(); }
  void sync() {
    Progress::setRange(w_->ProgressBar1->minimum(), w_->ProgressBar1->maximum());
    Progress::setValue(w_->ProgressBar1->value());
    Progress::setStep(w_->frameProgress->title());
    Progress::setVisible(!w_->frameProgress->isHidden());
  }

  formRarorOze* w_ = nullptr;
};

Grid* gridOf(formRarorOze& w, BinGrid grid) {
  switch (grid) {
    case BinGrid::Include: return w.vaSpreadInclude;
    case BinGrid::Categorical: return w.vaSpreadCategorical;
    case BinGrid::NumNeurons: return w.vaSpreadNumNeurons;
  }
  return nullptr;
}
}  // namespace

int formRarorOze::gridRowCount(BinGrid grid) { return gridOf(*this, grid)->maxRows(); }

void formRarorOze::setGridRow(BinGrid grid, int row) {
  binningGridRow_[static_cast<int>(grid)] = row;
  gridOf(*this, grid)->setRow(row);
}

bool formRarorOze::isGridRowHidden(BinGrid grid) {
  return gridOf(*this, grid)->isRowHidden(binningGridRow_[static_cast<int>(grid)] - 1);
}

QString formRarorOze::gridText(BinGrid grid, int col, int row) { return gridOf(*this, grid)->text(col, row); }

void formRarorOze::showBinsPerVariable(int32_t bins) { vaSpreadNumNeurons->setValue(1, 1, bins); }

bool formRarorOze::isAutoBinsTicked() { return chkAutoBins->isChecked(); }

ProgressPanelState formRarorOze::progressPanel() {
  return {!frameProgress->isHidden(), frameProgress->title(), ProgressBar1->minimum(), ProgressBar1->maximum(),
          ProgressBar1->value()};
}

void formRarorOze::restoreProgressPanel(const ProgressPanelState& state) {
  ProgressBar1->setRange(state.minimum, state.maximum);
  ProgressBar1->setValue(state.value);
  frameProgress->setTitle(state.caption);
  frameProgress->setVisible(state.visible);
}

Progress& formRarorOze::progress() {
  static BinningProgress shown;  // one build at a time
  shown.follow(*this);
  return shown;
}

void formRarorOze::showProgressPanel() { buildProgress().setVisible(true); }

void formRarorOze::setProgressCaption(const QString& caption) {
  buildProgress().setStep(caption);
  fitTextsInRows(this);  // at once: the caption is drawn before the window next yields
}

void formRarorOze::repaintWindow() { repaint(); }
