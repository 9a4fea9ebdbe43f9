#pragma once
// The classifier workbench window: one class, two instances ("ClassifierForm" for the
// Classifiers menu, "RecodingForm" for data recoding). The caller sets Algorithm and shows
// the window; its load sets the pages and options up for that algorithm.
#include "platform/Progress.h"
#include "platform/VbArray.h"
#include "workbench/scorecard/BinningWindow.h"
#include "workbench/setup/ClassifierControls.h"
#include "workbench/setup/ClassifierState.h"

#include <QAction>
#include <QColor>
#include <QDateTime>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QList>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class Grid;
class SubPopFilterForm;
class SubPopFilterHost;
class Messages;
class WindowProgress;

// The window is its own state record for now, so the members keep their paths; a function
// that touches only state takes the ClassifierState. Its controls are its own: other code on
// the window side reaches them through controls(window) (formRarorOzeControls.h).
class formRarorOze : public QWidget,
                     public BinningWindow,
                     public ClassifierState,
                     private ClassifierControls {
  Q_OBJECT
  Q_PROPERTY(int Algorithm READ algorithm WRITE setAlgorithm)

 public:
  explicit formRarorOze(const QString& instanceName, QWidget* parent = nullptr);
  ~formRarorOze() override;

  int algorithm() const { return Algorithm; }
  void setAlgorithm(int code) { Algorithm = code; }
  QString instanceName() const { return instanceName_; }

  // Lifecycle.
  void Form_Load();
  void Form_QueryUnload(bool& cancel);
  void Form_Unload();
  bool isOpen() const { return open_; }
  // Go's bracket around a build: a close asked for meanwhile waits for the build's end, and
  // results then on screen count as not saved until code, model text or report is taken out.
  void BuildStarted();
  void BuildEnded();
  bool ResultsUnsaved = false;
  // The build's progress, its one stop flag (Stop and closing cancel it), and the questions
  // a build asks on the way.
  Progress& buildProgress();
  Messages& buildMessages();
  ClassifierState& state() { return *this; }
  const ClassifierState& state() const { return *this; }
  // Set while the main window unloads all its windows (New, program end): it has asked its
  // own questions, so a workbench then closes without asking its own.
  static void setUnloadingWithMainWindow(bool on);

  // Algorithm set-up.
  void SetUpAlgorithm(int16_t page);
  void cmbAlgorithm_Click();
  void cmdAbout_Click();
  void optCoding_Click();

  // Option panels.
  void SetAlgorithmOptions();
  void SetIterationLimits();
  void SetRemovalCell();
  void setMaxNeurons();
  int32_t getLogisticAlgorithm() const;
  void SetAlgorithmTexts();
  void ApplyAutoBuild();
  void ApplyAutoBinner();
  void ApplyAutoRemoval();
  void ApplyInteractiveBuilder();
  void ApplyEnsembleOption();
  // The build's progress report under the Options frame, whatever that frame's height.
  void PlaceProgressReport();
  void ShowImportanceFrame();
  void ScaleGiniThreshold();
  void chkManualPSpline_Click();
  void txtTestPercent_Change();
  void UpDownZoomLeft_Change();
  void UpDownZoomRight_Change();
  void txtcNeuron_Change();

  // Run status.
  void SetStatusReady();
  void ShowMemoryStatus(bool skipElapsed);
  void ShowElapsedTime();
  void StepProgressBar();
  void SetControlsEnabled(bool enable);
  void HideResultsTab();
  void ShowResultsTab();
  void cmdOK_Click();
  void txtProgress_Change();
  QString statusPanelText(const QString& key) const;

  // Input lists and categorical grids. Rows are variables by their position in VarNames
  // (column 2 of every grid); a variable is an input while its vaSpreadInclude row shows.
  void FillInputLists();
  void BuildVariableList();
  void SetInputLabels();
  void FillInputGrids();
  bool FillVariableGrid(Grid* grid, const QString& heading, bool hidden, int columns, int alignment);
  bool FillCategoricalColumns();
  void StoreTextDistinctValues();
  void StoreNumericDistinctValues();
  void UpdateCategoricalCandidates();
  void ResetHiddenCategoricalTicks();
  void ClearCategoricalTicks();
  void TickAllCategorical();
  void MoveSelectedRows(Grid* source, Grid* destination);
  int32_t CountVisibleRows(const Grid* grid) const;
  void ShowInputCounts();
  void UpdateManualChoiceOption();
  void HideMarkerValues();
  void UpdateInputDependentControls();
  void SortGrid(int column, Grid* grid, bool ascending);
  void SortInputGrids(int option, bool redraw);
  void DisplayMarkerValues(const QString& name, int32_t count);
  void RemoveInputByName(const QString& name);
  void FitCategoricalPanel();
  void vaSpreadCategorical_ButtonClicked(int col, int row);
  bool isAnyMarkerCategorical() const;
  bool isMarkerCategorical(const QString& name) const;
  bool isInputIncluded(const QString& name) const;
  QString getMarkerCategoryText(int category, const QString& markerName) const;
  // The distinct limit typed in txtDistinctLimit; DistinctLimit when it is no whole number.
  int32_t typedDistinctLimit() const;
  // The row's Categorical cell must stay ticked: a text marker, or already forced (navy).
  int forcedCategoricalValue(int row) const;
  QString variableKind(const Grid* grid, int row) const;

  // Variable selections file.
  void cmdSaveSelections_Click();
  void cmdLoadSelections_Click();
  bool SaveOrLoadSelections(bool save, const QString& path);
  QString ChooseSelectionsFile(bool save);
  QString BuildSelectionsText() const;
  QString CategoricalFlagText(const QString& name) const;
  void ParseSelectionsText();
  void ApplySelections(const QList<std::pair<QString, QString>>& pairs);

  // Recode table: the model variables of the next build, from the grids.
  int32_t BuildRecodeTable(bool dropLastCategory);
  void ComputeDistinctSummary();
  void SetDefaultGridOrder();
  void ReadFlagCoding();
  // The recoded matrix of the builders over the records of sub-population column c.
  void RecodeForBuild(int32_t subPopColumn, bool addConstantColumn, double falseTarget, double trueTarget,
                      double flagFalse, double flagTrue);
  // The inputs and a column of category numbers per text field, for the binning learners.
  bool RecodeTextFields();
  // Drops a random share (0..1) of the recoded variables before an ensemble member trains.
  bool RemoveRandomVariables(double share);

  // Sub-population filter (the shared filter form on frameSubPop) and the validation split.
  void FillSubPopFieldLists();
  // interactive: the Count button's count. False: before a build; the build goes on only on True.
  bool countSubPop(bool interactive);
  void chkUseSubPopAsTest_Click();
  SubPopFilterForm& subPopFilter() const { return *subPopForm_; }
  // The validation share typed in txtTestPercent, 0..1 (0 when it is no number).
  double typedValidationShare() const;

  // Window layout.
  void LayoutControls();
  // Places the scorecard's charted-score line under the Gini page's buttons, the chart below it.
  void placeChartedScoreCaption(int pageWidth);
  void FitImportanceGrid();

  // Input selection shortcuts.
  void cmdSelectTop_Click(int index);
  void cmdImportanceToInputs_Click(int index);
  void SetInputsFromList(const QStringList& keep);
  void ListTreeVars(bool filter);

  int SortOption = 2;
  bool LayoutGuard = false;
  // The code page's list is being filled: its change handler waits.
  bool FillingCodeFormats = false;
  // While set, txtProgress holds a percentage of the whole job and the bar shows the same
  // value, instead of stepping once per change.
  bool ProgressShowsPercent = false;
  int iconIndex() const { return iconIndex_; }
  QString algorithmName() const { return AlgorithmName; }


  // What the binning engine reads and writes of this window (formRarorOzeBinning.cpp).
  int gridRowCount(BinGrid grid) override;
  void setGridRow(BinGrid grid, int row) override;
  bool isGridRowHidden(BinGrid grid) override;
  QString gridText(BinGrid grid, int col, int row) override;
  void showBinsPerVariable(int32_t bins) override;
  bool isAutoBinsTicked() override;
  Progress& progress() override;
  // The frame kept and given back around the window's own ranking.
  ProgressPanelState progressPanel();
  void restoreProgressPanel(const ProgressPanelState& state);
  int32_t classLimit() override { return DistinctLimit; }
  int32_t maxBins() override { return BinLimit; }
  Array2<int32_t>& subPopFlags() override { return SubPopTrainFlags; }
  int32_t subPopColumns() override { return SubPopColumnCount; }
  IVBinTables& ivBinTables() override { return IVTable; }
  BinProfile& binProfile() override { return Profile; }
  int32_t& zoomLeftCount() override { return ZoomLeftSteps; }
  int32_t& zoomRightCount() override { return ZoomRightSteps; }

  // The variable ranker and its results: the bin report and ranking grids, the profile
  // list and chart, the report button (formRarorOzeRanker.cpp).
  void buildRankerControls();
  void fillIVSpread(const Array3<double>& binTable, const Array1<QString>& names);
  void fillIVRankSpread(const Array1<QString>& names);
  void cmdIVReport_Click();
  void cmbProbDist_Click();
  void plotIVGraph(int16_t kind);
  void RunVariableRanker();
  bool ComboFilling = false;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildTopStrip();
  void buildInputsPage(QWidget* page);
  void buildCategoricalPage(QWidget* page);
  void buildOptionsPage(QWidget* page);
  void buildCalibrationPage(QWidget* page);
  void buildResultsPage(QWidget* page);
  void buildResultGrids();
  void buildTreeRingsPage();
  void buildStatusBar();
  void connectHandlers();

  void LoadWorkbenchSettings();
  void FillAlgorithmLists();
  void HideAllTabs();
  void ShowCodeFormatList();
  void SetUpCalibrationPage();
  void ClearReportText();
  void SetIterationCell(Grid* cell, int step, int maximum, int value, int minimum);
  void setIcon(int index);
  void failLoad(const QString& description);
  bool AskAbandonBuild();
  void setManualPSpline(bool ticked);
  std::unique_ptr<SubPopFilterHost> makeSubPopHost();

  int Algorithm = 0;
  QString AlgorithmName;
  int SavedMainWindowState = 0;
  QString instanceName_;
  bool loadStarted_ = false;
  bool open_ = false;
  bool loadFailed_ = false;
  bool buildActive_ = false;
  bool closePending_ = false;
  QList<QPointer<QAction>> lockedMenus_;  // the main window's menus a build locked, given back after it
  bool frontWhenBlocked_ = false;
  int iconIndex_ = 0;
  int binningGridRow_[3] = {1, 1, 1};
  std::unique_ptr<SubPopFilterHost> subPopHost_;
  std::unique_ptr<WindowProgress> progress_;
  std::unique_ptr<Messages> messages_;
  SubPopFilterForm* subPopForm_ = nullptr;  // owned by frameSubPop

  // Gives controls(window) its view of the window's own controls.
  friend struct ClassifierWindowAccess;
};
