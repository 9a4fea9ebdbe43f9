#pragma once
// The options dialog: nine pages of options, each control storing its setting in the
// settings store the moment it changes; "OK" only closes the window.
#include "core/ChartColours.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedLayout;
class QTabWidget;

class frmSettings : public QDialog, public ChartSwatches {
  Q_OBJECT

 public:
  explicit frmSettings(QWidget* parent = nullptr);
  ~frmSettings() override;

  // Which swatch "Set as Colour" takes: 1 selected, 2 last, 3 default.
  int16_t ColourSource = 0;

  // ChartSwatches, while the dialog is open.
  QColor existingColour() const override { return existing_; }
  void setExistingColour(const QColor& colour) override;
  void setLastColour(const QColor& colour) override;
  void setDefaultColour(const QColor& colour) override;
  QColor sourceColour() const override;

  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void build();
  void load();  // each opening: every control shows the value held now
  void connectHandlers();
  void checkWholeNumberBox(QLineEdit* box);
  void checkImportanceLoops();
  void setSwatch(QLabel* swatch, QColor* held, const QColor& colour);

  QTabWidget* TabStrip = nullptr;
  QCheckBox* chkBatchFinishedMessage = nullptr;
  QCheckBox* chkBeep = nullptr;
  QCheckBox* chkDisableAutoSaveReminder = nullptr;
  QCheckBox* chkActiveKorTips = nullptr;
  QLineEdit* txtScanRows = nullptr;
  QLabel* lblScanRowsDescription = nullptr;
  QStackedLayout* colourFrames = nullptr;
  QFrame* frameDISALLOW = nullptr;
  QFrame* frameALLOW = nullptr;
  QLabel* lblColoursDisabled = nullptr;
  QLabel* lblExistingColour = nullptr;
  QLabel* lblSelectedColour = nullptr;
  QLabel* lblLastColour = nullptr;
  QLabel* lblDefaultColour = nullptr;
  QRadioButton* optUseLastDirectory = nullptr;
  QRadioButton* optUseTypeDirectory = nullptr;
  QLabel* lblDirectoryText = nullptr;
  QLineEdit* txtCat = nullptr;
  QLabel* lblCatDescription = nullptr;
  QLineEdit* txtMaxBins = nullptr;
  QLabel* lblMaxBinsDescription = nullptr;
  QLineEdit* txtVarImportanceLoops = nullptr;
  QLabel* lblImportance = nullptr;
  QRadioButton* optDirection[2] = {nullptr, nullptr};
  QLabel* lblPlotDirection = nullptr;
  QCheckBox* chkDontExclude = nullptr;
  QLabel* lblDontExclude = nullptr;
  QLineEdit* txtDatabaseListSize = nullptr;
  QLabel* lblDataBaseListSize = nullptr;
  QLineEdit* txtLeftBracket = nullptr;
  QLineEdit* txtRightBracket = nullptr;
  QCheckBox* chkOverwriteBrackets = nullptr;

  QColor existing_, selected_, last_, default_;
  bool loading_ = false;
};
