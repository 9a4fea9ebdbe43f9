/*
 * Runs the life of a workbench window: it loads on first show, arranges its pages for the chosen
 * algorithm, reports status during a build, and unloads on close. SetUpAlgorithm is the centre of
 * the page handling, called once by the load and again whenever another algorithm is picked.
 * BuildStarted and BuildEnded bracket a build; a close requested between them becomes a
 * cancellation and is carried out by BuildEnded. The algorithm code, caption and open flag live in
 * the shared Workbench record, so a second instance of the window sees them too.
 */
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/formRarorOzeInternal.h"
#include "workbench/setup/formRarorOzeProgress.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/Grid.h"
#include "platform/Messages.h"
#include "platform/MsgBox.h"
#include "platform/PictureBox.h"
#include "platform/RichText.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "core/WindowRegistry.h"
#include "core/MainWindowPort.h"
#include "platform/modLocale.h"
#include "platform/modMemory.h"
#include "workbench/results/RunReports.h"
#include "workbench/setup/AlgorithmSetup.h"
#include "workbench/setup/NumericText.h"
#include "workbench/setup/SubPopFilterForm.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/WindowLayout.h"
#include "workbench/setup/WorkbenchParts.h"
#include "workbench/svmtree/SvmTreeOptions.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <exception>

using namespace workbench_window;

formRarorOze::formRarorOze(const QString& instanceName, QWidget* parent)
    : QWidget(parent),
      instanceName_(instanceName),
      progress_(std::make_unique<WindowProgress>(*this)),
      messages_(std::make_unique<MsgBoxMessages>()) {
  setObjectName(QStringLiteral("formRarorOze"));
  // The layout is in twips for the design's small font.
  QFont small = font();
  small.setPointSizeF(8);
  setFont(small);
  // The controls have to exist before their signals can be connected.
  buildControls();
  connectHandlers();
  resize(twipsToPixelsX(10980), twipsToPixelsY(7470));
}

formRarorOze::~formRarorOze() {
  // A window destroyed without its unload (program end) must not leave itself open.
  if (open_) Form_Unload();
}

Progress& formRarorOze::buildProgress() { return *progress_; }
Messages& formRarorOze::buildMessages() { return *messages_; }

// ---- lifecycle --------------------------------------------------------------------

void formRarorOze::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Show events also arrive on later shows, and Form_Load itself calls setVisible. Setting the
  // flag before the call keeps the load from running twice or from within itself.
  if (loadStarted_) return;
  loadStarted_ = true;
  Form_Load();
}

void formRarorOze::Form_Load() {
  Workbench& bench = workbench();
  if (bench.WorkbenchOpen)
    MsgBox(QStringLiteral("Please close down form ") + bench.WorkbenchCaption + QStringLiteral(" in order to continue."),
           vbOKOnly);
  MainWindowPort* main = mainWindowPort();
  try {
    // The window stays disabled until the load is done, because the processEvents calls below
    // would otherwise let the user click into half-filled controls.
    setEnabled(false);
    QCoreApplication::processEvents();
    if (auto* defaultSort = findChild<QRadioButton*>(QStringLiteral("optSort_2"))) defaultSort->setChecked(true);
    BuildStartTime = QDateTime::currentDateTime();
    BuildEndTime = BuildStartTime;
    // This writes the algorithm code into the shared record, which FillAlgorithmLists reads, so it
    // must come first.
    LoadWorkbenchSettings();
    Prefixes = SetOutputPrefixes(chkMinimumFileNameLength->isChecked());
    FillAlgorithmLists();
    fillComboCodeFormat(*cmbCodeFormat);
    fillComboTreeCodeFormat(*cmbTreeCodeFormat);
    HideAllTabs();
    setCursor(Qt::WaitCursor);
    if (main) main->setBusyCursor(true);
    LayoutGuard = true;
    setVisible(true);
    workbenchParts().LayoutControls(*this);
    LayoutGuard = false;
    QCoreApplication::processEvents();
    workbenchParts().FillWindowLists(*this);
    SetUpAlgorithm(kInputsPage);
    workbenchParts().SetChartPalette(*this);
    LoadCalibrationSettings(txtKorX, TxtKorY, TxtKorZ);
    frameProgress->hide();
    unsetCursor();
    if (main) main->setBusyCursor(false);
    RecodeStale = true;
    // Set only after the pages are filled: a load that throws earlier leaves open_ false, and
    // Form_Unload then has nothing to undo.
    open_ = true;
    bench.WorkbenchOpen = true;
    QCoreApplication::processEvents();
    // The workbench lives inside the main window, so minimising that would hide it too:
    // its state is kept for the unload's check and otherwise left alone.
    if (main) SavedMainWindowState = static_cast<int>(main->widget()->windowState());
    ShowMemoryStatus(true);
    SetStatusReady();
    lblRecordsLeftOut->setText(workbenchRecordsText());
    setEnabled(true);
  } catch (const std::exception& e) {
    failLoad(QString::fromUtf8(e.what()));
  } catch (...) {
    failLoad(QString());
  }
}

