/*
 * Runs the 3D viewer window: a 3D scatter and three flat projections of the loaded records, with
 * axis ranges, class colouring, heat maps and a highlighted sub-population. A redraw follows a
 * fixed path: buildPointSets turns the axis rows and the filter into sets_, setHeatData derives
 * heat_ from them, and rebuildGraphs makes new scenes. A graph that lies outside the window is
 * marked in pending_ instead of being built, and arrangeGraphs passes those marks to the layout,
 * which names the graphs to build. The loading_ flag keeps control events from starting redraws
 * during the load.
 */
#include "viewer3d/formAV.h"

#include "platform/EditFit.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/FileDialog.h"
#include "platform/FitToText.h"
#include "platform/MsgBox.h"
#include "platform/Twips.h"
#include "platform/graph3d/Graph3DRender.h"
#include "platform/graph3d/GraphView.h"
#include "core/ProgramSettings.h"
#include "core/ShellServices.h"
#include "core/MainWindowPort.h"
#include "training/Evaluation.h"
#include "viewer3d/AvImage.h"
#include "viewer3d/AvProjections.h"
#include "viewer3d/AvScatter3D.h"
#include "viewer3d/UpDownButtons.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFileInfo>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <cmath>
#include <tuple>

using graph3d::GraphView;

namespace {
std::function<bool()>& graphCheckSlot() {
  static std::function<bool()> check;
  return check;
}
QPointer<QWidget>& mainWindowSlot() {
  static QPointer<QWidget> window;
  return window;
}
// The window set for the viewer comes first. The QPointer turns null when that window is
// destroyed, and the program's main window is used again.
QWidget* viewerMainWindow() {
  if (mainWindowSlot()) return mainWindowSlot().data();
  return mainWindow();
}

// The index goes into the object name in brackets, so row 2 of "cmbXYZ" becomes "cmbXYZ(2)";
// controls are looked up by these names.
QString indexed(const char* name, int i) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(i); }

// Takes the position and size in twips, converts them to pixels and returns the same widget, so
// that creating, naming and placing fit in one expression.
template <typename W>
W* place(W* w, const QString& name, int left, int top, int width, int height) {
  w->setObjectName(name);
  w->setGeometry(twipsRect(left, top, width, height));
  return w;
}

QGroupBox* frame(QWidget* parent, const char* name, const char* caption, int left, int top, int width, int height) {
  return place(new QGroupBox(QLatin1String(caption), parent), QLatin1String(name), left, top, width, height);
}

// The design's outer window measures include its border and title bar.
constexpr int kBorderWidthTwips = 240, kBorderHeightTwips = 570;
}  // namespace

// An empty function brings back the real renderer test in testGraphControls.
void formAV::setGraphControlCheck(std::function<bool()> check) { graphCheckSlot() = std::move(check); }
void formAV::setMainWindowForViewer(QWidget* window) { mainWindowSlot() = window; }

// The order matters: the filter needs frameSubPop from buildControls, and the connected handlers
// use filter_, so it must exist before connectControls runs.
formAV::formAV(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("formAV"));
  setWindowTitle(QStringLiteral("3D Viewer"));
  // The window destroys itself when closed, so a caller that keeps a pointer to it needs one that
  // notices the deletion.
  setAttribute(Qt::WA_DeleteOnClose);
  // Shown by itself, not as a child frame of the main window.
  setProperty("ownWindow", true);
  buildControls();
  filter_ = makeViewerFilter(frameSubPop, *this);
  connectControls();
  resize(twipsToPixelsX(12390), twipsToPixelsY(7335));
  keepTextsFitted(this);  // the twips of the layout suit another platform's fonts
  // Centres the window on the free area of the primary screen; without a screen it stays where it
  // is.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect r = rect();
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
  }
}

formAV::~formAV() = default;

