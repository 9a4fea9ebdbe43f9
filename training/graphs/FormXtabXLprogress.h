#pragma once
// The export's naming window: the name for the new sheets, the workbook's existing sheets
// and the deletion of some of them (carried out only when the workbook is saved).
#include "training/graphs/XLGeneration.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QGroupBox;
class QProgressBar;

class FormXtabXLprogress : public QDialog {
  Q_OBJECT
 public:
  explicit FormXtabXLprogress(const SheetNamingRequest& request, QWidget* parent = nullptr);
  SheetNamingAnswer answer() const { return answer_; }

  void cmdOK_Click();
  void cmdCancel_Click();
  void cmdClear_Click();
  void cmdDeleteSheet_Click();

 private:
  void ListExistingSheets();
  // The workbook's sheets once saved: the remaining ones and the new one.
  int sheetCount() const { return static_cast<int>(remaining_.size()) + 1; }

  std::vector<WorkbookSheet> remaining_;
  QStringList ExistingSheetNames;  // lower-cased, in the list's order
  SheetNamingAnswer answer_;
  QGroupBox* frameName_;
  QGroupBox* frameDelete_;
  QLineEdit* txtNewSheetName_;
  QListWidget* lstExistingWorkSheets_;
  QPushButton* cmdDeleteSheet_;
  QLabel* lblFileName_;
  QProgressBar* progressBar_;
};
