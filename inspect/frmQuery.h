#pragma once
// "Model Results and New Predictions": the current network's answers for one page of the
// loaded patterns, and a what-if query table whose values the user types or steps.
#include "inspect/QuerySetup.h"

#include <QWidget>
#include <cstdint>

class FlexGrid;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

class frmQuery : public QWidget {
  Q_OBJECT

 public:
  explicit frmQuery(QWidget* parent = nullptr);
  ~frmQuery() override;

  void Form_Load();
  void Form_Activate();
  void Form_Deactivate();
  // The main window's query command on a loaded window: bounds, tables and answer afresh.
  Q_INVOKABLE void RefreshQueryView();

  void btnDisplay_Click();
  void sldPage_Change(int value);
  void UpDownPage_Change(int value);
  void grdData_MouseDown(Qt::MouseButton button);
  void grdPrediction_Click(int row, int col);
  void UpDown1_Change(int value);
  void UpDown2_Change(int value);
  void chkShowLeft_Click();
  void ToggleRowExclusion();
  void SetMainMenusEnabled(bool enabled);
  void ArrangeHorizontally();
  void ArrangeVertically();
  void CheckInputRange(QString& value, int field) { ::CheckInputRange(value, field); }

  bool excludeMode() const { return ExcludeMode; }
  bool pageShown() const { return PageShown; }
  int32_t pageCount() const;
  QueryTables& tables() { return tables_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setPageFields(int32_t page);
  void widenColumns(FlexGrid* grid, int firstCol, int change);
  void setRedrawBoth(bool on);

  QueryTables tables_;
  FlexGrid *grdData, *grdPrediction;
  QLabel *Label1, *Label4, *Label5, *lblAnswer, *lblOf;
  QCheckBox* chkShowLeft;
  QGroupBox *FrameKey, *Frame1, *FramePage;
  QRadioButton *Option1, *Option2;
  QLineEdit *TxtPage, *txtFrom, *txtTo, *txtNoOfPatterns;
  QPushButton* btnDisplay;
  QSlider* sldPage;
  QSpinBox *UpDownPage, *UpDown1, *UpDown2;
  bool ExcludeMode = false;
  bool PageShown = false;
  bool menusDisabled_ = false;
  int32_t firstShown_ = 0, lastShown_ = 0;
};
