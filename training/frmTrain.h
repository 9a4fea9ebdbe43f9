#pragma once
// The training window: Start and Stop with the training loop, the learning-rate, redisplay and
// error-measure controls, the graph-type options with their panels, and the fourteen picture
// boxes the graph code draws on. While loaded it is the installed TrainingUi.
//
// The display options and the network editing are connected by their own files at the end of
// the load (training/frmTrainHooks.h); load hooks added with addLoadHook run after them, in the
// order they were added.
// Every control is a public member below and carries its design name as objectName; members
// of a control array are named "optGraph(4)", "Label1(8)", "btnZoom(1)". Key (legend) frames'
// labels and line samples are reached with findChild by their names.
//
// The procedures other parts of the window define (the display options, the range dialog) are
// named operations: setOperation installs one, runOperation calls it, and a missing one does
// nothing, except "ChkLock_Click", "HideMarkerPanel" and "ShowMarkerPanel", which default to
// the graph mouse handling's own (training/GraphMouse.h). The exclusion lock's state is
// graphMouse().ExclusionDisabled.
#include "training/TrainingUi.h"

#include <QHash>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

class PictureBox;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QTableWidget;

class frmTrain : public QWidget, public TrainingUi {
  Q_OBJECT
 public:
  explicit frmTrain(QWidget* parent = nullptr);
  ~frmTrain() override;

  using Hook = std::function<void(frmTrain&)>;
  static void addLoadHook(Hook hook);
  void setOperation(const QString& name, Hook operation);
  bool hasOperation(const QString& name) const { return operations_.contains(name); }
  // Runs the named operation; false when there is none.
  bool runOperation(const QString& name);

  // An up-down as a pair of arrow buttons: the handler gets the direction of each click and
  // the control's value goes back to 0, so every click is one step.
  static void connectUpDown(QSpinBox* upDown, QObject* context, std::function<void(bool up)> handler);

  // --- Public operations (also reached by name from other windows) ---
  Q_INVOKABLE void startTraining();
  Q_INVOKABLE void btnStop_Click();
  Q_INVOKABLE void stoptraining();
  Q_INVOKABLE void CheckDiffVisible() { runOperation(QStringLiteral("CheckDiffVisible")); }
  Q_INVOKABLE void CheckHistVisible() { runOperation(QStringLiteral("CheckHistVisible")); }
  // Mode 1 restores a fully connected network; other modes keep removed weights removed.
  Q_INVOKABLE void resetWeights(int mode = 0);
  Q_INVOKABLE void WhatDistribution();
  Q_INVOKABLE void optGraph_Click(int index);
  Q_INVOKABLE void SetErrorLabels();
  Q_INVOKABLE void ShowDecileGrid() { runOperation(QStringLiteral("ShowDecileGrid")); }
  Q_INVOKABLE void SetClassifierControls();

  // --- Graph panel ---
  void SelectGraph(int16_t& option);
  void ShowGraphKey(bool show);
  void ResetVariablesList();
  void SetExcelButton(int16_t index);
  void Check1_Click();
  void cmdSingleSeries_Click();

  // --- Handlers of the run's controls ---
  void Option1_Click(int index);
  void lr_UpDown_Change(bool up);
  void lr_UpDown1_Change(bool up);
  void ShowLearningRateInUse();
  void redisplay_UpDown_Change(bool up);
  void TxtReDisplay_Change();
  void btnTrainHalf_Click();

