/*
 * Runs the training of the network and shows its progress in graphs, labels and menus.
 * Construction builds and connects the controls, registers the window as the training display and
 * chart surface, and then fills it from the program-wide graph, classifier, network and training
 * records. Start enters a loop that handles window events between passes, so a stop or a close
 * arrives as a nested call and reaches the loop through the shared TrainingStopped flag. Handlers
 * kept elsewhere are attached through load hooks and named operations. Closing does its work once,
 * whether it comes from the close event or from the destructor.
 */
#include "training/frmTrain.h"

#include "platform/ScrollingWindow.h"
#include "training/GraphOptions.h"
#include "training/NetworkEditing.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "training/GraphState.h"
#include "training/graphs/PlotGraph.h"
#include "core/BatchRun.h"
#include "platform/MsgBox.h"
#include "platform/PictureBox.h"
#include "platform/Twips.h"
#include "core/AppState.h"
#include "core/ChartColours.h"
#include "core/WindowRegistry.h"
#include "core/ProgramRandom.h"
#include "core/ShellServices.h"
#include "core/MainWindowPort.h"
#include "core/MenuItems.h"
#include "platform/modLocale.h"
#include "training/ClassifierControls.h"
#include "training/EndOfEpoch.h"
#include "training/GraphMouse.h"
#include "training/ErrorLabels.h"
#include "training/Evaluation.h"
#include "training/HiddenNeurons.h"
#include "training/Network.h"
#include "training/TrainingPass.h"
#include "training/TrainingRanges.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/frmTrainHooks.h"
#include "training/frmTrainInternal.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <vector>

using train_window::paintOption;
using train_window::px;
using train_window::py;

namespace {

// A static inside a function is created on first use, so hooks can be added from the start-up code
// of other files whatever the order in which those files are initialised.
std::vector<frmTrain::Hook>& loadHooks() {
  static std::vector<frmTrain::Hook> hooks;
  return hooks;
}

// The position is the index of the matching Option1 button. Set-up searches the table by name and
// Option1_Click reads it by index, so table and buttons must keep the same order.
constexpr const char* kErrorMeasures[6] = {"RMS", "MA", "SMR", "MAPE", "MAX", "NONE"};

// The graph areas as the chart-colour code sees them: slot n is the n-th picture box.
class TrainingChartSurface : public ChartSurface {
 public:
  explicit TrainingChartSurface(frmTrain* window) : window_(window) {}
  // isHidden tells whether the picture itself was hidden. isVisible would also be false for every
  // picture while the whole window is not yet on screen. Slots count from 1 and the array from 0.
  bool chartAreaVisible(int slot) const override { return !window_->graphPictures[slot - 1]->isHidden(); }
  QColor chartAreaColour(int slot) const override {
    return colourFromPacked(window_->graphPictures[slot - 1]->BackColor());
  }
  void setChartAreaColour(int slot, const QColor& colour) override {
    // A new background clears the picture; the same one keeps what is drawn.
    PictureBox* pic = window_->graphPictures[slot - 1];
    if (pic->BackColor() != packedFromColour(colour)) pic->setBackColor(packedFromColour(colour));
    // The last-improvement label lies outside the picture, so it has to be given the colour of
    // slot 8 separately.
    if (slot == 8) WidgetChartSurface::setBackColour(window_->lblLastImprovement, colour);
  }
  void redrawChart() override { PlotGraph(); }

