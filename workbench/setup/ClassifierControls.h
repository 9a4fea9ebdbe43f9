/*
 * Gathers raw pointers to the workbench window's widgets in one plain struct, so that code can
 * reach a control without searching for it. Every pointer starts null and holds nothing useful
 * until it is assigned to a widget. The struct has no destructor and deletes nothing, so a copy of
 * it merely points at the same widgets. Member names double as object names, which ties this list
 * to code that looks controls up by string, such as the progress callbacks.
 */
#pragma once
// The classifier workbench window's controls, under their design names; each control's object
// name is its member name, an array's as name_index ("optSort_3"). The window holds them
// privately: window-side code that is no member reaches them through controls(window)
// (formRarorOzeControls.h), tests by object name.

class Grid;
// Pointers need only these declarations, so including this header pulls in no widget headers; a
// source file that calls a control's methods must include that control's own header.
class PictureBox;
class RichText;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStatusBar;
class QTabWidget;
class QTextEdit;

struct ClassifierControls {
  QGroupBox* FrameDisable = nullptr;
  QPushButton* cmdGo = nullptr;
  QPushButton* cmdSaveSelections = nullptr;
  QPushButton* cmdLoadSelections = nullptr;
  QPushButton* cmdOK = nullptr;
  QGroupBox* frameProgress = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  // ProgressBuildStep, ProgressRecode and ProgressSvm find this box with findChild, by the string
  // "txtProgress" and the type QLineEdit. If either changes here alone, the lookup returns null
  // and the counter silently stops showing.
  QLineEdit* txtProgress = nullptr;
  QCheckBox* chkMinimumFileNameLength = nullptr;
  QTabWidget* SSTab1 = nullptr;
  QTabWidget* SSTab2 = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  QLabel* panelRam = nullptr;
  QLabel* panelTime = nullptr;
  QLabel* panelStatus = nullptr;
  QLabel* lblRecordsLeftOut = nullptr;  // the loaded records no build uses, and why

  Grid* vaSpreadInclude = nullptr;
  Grid* vaSpreadExcluded = nullptr;
  Grid* vaSpreadCategorical = nullptr;
  Grid* vaSpreadMarkerValues = nullptr;
  QLineEdit* txtDistinctLimit = nullptr;
  QSpinBox* UpDownDistinctLimit = nullptr;
  QPushButton* cmdAdd = nullptr;
  QPushButton* cmdRemove = nullptr;
  QPushButton* cmdSelectNone = nullptr;
  QPushButton* cmdSelectAll = nullptr;
  QPushButton* cmdWiden = nullptr;
  QPushButton* cmdCopyCatDist = nullptr;
  QLabel* lblIncludeCount = nullptr;
  QLabel* lblExcludeCount = nullptr;
  QLabel* lblInputs = nullptr;
  QLabel* lblCategorical = nullptr;
  // The empty braces set every element to null, as for the other arrays here. Indexes start at 0,
  // so the object names run from optSort_0 to optSort_5.
  QRadioButton* optSort[6] = {};
  QRadioButton* optCoding[2] = {};

  QComboBox* cmbAlgorithm = nullptr;
  QPushButton* cmdAbout = nullptr;
  QGroupBox* frameMaxLogisticIterations = nullptr;
  QComboBox* cmbWhichLogisticAlgorithm = nullptr;
  QLabel* lblMaxIterations = nullptr;
  // One cell with three meanings: the iteration limit of the fits, the scorecard's build depth or
  // the tree's smallest node. Code that reads or fills it must know which algorithm is chosen.
  Grid* vaSpreadMaxLogIter = nullptr;
  QLabel* lblNumNeurons = nullptr;
  Grid* vaSpreadNumNeurons = nullptr;
  QLabel* lblVarRemoval = nullptr;
  // Read into RemovalPerPassOption when removal is automatic.
  Grid* vaSpreadVarRemoval = nullptr;
  QCheckBox* chkManualPSpline = nullptr;
  QCheckBox* chkAddAll = nullptr;
  QCheckBox* chkAutoBins = nullptr;
  QCheckBox* chkMinimiseRMS = nullptr;
  QLabel* lblLearningRate = nullptr;
  // Read into LearningRate when a build starts, so typing here during a build does not alter that
  // build.
  QLineEdit* txtLearningRate = nullptr;
  QLabel* lblGiniIncrease = nullptr;
  QLineEdit* txtGiniDecrease = nullptr;
  // Differs from txtGiniDecrease in letter case as well as in the final digit; object names are
  // compared case-sensitively.
  QLineEdit* txtginidecrease1 = nullptr;
  QSpinBox* UpDownGiniDecrease = nullptr;
  QGroupBox* frameTreeSpeed = nullptr;
  QRadioButton* optTreeSpeed[3] = {};
  QCheckBox* chkBuildEnsemble = nullptr;
  QLabel* lblSeperateTab = nullptr;
  QTextEdit* txtModelProgressReport = nullptr;
  QGroupBox* frameRandom = nullptr;
  // Kept as typed in ClassifierState, as text and not as a number, so the text still has to be
  // checked and converted after it is read.
  QLineEdit* txtTestPercent = nullptr;
  QSpinBox* UpDownRandomPercent = nullptr;
  QCheckBox* chkUseSubPopAsTest = nullptr;
  QGroupBox* frameImportance = nullptr;
  QCheckBox* chkCalculateVariableImportance = nullptr;
  QGroupBox* frameSubPop = nullptr;
  QCheckBox* chkUseSubPop = nullptr;
  QGroupBox* frameEnsembleSampVars = nullptr;
  QLineEdit* txtVariablePercent = nullptr;
  QSpinBox* UpDownEnsembleVaruiables = nullptr;
  QGroupBox* frameTrainPartition = nullptr;