// Creates the controls at their design positions in twips. The frames are children of the window
// and the controls children of their frames, so Qt deletes them with the window.
void formAV::buildControls() {
  frameVars = frame(this, "frameVars", "Data", 120, 120, 6735, 1815);
  const char* heads[] = {"Field", "From", "To"};
  const int headLeft[] = {480, 2880, 4440};
  const int headWidth[] = {2295, 1335, 1335};
  for (int i = 0; i < 3; ++i)
    lblField[i] = place(new QLabel(QLatin1String(heads[i]), frameVars), indexed("lblField", i), headLeft[i], 200,
                        headWidth[i], 255);
  lblX = place(new QLabel(QStringLiteral("X"), frameVars), QStringLiteral("lblX"), 180, 480, 255, 255);
  lblY = place(new QLabel(QStringLiteral("Y"), frameVars), QStringLiteral("lblY"), 180, 840, 255, 255);
  Label1 = place(new QLabel(QStringLiteral("Z"), frameVars), QStringLiteral("Label1"), 180, 1200, 255, 255);
  // One row per axis, 360 twips apart: the tops are 440, 800 and 1160. The arrow buttons write
  // straight into the box beside them through setBuddy.
  for (int i = 0; i < 3; ++i) {
    const int top = 440 + 360 * i;
    cmbXYZ[i] = place(new QComboBox(frameVars), indexed("cmbXYZ", i), 480, top, 2295, 315);
    txtFrom[i] = place(new QLineEdit(frameVars), indexed("txtFrom", i), 2880, top, 1095, 315);
    UpDownFrom[i] = place(new UpDownButtons(frameVars), indexed("UpDownFrom", i), 3975, top, 240, 315);
    UpDownFrom[i]->setBuddy(txtFrom[i]);
    txtTo[i] = place(new QLineEdit(frameVars), indexed("txtTo", i), 4440, top, 1095, 315);
    UpDownTo[i] = place(new UpDownButtons(frameVars), indexed("UpDownTo", i), 5535, top, 240, 315);
    UpDownTo[i]->setBuddy(txtTo[i]);
    cmdAll[i] = place(new QPushButton(QStringLiteral("All"), frameVars), indexed("cmdAll", i), 5880, top, 735, 315);
    cmdAll[i]->setToolTip(QStringLiteral(" Whole range of the field "));
  }
  cmdFilter = place(new QPushButton(QStringLiteral("Filter >>"), frameVars), QStringLiteral("cmdFilter"), 2880, 1500,
                    1335, 270);
  cmdReplot = place(new QPushButton(QStringLiteral("Replot"), frameVars), QStringLiteral("cmdReplot"), 4440, 1500,
                    1335, 270);

  // Has the same rectangle as frameVars and starts hidden; showing it covers the data rows, and
  // cmdOK uncovers them again.
  frameSubPop = frame(this, "frameSubPop", "Highlight Sub Population", 120, 120, 6735, 1815);
  cmdMore = place(new QPushButton(QStringLiteral("More"), frameSubPop), QStringLiteral("cmdMore"), 120, 1440, 855, 315);
  chkTransparency = place(new QCheckBox(QStringLiteral("Dim others"), frameSubPop), QStringLiteral("chkTransparency"),
                          1080, 1440, 1335, 255);
  chkTransparency->setChecked(true);
  chkTransparency->setToolTip(QStringLiteral("Dim points not in defined sub population and excluded points"));
  cmdOK = place(new QPushButton(QStringLiteral("<< Data"), frameSubPop), QStringLiteral("cmdOK"), 5640, 240, 975, 315);
  frameSubPop->hide();

  frameWhich = frame(this, "frameWhich", "Display", 6960, 120, 975, 1815);
  chkClass = place(new QCheckBox(QStringLiteral("Class"), frameWhich), QStringLiteral("chkClass"), 120, 240, 795, 255);
  chk3D = place(new QCheckBox(QStringLiteral("allow 3D"), frameWhich), QStringLiteral("chk3D"), 120, 480, 795, 255);
  chk3D->setChecked(true);
  chk3D->hide();
  // The position in this list is the value of displayChoice_, and cmdCopy_Click and cmdSave_Click
  // test the same indices.
  const char* which[] = {"All", "3D", "x-y", "x-z", "y-z"};
  for (int i = 0; i < 5; ++i)
    optWhich[i] = place(new QRadioButton(QLatin1String(which[i]), frameWhich), indexed("optWhich", i), 120,
                        540 + 240 * i, 795, 240);
  optWhich[0]->setChecked(true);

  framePlotWhich = frame(this, "framePlotWhich", "Cases", 8040, 120, 975, 1815);
  // The index is the plot kind that applyPlotChoice receives: 0 both classes, 1 and 2 one class, 3
  // the heat map.
  const char* cases[] = {"All", "True", "False", "Heat"};
  for (int i = 0; i < 4; ++i)
    optPlotWhich[i] = place(new QRadioButton(QLatin1String(cases[i]), framePlotWhich), indexed("optPlotWhich", i), 120,
                            240 + 270 * i, 795, 255);
  optPlotWhich[0]->setChecked(true);
  chkHeatDist = place(new QCheckBox(QStringLiteral("Dist"), framePlotWhich), QStringLiteral("chkHeatDist"), 120, 1380,
                      555, 255);
  chkHeatDist->setToolTip(QStringLiteral(" Display the x-y data distributions "));
  chkHeatDist->hide();
  UpDownHeatColour = place(new UpDownButtons(framePlotWhich), QStringLiteral("UpDownHeatColour"), 675, 1320, 240, 375);
  // The lower limit of 1 also keeps the value off zero, which getHeatColourFactor needs for its
  // reciprocal in class mode.
  UpDownHeatColour->setRange(1, 10);
  UpDownHeatColour->setIncrement(1);
  UpDownHeatColour->setValue(5);
  UpDownHeatColour->hide();

  frameMarker = frame(this, "frameMarker", "Marker", 9120, 120, 975, 1815);
  chkJitter = place(new QCheckBox(QStringLiteral("Jitter"), frameMarker), QStringLiteral("chkJitter"), 120, 240, 795, 255);
  // No range or value is set here, because the click handler uses the direction alone and keeps
  // the size in markerSize_.
  UpDownMarkerSize = place(new UpDownButtons(frameMarker), QStringLiteral("UpDownMarkerSize"), 120, 720, 255, 495);
  lblSize = place(new QLabel(QStringLiteral("Size"), frameMarker), QStringLiteral("lblSize"), 420, 840, 495, 255);

  frameViewPos = frame(this, "frameViewPos", "3D View", 10200, 120, 975, 1815);
  cmdViewHome = place(new QPushButton(QStringLiteral("Home"), frameViewPos), QStringLiteral("cmdViewHome"), 120, 240,
                      735, 315);
  for (int i = 0; i < 3; ++i)
    UpDownCamera[i] = place(new UpDownButtons(frameViewPos), indexed("UpDownCamera", i), 120 + 270 * i, 840, 240, 495);

  frameCopy = frame(this, "frameCopy", "Copy", 11280, 120, 975, 1815);
  cmdCopy = place(new QPushButton(QStringLiteral("Copy"), frameCopy), QStringLiteral("cmdCopy"), 120, 360, 735, 375);
  cmdSave = place(new QPushButton(QStringLiteral("Save"), frameCopy), QStringLiteral("cmdSave"), 120, 960, 735, 375);

  AvGraphCtl3D = place(new GraphView(this), QStringLiteral("AvGraphCtl3D"), 240, 2280, 3735, 2055);
  AvGraphCtlxz = place(new GraphView(this), QStringLiteral("AvGraphCtlxz"), 4200, 2280, 3735, 2055);
  AvGraphCtlyz = place(new GraphView(this), QStringLiteral("AvGraphCtlyz"), 240, 4560, 3735, 2055);
  AvGraphCtlxy = place(new GraphView(this), QStringLiteral("AvGraphCtlxy"), 4200, 4560, 3735, 2055);
  // Repeats the rectangles above in twips. isPlaced and the layout work from graphPlaces_, not
  // from the widgets, so the two must agree.
  graphPlaces_[kGraph3D] = {240, 2280, 3735, 2055};
  graphPlaces_[kGraphXZ] = {4200, 2280, 3735, 2055};
  graphPlaces_[kGraphYZ] = {240, 4560, 3735, 2055};
  graphPlaces_[kGraphXY] = {4200, 4560, 3735, 2055};

  QFont labelFont(QStringLiteral("MS Sans Serif"));
  lblmX = place(new QLabel(QStringLiteral("X"), this), QStringLiteral("lblmX"), 0, 0, 195, 255);
  lblmY = place(new QLabel(QStringLiteral("Y"), this), QStringLiteral("lblmY"), 0, 0, 195, 255);
  lblmZ = place(new QLabel(QStringLiteral("Z"), this), QStringLiteral("lblmZ"), 0, 0, 195, 255);
  lblmZ1 = place(new QLabel(QStringLiteral("Z"), this), QStringLiteral("lblmZ1"), 0, 0, 195, 255);
  // These axis letters stay hidden at the origin until arrangeGraphs gives them a place and
  // decides whether they show.
  for (QLabel* l : {lblmX, lblmY, lblmZ, lblmZ1}) {
    l->setFont(labelFont);
    l->hide();
  }
}