 private:
  frmTrain* window_;
};

// Owns the surface for as long as the chart code holds its plain pointer.
std::unique_ptr<TrainingChartSurface>& chartSurfaceHolder() {
  static std::unique_ptr<TrainingChartSurface> holder;
  return holder;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Construction

frmTrain::frmTrain(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmTrain"));
  setWindowTitle(QStringLiteral("Train"));
  ChosenBackColour = QBColor(15);
  OtherBackColour = 0xC0C0C0;
  ChosenForeColour = QBColor(0);
  OtherForeColour = QBColor(0);
  buildControls();
  // The order from here on matters. The handlers are connected after the controls are built, so
  // building does not set them off, and before set-up, which relies on Option1_Click to paint the
  // chosen button. The display is registered before set-up calculates errors and draws the first
  // graph. The load hooks come late, so they find a window that is already filled.
  buildKeyFrames();
  // Wide enough to show the errors panel whole from the first opening.
  resize(std::max(px(17000), FrameERRORS->geometry().right() + 8), py(11500));
  connectHandlers();
  setTrainingUi(this);
  chartSurfaceHolder() = std::make_unique<TrainingChartSurface>(this);
  setChartSurface(chartSurfaceHolder().get());
  SetUpTrainingWindow();
  connectTrainMouse(*this);
  connectTrainOptions(*this);
  connectTrainEditing(*this);
  for (const Hook& hook : loadHooks()) hook(*this);
  // Its design is larger than a 1024 x 768 screen: a smaller frame scrolls its controls.
  scrollWhenSmall(this);
}

frmTrain::~frmTrain() {
  // A window destroyed without a close event still has to mark training as stopped; false keeps it
  // from handling events or touching the main window's menus during destruction.
  if (!closed_) CloseTrainingWindow(false);
  // Checked first, so that a display registered by someone else since then is left in place.
  if (&trainingUi() == static_cast<TrainingUi*>(this)) setTrainingUi(nullptr);
  if (chartSurface() == chartSurfaceHolder().get()) {
    // The chart code must let go of the pointer before the surface behind it is deleted.
    setChartSurface(nullptr);
    chartSurfaceHolder().reset();
  }
}

// Hooks run at the end of construction, so one added later affects the next window and not one
// already open.
void frmTrain::addLoadHook(Hook hook) { loadHooks().push_back(std::move(hook)); }

void frmTrain::setOperation(const QString& name, Hook operation) { operations_[name] = std::move(operation); }

bool frmTrain::runOperation(const QString& name) {
  // A registered operation takes precedence over the three built-in ones below. The return value
  // tells whether anything ran, and btnTrainHalf_Click uses it to fall back to its own window.
  const auto it = operations_.constFind(name);
  if (it != operations_.constEnd() && *it) {
    const Hook op = *it;  // the operation may replace itself
    op(*this);
    return true;
  }
  // The lock and the pick panels are the graph mouse handling's own.
  if (name == QLatin1String("ChkLock_Click")) {
    ::ChkLock_Click();
    return true;
  }
  if (name == QLatin1String("HideMarkerPanel")) {
    ::HideMarkerPanel();
    return true;
  }
  if (name == QLatin1String("ShowMarkerPanel")) {
    ::ShowMarkerPanel();
    return true;
  }
  return false;
}

void frmTrain::connectUpDown(QSpinBox* box, QObject* context, std::function<void(bool up)> handler) {
  // The spin box serves as a pair of arrows: it rests at 0, and a step away from 0 gives the
  // direction.
  QObject::connect(box, &QSpinBox::valueChanged, context, [box, handler](int value) {
    if (value == 0) return;
    {
      // Without the blocker, going back to 0 would send a second change signal. The reset comes
      // before the handler, so the box is ready for the next step even if the handler shows a
      // message.
      const QSignalBlocker quiet(box);
      box->setValue(0);
    }
    handler(value > 0);
  });
}


void frmTrain::connectHandlers() {
  connect(btnStart, &QPushButton::clicked, this, [this] { startTraining(); });
  connect(btnStop, &QPushButton::clicked, this, [this] { btnStop_Click(); });
  connect(btnTrainHalf, &QPushButton::clicked, this, [this] { btnTrainHalf_Click(); });
  for (int i = 0; i < 6; ++i)
    connect(Option1[i], &QRadioButton::toggled, this, [this, i](bool on) {
      // Choosing one radio button also sends a signal from the button that goes off, and without
      // this test both would run the handler.
      if (on) Option1_Click(i);
    });
  for (int i = 0; i < 14; ++i)
    connect(optGraph[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) optGraph_Click(static_cast<int16_t>(i));
    });
  // This signal is also sent when the program sets the text, so a rate written by the arrow
  // handlers takes the same path as a typed one. The readability check waits until editing is
  // finished, since a half-typed number is often unreadable.
  connect(txtALR, &QLineEdit::textChanged, this, [](const QString& text) { learningRateTextChanged(text); });
  connect(txtALR, &QLineEdit::editingFinished, this, [this] { ShowLearningRateInUse(); });
  connect(TxtReDisplay, &QLineEdit::textChanged, this, [this] { TxtReDisplay_Change(); });
  connectUpDown(lr_UpDown, this, [this](bool up) { lr_UpDown_Change(up); });
  connectUpDown(lr_UpDown1, this, [this](bool up) { lr_UpDown1_Change(up); });
  connectUpDown(redisplay_UpDown, this, [this](bool up) { redisplay_UpDown_Change(up); });
  connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });
  connect(chkKey, &QCheckBox::toggled, this, [this](bool on) { ShowGraphKey(on); });
  connect(cmdSingleSeries, &QPushButton::clicked, this, [this] { cmdSingleSeries_Click(); });
  connect(ChkLock, &QCheckBox::toggled, this, [this] { runOperation(QStringLiteral("ChkLock_Click")); });
  connect(ChkMarkers, &QCheckBox::toggled, this, [this] { runOperation(QStringLiteral("ShowMarkerPanel")); });
}