void formRarorOze::failLoad(const QString& description) {
  MsgBox(description.isEmpty() ? QStringLiteral("Critical error") : description, vbCritical);
  unsetCursor();
  if (MainWindowPort* main = mainWindowPort()) main->setBusyCursor(false);
  // Form_QueryUnload refuses to close a window that is not open unless this flag is set, so
  // without it a failed window would stay on screen.
  loadFailed_ = true;
  // Unloaded once the current event is done: the load may run inside the window's showing.
  const QString name = instanceName_;
  // The lambda holds a copy of the name and not a pointer to the window, so it stays valid if the
  // window is destroyed before the timer fires.
  QTimer::singleShot(0, qApp, [name] { unloadForm(name); });
}

void formRarorOze::LoadWorkbenchSettings() {
  Workbench& bench = workbench();
  bench.AlgorithmCode = Algorithm;
  const QString settings = QStringLiteral("Settings");
  DistinctLimit = distinctLimitFromSetting(GetSetting(settings, QStringLiteral("ClassLimit"), QStringLiteral("30")));
  txtDistinctLimit->setText(QString::number(DistinctLimit));
  {
    // Keeps the spin box's handlers from running while the limit is being loaded.
    const QSignalBlocker quiet(UpDownDistinctLimit);
    // The maximum goes first because a spin box clamps its value: with an old maximum of 20,
    // setting 30 first would leave 20. The loaded limit is also the ceiling, so the spin box can
    // only lower it.
    UpDownDistinctLimit->setMaximum(DistinctLimit);
    UpDownDistinctLimit->setValue(DistinctLimit);
  }
  // The bin limit also depends on the number of records, so it reflects the data present when the
  // window loads.
  BinLimit = binLimitFromSetting(GetSetting(settings, QStringLiteral("MaxBins"), QStringLiteral("40")),
                                 patternSet().PatternCount);
}

void formRarorOze::FillAlgorithmLists() {
  // Data recoding offers no choice of algorithm, so both lists are left as they are.
  if (workbench().AlgorithmCode == kDataRecoding) return;
  {
    const QSignalBlocker quiet(cmbAlgorithm);
    cmbAlgorithm->clear();
    // The row number doubles as the algorithm code, here and in cmbAlgorithm_Click, so the codes
    // must start at 0 and run without gaps in this order.
    for (int32_t code = kLogisticRegression; code <= kDecisionTree; ++code) cmbAlgorithm->addItem(GetAlgorithmName(code));
    const int32_t code = workbench().AlgorithmCode;
    // A code outside the listed range selects no row, and AlgorithmName then becomes empty.
    cmbAlgorithm->setCurrentIndex(code >= kLogisticRegression && code <= kDecisionTree ? code : -1);
    AlgorithmName = cmbAlgorithm->currentIndex() >= 0 ? cmbAlgorithm->currentText() : QString();
  }
  const QSignalBlocker quiet(cmbWhichLogisticAlgorithm);
  cmbWhichLogisticAlgorithm->clear();
  for (int32_t code = kBfgs; code <= kIterativeLeastSquares; ++code)
    cmbWhichLogisticAlgorithm->addItem(GetLogisticAlgorithmName(code));
  cmbWhichLogisticAlgorithm->setCurrentIndex(0);
}

