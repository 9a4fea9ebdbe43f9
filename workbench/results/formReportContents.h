#pragma once
#include <QDialog>

class QCheckBox;
class QRadioButton;

// "Report Contents": seven section boxes, three formats, OK and Cancel. OK stores the
// ticked sections in the workbench's ReportSections and the format's extension.
class formReportContents : public QDialog {
  Q_OBJECT
 public:
  explicit formReportContents(QWidget* parent = nullptr);
  void cmdOK_Click();
  void cmdCancel_Click();
  bool StoreSections();

  QCheckBox* chkContents[7] = {};
  QRadioButton* optFormat[3] = {};

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void InitialiseSections();
  bool ClosedByButton = false;
};