// ---------------------------------------------------------------------------------------
// Load, activation, layout, unload

void frmTrain::SetUpTrainingWindow() {
  GraphState& g = graphState();
  ClassifierSettings& c = classifierSettings();
  TrainingState& t = trainingState();
  AppState& app = appState();
  const PatternSet& p = patternSet();
  MainWindowPort* main = mainWindowPort();
  const auto menu = [main](const char* name) -> QAction* {
    // Without a main window every lookup gives null and the menu steps are skipped, so the window
    // can also be opened by itself.
    return main ? main->menuItem(QLatin1String(name)) : nullptr;
  };
  const auto enableMenu = [&](const char* name, bool on) {
    if (QAction* item = menu(name)) item->setEnabled(on);
  };

  openForms().TrainOpen = true;
  g.ALLorClass = 1;
  PreviousErrorOption = 0;

  if (c.ErrorBeingMininised.isEmpty()) {
    c.ErrorBeingMininised = QStringLiteral("RMS");
  } else if (c.ErrorBeingMininised != QLatin1String("RMS")) {
    // RMS is index 0 and needs no tick here, so the search begins at 1.
    for (int i = 1; i < 6; ++i) {
      if (c.ErrorBeingMininised == QLatin1String(kErrorMeasures[i])) {
        // Ticking the button runs Option1_Click. The flag limits that to the painting, because the
        // errors are not to be recalculated until the rest of set-up is done.
        SettingErrorOption = true;
        Option1[i]->setChecked(true);
        SettingErrorOption = false;
      }
    }
  }

  g.GraphType = QStringLiteral("CONNECTIONS");
  g.GraphOption = 4;
  PreviousGraphOption = 4;
  g.ClassChartType = 0;
  {
    // With its signal blocked the button does not start a redraw before the errors exist, so the
    // painting its handler would do is done by hand afterwards.
    const QSignalBlocker quiet(optGraph[4]);
    optGraph[4]->setChecked(true);
  }
  paintOption(optGraph[4], ChosenBackColour, ChosenForeColour);

  SetErrorLabels();
  QCoreApplication::processEvents();
  setCursor(Qt::WaitCursor);
  QCoreApplication::processEvents();

  MakeSeriesColours();
  FillXYLists();

  if (main) {
    if (QAction* train = main->toolbarButton(QStringLiteral("train"))) train->setChecked(true);
    if (QAction* excel = main->toolbarButton(QStringLiteral("excel"))) excel->setEnabled(false);
    main->toolbar()->update();
  }
  app.CurrentView = QStringLiteral("Train");
  get_maxmin_train();
  app.TrainShown = true;

  const bool predict = app.PredictMode;
  if (predict) HideTrainingControls();
  else btnStart->show();
  if (main)
    if (QAction* save = main->toolbarButton(QStringLiteral("save"))) save->setEnabled(!predict);
  for (const char* name : {MenuItem::FileSave, MenuItem::FileSaveAs, MenuItem::AutoExclude, MenuItem::AutoPrune})
    enableMenu(name, !predict);
  if (QAction* fast = menu(MenuItem::DllsOff); fast && fast->isVisible()) fast->setEnabled(!predict);

  LearningRateStep = 0.01;
  txtALR->setText(labelNumber(network().LearningRateWIH, 6));
  txtZoom[0]->setText(QString::number(g.ZoomFrom));
  txtZoom[1]->setText(QString::number(g.ZoomTo));

  // The interval is held between 1 and 32767, the largest 16-bit value: 0.4 becomes 1 and 40000
  // becomes 32767.
  g.RedisplayInterval = static_cast<int16_t>(std::clamp(std::nearbyint(LocaleVal(TxtReDisplay->text())), 1.0, 32767.0));

  t.TrainingStopped = true;
  SetClassifierControls();
  if (!c.PotentialClassifier) optGraph[13]->hide();
  UpdateNeuronButtons();

  g.WhichVariable = 0;
  chkHotSpots->setChecked(false);
  g.HotSpots = false;

  if (!predict) {
    for (const char* name : {MenuItem::AutoExclude, MenuItem::AutoPrune}) {
      enableMenu(name, true);
      if (QAction* item = menu(name)) item->setChecked(false);
    }
    optGraph[7]->show();
  } else {
    optGraph[7]->hide();
  }

  // The sliders reach up to half the patterns: 40 patterns give a maximum of 20 and a tick every
  // 2. With 3 patterns or fewer the maximum is 2.
  const int sliderMax = p.PatternCount > 3 ? p.PatternCount / 2 : 2;
  for (QSlider* s : {sldSmooth, sldTime}) {
    s->setMaximum(sliderMax);
    s->setTickInterval(static_cast<int>(std::nearbyint(sliderMax / 10.0)));
  }

  picExcluding->hide();
  t.AutoExclude = false;
  picPruning->hide();
  t.AutoPrune = false;
  t.Epoch = 0;
  // A reopened model shows the iterations it was saved after; a new run counts from 0.
  lblIter->setText(t.IterationShown.isEmpty() ? QStringLiteral("0") : t.IterationShown);
  // While this is set, startTraining leaves the lock as it is and does not call ChkLock_Click.
  graphMouse().ExclusionDisabled = true;

  // A scale the data cannot give (a single pattern) leaves that picture in pixels.
  const auto scale = [](PictureBox* pic, double x1, double y1, double x2, double y2) {
    try {
      pic->Scale(x1, y1, x2, y2);
    } catch (const PictureBoxError&) {
    }
  };
  for (PictureBox* pic : {pic1, pic4, pic5}) scale(pic, 0, 100, 100, 0);
  scale(pic2, 1, 10, p.PatternCount, 0);

  try {
    CalculateNetworkErrors();
    Evaluation& e = evaluation();
    // The starting error is the best so far, so later passes are measured against the network as
    // it was opened.
    e.BestErrorTr = e.ErrorTr;
    e.BestErrorTe = e.ErrorTe;
    PlotGraph();
    display_errors();
  } catch (const std::exception& error) {
    // A failure is reported and set-up carries on, so the window still opens with its lists and
    // menus filled.
    showTrainingError("SetUpTrainingWindow", error);
  }
  ResetVariablesList();

  cmdSingleSeries->setText(QStringLiteral("Multi"));
  graphOptionFields().SingleSeries = false;
  enableMenu(MenuItem::Copy, true);

  FillLiftZoomList();
  runOperation(QStringLiteral("FillDistBinRanges"));
  SetChartBackgroundColours(true, false, false);
  SetTestSetErrorsOption();
  // From here on a resize may redraw the graph; before this point there is nothing complete to
  // draw.
  setUp_ = true;

  update();
  unsetCursor();
  if (main) main->setBusyCursor(false);
}