  // --- TrainingUi ---
  void setText(const QString& control, const QString& text) override;
  QString text(const QString& control) const override;
  void setVisible(const QString& control, bool visible) override;
  bool isVisible(const QString& control) const override;
  void setChecked(const QString& control, bool checked) override;
  bool isChecked(const QString& control) const override;
  void setMenuChecked(const QString& item, bool checked) override;
  void setMenuEnabled(const QString& item, bool enabled) override;
  void setToolbarEnabled(const QString& key, bool enabled) override;
  GraphArea* graphArea(const QString& pictureBox) override;
  PictureBox* picture(const QString& name) override;
  QStringList items(const QString& list) const override;
  void setItems(const QString& list, const QStringList& entries) override;
  int listIndex(const QString& list) const override;
  void setListIndex(const QString& list, int index) override;
  void setEnabled(const QString& control, bool enabled) override;
  void setToolTip(const QString& control, const QString& tip) override;
  void setGridCells(const QString& grid, const std::vector<QStringList>& rows) override;
  void setLineColour(const QString& line, long colour) override;
  bool trainingRangeShown() const override;
  void plotGraph() override;
  using QWidget::setVisible;
  using QWidget::isVisible;
  using QWidget::setEnabled;
  using QWidget::setToolTip;

  // --- Window-level state ---
  double LearningRateStep = 0.01;
  long ChosenBackColour = 0, OtherBackColour = 0, ChosenForeColour = 0, OtherForeColour = 0;
  int16_t PreviousErrorOption = 0;
  int16_t PreviousGraphOption = 4;
  // The INPUTS series mode and the DIST choice live in graphOptionFields() (GraphOptions.h).
  int16_t ExcelButtonOption = 4;
  bool SettingErrorOption = false;

  // --- Controls ---
  QPushButton *btnStart, *btnStop, *btnTrainHalf, *btnResetWts, *cmdRestoreWts, *btnAddNonLin, *btnAddLinear,
      *btnRemoveNeuron;
  QCheckBox *Check1, *chkKey;
  QLabel *picPruning, *picExcluding, *Label2;

  QGroupBox* FrameERRORS;
  QLineEdit* txtALR;
  QSpinBox *lr_UpDown, *lr_UpDown1;
  QLabel* Label1[9] = {};  // 0, 1, 2, 4, 5, 6 and 8 exist
  QLabel *lblIter, *lblBestErrorTr, *lblBestErrorTe, *lblThisErrorTr, *lblThisErrorTe, *lblTrainPats, *lblTestPats;
  QLabel* lblRecordsLeftOut = nullptr;  // how many loaded records neither train nor test, and why
  QGroupBox* Frame2;
  QRadioButton* Option1[6];
  QGroupBox* FrameClassBreakdown;
  QCheckBox* chkClassShowTestSetErrors;
  QLabel *Label26, *Label37, *Label39, *Label41, *Label38, *Label40;
  QLabel *lblCorrectClass1, *lblCorrectClass2, *lblCorrectTotal, *lblTotClass1, *lblTotClass2, *lblTotTotal,
      *lblCorrectClass1Percent, *lblCorrectClass2Percent, *lblPerTotal;

  QGroupBox* FrameRDRate;
  QLineEdit* TxtReDisplay;
  QSpinBox* redisplay_UpDown;

  QGroupBox* FrameGraphType;
  QRadioButton* optGraph[14];

  QGroupBox* FrameZOOM;
  QPushButton* btnZoom[5];
  QLineEdit* txtZoom[2];
  QSpinBox *zoomfrom_UpDown, *zoomto_UpDown;
  QLabel* Label4;

  QGroupBox* FrameLOCK;
  QCheckBox *ChkLock, *ChkMarkers;

  QGroupBox* FrameMarkers;
  QLineEdit *TxtINPUT, *txtPatternNo, *TxtTYPE, *Txterror, *Txtpred, *txtACTUAL, *TxtMarkers;
  QLabel *LblINPUT, *LblType, *LblERROR, *LblPRED, *LblACT;

  QGroupBox* frameGraphOptions;
  QCheckBox *ChkDot, *chkLine;
  QRadioButton* optWeights[2];

  QGroupBox* FrameSmooth;
  QSpinBox* runave_UpDown;
  QCheckBox* chkAbsolute;
  QPushButton* btnSMOOTH;
  QLineEdit* txtSmooth;
  QSlider* sldSmooth;
  QLabel* Label29;

  QGroupBox* FrameTime;
  QCheckBox *chkHotSpots, *chkABSTime;
  QPushButton* btnTime;
  QLineEdit* txtTime;
  QSpinBox* ld_UpDown;
  QSlider* sldTime;
  QLabel* Label28;