// Hides every page of both tab widgets so that the load starts from nothing; SetUpAlgorithm then
// shows the pages of SSTab1 that the algorithm needs.
void formRarorOze::HideAllTabs() {
  SSTab1->hide();
  for (QTabWidget* tabs : {SSTab1, SSTab2})
    for (int i = 0; i < tabs->count(); ++i) tabs->setTabVisible(i, false);
}

void formRarorOze::setManualPSpline(bool ticked) {
  // A change of the tick arranges the panel at once, as a click would.
  if (chkManualPSpline->isChecked() == ticked) return;
  // setChecked does not emit clicked, so the click handler is called by hand.
  chkManualPSpline->setChecked(ticked);
  chkManualPSpline_Click();
}

// Brings the window to a common starting state first and then lets the algorithm's case show or
// hide what differs. A switch from one algorithm to another therefore does not depend on what the
// previous one left visible. A new frame or page that only some algorithms use has to be hidden in
// the common part as well.
void formRarorOze::SetUpAlgorithm(int16_t page) {
  SSTab1->show();
  SSTab1->setTabVisible(kCategoricalPage, true);
  SSTab1->setTabVisible(kInputsPage, true);
  for (int hidden : {kCalibrationPage, kOptionsPage, kResultsPage}) SSTab1->setTabVisible(hidden, false);

  chkMinimumFileNameLength->show();
  for (QWidget* w : {static_cast<QWidget*>(frameTrainPartition), static_cast<QWidget*>(frameMaxLogisticIterations),
                     static_cast<QWidget*>(frameSubPop), static_cast<QWidget*>(frameEnsembleSampVars)})
    w->hide();
  frameRandom->show();
  frameImportance->show();
  // Unticked before it is hidden, so a choice made for a scorecard or a tree is not carried into
  // an algorithm that does not offer it.
  chkUseSubPopAsTest->setChecked(false);
  chkUseSubPopAsTest->hide();
  txtModelProgressReport->clear();

  SetAlgorithmTexts();

  switch (Algorithm) {
    case kDataRecoding:
      break;
    case kLogisticRegression:
      SSTab1->setTabVisible(kOptionsPage, true);
      frameSubPop->show();
      SetAlgorithmOptions();
      // The logistic and neural cases turn this tick on, the scorecard and tree cases turn it off.
      // The validation caption after the switch reads it, which is why the caption is set last.
      setManualPSpline(true);
      ShowImportanceFrame();
      break;
    case kNeuralNetwork:
      SSTab1->setTabVisible(kOptionsPage, true);
      frameSubPop->show();
      setMaxNeurons();
      SetAlgorithmOptions();
      setManualPSpline(true);
      ShowImportanceFrame();
      break;
    case kSupportVectorMachine:
      SSTab1->setTabVisible(kOptionsPage, true);
      frameSubPop->show();
      SetAlgorithmOptions();
      ShowSVMOptions(*this);
      break;
    case kScorecardBuilder:
      SSTab1->setTabVisible(kOptionsPage, true);
      frameSubPop->show();
      chkUseSubPopAsTest->show();
      frameImportance->hide();
      SetUpCalibrationPage();
      setMaxNeurons();
      SetAlgorithmOptions();
      ApplyInteractiveBuilder();
      setManualPSpline(false);
      break;
    case kVariableRanker:
      SSTab1->setTabVisible(kOptionsPage, true);
      frameSubPop->show();
      frameRandom->hide();
      frameImportance->hide();
      setMaxNeurons();
      SetAlgorithmOptions();
      break;
    case kDecisionTree:
      SSTab1->setTabVisible(kOptionsPage, true);
      frameSubPop->show();
      chkUseSubPopAsTest->show();
      frameImportance->hide();
      setMaxNeurons();
      SetAlgorithmOptions();
      setManualPSpline(false);
      break;
    case kBoostingNeural:
      SSTab1->setTabVisible(kOptionsPage, true);
      // Its calibration page alone: the SVM and network frames share that page.
      SetUpCalibrationPage();
      frameTrainPartition->show();
      break;
    default:
      SSTab1->setTabVisible(kOptionsPage, true);
      break;
  }
  // The validation share's caption follows the algorithm now shown, not the one before.
  if (auto* share = frameRandom->findChild<QLabel*>(QStringLiteral("lblRand_1")))
    share->setText(validationShareCaption(chkBuildEnsemble->isChecked(), chkManualPSpline->isChecked(), Algorithm));
  ShowCodeFormatList();
  workbenchParts().SyncOptionsWithInputs(*this);
  // The page is selected after its visibility has been settled above.
  SSTab1->setCurrentIndex(page);
  // Form_Load quotes this caption when it finds a workbench already open.
  workbench().WorkbenchCaption = windowTitle();
}