void frmTrain::Form_Activate() {
  if (MainWindowPort* main = mainWindowPort()) {
    for (const char* name : {MenuItem::Neur, MenuItem::Data, MenuItem::Classifiers, MenuItem::Copy})
      if (QAction* item = main->menuItem(QLatin1String(name))) item->setEnabled(true);
  }
  // Applied again on every activation with the last index asked for, since the button belongs to
  // the main window and may have been changed while another window was in front.
  SetExcelButton(ExcelButtonOption);
  txtALR->setText(labelNumber(network().LearningRateWIH, 6));
}

bool frmTrain::event(QEvent* e) {
  // Qt sends this event each time the window becomes the active one, not just at the first
  // showing.
  if (e->type() == QEvent::WindowActivate) Form_Activate();
  return QWidget::event(e);
}

void frmTrain::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  int W = pixelsToTwipsX(width()) - pixelsToTwipsX(pic1->x()) - 500;
  // The key frames sit below the picture, so their height is taken off before the picture gets the
  // rest.
  int H = pixelsToTwipsY(height()) - pixelsToTwipsY(pic1->y()) - 500 - pixelsToTwipsY(FrameKeyLearning->height());
  // If either side is too small, both go to the minimum: a space of 15000 by 5000 twips gives a
  // picture of 10935 by 5415.
  if (W < 10935 || H < 5415) {
    W = 10935;
    H = 5415;
  }
  const QSize before = pic1->size();
  for (PictureBox* pic : graphPictures) pic->resize(px(W), py(H));
  // The bottom edge of the pictures, from which the key frames, the marker panel and the errors
  // panel all take their position.
  const int below = py(H) + pic1->y();
  for (int i = 0; i < 8; ++i) keyFrame(i)->setGeometry(keyFrame(i)->x(), below, px(W), keyFrame(i)->height());
  for (QWidget* w : {static_cast<QWidget*>(FrameMarkers), static_cast<QWidget*>(FrameERRORS)}) w->move(w->x(), below);
  // The graph was drawn for the old size: drawn again once the resize is done, so it fills
  // the new area (a running training redraws it at its next epoch anyway).
  if (setUp_ && pic1->size() != before && !replotQueued_) {
    replotQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          // Cleared first, so a resize that comes during the drawing can queue another one. With
          // the window as context of the call, Qt drops the redraw if the window is destroyed
          // before it runs.
          replotQueued_ = false;
          if (closed_ || !trainingState().TrainingStopped) return;
          try {
            PlotGraph();
          } catch (const std::exception& error) {
            showTrainingError("Form_Resize", error);
          }
        },
        Qt::QueuedConnection);
  }
}

