/*
 * Connects the viewer window to its sub-population filter and chooses which filter it gets. An
 * installed factory wins; otherwise an adapter passes the viewer's questions to the shared filter
 * form and the form's events back to the viewer. A second, simpler filter puts every record that
 * is not excluded into the sub-population. In both filters a count fills the membership that
 * inSubPop reports, and the viewer redraws from it through replotIfChanged.
 */
#include "viewer3d/ViewerSubPop.h"

#include "data/PatternSet.h"
#include "platform/MsgBox.h"
#include "platform/Twips.h"
#include "workbench/setup/SubPopFilterForm.h"

#include <QCheckBox>
#include <QPushButton>

namespace {
ViewerFilterFactory& factorySlot() {
  static ViewerFilterFactory factory;
  return factory;
}
}  // namespace

ViewerFilterFactory setViewerFilterFactory(ViewerFilterFactory factory) {
  // The old factory is moved out before the slot is overwritten, so the caller can put it back
  // later.
  ViewerFilterFactory previous = std::move(factorySlot());
  factorySlot() = std::move(factory);
  return previous;
}

namespace {
// The shared filter form with the viewer's rules: excluded records are never in, the class
// boxes follow the class colouring, and a count or a picked value redraws.
class SharedViewerFilter : public ViewerSubPopFilter, public SubPopFilterHost {
 public:
  // viewer_ is declared before form_ and so is set first; the form receives this object as its
  // host and may call back through viewer_ while it is being built.
  SharedViewerFilter(QWidget* frame, ViewerFilterHost& host)
      : viewer_(host), form_(new SubPopFilterForm(frame, SubPopFilterForm::Kind::Viewer, *this)) {}
  bool setUpSubPopFilter() override { return form_->setUpSubPopFilter(); }
  bool countSubPop(bool forceCount) override { return form_->countSubPop(forceCount); }
  bool inSubPop(int32_t record) const override { return form_->inSubPop(record); }
  bool useSubPop() const override { return form_->useSubPop(); }
  bool subPopChanged() const override { return form_->subPopChanged(); }
  void setSubPopChanged(bool changed) override { form_->setSubPopChanged(changed); }

  bool countsByClass() const override { return viewer_.classMode(); }
  bool loading() const override { return viewer_.loading(); }
  void setLoading(bool on) override { viewer_.setLoading(on); }
  void afterCountButton() override { viewer_.replotIfChanged(); }
  void useSubPopClicked() override { viewer_.forcePlotChoice(); }
  void valuePicked(int) override {
    // Values filled in while loading, or picked with the sub-population switched off, must not
    // start a count and a redraw.
    if (viewer_.loading() || !form_->useSubPop()) return;
    form_->countSubPop(false);
    viewer_.replotIfChanged();
  }

 private:
  ViewerFilterHost& viewer_;
  SubPopFilterForm* form_;  // owned by the frame
};
}  // namespace

std::unique_ptr<ViewerSubPopFilter> makeSharedViewerFilter(QWidget* frame, ViewerFilterHost& host) {
  return std::make_unique<SharedViewerFilter>(frame, host);
}

std::unique_ptr<ViewerSubPopFilter> makeViewerFilter(QWidget* frame, ViewerFilterHost& host) {
  if (factorySlot()) return factorySlot()(frame, host);
  return makeSharedViewerFilter(frame, host);
}

AllRecordsFilter::AllRecordsFilter(QWidget* frame, ViewerFilterHost& host) : host_(host) {
  chkUseSubPop_ = new QCheckBox(QStringLiteral("Use Sub Pop"), frame);
  chkUseSubPop_->setObjectName(QStringLiteral("chkUseSubPop"));
  chkUseSubPop_->setChecked(true);
  chkUseSubPop_->setGeometry(twipsRect(2520, 1440, 1335, 255));
  cmdCount_ = new QPushButton(QStringLiteral("Replot"), frame);
  cmdCount_->setObjectName(QStringLiteral("cmdCount"));
  cmdCount_->setGeometry(twipsRect(5640, 720, 975, 315));
  // The frame is the context of the connection, but the lambda uses this filter, so the filter
  // must outlive the clicks.
  QObject::connect(chkUseSubPop_, &QCheckBox::clicked, frame, [this] {
    changed_ = true;
    host_.forcePlotChoice();
  });
  QObject::connect(cmdCount_, &QPushButton::clicked, frame, [this] {
    countSubPop(false);
    host_.replotIfChanged();
  });
}

bool AllRecordsFilter::setUpSubPopFilter() {
  // The count here succeeds by itself; the message is reached when a derived filter overrides
  // countSubPop and returns false.
  if (!countSubPop(false)) {
    MsgBox(QStringLiteral("No Sub Pop"), vbCritical);
    return false;
  }
  return true;
}

bool AllRecordsFilter::countSubPop(bool) {
  // Marks the filter as changed so that the replotIfChanged that follows a count does not return
  // early.
  changed_ = true;
  flagAllRecords();
  return true;
}

void AllRecordsFilter::flagAllRecords() {
  const PatternSet& p = patternSet();
  flags_.assign(static_cast<size_t>(std::max(0, p.PatternCount)), 0);
  for (int32_t r = 1; r <= p.PatternCount; ++r) {
    // A record outside the bounds of IsExcluded counts as not excluded. Of three records with the
    // second excluded, the flags become 1, 0, 1.
    const bool excluded = r <= p.IsExcluded.ubound() && r >= p.IsExcluded.lbound() && p.IsExcluded(r);
    flags_[r - 1] = excluded ? 0 : 1;
  }
}

bool AllRecordsFilter::inSubPop(int32_t record) const {
  // Record numbers below 1 or beyond the last count are answered with false instead of reading
  // outside the flags.
  return record >= 1 && static_cast<size_t>(record) <= flags_.size() && flags_[record - 1] == 1;
}

bool AllRecordsFilter::useSubPop() const { return chkUseSubPop_->isChecked(); }
