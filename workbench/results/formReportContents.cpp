/*
 * Lets the user tick report sections and pick an output format, and hands the choice over through
 * the shared workbench. Construction prepares ReportSections and clears ReportCancelled there; OK
 * stores the ticks and goes on to the file type only if at least one is set. Cancel, or a close
 * event without a button, sets ReportCancelled, so a caller has to look at that flag before using
 * the sections. Each dialog object serves one showing, since the reset happens only in the
 * constructor.
 */
#include "workbench/results/formReportContents.h"

#include "platform/MsgBox.h"
#include "workbench/setup/Workbench.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

formReportContents::formReportContents(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("formReportContents"));
  setWindowTitle(QStringLiteral("Report Contents"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  const char* captions[] = {"Data Summary",    "Variable IV Summary",   "Variable Correlations", "Summary Plots",
                            "Individual Plots", "Individual Bin Counts", "Model Code"};
  for (int i = 0; i < 7; ++i) {
    chkContents[i] = new QCheckBox(QString::fromLatin1(captions[i]), this);
    chkContents[i]->setObjectName(QStringLiteral("chkContents_%1").arg(i));
    // Position i of the captions is section i of ReportSections, so their order is fixed. Variable
    // Correlations (2) is the one left unticked at the start.
    chkContents[i]->setChecked(i != 2);
    layout->addWidget(chkContents[i]);
  }
  auto* frameFormat = new QGroupBox(QStringLiteral("Format"), this);
  frameFormat->setObjectName(QStringLiteral("frameFormat"));
  auto* formats = new QVBoxLayout(frameFormat);
  const char* formatCaptions[] = {"MS Word (.docx)", "Rich Text (.rtf)", "Just display"};
  for (int i = 0; i < 3; ++i) {
    optFormat[i] = new QRadioButton(QString::fromLatin1(formatCaptions[i]), frameFormat);
    optFormat[i]->setObjectName(QStringLiteral("optFormat_%1").arg(i));
    formats->addWidget(optFormat[i]);
  }
  optFormat[2]->setChecked(true);
  layout->addWidget(frameFormat);
  auto* label = new QLabel(QStringLiteral("(by default, data will not be included where there are more than 40 bins)"), this);
  label->setObjectName(QStringLiteral("Label1"));
  label->setWordWrap(true);
  layout->addWidget(label);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("cmdOK"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("cmdCancel"));
  layout->addWidget(ok);
  layout->addWidget(cancel);
  connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  InitialiseSections();
}

void formReportContents::InitialiseSections() {
  Workbench& b = workbench();
  b.ReportSections.redim(0, 6);
  b.ReportCancelled = false;
  ClosedByButton = false;
  // Under this algorithm Summary Plots cannot be ticked, so StoreSections writes 0 for it.
  if (b.AlgorithmCode == 4) {
    chkContents[3]->setChecked(false);
    chkContents[3]->setEnabled(false);
  }
}

// All seven entries are written before the check, -1 for a ticked box and 0 otherwise; a refused
// OK leaves them all 0 and the dialog open.
bool formReportContents::StoreSections() {
  Workbench& b = workbench();
  bool any = false;
  for (int i = 0; i < 7; ++i) {
    b.ReportSections(i) = chkContents[i]->isChecked() ? -1 : 0;
    any = any || chkContents[i]->isChecked();
  }
  if (!any) MsgBox(QStringLiteral("Please make a selection, or press Cancel to abort."), vbOKOnly | vbExclamation);
  return any;
}

void formReportContents::cmdOK_Click() {
  if (!StoreSections()) return;
  workbench().ReportFileType = optFormat[0]->isChecked()   ? QStringLiteral(".docx")
                               : optFormat[1]->isChecked() ? QStringLiteral(".rtf")
                                                           : QString();
  // Set before accept(), so that a close event belonging to this ending does not mark the report
  // as cancelled.
  ClosedByButton = true;
  accept();
}

void formReportContents::cmdCancel_Click() {
  workbench().ReportCancelled = true;
  ClosedByButton = true;
  reject();
}

void formReportContents::closeEvent(QCloseEvent* event) {
  if (!ClosedByButton) workbench().ReportCancelled = true;
  QDialog::closeEvent(event);
}