// Relies on the order of the algorithm codes: the list shows for those from kDataRecoding up to
// kVariableRanker and is hidden for the rest.
void formRarorOze::ShowCodeFormatList() { cmbCodeFormat->setVisible(Algorithm >= kDataRecoding && Algorithm <= kVariableRanker); }

void formRarorOze::SetUpCalibrationPage() {
  lblCalibTarget->setText(dataSelection().OutputName + QStringLiteral(" = "));
  cmbGoodFlag->clear();
  const PatternSet& p = patternSet();
  const int64_t output = p.BiasIndex;
  // The field ranges may not cover the output column, in which case the list stays empty. Only
  // FieldMin is checked, so FieldMax must have the same bounds.
  if (output >= p.FieldMin.lbound() && output <= p.FieldMin.ubound()) {
    cmbGoodFlag->addItem(QString::number(p.FieldMin(output)));
    cmbGoodFlag->addItem(QString::number(p.FieldMax(output)));
  }
  // Selects the larger value: for an output from 0 to 1 the list holds "0" and "1", and "1" is
  // preselected. With an empty list the index is -1, which means no selection.
  cmbGoodFlag->setCurrentIndex(cmbGoodFlag->count() - 1);
  frameSVM->hide();
  frameNet->hide();
  frameCalibration->show();
  SSTab1->setTabText(kCalibrationPage, QStringLiteral("Calibration"));
  SSTab1->setTabVisible(kCalibrationPage, true);
}

void formRarorOze::cmbAlgorithm_Click() {
  // Changes of the list before the workbench is open come from filling it and must not rebuild the
  // pages.
  if (!workbench().WorkbenchOpen) return;
  // Picking the algorithm already shown would otherwise reset its pages and throw the user back to
  // the options page.
  if (cmbAlgorithm->currentText() == AlgorithmName) return;
  try {
    Algorithm = cmbAlgorithm->currentIndex();
    workbench().AlgorithmCode = Algorithm;
    SetUpAlgorithm(kOptionsPage);
    AlgorithmName = cmbAlgorithm->currentText();
  } catch (const std::exception& e) {
    MsgBox(QString::fromUtf8(e.what()), vbCritical);
  }
}

void formRarorOze::cmdAbout_Click() { ShowClassifierAbout(this, workbench().AlgorithmAboutText); }

void formRarorOze::optCoding_Click() { RecodeStale = true; }

namespace {
// One flag for all instances, set while the whole program closes: a running build is then
// cancelled without a question, and unsaved results are not asked about.
bool unloadingWithMainWindow = false;
}  // namespace