void frmTrain::closeEvent(QCloseEvent* e) {
  CloseTrainingWindow(true);
  QWidget::closeEvent(e);
}

void frmTrain::CloseTrainingWindow(bool yield) {
  if (closed_) return;
  // Set before events are handled, so a second close that arrives meanwhile returns at once.
  closed_ = true;
  if (yield) QCoreApplication::processEvents();
  openForms().TrainOpen = false;
  // A training loop that is still on the call stack sees this at its next pass and returns.
  trainingState().TrainingStopped = true;
  // Destroyed with the main window (no close first): its menus are already going.
  if (MainWindowPort* main = yield ? mainWindowPort() : nullptr) {
    for (const char* name : {MenuItem::AutoExclude, MenuItem::AutoPrune}) {
      if (QAction* item = main->menuItem(QLatin1String(name))) {
        item->setEnabled(false);
        item->setChecked(false);
      }
    }
    if (QAction* copy = main->menuItem(MenuItem::Copy)) copy->setEnabled(false);
  }
  appState().TrainShown = false;
  if (&trainingUi() == static_cast<TrainingUi*>(this)) setTrainingUi(nullptr);
}

// Used in predict mode, where the weights are applied but not changed, so everything that trains
// or edits the network is taken away.
void frmTrain::HideTrainingControls() {
  for (QWidget* w : std::initializer_list<QWidget*>{btnResetWts, cmdRestoreWts, btnAddLinear, btnAddNonLin,
                                                    btnRemoveNeuron, btnTrainHalf, btnStop, btnStart, lr_UpDown1,
                                                    txtALR, lr_UpDown, lblIter, Label1[0], Label1[8], ChkLock})
    w->hide();
}

void frmTrain::MakeSeriesColours() {
  const int16_t bias = network().BiasIndex;
  Array1<long>& colours = graphState().SeriesColours;
  colours.redim(1, bias);
  const long fixed[15] = {RGB(255, 0, 0),   RGB(0, 0, 255),   RGB(0, 128, 0),   RGB(255, 255, 0), RGB(0, 0, 0),
                          RGB(0, 255, 255), RGB(0, 0, 128),   RGB(0, 255, 0),   RGB(128, 0, 0),   RGB(128, 128, 0),
                          RGB(0, 128, 128), RGB(255, 0, 255), RGB(128, 128, 128), RGB(192, 192, 192), RGB(128, 0, 128)};
  // Both limits are needed: with a bias index of 4 the array ends at 4, although the table holds
  // 15 colours.
  for (int i = 1; i <= 15 && i <= bias; ++i) colours(i) = fixed[i - 1];
  if (bias >= 16) {
    for (int i = 15; i <= bias; ++i) {
      // Three separate statements fix the order of the draws. As arguments of one call they could
      // be evaluated in any order, and the same random sequence could give other colours.
      const double r1 = Rnd(), r2 = Rnd(), r3 = Rnd();
      colours(i) = RGB(static_cast<int>(std::nearbyint(r1 * 255)), static_cast<int>(std::nearbyint(r2 * 255)),
                       static_cast<int>(std::nearbyint(r3 * 255)));
    }
  }
}