// The check boxes and radio buttons are connected through clicked, which setChecked does not emit,
// so code can set them without a redraw. The field lists use currentIndexChanged, which code does
// trigger.
void formAV::connectControls() {
  connect(chkClass, &QCheckBox::clicked, this, [this] {
    if (!loading_) setClassMode();
  });
  connect(chk3D, &QCheckBox::clicked, this, [this] {
    if (loading_) return;
    allow3D_ = chk3D->isChecked();
    pending_[kGraph3D] = true;
    frameViewPos->setVisible(allow3D_);
    arrangeGraphs();
  });
  for (int i = 0; i < 5; ++i)
    connect(optWhich[i], &QRadioButton::clicked, this, [this, i] {
      if (loading_) return;
      displayChoice_ = i;
      arrangeGraphs();
      reapplyPlotChoice();
    });
  connect(chkJitter, &QCheckBox::clicked, this, [this] { chkJitter_Click(); });
  connect(chkTransparency, &QCheckBox::clicked, this, [this] { chkTransparency_Click(); });
  for (int i = 0; i < 4; ++i) connect(optPlotWhich[i], &QRadioButton::clicked, this, [this, i] { applyPlotChoice(i); });
  connect(chkHeatDist, &QCheckBox::clicked, this, [this] {
    if (!isHeatChosen()) return;
    setHeatData();
    rebuildGraphs(false);
  });
  connect(UpDownHeatColour, &UpDownButtons::clicked, this, [this] { UpDownHeatColour_Click(); });
  connect(UpDownMarkerSize, &UpDownButtons::clicked, this, [this](bool up) { UpDownMarkerSize_Click(up); });
  for (int i = 0; i < 3; ++i) {
    connect(cmbXYZ[i], &QComboBox::currentIndexChanged, this, [this, i](int index) {
      // An emptied list reports -1, which is no field. Fields are numbered from 1, so index 0 of
      // the list is field 1.
      if (index < 0) return;
      loadAxisRange(index + 1, i);
      rebuildAfterFieldChange();
    });
    connect(cmdAll[i], &QPushButton::clicked, this, [this, i] { resetAxisRange(i); });
    // Typing or stepping a bound redraws nothing yet; it marks the filter as changed so that the
    // next replotIfChanged does its work.
    connect(txtFrom[i], &QLineEdit::textChanged, this, [this] { filter_->setSubPopChanged(true); });
    connect(txtTo[i], &QLineEdit::textChanged, this, [this] { filter_->setSubPopChanged(true); });
    connect(UpDownCamera[i], &UpDownButtons::clicked, this, [this, i](bool up) { UpDownCamera_Click(i, up); });
  }
  connect(cmdReplot, &QPushButton::clicked, this, [this] {
    // The result of the count is not used: whether the graphs are built again depends on the
    // changed flag, which an edited range box sets too.
    filter_->countSubPop(false);
    replotIfChanged();
  });
  connect(cmdFilter, &QPushButton::clicked, this, [this] {
    // Raised as well as shown, since it shares its place with frameVars.
    frameSubPop->raise();
    frameSubPop->show();
  });
  connect(cmdOK, &QPushButton::clicked, this, [this] { frameSubPop->hide(); });
  connect(cmdMore, &QPushButton::clicked, this, [this] { cmdMore_Click(); });
  connect(cmdCopy, &QPushButton::clicked, this, [this] { cmdCopy_Click(); });
  connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
  connect(cmdViewHome, &QPushButton::clicked, this, [this] {
    setHomeViewpoint();
    applyViewpoint();
  });
}

// ---------------------------------------------------------------------------------------
// Load and unload

void formAV::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Show events can come more than once, and the load belongs to the first. The flag is set before
  // Form_Load so that a show event arriving during the load does not start another.
  if (loaded_) return;
  loaded_ = true;
  Form_Load();
}

