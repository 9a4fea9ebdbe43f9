#pragma once
// The control panel at the top of the main window: the software choice, the load buttons,
// one button per converter window, the button that starts the workbench, and the labels
// of the loaded model and of the open window.
#include "converter/core/ConverterModel.h"

#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

class frmControl : public QWidget {
  Q_OBJECT

 public:
  explicit frmControl(QWidget* parent = nullptr);

  // Places the panel, fills the software list, chooses the network and loads one.
  void Form_Load();
  void FillCombo();
  void SwitchSoftware(const QString& software);

  QComboBox* cmbWhichSoftware = nullptr;
  QGroupBox* frameKorvalen = nullptr;
  QGroupBox* frameMARS = nullptr;
  QPushButton *cmdLoadKorvalen = nullptr, *cmdQuickPredict = nullptr, *cmdKor2SAS = nullptr,
              *cmdKor2Excel = nullptr, *cmdKor2VB = nullptr, *cmdKor2HTML = nullptr;
  QPushButton *cmdLoadMars = nullptr, *cmdMARS2SPSS = nullptr, *cmdMARS2VB = nullptr, *cmdMARS2XL = nullptr,
              *cmdMARS2SQL = nullptr, *cmdMARS2HTML = nullptr;
  QPushButton* cmdLaunchKorvalen = nullptr;
  QLabel *lblKorarrow = nullptr, *lblMARSarrow = nullptr, *lblFileName = nullptr, *lblWhat = nullptr;

 private:
  void PlacePanel();
  void PlaceFrames();
  void ShowNetworkButtons();
  void ShowMarsButtons();
  void HideModelButtons();
  void OpenCodeWindow();
  void OpenStartWindow();
  void RefreshMarsWindow();
  void openWindow(const QString& what, const QString& form);
  void cmdLoadKorvalen_Click();
  void cmdLoadMars_Click();
  void cmdLaunchKorvalen_Click();

  QString CurrentSoftware;
  bool FillingSoftwareList = false;
  // The model of each software while the other is chosen: a switch and back, or a load of
  // the other kind in between, gives it back whole.
  std::optional<ConverterNetwork> keptNetwork_, keptMars_;
};

// The MARS model loader (true when a model was loaded); until one is installed the MARS
// load button loads nothing. Returns the previous.
using MarsModelLoader = std::function<bool()>;
MarsModelLoader setMarsModelLoader(MarsModelLoader loader);
