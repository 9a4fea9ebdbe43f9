#include "viewer3d/ViewerSubPop.h"

#include "data/PatternSet.h"
#include "platform/MsgBox.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QPushButton>

namespace {
ViewerFilterFactory& factorySlot() {
  static ViewerFilterFactory factory;
  return factory;
}
}  // namespace

ViewerFilterFactory setViewerFilterFactory(ViewerFilterFactory factory) {
  ViewerFilterFactory previous = std::move(factorySlot());
  factorySlot() = std::move(factory);
  return previous;
}

std::unique_ptr<ViewerSubPopFilter> makeViewerFilter(QWidget* frame, ViewerFilterHost& host) {
  if (factorySlot()) return factorySlot()(frame, host);
  return std::make_unique<AllRecordsFilter>(frame, host);
}

AllRecordsFilter::AllRecordsFilter(QWidget* frame, ViewerFilterHost& host) : host_(host) {
  chkUseSubPop_ = new QCheckBox(QStringLiteral("Use Sub Pop"), frame);
  chkUseSubPop_->setObjectName(QStringLiteral("chkUseSubPop"));
  chkUseSubPop_->setChecked(true);
  chkUseSubPop_->setGeometry(twipsRect(2520, 1440, 1335, 255));
  cmdCount_ = new QPushButton(QStringLiteral("Replot"), frame);
  cmdCount_->setObjectName(QStringLiteral("cmdCount"));
  cmdCount_->setGeometry(twipsRect(5640, 720, 975, 315));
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
  if (!countSubPop(false)) {
    MsgBox(QStringLiteral("No Sub Pop"), vbCritical);
    return false;
  }
  return true;
}

bool AllRecordsFilter::countSubPop(bool) {
  changed_ = true;
  flagAllRecords();
  return true;
}

void AllRecordsFilter::flagAllRecords() {
  const PatternSet& p = patternSet();
  flags_.assign(static_cast<size_t>(std::max(0, p.PatternCount)), 0);
  for (int32_t r = 1; r <= p.PatternCount; ++r) {
    const bool excluded = r <= p.IsExcluded.ubound() && r >= p.IsExcluded.lbound() && p.IsExcluded(r);
    flags_[r - 1] = excluded ? 0 : 1;
  }
}

bool AllRecordsFilter::inSubPop(int32_t record) const {
  return record >= 1 && static_cast<size_t>(record) <= flags_.size() && flags_[record - 1] == 1;
}

bool AllRecordsFilter::useSubPop() const { return chkUseSubPop_->isChecked(); }
