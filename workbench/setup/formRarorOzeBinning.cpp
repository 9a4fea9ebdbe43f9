// The workbench window as the binning engine sees it.
#include "platform/Grid.h"
#include "platform/Progress.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/formRarorOzeControls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QProgressBar>

namespace {
// A new BinGrid value needs a case here and a slot in binningGridRow_, because the members below
// use the grid without a null test.
Grid* gridOf(formRarorOze& w, BinGrid grid) {
  switch (grid) {
    case BinGrid::Include: return controls(w).vaSpreadInclude;
    case BinGrid::Categorical: return controls(w).vaSpreadCategorical;
    case BinGrid::NumNeurons: return controls(w).vaSpreadNumNeurons;
  }
  return nullptr;
}
}  // namespace

int formRarorOze::gridRowCount(BinGrid grid) { return gridOf(*this, grid)->maxRows(); }

// The row is kept in binningGridRow_ as well as set on the grid, because isGridRowHidden takes no
// row and answers for the one set last. Each grid has its own slot, so a row set on one leaves the
// others' rows alone.
void formRarorOze::setGridRow(BinGrid grid, int row) {
  binningGridRow_[static_cast<int>(grid)] = row;
  gridOf(*this, grid)->setRow(row);
}

bool formRarorOze::isGridRowHidden(BinGrid grid) {
  // The kept row counts from 1 and isRowHidden from 0, so row 2 is asked as index 1.
  return gridOf(*this, grid)->isRowHidden(binningGridRow_[static_cast<int>(grid)] - 1);
}

QString formRarorOze::gridText(BinGrid grid, int col, int row) { return gridOf(*this, grid)->text(col, row); }

void formRarorOze::showBinsPerVariable(int32_t bins) { vaSpreadNumNeurons->setValue(1, 1, bins); }

bool formRarorOze::isAutoBinsTicked() { return chkAutoBins->isChecked(); }

ProgressPanelState formRarorOze::progressPanel() {
  // isHidden tells whether the frame itself was hidden. isVisible would also be false while the
  // window around it is not shown, and the frame would then come back hidden.
  return {!frameProgress->isHidden(), frameProgress->title(), ProgressBar1->minimum(), ProgressBar1->maximum(),
          ProgressBar1->value()};
}

void formRarorOze::restoreProgressPanel(const ProgressPanelState& state) {
  // The range goes back before the value, because QProgressBar ignores a value outside its current
  // range: 7 would be lost while the bar still ran 0 to 5.
  ProgressBar1->setRange(state.minimum, state.maximum);
  ProgressBar1->setValue(state.value);
  frameProgress->setTitle(state.caption);
  frameProgress->setVisible(state.visible);
}

Progress& formRarorOze::progress() { return buildProgress(); }

