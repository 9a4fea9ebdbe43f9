#pragma once
// "Exclude": one qualifier condition on one field, written as a row pair into the
// field-selection window's two qualifier lists (display texts and condition items).
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class frmQualifier : public QDialog {
 public:
  // display and items are lstQual(0) and lstQual(1); their selected row is the one
  // added (EditingQualifier false) or changed. table is the chosen table.
  frmQualifier(QListWidget* display, QListWidget* items, const QString& table, QWidget* parent = nullptr);
  ~frmQualifier() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void SetUpQualifierWindow();
  void lstCondition_Change();
  void RestoreEditedRow();
  void FillValueList();
  void cmdGetMAXandMin_Click();
  void btnOK_Click();
  void btnCancel_Click();
  void Form_Activate();
  void FocusValueEntry();
  QString selectedItem() const;

  QListWidget* display_;
  QListWidget* items_;
  QString table_;

  QString QualifierField;
  QString StoredCode;
  QString StoredValue;
  bool IsNumericField = false;
  bool MaxMinFetched = false;
  bool NoValues = false;
  bool NoValuesReported = false;

  QLabel* Label2;
  QLabel* lblWhat;
  QComboBox* lstCondition;
  QComboBox* lstQualifier;
  QLineEdit* txtQualifier;
  QPushButton* cmdGetMAXandMin;
  QLabel* lblMinn;
  QLabel* lblMaxx;
  QLabel* LblMin;
  QLabel* LblMax;
  QLabel* lblQuery;
  QPushButton* btnOK;
  QPushButton* btnCancel;
};