void frmTrain::FillXYLists() {
  const DataSelection& sel = dataSelection();
  for (QComboBox* list : {lstX, lstY}) {
    list->clear();
    // The loop is limited by both the last index and the length of the name list, so an index that
    // runs ahead of the names does no harm. An index of -1 means no inputs and leaves just the
    // output.
    for (int i = 0; i <= sel.LastInputIndex && i < sel.InputNames.size(); ++i) list->addItem(sel.InputNames[i]);
    list->addItem(sel.OutputName);
  }
  lstX->setCurrentIndex(0);
  // Y starts on the second entry so that the first graph plots two different variables; with the
  // output alone in the list, both axes use it.
  lstY->setCurrentIndex(lstY->count() > 1 ? 1 : 0);
  // What the lists' choice handler would take from them (the redraw follows at set-up's
  // end): without it the xy1 graph has no variables and draws no points.
  graphState().XY1VarX = static_cast<int16_t>(lstX->currentIndex() + 1);
  graphState().XY1VarY = static_cast<int16_t>(lstY->currentIndex() + 1);
}

void frmTrain::FillLiftZoomList() {
  cmbLiftZoom->clear();
  for (int i = 0; i <= 10; ++i) cmbLiftZoom->addItem(QStringLiteral("x ") + QString::number(PowerOfTwo(i)));
  cmbLiftZoom->setCurrentIndex(0);
  // The position in the list is what goes to PowerOfTwo, so the entries have to stay in this order
  // without gaps.
  graphState().LiftZoom = PowerOfTwo(cmbLiftZoom->currentIndex());
}

void frmTrain::btnTrainHalf_Click() {
  if (!runOperation(QStringLiteral("btnTrainHalf_Click"))) showWorkbenchWindowModal(QStringLiteral("FrmTrRange"));
}

void frmTrain::SetExcelButton(int16_t index) {
  MainWindowPort* main = mainWindowPort();
  QAction* excel = main ? main->toolbarButton(QStringLiteral("excel")) : nullptr;
  if (excel) {
    bool enabled = true;
    // Graphs 3, 4 and 7 switch the button off. Graphs 5 and 6 need at least one hidden neuron
    // marked for plotting, and the remaining ones leave it on.
    if (index == 7 || index == 4 || index == 3) {
      enabled = false;
    } else if (index == 6 || index == 5) {
      const Network& n = network();
      enabled = CountTrueFlags(n.FirstHidden, n.LastHidden, n.PlotNeuron) != 0;
    }
    excel->setEnabled(enabled);
    main->toolbar()->update();
  }
  // Remembered even when there is no button to set, so that Form_Activate can apply it later.
  ExcelButtonOption = index;
}

void frmTrain::showTrainingError(const char* procedure, const std::exception& error) {
  MsgBox(QStringLiteral("Error in sub %1 - please report\r\n").arg(QLatin1String(procedure)) + QString::fromUtf8(error.what()),
         vbCritical | vbOKOnly);
}

// ---------------------------------------------------------------------------------------
// The training run

void frmTrain::startTraining() {
  // Handling events inside the loop can destroy the window while this method is still running; the
  // guarded pointer then turns null and shows that members may no longer be touched.
  QPointer<frmTrain> self(this);
  TrainingState& t = trainingState();
  // Comes before anything else, so an unreadable rate is reported and the box shows the real one
  // before the first pass.
  ShowLearningRateInUse();
  appState().ModelChanged = true;
  t.TrainingStopped = false;

  btnStart->hide();
  btnStop->show();
  Check1->show();
  if (Check1->isChecked()) FrameRDRate->show();
  if (!graphMouse().ExclusionDisabled) runOperation(QStringLiteral("ChkLock_Click"));
  FrameSmooth->hide();
  FrameTime->hide();
  runOperation(QStringLiteral("HideMarkerPanel"));

  t.Epoch = 0;
  // From now on the iterations saved with a reopened model no longer apply, because this run
  // counts its own from 0.
  t.IterationShown.clear();
  t.LastTrainImprovementEpoch = 0;
  t.LastTestImprovementEpoch = 0;

  // The passes' copy of the patterns is as big as the inputs: kept for the run only.
  struct ReleaseRowsAtEnd {
    ~ReleaseRowsAtEnd() { ReleaseTrainingRows(); }
  } releaseRows;
  try {
    for (;;) {
      for (int pass = 0; pass < 10; ++pass) {
        // This is where Stop clicks and close requests get in. The check must follow directly,
        // since the call may have stopped the run or destroyed the window.
        QCoreApplication::processEvents();
        // Stop, stoptraining or the window going away: a block cut short still ends.
        if (!self || t.TrainingStopped) {
          // A stop after 3 of the 10 passes still gets its end-of-epoch work. A stop before the
          // first pass has nothing to finish.
          if (pass > 0) EndOfEpoch();
          return;
        }
        TrainingPass();
        // Epoch and pass together: 3.7 is pass 7 of epoch 3, both counted from 0.
        lblIter->setText(QString::number(t.Epoch) + QLatin1Char('.') + QString::number(pass));
        if (t.TrainingAborted) {
          endAfterFailedPass();
          return;
        }
      }
      EndOfEpoch();
      ++t.Epoch;
      // A batch run ends through the same method as the Stop button, so it too finishes with the
      // best weights restored and the graph redrawn.
      if (batchRun().BatchRunning && t.Epoch > batchRun().BatchEpochs) stoptraining();
    }
  } catch (const std::exception& error) {
    // An evaluation that fails ends the run instead of leaving it half stopped.
    t.TrainingStopped = true;
    if (self) {
      btnStart->setVisible(!appState().PredictMode);
      btnStop->hide();
      Check1->hide();
      FrameGraphType->show();
      FrameRDRate->hide();
      showTrainingError("startTraining", error);
    }
  }
}