void formAV::Form_Load() {
  // Stays set on the two early returns below, which tells closeEvent that the main window was not
  // minimised and has no state to get back.
  loading_ = true;
  bool ok = false;
  testGraphControls(ok);
  if (!ok) {
    MsgBox(QStringLiteral("The 3D graphs cannot be drawn, so the 3D viewer cannot be used."), vbCritical);
    unloadAfterFailedLoad();
    return;
  }
  // Comes before the filter's set-up, because the filter asks the viewer for its class mode when
  // it counts.
  setClassMode();
  // Without its filter the viewer has nothing to highlight with: it closes after the
  // filter's own message instead of staying open and deaf.
  if (!filter_->setUpSubPopFilter()) {
    unloadAfterFailedLoad();
    return;
  }
  try {
    // Raised again because the filter can clear the flag through setLoading during its set-up.
    loading_ = true;
    skipViewSave_ = true;
    markerSize_ = 3;
    // Depends on classMode_, which setClassMode has settled by now. The start value of 5 gives 5 /
    // 9, or 9 / 5 in class mode.
    getHeatColourFactor(heatColourFactor_);
    displayChoice_ = 0;
    optPlotWhich[0]->setChecked(true);
    shownPlotKind_ = 0;
    jitterOn_ = chkJitter->isChecked();
    chk3D->hide();
    allow3D_ = true;
    setHomeViewpoint();
    // The axis lists and range boxes must be filled before buildPointSets, which reads its fields
    // and bounds from them.
    fillAxisFieldLists();
    if (buildPointSets()) {
      setHeatData();
      rebuildGraphs(true);
    }
    loading_ = false;
    if (QWidget* main = viewerMainWindow()) {
      // The state is kept before the window is minimised, for closeEvent to restore. Clearing the
      // maximised bit leaves the other state bits as they were.
      mainWindowState_ = main->windowState();
      main->setWindowState((main->windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
    }
  } catch (const std::exception& e) {
    MsgBox(QString::fromStdString(e.what()), vbCritical);
  }
}

void formAV::unloadAfterFailedLoad() {
  // Closed once the event that showed it is done: the window may be in its own show.
  QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void formAV::closeEvent(QCloseEvent* event) {
  if (QWidget* main = viewerMainWindow(); main && loaded_ && !loading_) {
    // Only a main window still minimised gets its earlier state back; one the user has
    // restored meanwhile keeps what the user chose.
    if (main->windowState() & Qt::WindowMinimized) main->setWindowState(mainWindowState_);
  }
  // Lets go of the scenes on both sides, the members and the views. The methods that change
  // markers or visibility return early once their root is null.
  root3D_.reset();
  rootXY_.reset();
  rootXZ_.reset();
  rootYZ_.reset();
  for (GraphView* v : {AvGraphCtl3D, AvGraphCtlxy, AvGraphCtlxz, AvGraphCtlyz}) v->setRoot(nullptr);
  event->accept();
}

void formAV::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  arrangeGraphs();
}

// Sets the borders and tries out the drawing in one go. An exception from either counts as a
// failed test, so Form_Load gets a plain yes or no.
void formAV::testGraphControls(bool& ok) {
  ok = true;
  try {
    AvGraphCtl3D->setBorderVisible(false);
    for (GraphView* v : {AvGraphCtlxy, AvGraphCtlxz, AvGraphCtlyz}) v->setBorderVisible(true);
    ok = graphCheckSlot() ? graphCheckSlot()() : graph3d::rendererWorks();
  } catch (...) {
    ok = false;
  }
}

// ---------------------------------------------------------------------------------------
// Display options

void formAV::setClassMode() {
  const bool potential = classifierSettings().PotentialClassifier;
  // During the load the box is ticked for a classifier problem; afterwards the user's tick
  // decides. For other problems the box is hidden and class mode is off.
  if (loading_ && potential) chkClass->setChecked(true);
  if (potential) {
    classMode_ = chkClass->isChecked();
  } else {
    chkClass->hide();
    classMode_ = false;
  }
  // "True" and "False" have a meaning in class mode alone, so both options disappear without it.
  optPlotWhich[1]->setVisible(classMode_);
  optPlotWhich[2]->setVisible(classMode_);
  optPlotWhich[3]->setToolTip(classMode_ ? QStringLiteral(" Heat map showing class relativity ")
                                         : QStringLiteral(" Heat map showing point density "));
  optPlotWhich[0]->setText(classMode_ ? QStringLiteral("All") : QStringLiteral("Points"));
  // The filter's class counts depend on the mode, so it counts again before the redraw. During the
  // load this is left out, as the filter is not set up yet.
  if (!loading_) {
    filter_->countSubPop(false);
    replotIfChanged();
  }
}

bool formAV::isHeatChosen() const { return optPlotWhich[3]->isChecked(); }
// As taken by the last heat computation.
bool formAV::heatDist() const { return heat_.dist; }

// Must run after buildPointSets and before rebuildGraphs, as it reads sets_ and the heat images
// read heat_. It runs even when the heat map is not chosen, so heat_.dist follows the check box.
// An error is shown and not passed on, so the caller's rebuild continues.
void formAV::setHeatData() {
  HeatOptions o;
  o.classMode = classMode_;
  o.markerSize = markerSize_;
  o.colourFactor = heatColourFactor_;
  o.dist = chkHeatDist->isChecked();
  try {
    computeHeatData(sets_, o, heat_);
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error in sub setHeatData\n") + QString::fromStdString(e.what()), vbOKOnly);
  }
}

void formAV::getHeatColourFactor(double& factor) const {
  // With the range 1..10 the divisor is 9, so the value 5 gives about 0.56 and 10 gives about
  // 1.11. Class mode takes the reciprocal, 1.8 and 0.9, so there the factor falls as the value
  // rises.
  factor = UpDownHeatColour->value() / (UpDownHeatColour->maximum() - UpDownHeatColour->minimum());
  if (classMode_) factor = 1 / factor;
}

void formAV::UpDownHeatColour_Click() {
  double factor = 0;
  getHeatColourFactor(factor);
  // The button clamps its value at the end of the range, so another click there yields exactly the
  // same factor and is answered with a beep.
  if (factor == heatColourFactor_) {
    BeepIfEnabled();
    return;
  }
  heatColourFactor_ = factor;
  if (isHeatChosen()) {
    setHeatData();
    rebuildGraphs(false);
  }
}

void formAV::UpDownMarkerSize_Click(bool up) {
  int size = markerSize_;
  // Sizes run from 2 to 9: a click up at 9 or down at 2 changes nothing and beeps. The load starts
  // at 3, so a single step down is possible from there.
  if (up && size < 9) ++size;
  else if (!up && size >= 3) --size;
  if (size == markerSize_) {
    BeepIfEnabled();
    return;
  }
  markerSize_ = size;
  applyMarkerSize(size);
}

// Scatter plots get the new size in place, without new scenes. The heat data is computed with the
// marker size, so in heat mode it is computed again and the images are rebuilt, and the 3D graph
// too when it shows the distribution.
void formAV::applyMarkerSize(int size) {
  set3DMarkerSize(size);
  if (isHeatChosen()) {
    setHeatData();
    buildXYGraph();
    buildXZGraph();
    buildYZGraph();
    if (heatDist()) build3DGraph(false);
  } else {
    set2DMarkerSize(size, QStringLiteral("xyplot1"), QStringLiteral("xyplot2"), rootXY_, AvGraphCtlxy);
    set2DMarkerSize(size, QStringLiteral("xzplot1"), QStringLiteral("xzplot2"), rootXZ_, AvGraphCtlxz);
    set2DMarkerSize(size, QStringLiteral("yzplot1"), QStringLiteral("yzplot2"), rootYZ_, AvGraphCtlyz);
  }
}

void formAV::set3DMarkerSize(int size) {
  // The distribution surface has no "xyzgraph", so it is left out here and rebuilt by
  // applyMarkerSize instead.
  if (!allow3D_ || !isPlaced(kGraph3D) || (isHeatChosen() && heatDist()) || !root3D_) return;
  try {
    graph3d::Graph& g = root3D_->graph(QStringLiteral("xyzgraph"));
    g.plot(QStringLiteral("xyzplot1")).marker.size = size;
    if (classMode_) g.plot(QStringLiteral("xyzplot2")).marker.size = size;
    AvGraphCtl3D->updateGraph();
  } catch (const std::exception& e) {
    MsgBox(QString::fromStdString(e.what()), vbCritical);
  }
}

void formAV::set2DMarkerSize(int size, const QString& plot1, const QString& plot2,
                             const std::shared_ptr<graph3d::Group>& root, GraphView* view) {
  // A view at or beyond the right edge of the window is out of sight and is passed over.
  if (!root || view->x() >= width()) return;
  try {
    if (root->graphs().empty()) return;
    graph3d::Graph& g = *root->graphs().front();
    g.plot(plot1).marker.size = size;
    if (classMode_) g.plot(plot2).marker.size = size;
    view->updateGraph();
  } catch (const std::exception& e) {
    MsgBox(QString::fromStdString(e.what()), vbCritical);
  }
}

// Shows the chosen "Cases" option. Switching between the points of the classes only changes the
// visibility of plots: kind 2 hides the first plot and shows the second. The early return makes a
// repeated choice free, and callers that need the work done again first set shownPlotKind_ to a
// value that matches no option.
void formAV::applyPlotChoice(int kind) {
  if (kind == shownPlotKind_) return;
  const bool show1 = kind == 0 || kind == 1, show2 = kind == 0 || kind == 2;
  UpDownHeatColour->setVisible(kind == 3);
  chkHeatDist->setVisible(kind == 3);
  update();
  // Going into or out of the heat map replaces the scenes themselves, so visibility flags are not
  // enough.
  if (kind == 3 || shownPlotKind_ == 3) {
    // Set before the rebuild because build3DGraph applies the checked option again; that nested
    // call then finds the kind already shown and returns, which ends the recursion.
    shownPlotKind_ = kind;
    rebuildGraphs(false);
  }
  if (kind != 3) {
    show3DPlot(show1, QStringLiteral("xyzplot1"));
    if (classMode_) show3DPlot(show2, QStringLiteral("xyzplot2"));
    show2DPlot(show1, QStringLiteral("xyplot1"), rootXY_, AvGraphCtlxy);
    show2DPlot(show1, QStringLiteral("xzplot1"), rootXZ_, AvGraphCtlxz);
    show2DPlot(show1, QStringLiteral("yzplot1"), rootYZ_, AvGraphCtlyz);
    if (classMode_) {
      show2DPlot(show2, QStringLiteral("xyplot2"), rootXY_, AvGraphCtlxy);
      show2DPlot(show2, QStringLiteral("xzplot2"), rootXZ_, AvGraphCtlxz);
      show2DPlot(show2, QStringLiteral("yzplot2"), rootYZ_, AvGraphCtlyz);
    }
  }
  shownPlotKind_ = kind;
}

void formAV::reapplyPlotChoice() {
  // Starts at 1 because "All" needs no work after a rebuild: new scatter scenes show both classes
  // when neither "True" nor "False" is ticked.
  for (int i = 1; i <= 3; ++i)
    if (optPlotWhich[i]->isChecked()) {
      applyPlotChoice(i);
      return;
    }
}

// Unlike reapplyPlotChoice this includes option 0. The 3D builds call it after they have put a new
// scene into the control.
void formAV::applyCheckedPlotChoice() {
  for (int i = 0; i <= 3; ++i)
    if (optPlotWhich[i]->isChecked()) {
      applyPlotChoice(i);
      return;
    }
}

void formAV::show3DPlot(bool show, const QString& plotName) {
  // Nothing to do while the 3D graph is switched off, out of the window or not built yet; a later
  // build reads the ticked option itself.
  if (!allow3D_ || !isPlaced(kGraph3D) || !root3D_) return;
  try {
    root3D_->graph(QStringLiteral("xyzgraph")).plot(plotName).visible = show;
    AvGraphCtl3D->updateGraph();
  } catch (const std::exception& e) {
    MsgBox(QString::fromStdString(e.what()), vbCritical);
  }
}

void formAV::show2DPlot(bool show, const QString& plotName, const std::shared_ptr<graph3d::Group>& root,
                        GraphView* view) {
  if (!root || view->x() >= width() || root->graphs().empty()) return;
  try {
    root->graphs().front()->plot(plotName).visible = show;
    view->updateGraph();
  } catch (const std::exception&) {
    // A projection without that plot has nothing to show or hide.
  }
}

void formAV::chkJitter_Click() {
  // A click that arrives while an earlier one is still being worked through is dropped, so two
  // rebuilds do not run inside each other.
  if (jitterRunning_) return;
  jitterRunning_ = true;
  jitterOn_ = chkJitter->isChecked();
  // Jitter is an option of the point sets, so the whole path has to run again. If the sets cannot
  // be built, the old graphs stay.
  if (buildPointSets()) {
    setHeatData();
    rebuildGraphs(false);
    // Matches no plot kind, so applyPlotChoice cannot take its early return when the option is
    // applied again.
    shownPlotKind_ = -1;
    reapplyPlotChoice();
  }
  jitterRunning_ = false;
}

void formAV::chkTransparency_Click() {
  if (!buildPointSets()) return;
  setHeatData();
  rebuildGraphs(false);
  // Like the -1 after a jitter change, this matches no option and forces the choice through.
  shownPlotKind_ = -99;
  reapplyPlotChoice();
}

void formAV::cmdMore_Click() {
  // The height itself tells the state: as tall as frameVars means folded, and the click unfolds
  // the frame to 3855 twips. The button text names what the next click does.
  if (frameSubPop->height() <= frameVars->height()) {
    frameSubPop->resize(frameSubPop->width(), twipsToPixelsY(3855));
    cmdMore->setText(QStringLiteral("Less"));
  } else {
    frameSubPop->resize(frameSubPop->width(), frameVars->height());
    cmdMore->setText(QStringLiteral("More"));
  }
}

// ---------------------------------------------------------------------------------------
// Rebuilds

void formAV::replotIfChanged() {
  // The flag is cleared at the end of a successful buildPointSets. After a refused build it stays
  // set, so the next request tries again.
  if (!filter_->subPopChanged()) return;
  if (!buildPointSets()) return;
  setHeatData();
  rebuildGraphs(false);
  reapplyPlotChoice();
}

void formAV::rebuildAfterFieldChange() {
  // The load sets up the fields itself and builds once at its end. Unlike replotIfChanged this
  // does not look at the changed flag, as a new field needs new points.
  if (loading_) return;
  if (!buildPointSets()) return;
  setHeatData();
  rebuildGraphs(false);
}

// With keepView the 3D graph is drawn from the stored viewpoint; without it build3DGraph first
// calls saveViewpoint to take over the control's camera. The flag has no bearing on the flat
// graphs.
void formAV::rebuildGraphs(bool keepView) {
  buildXYGraph();
  buildXZGraph();
  buildYZGraph();
  build3DGraph(keepView);
}

// Returns a reference so that callers can replace or reset the member behind a slot, not just read
// it.
std::shared_ptr<graph3d::Group>& formAV::rootOf(AvGraphSlot slot) {
  switch (slot) {
    case kGraphXY: return rootXY_;
    case kGraphXZ: return rootXZ_;
    case kGraphYZ: return rootYZ_;
    default: return root3D_;
  }
}

void formAV::build2DGraph(AvGraphSlot slot) {
  if (!isPlaced(slot)) {
    // A graph outside the window is not built now; the mark goes to the layout with the next
    // arrangeGraphs, which can then ask for the build.
    pending_[slot] = true;
    return;
  }
  if (isHeatChosen()) {
    try {
      showHeatImage(slot);
    } catch (const std::exception& e) {
      MsgBox(QString::fromStdString(e.what()), vbOKOnly);
    }
    return;
  }
  // The cast needs both enums to give x-y, x-z and y-z the same numbers.
  const auto projection = static_cast<AvProjection>(slot);
  const ProjectionSpec& spec = projectionSpec(projection);
  // A distribution image may have changed these labels to "f", so a scatter projection that uses
  // them sets them back.
  if (spec.setsZLabels) {
    lblmZ->setText(QStringLiteral("Z"));
    lblmZ1->setText(QStringLiteral("Z"));
  }
  try {
    ProjectionOptions o;
    o.classMode = classMode_;
    o.markerSize = markerSize_;
    o.dimOthers = chkTransparency->isChecked();
    // Built completely before the view is touched, so an error while building leaves the previous
    // graph in place.
    auto root = buildProjectionScene(projection, sets_, o);
    // A new graph shows the classes that the ticked "Cases" option asks for, even when that
    // option was applied before the rebuild.
    graph3d::Graph& g = *root->graphs().front();
    g.plot(QLatin1String(spec.plot1)).visible = !optPlotWhich[2]->isChecked();
    if (classMode_) g.plot(QLatin1String(spec.plot2)).visible = !optPlotWhich[1]->isChecked();
    GraphView* view = control(slot);
    view->setRoot(root);
    rootOf(slot) = root;
    view->setGraphPath(QStringLiteral("graph:/") + QLatin1String(spec.graph));
    view->updateGraph();
    pending_[slot] = false;
  } catch (const std::exception& e) {
    MsgBox(QString::fromStdString(e.what()), vbOKOnly);
  }
}

void formAV::buildXYGraph() { build2DGraph(kGraphXY); }
void formAV::buildXZGraph() { build2DGraph(kGraphXZ); }
void formAV::buildYZGraph() { build2DGraph(kGraphYZ); }

void formAV::showHeatImage(AvGraphSlot slot) {
  // The x-y image has no Z axis and leaves the labels alone. In the other two the vertical axis is
  // "f" when the distribution is shown.
  if (slot != kGraphXY) {
    const QString z = heat_.dist ? QStringLiteral("f") : QStringLiteral("Z");
    lblmZ->setText(z);
    lblmZ1->setText(z);
  }
  const HeatGrid& grid = slot == kGraphXY ? heat_.xy : slot == kGraphXZ ? heat_.xz : heat_.yz;
  GraphView* view = control(slot);
  rootOf(slot).reset();
  // Takes the width to height ratio of the view, so 400 by 200 pixels gives 2. The lower limit of
  // 1 prevents a division by zero for a view without height.
  auto root = buildHeatImageScene(grid, double(view->width()) / std::max(1, view->height()));
  rootOf(slot) = root;
  view->setRoot(root);
  view->setGraphPath(QStringLiteral("graph:/mygraph"));
  // This graph control draws only when asked.
  view->updateGraph();
}

void formAV::showHeatImageXY() { showHeatImage(kGraphXY); }
void formAV::showHeatImageXZ() { showHeatImage(kGraphXZ); }
void formAV::showHeatImageYZ() { showHeatImage(kGraphYZ); }

// Used after a layout change in heat mode: the images were built for the old view sizes, so their
// width ratio is set to the new one. Slots outside the window or without a scene are passed over.
void formAV::fitProjectionAspects() {
  for (AvGraphSlot slot : {kGraphXY, kGraphXZ, kGraphYZ}) {
    if (!isPlaced(slot)) continue;
    const auto& root = rootOf(slot);
    if (!root || root->graphs().empty()) continue;
    GraphView* view = control(slot);
    root->graphs().front()->aspectRatio[0] = double(view->width()) / std::max(1, view->height());
  }
}

// Puts the surface computed from heat_ in place of the 3D scatter. Its graph is called "graph",
// not "xyzgraph", so code that looks a graph up by name has to know which of the two is shown.
void formAV::buildDistributionSurface(bool keepView) {
  if (!allow3D_) return;
  if (!isPlaced(kGraph3D)) {
    pending_[kGraph3D] = true;
    return;
  }
  try {
    if (!keepView) saveViewpoint();
    root3D_.reset();
    root3D_ = buildSurfaceScene(heat_);
    AvGraphCtl3D->setRoot(root3D_);
    AvGraphCtl3D->setGraphPath(QStringLiteral("graph:/graph"));
    // Needs the graph path set above, since applyViewpoint redraws only when there is one.
    applyViewpoint();
    applyCheckedPlotChoice();
    Scatter3DOptions o;
    o.classMode = classMode_;
    for (int i = 0; i < 3; ++i) o.axisNames[i] = cmbXYZ[i]->currentText();
    o.heatChosen = isHeatChosen();
    o.heatDist = heat_.dist;
    setAxisCaptions(root3D_->graph(QStringLiteral("graph")), o);
    AvGraphCtl3D->updateGraph();
    pending_[kGraph3D] = false;
  } catch (const std::exception& e) {
    MsgBox(QString::fromStdString(e.what()), vbCritical);
  }
}

// Builds the 3D graph: the distribution surface when the heat map and its distribution are both
// chosen, otherwise the scatter. A heat map without the distribution keeps the scatter in 3D and
// changes the flat graphs alone.
void formAV::build3DGraph(bool keepView) {
  if (!allow3D_) return;
  if (!isPlaced(kGraph3D)) {
    pending_[kGraph3D] = true;
    return;
  }
  if (isHeatChosen() && heatDist()) {
    buildDistributionSurface(keepView);
    return;
  }
  try {
    // The camera is read while the old scene is still in the control, and the viewpoint is then
    // used for the new scene.
    if (!keepView) saveViewpoint();
    Scatter3DOptions o;
    o.classMode = classMode_;
    o.markerSize = markerSize_;
    o.dimOthers = chkTransparency->isChecked();
    for (int i = 0; i < 3; ++i) o.axisNames[i] = cmbXYZ[i]->currentText();
    o.heatChosen = isHeatChosen();
    o.heatDist = heatDist();
    root3D_ = build3DScene(sets_, o, cameraViewpoint_);
    // A new graph shows the classes that the ticked "Cases" option asks for, even when that
    // option was applied before the rebuild.
    graph3d::Graph& g = root3D_->graph(QStringLiteral("xyzgraph"));
    g.plot(QStringLiteral("xyzplot1")).visible = !optPlotWhich[2]->isChecked();
    if (classMode_) g.plot(QStringLiteral("xyzplot2")).visible = !optPlotWhich[1]->isChecked();
    AvGraphCtl3D->setRoot(root3D_);
    AvGraphCtl3D->setGraphPath(QStringLiteral("graph:/xyzgraph"));
    applyViewpoint();
    // Brings visibility in line with the ticked option. If the kind shown differs and a heat map
    // is involved, this can start a nested rebuild, which applyPlotChoice limits to one level.
    applyCheckedPlotChoice();
    pending_[kGraph3D] = false;
  } catch (const std::exception& e) {
    MsgBox(QString::fromStdString(e.what()), vbCritical);
  }
}

// ---------------------------------------------------------------------------------------
// Camera

void formAV::saveViewpoint() {
  // The flag works once: the first call after it is set clears it and leaves the stored viewpoint
  // as it was. Other calls copy the control's camera, narrowed to float.
  if (skipViewSave_) {
    skipViewSave_ = false;
    return;
  }
  const auto& v = AvGraphCtl3D->camera().viewpoint;
  for (int k = 0; k < 3; ++k) cameraViewpoint_[k] = static_cast<float>(v[k]);
}

void formAV::applyViewpoint() {
  for (int k = 0; k < 3; ++k) AvGraphCtl3D->camera().viewpoint[k] = cameraViewpoint_[k];
  // Without a graph path there is nothing to draw yet; the viewpoint is set and waits for the
  // first graph.
  if (!AvGraphCtl3D->graphPath().isEmpty()) AvGraphCtl3D->updateGraph();
}

void formAV::setHomeViewpoint() { cameraViewpoint_ = kHomeViewpoint; }

// The first graph: the scatter "xyzgraph" or the distribution surface "graph".
void formAV::copyViewpointToGraph() {
  // Turning the graph on screen changes the camera of the control, but an exported image is drawn
  // from the graph, so the viewpoint must be copied over before a copy or save.
  if (!root3D_ || root3D_->graphs().empty()) return;
  root3D_->graphs().front()->camera.viewpoint = AvGraphCtl3D->camera().viewpoint;
}

void formAV::UpDownCamera_Click(int axis, bool up) {
  // cameraViewpoint_ is changed in place, and the graph is redrawn only when stepViewpoint returns
  // true.
  if (stepViewpoint(cameraViewpoint_, axis, up)) applyViewpoint();
}

// ---------------------------------------------------------------------------------------
// Axis rows and point sets

void formAV::fillAxisFieldLists() {
  const DataSelection& s = dataSelection();
  for (int i = 0; i < 3; ++i) {
    // Clearing and filling the list would otherwise emit currentIndexChanged and load axis ranges
    // from a half-filled list.
    const QSignalBlocker quiet(cmbXYZ[i]);
    cmbXYZ[i]->clear();
    cmbXYZ[i]->addItems(s.InputNames);
    if (!classMode_) cmbXYZ[i]->addItem(s.OutputName);
    // The axes start on fields 1, 2 and 3. With two inputs and no class mode the third axis gets
    // the output, the last entry; in class mode the output is not listed and the axis has no
    // selection.
    cmbXYZ[i]->setCurrentIndex(i < cmbXYZ[i]->count() ? i : -1);
  }
  for (int i = 0; i < 3; ++i) setRangeControls(i);
}

void formAV::setRangeControls(int axis) {
  const PatternSet& p = patternSet();
  const int f = cmbXYZ[axis]->currentIndex() + 1;
  try {
    // With nothing selected f is 0. That case and a field outside the known ranges end in the
    // message below, before the buttons or boxes are changed.
    if (f < 1 || f < p.FieldMin.lbound() || f > p.FieldMin.ubound() || f > p.FieldMax.ubound())
      throw std::out_of_range("The range of the field " + cmbXYZ[axis]->currentText().toStdString() + " is not known.");
    const double lo = std::nearbyint(p.FieldMin(f)), hi = std::nearbyint(p.FieldMax(f));
    // About a twentieth of the range, but at least 1: the range 18 to 75 gives 57 / 20 = 2.85 and
    // so a step of 3, while 0 to 1 gives a step of 1. The buttons work with rounded limits; the
    // boxes get the exact bounds.
    const double increment = std::max(1.0, std::nearbyint((hi - lo) / 20));
    for (UpDownButtons* b : {UpDownFrom[axis], UpDownTo[axis]}) {
      b->setRange(lo, hi);
      b->setIncrement(increment);
    }
    writeBound(axis, p.FieldMin(f), p.FieldMax(f));
  } catch (const std::exception& e) {
    MsgBox(QString::fromStdString(e.what()), vbCritical);
  }
}

void formAV::loadAxisRange(int field, int axis) {
  setRangeControls(axis);
  const PatternSet& p = patternSet();
  // Returns without a word, as setRangeControls has its own message for an unknown range.
  if (field < p.FieldMin.lbound() || field > p.FieldMin.ubound() || field > p.FieldMax.ubound()) return;
  writeBound(axis, p.FieldMin(field), p.FieldMax(field));
}

void formAV::writeBound(int axis, double from, double to) {
  // Remembers the text shown together with the exact bound behind it. buildPointSets compares the
  // two later to find out whether the user has edited the box.
  for (auto [box, value, shown] : {std::tuple{txtFrom[axis], from, &shownFrom_[axis]}, std::tuple{txtTo[axis], to, &shownTo_[axis]}}) {
    // The box shows the bound in as many digits as fit it; the bound itself stays exact.
    QLineEdit* edit = box;  // clang 14 lets no lambda capture a structured binding
    const QString text = rangeText(value, [edit](const QString& t) { return widthForText(edit, t) <= edit->width(); });
    *shown = {text, value};
    box->setText(text);
  }
}

void formAV::resetAxisRange(int axis) { loadAxisRange(cmbXYZ[axis]->currentIndex() + 1, axis); }

// Collects the options and axis texts, builds sets_ and brings the range boxes up to date. Returns
// false after showing the error; the filter then stays marked as changed.
bool formAV::buildPointSets() {
  PointSetOptions o;
  for (int i = 0; i < 3; ++i) {
    o.fields[i] = cmbXYZ[i]->currentIndex() + 1;
    o.fieldNames[i] = cmbXYZ[i]->currentText();
  }
  o.classMode = classMode_;
  o.jitterOn = jitterOn_;
  o.dimOthers = chkTransparency->isChecked();
  o.useSubPop = filter_->useSubPop();
  ViewerSubPopFilter* filter = filter_.get();
  o.inSubPop = [filter](int32_t record) { return filter->inSubPop(record); };
  AxisRangeTexts texts;
  for (int i = 0; i < 3; ++i) {
    texts.from[i] = txtFrom[i]->text();
    texts.to[i] = txtTo[i]->text();
    // If the box still shows the text written for a bound, the exact bound goes along with it, so
    // digits that did not fit the box are not lost. After an edit no exact value is passed and the
    // text counts.
    if (texts.from[i] == shownFrom_[i].first) texts.fromValue[i] = shownFrom_[i].second;
    if (texts.to[i] == shownTo_[i].first) texts.toValue[i] = shownTo_[i].second;
  }
  // The leading :: selects the free function; without it the name would mean this method.
  const PointSetResult result = ::buildPointSets(o, texts, sets_);
  for (int i = 0; i < 3; ++i) {
    // An axis whose range was reset gets the full range of its field again. For the others, texts
    // changed by the call are written back, with their exact values remembered for the next
    // comparison. This happens before the error check, so the boxes are updated after a failure
    // too.
    if (result.axisReset[i]) {
      setRangeControls(i);
      continue;
    }
    if (txtFrom[i]->text() != texts.from[i]) txtFrom[i]->setText(texts.from[i]);
    if (txtTo[i]->text() != texts.to[i]) txtTo[i]->setText(texts.to[i]);
    if (texts.fromValue[i]) shownFrom_[i] = {texts.from[i], *texts.fromValue[i]};
    if (texts.toValue[i]) shownTo_[i] = {texts.to[i], *texts.toValue[i]};
  }
  if (!result.ok) {
    MsgBox(result.error, vbCritical);
    return false;
  }
  for (const QString& notice : result.notices) MsgBox(notice, vbOKOnly);
  // Has to come after the boxes are written, because their textChanged handlers set the flag
  // again.
  filter_->setSubPopChanged(false);
  return true;
}

// ---------------------------------------------------------------------------------------
// Layout

int formAV::windowWidthTwips() const { return pixelsToTwipsX(width()) + kBorderWidthTwips; }
// The layout counts in outer window measures, so the design's border and title bar are added to
// the client size.
int formAV::windowHeightTwips() const { return pixelsToTwipsY(height()) + kBorderHeightTwips; }

GraphView* formAV::control(AvGraphSlot slot) const {
  switch (slot) {
    case kGraphXY: return AvGraphCtlxy;
    case kGraphXZ: return AvGraphCtlxz;
    case kGraphYZ: return AvGraphCtlyz;
    default: return AvGraphCtl3D;
  }
}

// Judges by the rectangle in twips kept in graphPlaces_, so the answer is right only once the
// latest layout has been stored there.
bool formAV::isPlaced(AvGraphSlot slot) const { return ::isPlaced(graphPlaces_[slot], windowWidthTwips()); }

// Hands the window size, the display choice and the current places to the free layout function,
// then applies its answer: it moves the graphs and labels and builds the graphs named in
// out.builds. The calculation is in twips; pixels appear only when reading and setting geometry.
void formAV::arrangeGraphs() {
  AvLayoutInput in;
  in.windowWidth = windowWidthTwips();
  in.windowHeight = windowHeightTwips();
  in.bandTop = pixelsToTwipsY(frameVars->y());
  in.bandHeight = pixelsToTwipsY(frameVars->height());
  in.displayChoice = displayChoice_;
  in.allow3D = allow3D_;
  in.graphs = graphPlaces_;
  QLabel* labels[] = {lblmX, lblmY, lblmZ, lblmZ1};
  for (int k = 0; k < 4; ++k) {
    const QRect g = labels[k]->geometry();
    in.labels[k] = {pixelsToTwipsX(g.x()), pixelsToTwipsY(g.y()), pixelsToTwipsX(g.width()),
                    pixelsToTwipsY(g.height())};
  }
  in.pending = pending_;
  const AvLayout out = ::arrangeGraphs(in);
  // Stored before the builds below, which ask isPlaced and would otherwise decide by the old
  // places.
  graphPlaces_ = out.graphs;
  for (AvGraphSlot slot : {kGraphXY, kGraphXZ, kGraphYZ, kGraph3D}) {
    const TwipsRect& r = out.graphs[slot];
    // The views get their new size before the builds too, since a heat image takes its aspect
    // ratio from the view.
    control(slot)->setGeometry(twipsRect(r.left, r.top, r.width, r.height));
  }
  for (int k = 0; k < 4; ++k) {
    const TwipsRect& r = out.labels[k];
    labels[k]->setGeometry(twipsRect(r.left, r.top, r.width, r.height));
    if (k == kLabelY || k == kLabelZ1) labels[k]->setAlignment(Qt::AlignCenter);
    labels[k]->setVisible(out.labelsVisible);
  }
  update();
  for (AvGraphSlot slot : out.builds) {
    switch (slot) {
      case kGraphXY: buildXYGraph(); break;
      case kGraphXZ: buildXZGraph(); break;
      case kGraphYZ: buildYZGraph(); break;
      case kGraph3D: build3DGraph(false); break;
    }
  }
  frameViewPos->setVisible(out.viewPosVisible);
  if (isHeatChosen()) fitProjectionAspects();
}

// ---------------------------------------------------------------------------------------
// Image copy and save

void formAV::cmdCopy_Click() {
  // The option indices are those of optWhich: 2 to 4 are the flat graphs and 1 is the 3D graph.
  // "All" shows several graphs at once, so it ends in the request to pick one.
  if (optWhich[2]->isChecked()) CopyImage2d(rootXY_);
  else if (optWhich[3]->isChecked()) CopyImage2d(rootXZ_);
  else if (optWhich[4]->isChecked()) CopyImage2d(rootYZ_);
  else if (optWhich[1]->isChecked()) {
    copyViewpointToGraph();
    CopyImage3d(root3D_);
  } else {
    MsgBox(QStringLiteral("Please select a single image"), vbInformation);
  }
}

void formAV::cmdSave_Click() {
  if (optWhich[2]->isChecked()) SaveImage2d(rootXY_);
  else if (optWhich[3]->isChecked()) SaveImage2d(rootXZ_);
  else if (optWhich[4]->isChecked()) SaveImage2d(rootYZ_);
  else if (optWhich[1]->isChecked()) {
    // Brings the viewpoint on screen into the graph, so the saved picture shows the same side.
    copyViewpointToGraph();
    SaveImage3d(root3D_);
  } else {
    MsgBox(QStringLiteral("Please select a single image"), vbInformation);
  }
}

// The 2D and 3D forms differ only in the graph interface they read through; the graph
// layer draws either from one call.
void formAV::CopyImage2d(const std::shared_ptr<graph3d::Group>& root) { copyImage(root); }
void formAV::CopyImage3d(const std::shared_ptr<graph3d::Group>& root) { copyImage(root); }
void formAV::SaveImage2d(const std::shared_ptr<graph3d::Group>& root) { saveImage(root); }
void formAV::SaveImage3d(const std::shared_ptr<graph3d::Group>& root) { saveImage(root); }

// Rendered in memory and put on the clipboard: no picture file is written on the way.
void formAV::copyImage(const std::shared_ptr<graph3d::Group>& root) {
  try {
    // Thrown so that a missing graph takes the same way to the user as a drawing error.
    if (!root || root->graphs().empty()) throw graph3d::Error(QStringLiteral("There is no graph to copy."));
    const graph3d::Graph& graph = *root->graphs().front();
    // Drawn anew at the fixed width kImageWidth with a height that fits the graph, so the picture
    // does not depend on the size of the window.
    const QImage image = renderGraphImage(*root, graph, kImageWidth, graphImageHeight(graph));
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) throw graph3d::Error(QStringLiteral("The clipboard cannot be used."));
    clipboard->clear();
    clipboard->setImage(image);
  } catch (const std::exception& e) {
    MsgBox(QString::fromStdString(e.what()), vbOKOnly);
  }
}

void formAV::saveImage(const std::shared_ptr<graph3d::Group>& root) {
  const QString name = askImageFileName();
  // An empty name means that the dialog was cancelled or the file is not to be replaced; neither
  // needs a message.
  if (name.trimmed().isEmpty()) return;
  try {
    if (!root || root->graphs().empty()) throw graph3d::Error(QStringLiteral("There is no graph to save."));
    const graph3d::Graph& graph = *root->graphs().front();
    const int height = graphImageHeight(graph);
    writeGraphImage(renderGraphImage(*root, graph, kImageWidth, height), name);
  } catch (const std::exception& e) {
    MsgBox(QString::fromStdString(e.what()), vbOKOnly);
    // Leaves before the success message below, which is for a file that has been written.
    return;
  }
  MsgBox(QStringLiteral("Saved image as...\n") + name, vbOKOnly);
}

QString formAV::askImageFileName() {
  const QString key = QStringLiteral("Images");
  FileDialogRequest request;
  request.kind = FileDialogRequest::Save;
  request.title = QStringLiteral("Save as...");
  request.folder = dialogFolder(key);
  request.fileName.clear();
  request.filter = imageFileFilter();
  request.overwritePrompt = true;
  const FileDialogAnswer answer = showFileDialog(request, this);
  if (!answer.accepted || answer.path.isEmpty()) return QString();
  QString path = answer.path;
  // A name made of blanks is returned as it is; saveImage trims it and gives up.
  if (path.trimmed().isEmpty()) return path;
  // A name typed without an extension takes the chosen file type's.
  if (QFileInfo(path.trimmed()).suffix().isEmpty()) path += QLatin1Char('.') + imageFileExtension(answer.filterIndex);
  // The dialog asked about the name as typed. With an extension added the name can be that of
  // another existing file, so both forms go to this second question.
  if (!confirmReplacing(answer.path, path, this)) return QString();
  rememberDialogFolder(key, path.trimmed());
  // Handles waiting events, such as repainting where the dialog was, before the picture is drawn.
  QCoreApplication::processEvents();
  return path;
}