void formRarorOze::setUnloadingWithMainWindow(bool on) { unloadingWithMainWindow = on; }

// Decides whether the window may close. It only ever sets cancel to true, so the caller must pass
// it in as false.
void formRarorOze::Form_QueryUnload(bool& cancel) {
  if (!open_) {
    // A close during the load is refused, while one after a failed load goes through.
    if (!loadFailed_) cancel = true;
    return;
  }
  // The build must return before the window may go: a close during it is a Stop, and the
  // window closes once the build has ended.
  if (buildActive_) {
    // The close is refused in every branch here, even when the user agrees to abandon the build.
    // closePending_ remembers the agreement, and BuildEnded closes the window later. If the user
    // declines, neither the build nor the window is affected.
    cancel = true;
    if (buildProgress().isCancelled()) {
      closePending_ = true;  // already stopped, the builder is on its way out
    } else if (unloadingWithMainWindow) {
      buildProgress().cancel();
      closePending_ = true;
    } else if (AskAbandonBuild()) {
      closePending_ = true;
    }
    return;
  }
  // Any answer other than Yes keeps the window open.
  if (ResultsUnsaved && !unloadingWithMainWindow &&
      MsgBox(QStringLiteral("The model has not been saved or copied.\r\nDo you really want to close '") + windowTitle() +
                 QStringLiteral("'?"),
             vbYesNo | vbQuestion, QStringLiteral("Exit")) != vbYes)
    cancel = true;
}

void formRarorOze::BuildStarted() {
  buildActive_ = true;
  closePending_ = false;
}

void formRarorOze::BuildEnded() {
  // Cleared before the close below, which leads back to Form_QueryUnload and would be refused
  // while a build still counted as active.
  buildActive_ = false;
  // A visible results page is taken as the sign that the build produced a model. Data recoding
  // makes none, so it never leaves anything unsaved.
  ResultsUnsaved = Algorithm != kDataRecoding && SSTab1->isTabVisible(kResultsPage);
  if (!closePending_) return;
  closePending_ = false;
  // The close abandoned this build: there is nothing more to ask.
  ResultsUnsaved = false;
  // The window is unloaded by name only if that name still refers to this very window; otherwise
  // it closes itself directly.
  if (loadedForm(instanceName_) == this) unloadForm(instanceName_);
  else close();
}

void formRarorOze::closeEvent(QCloseEvent* event) {
  bool cancel = false;
  Form_QueryUnload(cancel);
  if (cancel) {
    event->ignore();
    return;
  }
  // The unload runs while the controls still exist, since it reads the calibration fields.
  if (open_) Form_Unload();
  event->accept();
}

void formRarorOze::Form_Unload() {
  // Both closeEvent and the destructor can get here, and the flag makes the second call do
  // nothing.
  if (!open_) return;
  ClearReportText();
  // Stores the three fields that Form_Load fills again the next time.
  SaveCalibrationSettings(txtKorX, TxtKorY, TxtKorZ);
  EraseWorkbenchTables();
  open_ = false;
  // Open while either instance is: closing one leaves the other's guard in place.
  Workbench& bench = workbench();
  bool otherOpen = false;
  for (QObject* other : {bench.ClassifierForm.data(), bench.RecodingForm.data()}) {
    // An instance that does not exist gives a null pointer here and is skipped, as is this window
    // itself.
    auto* form = qobject_cast<formRarorOze*>(other);
    if (form && form != this && form->isOpen()) otherOpen = true;
  }
  bench.WorkbenchOpen = otherOpen;
  // A main window that is minimised by now gets back the state it had when this window loaded.
  if (QWidget* main = mainWindow(); main && main->isMinimized())
    main->setWindowState(static_cast<Qt::WindowStates>(SavedMainWindowState));
}

void formRarorOze::ClearReportText() { txtReportRTF->clear(); }