// Brings the buttons and panels back from their training state. It does not restore the best
// weights or do the end-of-epoch work, unlike an ordinary stop.
void frmTrain::endAfterFailedPass() {
  trainingState().TrainingStopped = true;
  btnStart->show();
  btnStop->hide();
  Check1->hide();
  FrameGraphType->show();
  FrameRDRate->hide();
  if (!graphMouse().ExclusionDisabled) runOperation(QStringLiteral("ChkLock_Click"));
  FrameLOCK->show();
}

void frmTrain::btnStop_Click() { stoptraining(); }

void frmTrain::stoptraining() {
  try {
    // The weights in use at the moment of stopping may be worse than earlier ones, so the best are
    // put back before the graph is drawn from them.
    RestoreBestTrainWeights();
  } catch (const std::exception& error) {
    // If the restore fails, the run must still end, so the flag is set here.
    trainingState().TrainingStopped = true;
    showTrainingError("stoptraining", error);
  }
  runOperation(QStringLiteral("ChkLock_Click"));
  // Chooses the current graph again, so its controls return to their stopped state before the
  // drawing.
  SelectGraph(graphState().GraphOption);
  PlotGraph();
}

void frmTrain::SetErrorLabels() {
  struct Captions {
    const char* measure;
    const char* best;
    const char* current;
  };
  static const Captions table[] = {{"RMS", "RMSE best", "RMSE"}, {"MA", "MAE best", "MAE"},
                                   {"SMR", "SMRE best", "SMRE"}, {"MAPE", "MAPE best", "MAPE"},
                                   {"MAX", "MAX best", "MAX"},   {"NONE", "N/A", "N/A"}};
  QString best, current;
  // A classifier is judged by cost, so its captions replace those of the measure whatever is
  // chosen. A measure that is not in the table leaves both labels empty.
  if (classifierSettings().Classifier) {
    best = QStringLiteral("Best");
    current = QStringLiteral("Cost");
  } else {
    for (const Captions& row : table) {
      if (classifierSettings().ErrorBeingMininised == QLatin1String(row.measure)) {
        best = QLatin1String(row.best);
        current = QLatin1String(row.current);
      }
    }
  }
  Label1[1]->setText(best);
  Label1[2]->setText(current);
}

void frmTrain::SetClassifierControls() { ::SetClassifierControls(); }

void frmTrain::Option1_Click(int index) {
  paintOption(Option1[index], ChosenBackColour, ChosenForeColour);
  // Skipped when the same button is chosen again, or the highlight just painted would be removed.
  if (PreviousErrorOption != index) paintOption(Option1[PreviousErrorOption], OtherBackColour, OtherForeColour);
  PreviousErrorOption = static_cast<int16_t>(index);
  // Set-up stops here after the painting; a click by the user goes on to change the measure.
  if (SettingErrorOption) return;
  classifierSettings().ErrorBeingMininised = QLatin1String(kErrorMeasures[index]);
  SetErrorLabels();
  try {
    CalculateNetworkErrors();
    Evaluation& e = evaluation();
    // Errors in different measures cannot be compared, so the old best is dropped and the present
    // network becomes the new best.
    e.ThisErrorTr = e.BestErrorTr = e.ErrorTr;
    e.ThisErrorTe = e.BestErrorTe = e.ErrorTe;
    display_errors();
  } catch (const std::exception& error) {
    showTrainingError("Option1_Click", error);
  }
  trainingState().Epoch = 0;
}