  QGroupBox* FrameWeightInfo;
  QLineEdit *txtWeightName, *txtWeightVal;

  QGroupBox* FrameXY;
  QComboBox *lstY, *lstX;
  QLabel *Label46, *Label47;

  QGroupBox* frameXY1ColourTrainTest;
  QRadioButton* optColourTrainTest[2];

  QGroupBox* FrameColumns;
  QPushButton *cmdDistAll, *cmdShowDistData, *cmdShrinkDistFrame, *btnDIST;
  QLineEdit *txtDistUserDefinedBinWidth, *txtColumns;
  QComboBox* cmbDistBinRange[2];
  QSpinBox* cols_UpDown;
  QSlider* sldColumns;
  QLabel* Label55[4];

  // Graph areas, in option order: pic1 .. pic8, Pic9, Pic10, Pic11, pic12, pic13, pic14.
  PictureBox *pic1, *pic2, *pic3, *pic4, *pic5, *pic6, *pic7, *pic8, *Pic9, *Pic10, *Pic11, *pic12, *pic13, *pic14;
  PictureBox* graphPictures[14];

  QLabel* lblLastImprovement;  // on pic8
  // On Pic9.
  QLineEdit* TxtSelectedInputCount;
  QPushButton* cmdSingleSeries;
  QComboBox* lstWhichVariable;
  QLabel* Label3[9] = {};  // 6 on pic6, 7 on pic7, 8 on Pic9
  // On Pic10.
  QCheckBox* chkIncludeOmittedPatterns;
  QLineEdit *txtBin, *txtYposofmouse, *txtXPosOfMouse;
  QComboBox* lstWhatDistribution;
  QGroupBox* frameALLorClass;
  QLineEdit* txtSplineSignificance;
  QSpinBox* updownSplineSignificance;
  QCheckBox *chkHistHist, *chkHistRatio, *chkHistDifferential, *chkHistogram;
  QRadioButton* optALLorClass[3];
  // On pic14.
  QLineEdit* txtGiniTrain;
  QComboBox* cmbLiftZoom;
  QGroupBox* Frame1;
  QRadioButton* optClassChartType[4];
  QCheckBox* chkWhichGridLines[2];
  QGroupBox* frameLiftData;
  QTableWidget *MSFlexGridLiftDataTrain, *MSFlexGridLiftDataTest;
  QPushButton* cmdCopyToClipboard;
  QGroupBox* Frame3;
  QRadioButton* OptTrainOrTest[2];

  // Key frames.
  QGroupBox *FrameKeyLearning, *FrameKeyAct, *FrameKeyActClass, *FrameKeyXY, *FrameKeyXY1, *FrameKeyCL1,
      *FrameKeyHotSpots, *FrameKeyWts;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  // The controls, one group each, in the order they are made (which is their tab order).
  void buildControls();
  int buildRunButtons();
  void buildGraphTypeFrames(int top);
  void buildGraphPictures();
  void buildSeriesControls();
  void buildDistControls();
  void buildLiftControls();
  void buildGraphOptionFrames();
  void buildSingleKindFrames();
  void buildBinsFrame();
  void buildErrorsPanel();
  void buildErrorMeasures(QHBoxLayout* errorsRow);
  void buildClassBreakdown(QHBoxLayout* errorsRow);
  void buildMarkersPanel();
  void buildKeyFrames();
  void connectHandlers();
  void SetUpTrainingWindow();
  void Form_Activate();
  void CloseTrainingWindow(bool yield);
  void HideTrainingControls();
  void MakeSeriesColours();
  void FillXYLists();
  void FillLiftZoomList();
  void endAfterFailedPass();
  void showTrainingError(const char* procedure, const std::exception& error);
  QWidget* control(const QString& name) const;
  QGroupBox* keyFrame(int which) const;

  QHash<QString, Hook> operations_;
  QHash<QString, std::shared_ptr<GraphArea>> areas_;
  bool closed_ = false;
  bool setUp_ = false;
  bool replotQueued_ = false;
};