// Works in two halves: the blocked event notes whether this window was the current child, and the
// unblocked event brings it forward only in that case. Outside an MDI area there is no frame, so
// nothing is noted. Each event still goes on to QWidget.
bool formRarorOze::event(QEvent* event) {
  // A modal step started here (a report's dialogs, a message) can leave another child of the
  // main window in front once it ends: the window that was in front comes back.
  auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
  QMdiArea* area = frame ? frame->mdiArea() : nullptr;
  if (event->type() == QEvent::WindowBlocked) {
    frontWhenBlocked_ = open_ && area && area->currentSubWindow() == frame;
  } else if (event->type() == QEvent::WindowUnblocked && frontWhenBlocked_) {
    frontWhenBlocked_ = false;
    if (MainWindowPort* main = mainWindowPort(); main && isVisible()) main->showChildForm(this);
  }
  return QWidget::event(event);
}

bool formRarorOze::eventFilter(QObject* watched, QEvent* event) {
  // "q" on the tree-variable button filters the inputs at once.
  if (watched == cmdTreeVars && event->type() == QEvent::KeyPress) {
    const QString typed = static_cast<QKeyEvent*>(event)->text();
    // The key is not consumed: the base filter lets it through, so the button still receives it.
    if (typed == QLatin1String("q") || typed == QLatin1String("Q")) ListTreeVars(true);
  }
  return QWidget::eventFilter(watched, event);
}

void formRarorOze::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The status bar is not in a layout, so it is pinned to the bottom edge by hand. A resize can
  // arrive before the controls are built, hence the check.
  if (StatusBar1) StatusBar1->setGeometry(0, height() - twipsToPixelsY(375), width(), twipsToPixelsY(375));
  // Before the first show the controls are not laid out; Form_Load does that itself.
  if (loadStarted_) workbenchParts().LayoutControls(*this);
}

// ---- run status -------------------------------------------------------------------

void formRarorOze::SetStatusReady() { panelStatus->setText(QStringLiteral("Ready ")); }

// The key is the object name of a label in the status bar; an unknown key gives an empty text.
QString formRarorOze::statusPanelText(const QString& key) const {
  const QLabel* panel = StatusBar1->findChild<QLabel*>(key);
  return panel ? panel->text() : QString();
}

// The load passes true because no build has run yet, so there is no time to show. A failed memory
// reading also leaves the elapsed time as it was.
void formRarorOze::ShowMemoryStatus(bool skipElapsed) {
  try {
    const MemoryStatus status = readMemoryStatus();
    const double physical = MemoryPercentAvailable(1, status);
    const double page = MemoryPercentAvailable(2, status);
    const double virtualShare = MemoryPercentAvailable(3, status);
    QFont font = StatusBar1->font();
    font.setBold(memoryStatusBold(physical, page, virtualShare));
    StatusBar1->setFont(font);
    panelRam->setText(memoryStatusText(physical, page, virtualShare));
  } catch (const std::exception& e) {
    MsgBox(QString::fromUtf8(e.what()), vbOKOnly);
    return;
  }
  if (!skipElapsed) ShowElapsedTime();
}

void formRarorOze::ShowElapsedTime() {
  try {
    panelTime->setText(
        elapsedTimeText(elapsedBuildSeconds(BuildStartTime, BuildEndTime, QDateTime::currentDateTime())));
  } catch (const std::exception& e) {
    MsgBox(QString::fromUtf8(e.what()), vbOKOnly);
  }
}

void formRarorOze::StepProgressBar() {
  ProgressBar1->setValue(static_cast<int>(
      nextProgressValue(ProgressBar1->minimum(), ProgressBar1->maximum(), ProgressBar1->value())));
  // Draws the bar at once instead of waiting for the event loop, which a running build holds up.
  ProgressBar1->repaint();
  ShowMemoryStatus(false);
  // Lets waiting clicks through, so a Stop or a close can be handled inside this call. Callers
  // must expect the build to be cancelled when it returns.
  QCoreApplication::processEvents();
}

