/*
 * Sets up the workbench window for a support vector machine: it names the calibration target,
 * offers the output's two extreme values as the good flag, swaps the frames and opens the option
 * tab. Controls are found by object name, and an absent one is skipped.
 */
#include "workbench/svmtree/SvmTreeOptions.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/NumberFormat.h"
#include "workbench/svmtree/SvmOptionPage.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTabWidget>

void fillComboTreeCodeFormat(QComboBox& cmbTreeCodeFormat) {
  // Without the blocker, clearing, filling and selecting would each signal the handlers connected
  // to this list.
  const QSignalBlocker quiet(cmbTreeCodeFormat);
  cmbTreeCodeFormat.clear();
  cmbTreeCodeFormat.addItems({QStringLiteral("Rules"), QStringLiteral("SQL")});
  cmbTreeCodeFormat.setCurrentIndex(0);
}

void ShowSVMOptions(QWidget& w) {
  if (auto* target = w.findChild<QLabel*>(QStringLiteral("lblCalibTarget")))
    target->setText(dataSelection().OutputName + QStringLiteral(" = "));
  if (auto* good = w.findChild<QComboBox*>(QStringLiteral("cmbGoodFlag"))) {
    good->clear();
    const PatternSet& p = patternSet();
    const int64_t output = p.BiasIndex;
    if (output >= p.FieldMin.lbound() && output <= p.FieldMin.ubound()) {
      good->addItem(formatNumber(p.FieldMin(output)));
      good->addItem(formatNumber(p.FieldMax(output)));
    }
    // An output index outside the bounds leaves the list empty, and count() - 1 is then -1, no
    // selection. Otherwise index 1 picks the maximum.
    good->setCurrentIndex(good->count() - 1);
  }
  if (auto* frame = w.findChild<QWidget*>(QStringLiteral("frameSVM"))) frame->show();
  for (const char* name : {"frameNet", "frameCalibration"})
    if (auto* frame = w.findChild<QWidget*>(QString::fromLatin1(name))) frame->hide();
  if (auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("SSTab1"))) {
    tabs->setTabText(3, QStringLiteral("SVM Options"));
    tabs->setTabVisible(3, true);
  }
  buildSvmOptionPage(w);
  FillSvmOptionLists(w);
}