  QGroupBox* frameCalibration = nullptr;
  QGroupBox* frameSVM = nullptr;
  QGroupBox* frameNet = nullptr;
  QLabel* lblCalibTarget = nullptr;
  QComboBox* cmbGoodFlag = nullptr;
  QLineEdit* txtKorX = nullptr;
  // The capital T here and in TxtKorZ, unlike txtKorX, is part of the object name, so a lookup for
  // "txtKorY" finds nothing.
  QLineEdit* TxtKorY = nullptr;
  QLineEdit* TxtKorZ = nullptr;
  QLineEdit* txtGoodFraction = nullptr;
  QLineEdit* txtBADFraction = nullptr;
  QRadioButton* optLinearIn[3] = {};
  QRadioButton* optWhichProb[2] = {};  // the scorecard's charted score: 0 "Splined", 1 "Logistic"

  QComboBox* cmbCodeFormat = nullptr;
  QComboBox* cmbTreeCodeFormat = nullptr;
  QTextEdit* txtConversion = nullptr;    // a RichText
  QPushButton* cmdCopyConversion = nullptr;
  QPushButton* cmdSaveConversion = nullptr;
  QTextEdit* txtModel = nullptr;
  QTextEdit* txtReportRTF = nullptr;
  PictureBox* picResults = nullptr;
  QSpinBox* UpDownZoomLeft = nullptr;
  QSpinBox* UpDownZoomRight = nullptr;
  QRadioButton* optProbWOE[3] = {};
  // Looked up by name in ProgressRarorOzeNeuron, which writes here only while AlgorithmCode is 0.
  QLineEdit* txtcNeuron = nullptr;

  // Results pages the layout fits and the shortcuts read.
  Grid* vaSpreadRecodedData = nullptr;
  Grid* vaGridLiftData = nullptr;
  PictureBox* picActPred = nullptr;
  Grid* vaSpreadOddsCount = nullptr;
  Grid* vaSpreadLegendROC = nullptr;
  Grid* vaSpreadImportance = nullptr;
  Grid* vaSpreadGiniHistory = nullptr;
  Grid* vaSpreadIVRanking = nullptr;
  QPushButton* cmdWidenImportance = nullptr;
  QPushButton* cmdSelectTop[2] = {};
  QLineEdit* txtKeep[2] = {};
  QSpinBox* UpDownKeep[2] = {};
  QPushButton* cmdImportanceToInputs[2] = {};
  PictureBox* PicTreeRings = nullptr;
  PictureBox* PicTreeRingsVal = nullptr;
  // The name already contains an underscore, so the index is what follows the last one, as in
  // picTree_NodeStrength_2. UpDown_Tree below has an underscore too but is no array.
  PictureBox* picTree_NodeStrength[3] = {};
  RichText* rtfBoxTreeRules = nullptr;
  RichText* rtbTemp[2] = {};  // hidden scratch boxes carrying coloured text
  QSpinBox* UpDown_Tree = nullptr;  // the lift gauge's position, negated
  QSpinBox* UpDown_TreePruning = nullptr;
  QGroupBox* frameTreeVal = nullptr;
  QRadioButton* optRules[2] = {};
  QLineEdit* txtLiftDisplay = nullptr;
  QLabel* lblGauge = nullptr;
  QPushButton* cmdTreeVars = nullptr;

  // The variable ranker's profile list, chart and report button.
  QComboBox* cmbProbDist = nullptr;
  PictureBox* picProbDist = nullptr;
  QPushButton* cmdIVReport = nullptr;
};