void formRarorOze::txtProgress_Change() {
  bool whole = false;
  const int percent = txtProgress->text().toInt(&whole);
  // With percentages on, "42" sets the bar to 42, and "130" stops at 100 on a bar that runs from 0
  // to 100. Text that is not a whole number moves the bar on by one step instead.
  if (ProgressShowsPercent && whole)
    ProgressBar1->setValue(std::clamp(percent, ProgressBar1->minimum(), ProgressBar1->maximum()));
  else
    ProgressBar1->setValue(static_cast<int>(
        nextProgressValue(ProgressBar1->minimum(), ProgressBar1->maximum(), ProgressBar1->value())));
  ShowMemoryStatus(false);
}

void formRarorOze::SetControlsEnabled(bool enable) {
  // This window lives inside the main window, so disabling that whole would lock Stop too:
  // its menus, toolbars and other child windows are locked instead.
  if (auto* main = qobject_cast<QMainWindow*>(mainWindow())) {
    // Its menus, not the bar: a maximised child's close, restore and minimise buttons and
    // its system menu (Ctrl+F4) stand in the bar, and they must still close the build.
    if (QMenuBar* menus = main->menuBar()) {
      if (!enable) {
        for (QAction* menu : menus->actions())
          if (menu->isEnabled()) {
            menu->setEnabled(false);
            lockedMenus_.append(menu);
          }
      } else {
        // The pointers turn null if a menu is deleted during the build, and those entries are
        // skipped.
        for (const QPointer<QAction>& menu : std::as_const(lockedMenus_))
          if (menu) menu->setEnabled(true);
        lockedMenus_.clear();
      }
    }
    for (QToolBar* bar : main->findChildren<QToolBar*>()) bar->setEnabled(enable);
    for (QMdiSubWindow* child : main->findChildren<QMdiSubWindow*>())
      if (child->widget() != this) child->setEnabled(enable);
  }
  SSTab1->setEnabled(enable);
  FrameDisable->setVisible(enable);
}

void formRarorOze::HideResultsTab() {
  chkMinimumFileNameLength->hide();
  // BuildEnded reads this page's visibility to decide whether there are unsaved results, so a
  // build that shows no results must leave it hidden.
  SSTab1->setTabVisible(kResultsPage, false);
}

void formRarorOze::ShowResultsTab() {
  chkMinimumFileNameLength->hide();
  // These labels are looked up by name and may not exist, so each is checked first.
  if (auto* charted = findChild<QLabel*>(QStringLiteral("lblChartedScore"))) charted->hide();
  if (auto* history = findChild<QLabel*>(QStringLiteral("lblGiniHistoryScore"))) history->hide();
  SSTab1->setTabVisible(kResultsPage, true);
  SSTab1->setTabEnabled(kResultsPage, true);
  // The page has to be visible and enabled before it is selected, and the layout that follows
  // works on the page now in front.
  SSTab1->setCurrentIndex(kResultsPage);
  workbenchParts().LayoutControls(*this);
}

void formRarorOze::cmdOK_Click() {
  // The button has two stages: the first press asks whether to abandon the build, and a press
  // after the cancellation closes the window. If the build is still winding down, Form_QueryUnload
  // postpones that close.
  if (buildProgress().isCancelled()) {
    if (loadedForm(instanceName_) == this) unloadForm(instanceName_);
    else close();
    return;
  }
  // The answer is ignored because the window stays open either way; only a close request goes on
  // to use it.
  AskAbandonBuild();
}

bool formRarorOze::AskAbandonBuild() {
  if (buildMessages().ask(QStringLiteral("Abandon this model?"), vbYesNo | vbQuestion) != vbYes) return false;
  // This only requests the stop. The builder returns in its own time, and the window must stay
  // alive until BuildEnded.
  buildProgress().cancel();
  chkMinimumFileNameLength->show();
  unsetCursor();
  return true;
}