void frmTrain::resetWeights(int mode) {
  try {
    ResetWeights(static_cast<int16_t>(mode));
  } catch (const std::exception& error) {
    showTrainingError("resetWeights", error);
  }
}

// The text of a learning rate as the up-downs write it.
static QString rateText(double value) { return labelNumber(value, 7); }

// Moves the rate by a factor of 10, and the step of the fine arrows along with it: from 0.05 with
// step 0.01, up gives 0.5 with step 0.1 and down gives 0.005 with step 0.001. The rate stays
// between 0.0000001 and 10, with a beep when a press finds no full factor left.
void frmTrain::lr_UpDown_Change(bool up) {
  const double x = LocaleVal(txtALR->text());
  if (up) {
    if (x > 1) {
      txtALR->setText(rateText(10));
      LearningRateStep = 1;
      BeepIfEnabled();
    } else {
      txtALR->setText(rateText(x * 10));
      // The step stops growing once it has reached 1.
      if (LearningRateStep < 1) LearningRateStep *= 10;
    }
  } else {
    if (x < 0.000001) {
      txtALR->setText(rateText(0.0000001));
      LearningRateStep = 1e-8;
      BeepIfEnabled();
    } else {
      txtALR->setText(rateText(x / 10));
      LearningRateStep /= 10;
    }
  }
}

void frmTrain::lr_UpDown1_Change(bool up) {
  const double x = LocaleVal(txtALR->text());
  if (up) {
    // At exactly 10 the addition still happens, and the limit at the end of the method brings the
    // text back to 10 with a beep.
    if (x <= 10) txtALR->setText(rateText(x + LearningRateStep));
    else BeepIfEnabled();
  } else if (x >= 0.0000002) {
    const double y = x - LearningRateStep;
    // Rounded to the 7 decimals that the text shows, so a tiny remainder of the subtraction counts
    // as 0. From 0.01 with step 0.01 the result would be 0: the rate stays, the step becomes
    // 0.001, and the next press gives 0.009.
    if (std::round(y * 1e7) / 1e7 <= 0) {
      LearningRateStep /= 10;
      BeepIfEnabled();
    } else {
      txtALR->setText(rateText(y));
    }
  } else {
    BeepIfEnabled();
  }
  if (LocaleVal(txtALR->text()) >= 10) {
    txtALR->setText(rateText(10));
    BeepIfEnabled();
  }
}

// A typed rate the box cannot read leaves the rate in use as it was: the box then shows that
// rate again, so what is seen is what training uses.
void frmTrain::ShowLearningRateInUse() {
  if (appState().PredictMode) return;
  const QString typed = txtALR->text().trimmed();
  bool readable = false;
  // A decimal comma is accepted as well, so 0,05 reads as 0.05. The replacement is made on a copy,
  // because the message below quotes the text as it was typed.
  const double value = QString(typed).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&readable);
  const QString inUse = labelNumber(network().LearningRateWIH, 6);
  // A rate too small for six decimals shows as 0.000000, and is still the one in use.
  if ((readable && value > 0) || typed == inUse) return;
  // The box is corrected before the message is put together, which then reads the rate back from
  // it.
  txtALR->setText(inUse);
  MsgBox(QStringLiteral("The learning rate must be a number greater than 0; \"") + typed +
             QStringLiteral("\" is not one.\r\nTraining goes on with ") + txtALR->text() + QLatin1Char('.'),
         vbOKOnly | vbExclamation);
}

void frmTrain::TxtReDisplay_Change() {
  const double value = LocaleVal(TxtReDisplay->text());
  // Zero, a negative number or a value that is not a number leaves the last interval in force. The
  // test is written as "not greater" so that NaN is refused too.
  if (!(value > 0)) return;
  // Halves go to the even neighbour; the interval is a 16-bit count of at least 1.
  graphState().RedisplayInterval = static_cast<int16_t>(std::clamp(std::nearbyint(value), 1.0, 32767.0));
}

void frmTrain::redisplay_UpDown_Change(bool up) {
  const double t = LocaleVal(TxtReDisplay->text());
  if (up) {
    // Goes up in tens from 1 to 10, 100, 1000 and 10000, and then stops. Setting the text runs
    // TxtReDisplay_Change, which stores the new interval.
    if (t < 1001) TxtReDisplay->setText(QString::number(t * 10));
  } else if (t >= 10) {
    TxtReDisplay->setText(QString::number(t / 10));
  }
}

