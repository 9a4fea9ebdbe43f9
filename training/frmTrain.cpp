#include "training/frmTrain.h"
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

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::vector<frmTrain::Hook>& loadHooks() {
  static std::vector<frmTrain::Hook> hooks;
  return hooks;
}

template <typename W>
W* named(W* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}
QString indexed(const char* name, int index) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index); }

QLabel* label(QWidget* parent, const QString& name, const QString& caption) {
  return named(new QLabel(caption, parent), name);
}
QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QString& tip = QString()) {
  auto* b = named(new QPushButton(caption, parent), name);
  if (!tip.isNull()) b->setToolTip(tip);
  return b;
}
QCheckBox* check(QWidget* parent, const QString& name, const QString& caption, const QString& tip = QString()) {
  auto* c = named(new QCheckBox(caption, parent), name);
  if (!tip.isNull()) c->setToolTip(tip);
  return c;
}
QRadioButton* option(QWidget* parent, const QString& name, const QString& caption, const QString& tip = QString()) {
  auto* o = named(new QRadioButton(caption, parent), name);
  if (!tip.isNull()) o->setToolTip(tip);
  return o;
}
QLineEdit* textBox(QWidget* parent, const QString& name, const QString& text = QString(),
                   const QString& tip = QString()) {
  auto* t = named(new QLineEdit(text, parent), name);
  if (!tip.isNull()) t->setToolTip(tip);
  return t;
}
QSpinBox* upDown(QWidget* parent, const QString& name, const QString& tip = QString()) {
  auto* s = named(new QSpinBox(parent), name);
  s->setRange(-1, 1);
  s->setValue(0);
  s->setFixedWidth(18);
  if (!tip.isNull()) s->setToolTip(tip);
  return s;
}
QComboBox* combo(QWidget* parent, const QString& name, const QString& tip = QString()) {
  auto* c = named(new QComboBox(parent), name);
  if (!tip.isNull()) c->setToolTip(tip);
  return c;
}
QSlider* slider(QWidget* parent, const QString& name, const QString& tip = QString()) {
  auto* s = named(new QSlider(Qt::Horizontal, parent), name);
  s->setTickPosition(QSlider::TicksBelow);
  if (!tip.isNull()) s->setToolTip(tip);
  return s;
}
QGroupBox* frame(QWidget* parent, const QString& name, const QString& caption = QString(),
                 const QString& tip = QString()) {
  auto* f = named(new QGroupBox(caption, parent), name);
  if (!tip.isNull()) f->setToolTip(tip);
  return f;
}
// A line sample of a key: a short stroke in its colour.
QFrame* lineSample(QWidget* parent, const QString& name, long colour) {
  auto* f = named(new QFrame(parent), name);
  f->setFixedSize(30, 4);
  f->setAutoFillBackground(true);
  QPalette palette = f->palette();
  palette.setColor(QPalette::Window, colourFromPacked(colour));
  f->setPalette(palette);
  return f;
}

void paintOption(QWidget* w, long back, long fore) {
  w->setAutoFillBackground(true);
  QPalette palette = w->palette();
  palette.setColor(QPalette::Window, colourFromPacked(back));
  palette.setColor(QPalette::Button, colourFromPacked(back));
  palette.setColor(QPalette::WindowText, colourFromPacked(fore));
  palette.setColor(QPalette::ButtonText, colourFromPacked(fore));
  w->setPalette(palette);
}

int px(int twips) { return twipsToPixelsX(twips); }
int py(int twips) { return twipsToPixelsY(twips); }

struct GraphKindRow {
  const char* kind;
  const char* caption;
  const char* tip;
};
constexpr GraphKindRow kGraphKinds[14] = {
    {"ERROR", "Err", " Errors "},
    {"XY", "X-Y", " Actual v Modelled values "},
    {"ACTUAL", "Act", " Actual and Modelled values "},
    {"WEIGHTS", "Wts", " Weight values in the network "},
    {"CONNECTIONS", "Net", " Network configuration "},
    {"COMPONENTS", "Comp", " Contributions of the hidden neurons to the modelled output "},
    {"CADD", "Added", " Combined contributions of hidden neurons "},
    {"ERPLOT", "Lrn", " Error v epoch number "},
    {"INPUTS", "Data", " Values of the network inputs and output "},
    {"DIST", "Dist", " Error and data distributions "},
    {"ERRSMOOTH", "ErAv", " Smoothed errors (for time series) "},
    {"ERRTIME", "ErTD", " Periodic errors (for time series) "},
    {"XY1", "xy1", " XY plots of chosen variables "},
    {"CLASS1", "CL1", " Classification Lift and Gains plots  "},
};
constexpr const char* kPictureNames[14] = {"pic1", "pic2", "pic3", "pic4",  "pic5",  "pic6",  "pic7",
                                           "pic8", "Pic9", "Pic10", "Pic11", "pic12", "pic13", "pic14"};
constexpr const char* kErrorMeasures[6] = {"RMS", "MA", "SMR", "MAPE", "MAX", "NONE"};

// The graph areas as the chart-colour code sees them: slot n is the n-th picture box.
class TrainingChartSurface : public ChartSurface {
 public:
  explicit TrainingChartSurface(frmTrain* window) : window_(window) {}
  bool chartAreaVisible(int slot) const override { return !window_->graphPictures[slot - 1]->isHidden(); }
  QColor chartAreaColour(int slot) const override {
    return colourFromPacked(window_->graphPictures[slot - 1]->BackColor());
  }
  void setChartAreaColour(int slot, const QColor& colour) override {
    // A new background clears the picture; the same one keeps what is drawn.
    PictureBox* pic = window_->graphPictures[slot - 1];
    if (pic->BackColor() != packedFromColour(colour)) pic->setBackColor(packedFromColour(colour));
    if (slot == 8) WidgetChartSurface::setBackColour(window_->lblLastImprovement, colour);
  }
  void redrawChart() override { PlotGraph(); }

 private:
  frmTrain* window_;
};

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
}

frmTrain::~frmTrain() {
  if (!closed_) CloseTrainingWindow(false);
  if (&trainingUi() == static_cast<TrainingUi*>(this)) setTrainingUi(nullptr);
  if (chartSurface() == chartSurfaceHolder().get()) {
    setChartSurface(nullptr);
    chartSurfaceHolder().reset();
  }
}

void frmTrain::addLoadHook(Hook hook) { loadHooks().push_back(std::move(hook)); }

void frmTrain::setOperation(const QString& name, Hook operation) { operations_[name] = std::move(operation); }

bool frmTrain::runOperation(const QString& name) {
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
  QObject::connect(box, &QSpinBox::valueChanged, context, [box, handler](int value) {
    if (value == 0) return;
    {
      const QSignalBlocker quiet(box);
      box->setValue(0);
    }
    handler(value > 0);
  });
}

void frmTrain::buildControls() {
  // Training and network buttons, down the left.
  btnStart = button(this, QStringLiteral("btnStart"), QStringLiteral("Press to Train"), QStringLiteral(" Start training "));
  btnStop = button(this, QStringLiteral("btnStop"), QStringLiteral("Press to Pause"), QStringLiteral(" Stop training "));
  btnTrainHalf = button(this, QStringLiteral("btnTrainHalf"), QStringLiteral("Training Range"),
                        QStringLiteral(" Select data range on which to train "));
  btnResetWts = button(this, QStringLiteral("btnResetWts"), QStringLiteral("Reset Weights"),
                       QStringLiteral(" Set all the weights to random values "));
  cmdRestoreWts = button(this, QStringLiteral("cmdRestoreWts"), QStringLiteral("Reset and Restore Weights"),
                         QStringLiteral(" Restore to fully connected network and reset all the weights to random values "));
  btnAddNonLin = button(this, QStringLiteral("btnAddNonLin"), QStringLiteral("Add Non Linear Neuron"),
                        QStringLiteral(" Add a non-linear neuron "));
  btnAddLinear = button(this, QStringLiteral("btnAddLinear"), QStringLiteral("Add Linear Neuron"),
                        QStringLiteral(" A maximium of 1 linear neuron is all that will ever be required "));
  btnRemoveNeuron = button(this, QStringLiteral("btnRemoveNeuron"), QStringLiteral("Remove Neuron"),
                           QStringLiteral(" Automatically remove outermost neuron "));
  Check1 = check(this, QStringLiteral("Check1"), QStringLiteral("Graph On"));
  chkKey = check(this, QStringLiteral("chkKey"), QStringLiteral("Key"));
  picPruning = label(this, QStringLiteral("picPruning"), QStringLiteral("Pruning"));
  picExcluding = label(this, QStringLiteral("picExcluding"), QStringLiteral("Excluding"));
  for (QLabel* indicator : {picPruning, picExcluding}) {
    indicator->setAutoFillBackground(true);
    indicator->setStyleSheet(QStringLiteral("background: yellow; color: black; padding: 2px"));
  }
  Label2 = label(this, QStringLiteral("Label2"), QStringLiteral("Label2"));
  Label2->hide();

  const int leftX = 5, leftW = px(3900);
  int y = 5;
  for (QWidget* w : std::initializer_list<QWidget*>{btnStart, btnTrainHalf, btnResetWts, cmdRestoreWts, btnAddNonLin,
                                                    btnAddLinear, btnRemoveNeuron}) {
    w->setGeometry(leftX, y, leftW, 24);
    y += 26;
  }
  btnStop->setGeometry(btnStart->geometry());  // the two take turns
  Check1->setGeometry(leftX, y, leftW / 2, 22);
  chkKey->setGeometry(leftX + leftW / 2, y, leftW / 2, 22);
  y += 24;
  picPruning->setGeometry(leftX, y, leftW / 2 - 2, 20);
  picExcluding->setGeometry(leftX + leftW / 2, y, leftW / 2, 20);
  y += 24;

  // Graph type options.
  FrameGraphType = frame(this, QStringLiteral("FrameGraphType"), QStringLiteral("Graph Type"));
  auto* graphGrid = new QGridLayout(FrameGraphType);
  graphGrid->setContentsMargins(4, 4, 4, 4);
  graphGrid->setSpacing(1);
  for (int i = 0; i < 14; ++i) {
    optGraph[i] = option(FrameGraphType, indexed("optGraph", i), QLatin1String(kGraphKinds[i].caption),
                         QLatin1String(kGraphKinds[i].tip));
    paintOption(optGraph[i], OtherBackColour, OtherForeColour);
    graphGrid->addWidget(optGraph[i], i / 2, i % 2);
  }
  FrameGraphType->setGeometry(leftX, y, leftW, 7 * 24 + 24);
  y += FrameGraphType->height() + 4;

  FrameRDRate = frame(this, QStringLiteral("FrameRDRate"), QStringLiteral("Redisplay Rate"));
  TxtReDisplay = textBox(FrameRDRate, QStringLiteral("TxtReDisplay"), QStringLiteral("10"));
  redisplay_UpDown = upDown(FrameRDRate, QStringLiteral("redisplay_UpDown"));
  auto* rdRow = new QHBoxLayout(FrameRDRate);
  rdRow->setContentsMargins(4, 4, 4, 4);
  rdRow->addWidget(TxtReDisplay);
  rdRow->addWidget(redisplay_UpDown);
  FrameRDRate->setGeometry(leftX, y, leftW, 52);

  // Graph areas: fourteen picture boxes on top of each other.
  const int picLeft = leftX + leftW + 8, picTop = 110;
  for (int i = 0; i < 14; ++i) {
    graphPictures[i] = named(new PictureBox(this), QLatin1String(kPictureNames[i]));
    graphPictures[i]->setGeometry(picLeft, picTop, px(10935), py(5415));
    graphPictures[i]->setBackColor(0xC0C0C0);
    graphPictures[i]->hide();
  }
  pic1 = graphPictures[0], pic2 = graphPictures[1], pic3 = graphPictures[2], pic4 = graphPictures[3];
  pic5 = graphPictures[4], pic6 = graphPictures[5], pic7 = graphPictures[6], pic8 = graphPictures[7];
  Pic9 = graphPictures[8], Pic10 = graphPictures[9], Pic11 = graphPictures[10], pic12 = graphPictures[11];
  pic13 = graphPictures[12], pic14 = graphPictures[13];
  pic5->show();

  lblLastImprovement = label(pic8, QStringLiteral("lblLastImprovement"), QString());
  lblLastImprovement->setGeometry(10, 5, 400, 34);

  TxtSelectedInputCount = textBox(Pic9, QStringLiteral("TxtSelectedInputCount"));
  cmdSingleSeries = button(Pic9, QStringLiteral("cmdSingleSeries"), QStringLiteral("Multi"));
  lstWhichVariable = combo(Pic9, QStringLiteral("lstWhichVariable"));
  lstWhichVariable->setGeometry(5, 5, 160, 22);
  cmdSingleSeries->setGeometry(170, 5, 60, 22);
  TxtSelectedInputCount->setGeometry(235, 5, 40, 22);
  struct HelpText {
    int index;
    PictureBox* on;
    const char* text;
  };
  const HelpText helps[] = {
      {8, Pic9,
       "This plots the value of selected inputs. To select/deselect the required inputs to plot, mouse click the "
       "input label at the far left of the 'wts' graph. If you want the actual values to be displayed in the marker "
       "display then only one input must be selected. If several inputs are selected they are all normalised to lie "
       "in the same range for easy viewing."},
      {7, pic7,
       "This plots the sum contribution of selected neurons to the output. To select/deselect the required neurons, "
       "right mouse click the top weight on the 'Wts' graph and a cross will indicate selection."},
      {6, pic6,
       "This plots the individual contribution of neurons to the output.To select/deselect the required  neurons, "
       "right mouse click the top weight on the 'Wts' graph."},
  };
  for (const HelpText& h : helps) {
    Label3[h.index] = label(h.on, indexed("Label3", h.index), QLatin1String(h.text));
    Label3[h.index]->setWordWrap(true);
    Label3[h.index]->setGeometry(40, 60, 500, 120);
  }

  // DIST controls on Pic10.
  chkIncludeOmittedPatterns = check(Pic10, QStringLiteral("chkIncludeOmittedPatterns"), QStringLiteral("Include Omitted"));
  txtBin = textBox(Pic10, QStringLiteral("txtBin"), QString(), QStringLiteral(" Bin number"));
  txtYposofmouse = textBox(Pic10, QStringLiteral("txtYposofmouse"), QString(), QStringLiteral(" Count "));
  txtXPosOfMouse = textBox(Pic10, QStringLiteral("txtXPosOfMouse"), QString(), QStringLiteral(" Value "));
  lstWhatDistribution = combo(Pic10, QStringLiteral("lstWhatDistribution"), QStringLiteral("  Select the variable to plot  "));
  frameALLorClass = frame(Pic10, QStringLiteral("frameALLorClass"));
  txtSplineSignificance = textBox(frameALLorClass, QStringLiteral("txtSplineSignificance"));
  updownSplineSignificance = upDown(frameALLorClass, QStringLiteral("updownSplineSignificance"));
  updownSplineSignificance->setRange(0, 10);  // its value is the significance in tenths
  chkHistHist = check(frameALLorClass, QStringLiteral("chkHistHist"), QStringLiteral("Hist"),
                      QStringLiteral(" Choose class 1 or class 0 - shows relative distributions of the two classes  "));
  chkHistRatio = check(frameALLorClass, QStringLiteral("chkHistRatio"), QStringLiteral("Prob"),
                       QStringLiteral("  Shows the over / under representation of the class within the bin  "));
  chkHistDifferential = check(frameALLorClass, QStringLiteral("chkHistDifferential"), QStringLiteral("Diff"),
                              QStringLiteral("  Representation difference between the classes  "));
  chkHistogram = check(frameALLorClass, QStringLiteral("chkHistogram"), QStringLiteral("Histogram"),
                       QStringLiteral(" Plot as a histogram "));
  const char* allOrClass[3][2] = {{"All", " Plot all data "}, {"Class 1", " Plot cases in class 1 "},
                                  {"Class 0", " Plot cases in class 0 "}};
  auto* allRow = new QHBoxLayout(frameALLorClass);
  allRow->setContentsMargins(2, 2, 2, 2);
  for (int i = 0; i < 3; ++i) {
    optALLorClass[i] = option(frameALLorClass, indexed("optALLorClass", i), QLatin1String(allOrClass[i][0]),
                              QLatin1String(allOrClass[i][1]));
    allRow->addWidget(optALLorClass[i]);
  }
  optALLorClass[0]->setChecked(true);
  for (QWidget* w : std::initializer_list<QWidget*>{chkHistHist, chkHistRatio, chkHistDifferential, chkHistogram,
                                                    txtSplineSignificance, updownSplineSignificance})
    allRow->addWidget(w);
  lstWhatDistribution->setGeometry(5, 5, 180, 22);
  chkIncludeOmittedPatterns->setGeometry(190, 5, 120, 22);
  txtBin->setGeometry(315, 5, 50, 22);
  txtXPosOfMouse->setGeometry(370, 5, 70, 22);
  txtYposofmouse->setGeometry(445, 5, 70, 22);
  frameALLorClass->setGeometry(5, 30, 640, 34);

  // CLASS1 controls on pic14.
  txtGiniTrain = textBox(pic14, QStringLiteral("txtGiniTrain"));
  cmbLiftZoom = combo(pic14, QStringLiteral("cmbLiftZoom"));
  Frame1 = frame(pic14, QStringLiteral("Frame1"));
  auto* chartRow = new QHBoxLayout(Frame1);
  chartRow->setContentsMargins(2, 2, 2, 2);
  const char* chartTypes[4] = {"Cumulative Lift", "Cumulative Gains", "Decile Lift", "Data"};
  for (int i = 0; i < 4; ++i) {
    optClassChartType[i] = option(Frame1, indexed("optClassChartType", i), QLatin1String(chartTypes[i]));
    chartRow->addWidget(optClassChartType[i]);
  }
  optClassChartType[0]->setChecked(true);
  for (int i = 0; i < 2; ++i) {
    chkWhichGridLines[i] = check(Frame1, indexed("chkWhichGridLines", i), QString());
    chartRow->addWidget(chkWhichGridLines[i]);
  }
  frameLiftData = frame(pic14, QStringLiteral("frameLiftData"), QStringLiteral("Lift Data"));
  MSFlexGridLiftDataTrain = named(new QTableWidget(frameLiftData), QStringLiteral("MSFlexGridLiftDataTrain"));
  MSFlexGridLiftDataTest = named(new QTableWidget(frameLiftData), QStringLiteral("MSFlexGridLiftDataTest"));
  cmdCopyToClipboard = button(frameLiftData, QStringLiteral("cmdCopyToClipboard"), QStringLiteral("Copy Grid to Clipboard"));
  Frame3 = frame(frameLiftData, QStringLiteral("Frame3"));
  auto* trainTestRow = new QHBoxLayout(Frame3);
  OptTrainOrTest[0] = option(Frame3, indexed("OptTrainOrTest", 0), QStringLiteral("Train"));
  OptTrainOrTest[1] = option(Frame3, indexed("OptTrainOrTest", 1), QStringLiteral("Test"));
  OptTrainOrTest[0]->setChecked(true);
  trainTestRow->addWidget(OptTrainOrTest[0]);
  trainTestRow->addWidget(OptTrainOrTest[1]);
  auto* liftLayout = new QVBoxLayout(frameLiftData);
  liftLayout->addWidget(MSFlexGridLiftDataTrain);
  liftLayout->addWidget(MSFlexGridLiftDataTest);
  liftLayout->addWidget(Frame3);
  liftLayout->addWidget(cmdCopyToClipboard);
  txtGiniTrain->setGeometry(5, 5, 80, 22);
  cmbLiftZoom->setGeometry(90, 5, 70, 22);
  Frame1->setGeometry(165, 2, 520, 30);
  frameLiftData->setGeometry(40, 40, 600, 300);
  frameLiftData->hide();

  // Option frames in a strip above the graph area.
  const int stripY = 2;
  FrameZOOM = frame(this, QStringLiteral("FrameZOOM"), QStringLiteral("Zoom"),
                    QStringLiteral("use left mouse button on chart to zoom"));
  auto* zoomRow = new QHBoxLayout(FrameZOOM);
  zoomRow->setContentsMargins(3, 3, 3, 3);
  zoomRow->setSpacing(2);
  const char* zoomCaptions[5] = {"All", "In", "Out", "", ""};
  for (int i = 0; i < 5; ++i) {
    btnZoom[i] = button(FrameZOOM, indexed("btnZoom", i), QLatin1String(zoomCaptions[i]));
    btnZoom[i]->setFixedWidth(i < 3 ? 34 : 18);
    zoomRow->addWidget(btnZoom[i]);
  }
  txtZoom[0] = textBox(FrameZOOM, indexed("txtZoom", 0));
  zoomfrom_UpDown = upDown(FrameZOOM, QStringLiteral("zoomfrom_UpDown"));
  Label4 = label(FrameZOOM, QStringLiteral("Label4"), QStringLiteral("to"));
  txtZoom[1] = textBox(FrameZOOM, indexed("txtZoom", 1));
  zoomto_UpDown = upDown(FrameZOOM, QStringLiteral("zoomto_UpDown"));
  for (QWidget* w : std::initializer_list<QWidget*>{txtZoom[0], zoomfrom_UpDown, Label4, txtZoom[1], zoomto_UpDown})
    zoomRow->addWidget(w);
  FrameZOOM->setGeometry(picLeft, stripY, 330, 50);

  frameGraphOptions = frame(this, QStringLiteral("frameGraphOptions"));
  ChkDot = check(frameGraphOptions, QStringLiteral("ChkDot"), QStringLiteral("Points"));
  chkLine = check(frameGraphOptions, QStringLiteral("chkLine"), QStringLiteral("Lines"));
  optWeights[0] = option(frameGraphOptions, indexed("optWeights", 0), QStringLiteral("Magnitude"));
  optWeights[1] = option(frameGraphOptions, indexed("optWeights", 1), QStringLiteral("Direction"));
  auto* optionsRow = new QHBoxLayout(frameGraphOptions);
  optionsRow->setContentsMargins(3, 3, 3, 3);
  for (QWidget* w : std::initializer_list<QWidget*>{ChkDot, chkLine, optWeights[0], optWeights[1]}) optionsRow->addWidget(w);
  ChkDot->setChecked(true);
  frameGraphOptions->setGeometry(picLeft + 335, stripY, 280, 50);

  FrameLOCK = frame(this, QStringLiteral("FrameLOCK"));
  ChkLock = check(FrameLOCK, QStringLiteral("ChkLock"), QStringLiteral("Exclude Disabled"),
                  QStringLiteral("Right mouse click on points to exclude them from the training set"));
  ChkMarkers = check(FrameLOCK, QStringLiteral("ChkMarkers"), QStringLiteral("Display Markers"),
                     QStringLiteral("Pattern identifiers"));
  auto* lockColumn = new QVBoxLayout(FrameLOCK);
  lockColumn->setContentsMargins(3, 1, 3, 1);
  lockColumn->setSpacing(0);
  lockColumn->addWidget(ChkLock);
  lockColumn->addWidget(ChkMarkers);
  FrameLOCK->setGeometry(picLeft + 620, stripY, 150, 50);

  // The frames of single kinds share the strip's right part: no two show together.
  const int soloX = picLeft + 775, soloW = 420;
  FrameSmooth = frame(this, QStringLiteral("FrameSmooth"), QStringLiteral("Running Average of the Error"));
  runave_UpDown = upDown(FrameSmooth, QStringLiteral("runave_UpDown"));
  chkAbsolute = check(FrameSmooth, QStringLiteral("chkAbsolute"), QStringLiteral("ABS"));
  btnSMOOTH = button(FrameSmooth, QStringLiteral("btnSMOOTH"), QStringLiteral("PLOT"));
  txtSmooth = textBox(FrameSmooth, QStringLiteral("txtSmooth"), QStringLiteral("50"));
  sldSmooth = slider(FrameSmooth, QStringLiteral("sldSmooth"));
  sldSmooth->setRange(1, 100);  // the maximum follows the data at load
  sldSmooth->setValue(50);
  Label29 = label(FrameSmooth, QStringLiteral("Label29"), QStringLiteral("previous values"));
  auto* smoothRow = new QHBoxLayout(FrameSmooth);
  smoothRow->setContentsMargins(3, 3, 3, 3);
  for (QWidget* w : std::initializer_list<QWidget*>{txtSmooth, runave_UpDown, Label29, sldSmooth, chkAbsolute, btnSMOOTH})
    smoothRow->addWidget(w);
  FrameSmooth->setGeometry(picLeft + 335, stripY, soloW + 440, 50);

  FrameTime = frame(this, QStringLiteral("FrameTime"), QStringLiteral("Average Error in Lagged Delays"));
  chkHotSpots = check(FrameTime, QStringLiteral("chkHotSpots"), QStringLiteral("HOT"));
  chkABSTime = check(FrameTime, QStringLiteral("chkABSTime"), QStringLiteral("ABS"));
  btnTime = button(FrameTime, QStringLiteral("btnTime"), QStringLiteral("PLOT"));
  txtTime = textBox(FrameTime, QStringLiteral("txtTime"), QStringLiteral("50"));
  ld_UpDown = upDown(FrameTime, QStringLiteral("ld_UpDown"));
  sldTime = slider(FrameTime, QStringLiteral("sldTime"));
  sldTime->setRange(1, 100);
  sldTime->setValue(50);
  Label28 = label(FrameTime, QStringLiteral("Label28"), QStringLiteral("lag"));
  auto* timeRow = new QHBoxLayout(FrameTime);
  timeRow->setContentsMargins(3, 3, 3, 3);
  for (QWidget* w : std::initializer_list<QWidget*>{txtTime, ld_UpDown, Label28, sldTime, chkHotSpots, chkABSTime, btnTime})
    timeRow->addWidget(w);
  FrameTime->setGeometry(soloX, stripY, soloW, 50);

  FrameWeightInfo = frame(this, QStringLiteral("FrameWeightInfo"), QStringLiteral("Weight Values"));
  txtWeightName = textBox(FrameWeightInfo, QStringLiteral("txtWeightName"), QStringLiteral("weightname"));
  txtWeightVal = textBox(FrameWeightInfo, QStringLiteral("txtWeightVal"), QStringLiteral("weightval"));
  auto* weightRow = new QHBoxLayout(FrameWeightInfo);
  weightRow->setContentsMargins(3, 3, 3, 3);
  weightRow->addWidget(txtWeightName);
  weightRow->addWidget(txtWeightVal);
  // Below the magnitude and direction choice, inside the window's width.
  FrameWeightInfo->setGeometry(picLeft + 335, stripY + 52, soloW, 50);

  FrameXY = frame(this, QStringLiteral("FrameXY"));
  lstY = combo(FrameXY, QStringLiteral("lstY"));
  lstX = combo(FrameXY, QStringLiteral("lstX"));
  Label46 = label(FrameXY, QStringLiteral("Label46"), QStringLiteral("Y"));
  Label47 = label(FrameXY, QStringLiteral("Label47"), QStringLiteral("X"));
  auto* xyRow = new QHBoxLayout(FrameXY);
  xyRow->setContentsMargins(3, 3, 3, 3);
  for (QWidget* w : std::initializer_list<QWidget*>{Label47, lstX, Label46, lstY}) xyRow->addWidget(w);
  FrameXY->setGeometry(picLeft + 335, stripY, 300, 50);

  frameXY1ColourTrainTest = frame(this, QStringLiteral("frameXY1ColourTrainTest"));
  optColourTrainTest[0] = option(frameXY1ColourTrainTest, indexed("optColourTrainTest", 0), QStringLiteral("Train/Test"));
  optColourTrainTest[1] = option(frameXY1ColourTrainTest, indexed("optColourTrainTest", 1), QStringLiteral("True/False"));
  auto* colourRow = new QVBoxLayout(frameXY1ColourTrainTest);
  colourRow->setContentsMargins(3, 1, 3, 1);
  colourRow->setSpacing(0);
  colourRow->addWidget(optColourTrainTest[0]);
  colourRow->addWidget(optColourTrainTest[1]);
  frameXY1ColourTrainTest->setGeometry(soloX, stripY, 130, 50);

  FrameColumns = frame(this, QStringLiteral("FrameColumns"), QStringLiteral("Bins"));
  cmdDistAll = button(FrameColumns, QStringLiteral("cmdDistAll"), QStringLiteral("All"), QStringLiteral("  Show all bins  "));
  cmdShowDistData = button(FrameColumns, QStringLiteral("cmdShowDistData"), QStringLiteral("Data"),
                           QStringLiteral("  View the data behind the plot  "));
  cmdShrinkDistFrame = button(FrameColumns, QStringLiteral("cmdShrinkDistFrame"), QStringLiteral(" Less"));
  txtDistUserDefinedBinWidth = textBox(FrameColumns, QStringLiteral("txtDistUserDefinedBinWidth"), QStringLiteral("50"));
  for (int i = 0; i < 2; ++i)
    cmbDistBinRange[i] = combo(FrameColumns, indexed("cmbDistBinRange", i),
                               i == 1 ? QStringLiteral("   Zoom in on these bin ranges - press plot to redraw  ") : QString());
  cols_UpDown = upDown(FrameColumns, QStringLiteral("cols_UpDown"), QStringLiteral("  Increment number of bins by 1   "));
  btnDIST = button(FrameColumns, QStringLiteral("btnDIST"), QStringLiteral("Re Plot"), QStringLiteral("  Re-draw the distribution"));
  txtColumns = textBox(FrameColumns, QStringLiteral("txtColumns"), QStringLiteral("50"));
  sldColumns = slider(FrameColumns, QStringLiteral("sldColumns"), QStringLiteral("  Select the number of bins - press plot to replot  "));
  sldColumns->setRange(1, kMaxBins);
  sldColumns->setValue(50);
  const char* binLabels[4] = {"Bin Width", "Bins", "display bins", "through to"};
  for (int i = 0; i < 4; ++i) Label55[i] = label(FrameColumns, indexed("Label55", i), QLatin1String(binLabels[i]));
  auto* binGrid = new QGridLayout(FrameColumns);
  binGrid->setContentsMargins(3, 1, 3, 1);
  binGrid->setVerticalSpacing(0);
  binGrid->addWidget(Label55[1], 0, 0);
  binGrid->addWidget(txtColumns, 0, 1);
  binGrid->addWidget(cols_UpDown, 0, 2);
  binGrid->addWidget(sldColumns, 0, 3);
  binGrid->addWidget(Label55[0], 0, 4);
  binGrid->addWidget(txtDistUserDefinedBinWidth, 0, 5);
  binGrid->addWidget(btnDIST, 0, 6);
  binGrid->addWidget(Label55[2], 1, 0);
  binGrid->addWidget(cmbDistBinRange[0], 1, 1, 1, 2);
  binGrid->addWidget(Label55[3], 1, 3);
  binGrid->addWidget(cmbDistBinRange[1], 1, 4, 1, 2);
  binGrid->addWidget(cmdDistAll, 1, 6);
  binGrid->addWidget(cmdShowDistData, 1, 7);
  binGrid->addWidget(cmdShrinkDistFrame, 0, 7);
  FrameColumns->setGeometry(picLeft + 335, stripY, 600, 100);

  // Errors below the graph area; the markers panel takes the same place.
  FrameERRORS = frame(this, QStringLiteral("FrameERRORS"));
  auto* errorsRow = new QHBoxLayout(FrameERRORS);
  errorsRow->setContentsMargins(3, 3, 3, 3);
  auto* runGrid = new QGridLayout;
  const char* label1Captions[9] = {"Epochs", "RMSEBest", "RMSE", nullptr, "Train", "Test", "Patterns", nullptr,
                                   "Learning Rate"};
  for (int i = 0; i < 9; ++i)
    if (label1Captions[i]) Label1[i] = label(FrameERRORS, indexed("Label1", i), QLatin1String(label1Captions[i]));
  lblIter = label(FrameERRORS, QStringLiteral("lblIter"), QStringLiteral("0"));
  txtALR = textBox(FrameERRORS, QStringLiteral("txtALR"), QStringLiteral("0.01"));
  txtALR->setFixedWidth(90);
  lr_UpDown = upDown(FrameERRORS, QStringLiteral("lr_UpDown"));
  lr_UpDown1 = upDown(FrameERRORS, QStringLiteral("lr_UpDown1"));
  runGrid->addWidget(Label1[0], 0, 0);
  runGrid->addWidget(lblIter, 0, 1, 1, 3);
  runGrid->addWidget(Label1[8], 1, 0);
  runGrid->addWidget(txtALR, 1, 1);
  runGrid->addWidget(lr_UpDown, 1, 2);
  runGrid->addWidget(lr_UpDown1, 1, 3);
  errorsRow->addLayout(runGrid);

  auto* errorGrid = new QGridLayout;
  lblBestErrorTr = label(FrameERRORS, QStringLiteral("lblBestErrorTr"), QString());
  lblBestErrorTe = label(FrameERRORS, QStringLiteral("lblBestErrorTe"), QString());
  lblThisErrorTr = label(FrameERRORS, QStringLiteral("lblThisErrorTr"), QString());
  lblThisErrorTe = label(FrameERRORS, QStringLiteral("lblThisErrorTe"), QString());
  lblTrainPats = label(FrameERRORS, QStringLiteral("lblTrainPats"), QString());
  lblTestPats = label(FrameERRORS, QStringLiteral("lblTestPats"), QString());
  errorGrid->addWidget(Label1[4], 0, 1);
  errorGrid->addWidget(Label1[5], 0, 2);
  errorGrid->addWidget(Label1[2], 1, 0);
  errorGrid->addWidget(lblThisErrorTr, 1, 1);
  errorGrid->addWidget(lblThisErrorTe, 1, 2);
  errorGrid->addWidget(Label1[1], 2, 0);
  errorGrid->addWidget(lblBestErrorTr, 2, 1);
  errorGrid->addWidget(lblBestErrorTe, 2, 2);
  errorGrid->addWidget(Label1[6], 3, 0);
  errorGrid->addWidget(lblTrainPats, 3, 1);
  errorGrid->addWidget(lblTestPats, 3, 2);
  for (QLabel* l : {lblThisErrorTr, lblThisErrorTe, lblBestErrorTr, lblBestErrorTe}) l->setMinimumWidth(110);
  errorsRow->addLayout(errorGrid);

  Frame2 = frame(FrameERRORS, QStringLiteral("Frame2"), QStringLiteral("Error being minimised"));
  auto* measureGrid = new QGridLayout(Frame2);
  measureGrid->setContentsMargins(3, 1, 3, 1);
  measureGrid->setSpacing(1);
  const char* measures[6][2] = {{"RMS", "Root of the Mean Squared Error"},     {"MA", "Mean Absolute Error"},
                                {"SMR", "Square of the Mean Root Error"},      {"MAPE", "Mean Absolute Percentage Error"},
                                {"MAX", "Maximum Absolute Error"},             {"TURBO", "Competative Learning"}};
  for (int i = 0; i < 6; ++i) {
    Option1[i] = option(Frame2, indexed("Option1", i), QLatin1String(measures[i][0]), QLatin1String(measures[i][1]));
    paintOption(Option1[i], OtherBackColour, OtherForeColour);
    measureGrid->addWidget(Option1[i], i / 3, i % 3);
  }
  Option1[0]->setChecked(true);
  paintOption(Option1[0], ChosenBackColour, ChosenForeColour);
  errorsRow->addWidget(Frame2);

  FrameClassBreakdown = frame(FrameERRORS, QStringLiteral("FrameClassBreakdown"));
  auto* classGrid = new QGridLayout(FrameClassBreakdown);
  classGrid->setContentsMargins(3, 1, 3, 1);
  classGrid->setVerticalSpacing(1);
  classGrid->setHorizontalSpacing(8);
  chkClassShowTestSetErrors = check(FrameClassBreakdown, QStringLiteral("chkClassShowTestSetErrors"), QStringLiteral("Test"));
  Label26 = label(FrameClassBreakdown, QStringLiteral("Label26"), QStringLiteral("True"));
  Label37 = label(FrameClassBreakdown, QStringLiteral("Label37"), QStringLiteral("False"));
  Label39 = label(FrameClassBreakdown, QStringLiteral("Label39"), QStringLiteral("total"));
  Label41 = label(FrameClassBreakdown, QStringLiteral("Label41"), QStringLiteral("correct"));
  Label38 = label(FrameClassBreakdown, QStringLiteral("Label38"), QStringLiteral("of"));
  Label40 = label(FrameClassBreakdown, QStringLiteral("Label40"), QString());
  const auto value = [&](const char* name) { return label(FrameClassBreakdown, QLatin1String(name), QString()); };
  lblCorrectClass1 = value("lblCorrectClass1");
  lblCorrectClass2 = value("lblCorrectClass2");
  lblCorrectTotal = value("lblCorrectTotal");
  lblTotClass1 = value("lblTotClass1");
  lblTotClass2 = value("lblTotClass2");
  lblTotTotal = value("lblTotTotal");
  lblCorrectClass1Percent = value("lblCorrectClass1Percent");
  lblCorrectClass2Percent = value("lblCorrectClass2Percent");
  lblPerTotal = value("lblPerTotal");
  classGrid->addWidget(chkClassShowTestSetErrors, 0, 0);
  classGrid->addWidget(Label41, 0, 1);
  classGrid->addWidget(Label38, 0, 2);
  classGrid->addWidget(Label40, 0, 4);
  classGrid->addWidget(Label26, 1, 0);
  classGrid->addWidget(lblCorrectClass1, 1, 1);
  classGrid->addWidget(lblTotClass1, 1, 3);
  classGrid->addWidget(lblCorrectClass1Percent, 1, 4);
  classGrid->addWidget(Label37, 2, 0);
  classGrid->addWidget(lblCorrectClass2, 2, 1);
  classGrid->addWidget(lblTotClass2, 2, 3);
  classGrid->addWidget(lblCorrectClass2Percent, 2, 4);
  classGrid->addWidget(Label39, 3, 0);
  classGrid->addWidget(lblCorrectTotal, 3, 1);
  classGrid->addWidget(lblTotTotal, 3, 3);
  classGrid->addWidget(lblPerTotal, 3, 4);
  // Each column as wide as its widest text: counts of a large table and a percentage.
  const QFontMetrics metrics(FrameClassBreakdown->font());
  for (QLabel* l : {lblCorrectClass1, lblCorrectClass2, lblCorrectTotal, lblTotClass1, lblTotClass2, lblTotTotal})
    l->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("00000000")));
  for (QLabel* l : {lblCorrectClass1Percent, lblCorrectClass2Percent, lblPerTotal})
    l->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("100.0")));
  errorsRow->addWidget(FrameClassBreakdown);
  // Wide enough for the class table, which takes the place of the error measures.
  FrameClassBreakdown->hide();
  errorsRow->invalidate();
  const int measuresWidth = FrameERRORS->sizeHint().width();
  Frame2->hide();
  FrameClassBreakdown->show();
  errorsRow->invalidate();
  const int classWidth = FrameERRORS->sizeHint().width();
  FrameClassBreakdown->hide();
  Frame2->show();
  FrameERRORS->setGeometry(picLeft, picTop + py(5415), std::max({900, measuresWidth, classWidth}), 110);

  FrameMarkers = frame(this, QStringLiteral("FrameMarkers"), QStringLiteral("Markers"));
  auto* markerGrid = new QGridLayout(FrameMarkers);
  markerGrid->setContentsMargins(3, 3, 3, 3);
  TxtINPUT = textBox(FrameMarkers, QStringLiteral("TxtINPUT"));
  txtPatternNo = textBox(FrameMarkers, QStringLiteral("txtPatternNo"));
  TxtTYPE = textBox(FrameMarkers, QStringLiteral("TxtTYPE"));
  Txterror = textBox(FrameMarkers, QStringLiteral("Txterror"));
  Txtpred = textBox(FrameMarkers, QStringLiteral("Txtpred"));
  txtACTUAL = textBox(FrameMarkers, QStringLiteral("txtACTUAL"));
  TxtMarkers = textBox(FrameMarkers, QStringLiteral("TxtMarkers"));
  LblINPUT = label(FrameMarkers, QStringLiteral("LblINPUT"), QStringLiteral("Input Value"));
  LblType = label(FrameMarkers, QStringLiteral("LblType"), QStringLiteral("Type"));
  LblERROR = label(FrameMarkers, QStringLiteral("LblERROR"), QStringLiteral("ERROR"));
  LblPRED = label(FrameMarkers, QStringLiteral("LblPRED"), QStringLiteral("MODEL"));
  LblACT = label(FrameMarkers, QStringLiteral("LblACT"), QStringLiteral("ACTUAL"));
  markerGrid->addWidget(txtPatternNo, 0, 0);
  markerGrid->addWidget(LblType, 1, 1);
  markerGrid->addWidget(TxtTYPE, 0, 1);
  markerGrid->addWidget(LblACT, 1, 2);
  markerGrid->addWidget(txtACTUAL, 0, 2);
  markerGrid->addWidget(LblPRED, 1, 3);
  markerGrid->addWidget(Txtpred, 0, 3);
  markerGrid->addWidget(LblERROR, 1, 4);
  markerGrid->addWidget(Txterror, 0, 4);
  markerGrid->addWidget(LblINPUT, 1, 5);
  markerGrid->addWidget(TxtINPUT, 0, 5);
  markerGrid->addWidget(TxtMarkers, 2, 0, 1, 6);
  FrameMarkers->setGeometry(FrameERRORS->geometry());
  FrameMarkers->hide();

  // Frames of single kinds start hidden; SelectGraph shows what a kind needs.
  for (QWidget* w : std::initializer_list<QWidget*>{FrameZOOM, frameGraphOptions, FrameLOCK, FrameSmooth, FrameTime,
                                                    FrameWeightInfo, FrameXY, frameXY1ColourTrainTest, FrameColumns})
    w->hide();
  btnStop->hide();
  Check1->hide();
  FrameRDRate->hide();
}

void frmTrain::buildKeyFrames() {
  struct Entry {
    const char* label;
    const char* caption;
    const char* sample;  // a line sample, or nullptr
    long colour;
  };
  const auto build = [this](const char* name, std::initializer_list<Entry> entries) {
    QGroupBox* f = frame(this, QLatin1String(name));
    auto* grid = new QGridLayout(f);
    grid->setContentsMargins(3, 1, 3, 1);
    grid->setVerticalSpacing(0);
    int i = 0;
    for (const Entry& e : entries) {
      const int row = i % 3, column = (i / 3) * 2;
      if (e.sample) grid->addWidget(lineSample(f, QLatin1String(e.sample), e.colour), row, column);
      if (e.label) grid->addWidget(label(f, QLatin1String(e.label), QLatin1String(e.caption)), row, column + 1);
      ++i;
    }
    f->hide();
    return f;
  };
  FrameKeyLearning = build("FrameKeyLearning", {{"Label34", "Training set error this epoch", "Line", QBColor(0)},
                                                {"Label35", "Test set error this epoch", "Line4", QBColor(9)},
                                                {"Label36", "Minimmum taining error", "Line5", QBColor(12)}});
  FrameKeyAct = build("FrameKeyAct", {{"Label5", "Actual", "lineAct", QBColor(0)},
                                      {"Label6", "Model (Training Patterns)", "linePred", QBColor(12)},
                                      {"Label7", "Model (Testing Patterns)", "linePredTest", QBColor(9)},
                                      {"Label8", "Excluded Patterns", "lineOmit", QBColor(8)},
                                      {"Label9", "Patterns with Missing Data", "lineMissing", QBColor(13)},
                                      {"Label10", "Extrapolation on Test Set", "lineExtrap", QBColor(14)},
                                      {"Label11", "Worst Cases", "lineWorstCol1", QBColor(2)},
                                      {nullptr, nullptr, "lineAct1", QBColor(0)},
                                      {nullptr, nullptr, "linePred1", QBColor(12)},
                                      {nullptr, nullptr, "linePredTest1", QBColor(9)},
                                      {nullptr, nullptr, "lineOmit1", QBColor(8)},
                                      {nullptr, nullptr, "lineMissing1", QBColor(13)},
                                      {nullptr, nullptr, "lineExtrap1", QBColor(14)}});
  FrameKeyActClass = build("FrameKeyActClass", {{"Label12", "Correct Classification (training)", "lineCorrect", QBColor(2)},
                                                {"Label13", "Wrong Classification (training)", "lineWrong", QBColor(12)},
                                                {"Label14", "Excluded Patterns", "lineOmitClass", QBColor(8)},
                                                {"Label15", "Missing Data", "lineMissingClass", QBColor(13)},
                                                {"Label16", "Decision Boundary", "lineBoundary", QBColor(0)},
                                                {"Label22", "Correct Classification (testing)", "lineCorrectTest", QBColor(10)},
                                                {"Label23", "Wrong Classification (testing)", "lineWrongTest", QBColor(9)},
                                                {"Label24", "Extrapolated", "lineExtrapClass", QBColor(14)}});
  FrameKeyXY = build("FrameKeyXY", {{"Label17(0)", "Training Patterns", "dotTrain", QBColor(12)},
                                    {"Label17(1)", "Testing Patterns", "dotTest", QBColor(9)},
                                    {"Label18", "Excluded Patterns", "dotExcluded", QBColor(8)},
                                    {"Label19", "Extrapolation on Test Set", "dotExtrapolated", QBColor(14)},
                                    {"Label20", "Worst", "dotWorst", QBColor(2)},
                                    {"Label21", "Modelled = Actual", "lineXY", QBColor(0)}});
  FrameKeyXY1 = build("FrameKeyXY1", {{"Label53", "Training Set", "LineXY1Train", QBColor(12)},
                                      {"Label50", "Test Set", "LineXY1Test", QBColor(9)},
                                      {"Label51", "True", "LineXY1true", QBColor(12)},
                                      {"Label52", "False", "LineXY1false", QBColor(9)},
                                      {"Label49", "Excluded Patterns", "LineXY1Omitted", QBColor(8)}});
  FrameKeyCL1 = build("FrameKeyCL1", {{"Label48(0)", "Expected Random ", "Line1", QBColor(0)},
                                      {"Label48(1)", "Training Set", "Line6", QBColor(12)},
                                      {"Label48(2)", "Test Set", "Line7", QBColor(9)},
                                      {"Label48(3)", "Perfect Classification on Training Set", "Line8", QBColor(4)},
                                      {"Label48(4)", "Perfect Classification on Test Set", "Line9", QBColor(1)}});
  FrameKeyHotSpots = build("FrameKeyHotSpots", {{"Label30", "Hot Spots", "Picture1", QBColor(12)},
                                                {"Label31", "Excluded Data", "Picture2", QBColor(8)},
                                                {"lblhotlarge", "Largest Error", "Picture3", QBColor(0)},
                                                {"lblhotsmall", "Smallest Error", nullptr, 0},
                                                {"Label32", "within current zoom range", nullptr, 0},
                                                {"lblZoomRange", "zoom range", nullptr, 0},
                                                {"Label33", "Pattern Number", nullptr, 0}});
  auto* hotGrid = static_cast<QGridLayout*>(FrameKeyHotSpots->layout());
  hotGrid->addWidget(textBox(FrameKeyHotSpots, QStringLiteral("txtHotMarker")), 0, 8);
  hotGrid->addWidget(textBox(FrameKeyHotSpots, QStringLiteral("TxtPatNum")), 1, 8);
  FrameKeyWts = build("FrameKeyWts", {{"lblWtsHigh", "Strong Connection", "picWtsHigh", QBColor(0)},
                                      {"lblWtsLow", "Weak Connection", "picWtsLow", QBColor(15)},
                                      {"Label25",
                                       "Neuron selected for 'comp' (components) graph type  (right mouse click the top "
                                       "weights)",
                                       "picWtsSelected", QBColor(12)},
                                      {"Label27(0)", "L = LINEAR NEURON", "Line2", QBColor(0)},
                                      {"Label27(1)", "N = NON - LINEAR NEURON", "Line3", QBColor(0)}});
  for (int i = 0; i < 8; ++i) keyFrame(i)->setGeometry(pic1->x(), pic1->y() + pic1->height(), pic1->width(), 80);
}

QGroupBox* frmTrain::keyFrame(int which) const {
  QGroupBox* const keys[8] = {FrameKeyAct,      FrameKeyActClass, FrameKeyCL1, FrameKeyHotSpots,
                              FrameKeyLearning, FrameKeyWts,      FrameKeyXY,  FrameKeyXY1};
  return keys[which];
}

void frmTrain::connectHandlers() {
  connect(btnStart, &QPushButton::clicked, this, [this] { startTraining(); });
  connect(btnStop, &QPushButton::clicked, this, [this] { btnStop_Click(); });
  connect(btnTrainHalf, &QPushButton::clicked, this, [this] { btnTrainHalf_Click(); });
  for (int i = 0; i < 6; ++i)
    connect(Option1[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) Option1_Click(i);
    });
  for (int i = 0; i < 14; ++i)
    connect(optGraph[i], &QRadioButton::toggled, this, [this, i](bool on) {
      if (on) optGraph_Click(static_cast<int16_t>(i));
    });
  connect(txtALR, &QLineEdit::textChanged, this, [](const QString& text) { learningRateTextChanged(text); });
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
    for (int i = 1; i < 6; ++i) {
      if (c.ErrorBeingMininised == QLatin1String(kErrorMeasures[i])) {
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
  for (const char* name : {"mnuFileSave", "mnuFileSaveAs", "mnuAutoExclude", "mnuAutoPrune"}) enableMenu(name, !predict);
  if (QAction* fast = menu("mnuDllsOff"); fast && fast->isVisible()) fast->setEnabled(!predict);

  LearningRateStep = 0.01;
  txtALR->setText(labelNumber(network().LearningRateWIH, 6));
  txtZoom[0]->setText(QString::number(g.ZoomFrom));
  txtZoom[1]->setText(QString::number(g.ZoomTo));

  g.RedisplayInterval = static_cast<int16_t>(std::clamp(std::nearbyint(LocaleVal(TxtReDisplay->text())), 1.0, 32767.0));

  t.TrainingStopped = true;
  SetClassifierControls();
  if (!c.PotentialClassifier) optGraph[13]->hide();
  UpdateNeuronButtons();

  g.WhichVariable = 0;
  chkHotSpots->setChecked(false);
  g.HotSpots = false;

  if (!predict) {
    for (const char* name : {"mnuAutoExclude", "mnuAutoPrune"}) {
      enableMenu(name, true);
      if (QAction* item = menu(name)) item->setChecked(false);
    }
    optGraph[7]->show();
  } else {
    optGraph[7]->hide();
  }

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
    e.BestErrorTr = e.ErrorTr;
    e.BestErrorTe = e.ErrorTe;
    PlotGraph();
    display_errors();
  } catch (const std::exception& error) {
    showTrainingError("SetUpTrainingWindow", error);
  }
  ResetVariablesList();

  cmdSingleSeries->setText(QStringLiteral("Multi"));
  graphOptionFields().SingleSeries = false;
  enableMenu("mnuCopy", true);

  FillLiftZoomList();
  runOperation(QStringLiteral("FillDistBinRanges"));
  SetChartBackgroundColours(true, false, false);
  SetTestSetErrorsOption();

  update();
  unsetCursor();
  if (main) main->setBusyCursor(false);
}

void frmTrain::Form_Activate() {
  if (MainWindowPort* main = mainWindowPort()) {
    for (const char* name : {"mnuNeur", "mnuData", "mnuClassifiers", "mnuCopy"})
      if (QAction* item = main->menuItem(QLatin1String(name))) item->setEnabled(true);
  }
  SetExcelButton(ExcelButtonOption);
  txtALR->setText(labelNumber(network().LearningRateWIH, 6));
}

bool frmTrain::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) Form_Activate();
  return QWidget::event(e);
}

void frmTrain::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  int W = pixelsToTwipsX(width()) - pixelsToTwipsX(pic1->x()) - 500;
  int H = pixelsToTwipsY(height()) - pixelsToTwipsY(pic1->y()) - 500 - pixelsToTwipsY(FrameKeyLearning->height());
  if (W < 10935 || H < 5415) {
    W = 10935;
    H = 5415;
  }
  for (PictureBox* pic : graphPictures) pic->resize(px(W), py(H));
  const int below = py(H) + pic1->y();
  for (int i = 0; i < 8; ++i) keyFrame(i)->setGeometry(keyFrame(i)->x(), below, px(W), keyFrame(i)->height());
  for (QWidget* w : {static_cast<QWidget*>(FrameMarkers), static_cast<QWidget*>(FrameERRORS)}) w->move(w->x(), below);
}

void frmTrain::closeEvent(QCloseEvent* e) {
  CloseTrainingWindow(true);
  QWidget::closeEvent(e);
}

void frmTrain::CloseTrainingWindow(bool yield) {
  if (closed_) return;
  closed_ = true;
  if (yield) QCoreApplication::processEvents();
  openForms().TrainOpen = false;
  trainingState().TrainingStopped = true;
  // Destroyed with the main window (no close first): its menus are already going.
  if (MainWindowPort* main = yield ? mainWindowPort() : nullptr) {
    for (const char* name : {"mnuAutoExclude", "mnuAutoPrune"}) {
      if (QAction* item = main->menuItem(QLatin1String(name))) {
        item->setEnabled(false);
        item->setChecked(false);
      }
    }
    if (QAction* copy = main->menuItem(QStringLiteral("mnuCopy"))) copy->setEnabled(false);
  }
  appState().TrainShown = false;
  if (&trainingUi() == static_cast<TrainingUi*>(this)) setTrainingUi(nullptr);
}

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
  for (int i = 1; i <= 15 && i <= bias; ++i) colours(i) = fixed[i - 1];
  if (bias >= 16) {
    for (int i = 15; i <= bias; ++i) {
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
    for (int i = 0; i <= sel.LastInputIndex && i < sel.InputNames.size(); ++i) list->addItem(sel.InputNames[i]);
    list->addItem(sel.OutputName);
  }
  lstX->setCurrentIndex(0);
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
    if (index == 7 || index == 4 || index == 3) {
      enabled = false;
    } else if (index == 6 || index == 5) {
      const Network& n = network();
      enabled = CountTrueFlags(n.FirstHidden, n.LastHidden, n.PlotNeuron) != 0;
    }
    excel->setEnabled(enabled);
    main->toolbar()->update();
  }
  ExcelButtonOption = index;
}

void frmTrain::showTrainingError(const char* procedure, const std::exception& error) {
  MsgBox(QStringLiteral("Error in sub %1 - please report\r\n").arg(QLatin1String(procedure)) + QString::fromUtf8(error.what()),
         vbCritical | vbOKOnly);
}

// ---------------------------------------------------------------------------------------
// The training run

void frmTrain::startTraining() {
  QPointer<frmTrain> self(this);
  TrainingState& t = trainingState();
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
  t.LastTrainImprovementEpoch = 0;
  t.LastTestImprovementEpoch = 0;

  // The passes' copy of the patterns is as big as the inputs: kept for the run only.
  struct ReleaseRowsAtEnd {
    ~ReleaseRowsAtEnd() { ReleaseTrainingRows(); }
  } releaseRows;
  try {
    for (;;) {
      for (int pass = 0; pass < 10; ++pass) {
        QCoreApplication::processEvents();
        // Stop, stoptraining or the window going away: a block cut short still ends.
        if (!self || t.TrainingStopped) {
          if (pass > 0) EndOfEpoch();
          return;
        }
        TrainingPass();
        lblIter->setText(QString::number(t.Epoch) + QLatin1Char('.') + QString::number(pass));
        if (t.TrainingAborted) {
          endAfterFailedPass();
          return;
        }
      }
      EndOfEpoch();
      ++t.Epoch;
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
    RestoreBestTrainWeights();
  } catch (const std::exception& error) {
    trainingState().TrainingStopped = true;
    showTrainingError("stoptraining", error);
  }
  runOperation(QStringLiteral("ChkLock_Click"));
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
  if (PreviousErrorOption != index) paintOption(Option1[PreviousErrorOption], OtherBackColour, OtherForeColour);
  PreviousErrorOption = static_cast<int16_t>(index);
  if (SettingErrorOption) return;
  classifierSettings().ErrorBeingMininised = QLatin1String(kErrorMeasures[index]);
  SetErrorLabels();
  try {
    CalculateNetworkErrors();
    Evaluation& e = evaluation();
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

void frmTrain::lr_UpDown_Change(bool up) {
  const double x = LocaleVal(txtALR->text());
  if (up) {
    if (x > 1) {
      txtALR->setText(rateText(10));
      LearningRateStep = 1;
      BeepIfEnabled();
    } else {
      txtALR->setText(rateText(x * 10));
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
    if (x <= 10) txtALR->setText(rateText(x + LearningRateStep));
    else BeepIfEnabled();
  } else if (x >= 0.0000002) {
    const double y = x - LearningRateStep;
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

void frmTrain::TxtReDisplay_Change() {
  const double value = LocaleVal(TxtReDisplay->text());
  if (!(value > 0)) return;
  // Halves go to the even neighbour; the interval is a 16-bit count of at least 1.
  graphState().RedisplayInterval = static_cast<int16_t>(std::clamp(std::nearbyint(value), 1.0, 32767.0));
}

void frmTrain::redisplay_UpDown_Change(bool up) {
  const double t = LocaleVal(TxtReDisplay->text());
  if (up) {
    if (t < 1001) TxtReDisplay->setText(QString::number(t * 10));
  } else if (t >= 10) {
    TxtReDisplay->setText(QString::number(t / 10));
  }
}

// ---------------------------------------------------------------------------------------
// Graph panel

void frmTrain::optGraph_Click(int option) {
  if (option < 0 || option > 13) return;
  const auto index = static_cast<int16_t>(option);
  GraphState& g = graphState();
  g.GraphOption = index;
  {
    const QSignalBlocker quiet(optGraph[index]);
    optGraph[index]->setChecked(true);
  }
  paintOption(optGraph[index], ChosenBackColour, ChosenForeColour);
  if (PreviousGraphOption != index && PreviousGraphOption >= 0 && PreviousGraphOption <= 13)
    paintOption(optGraph[PreviousGraphOption], OtherBackColour, OtherForeColour);
  PreviousGraphOption = index;
  SelectGraph(g.GraphOption);
}

void frmTrain::SelectGraph(int16_t& index) {
  GraphState& g = graphState();
  const TrainingState& t = trainingState();
  const ClassifierSettings& c = classifierSettings();
  Network& n = network();
  const bool stopped = t.TrainingStopped;
  const bool predict = appState().PredictMode;
  try {
    g.TrueColour = RGB(255, 0, 0);
    g.FalseColour = RGB(0, 0, 255);
    SetExcelButton(index);
    frameXY1ColourTrainTest->hide();
    for (int i = 0; i < 8; ++i) keyFrame(i)->hide();
    chkKey->setChecked(false);
    FrameRDRate->setVisible(!stopped);
    for (PictureBox* pic : graphPictures) pic->hide();
    if (index < 0 || index > 13) {
      if (stopped) PlotGraph();
      return;
    }
    g.GraphType = QLatin1String(kGraphKinds[index].kind);
    graphPictures[index]->show();

    const auto frames = [&](bool columns, bool smooth, bool time, bool weightInfo, bool xy, bool zoom, bool options) {
      FrameColumns->setVisible(columns);
      FrameSmooth->setVisible(smooth);
      FrameTime->setVisible(time);
      FrameWeightInfo->setVisible(weightInfo);
      FrameXY->setVisible(xy);
      FrameZOOM->setVisible(zoom);
      frameGraphOptions->setVisible(options);
    };
    const auto lineDot = [&](bool line, bool dot) {
      chkLine->setVisible(line);
      ChkDot->setVisible(dot);
    };
    const auto weightOptions = [&](bool on) {
      optWeights[0]->setVisible(on);
      optWeights[1]->setVisible(on);
    };
    const auto hidePicks = [&] { runOperation(QStringLiteral("HideMarkerPanel")); };
    const auto showPicks = [&] { runOperation(QStringLiteral("ShowMarkerPanel")); };
    const auto yield = [] { QCoreApplication::processEvents(); };

    switch (index) {
      case 0:  // ERROR
        frames(false, false, false, false, false, true, true);
        lineDot(true, true);
        weightOptions(false);
        chkKey->hide();
        yield();
        if (stopped) {
          showPicks();
          if (!predict) ChkLock->show();
        } else {
          hidePicks();
        }
        break;
      case 1:  // XY
        frames(false, false, false, false, false, true, false);
        chkKey->show();
        yield();
        hidePicks();
        break;
      case 2:  // ACTUAL
        frames(false, false, false, false, false, true, true);
        lineDot(true, !c.Classifier);
        weightOptions(false);
        chkKey->show();
        yield();
        if (stopped) {
          if (!predict) ChkLock->show();
          showPicks();
        } else {
          hidePicks();
        }
        break;
      case 3:  // WEIGHTS
        frames(false, false, false, true, false, false, true);
        lineDot(false, false);
        weightOptions(true);
        chkKey->show();
        yield();
        ClearConnectionMask();
        g.PickedWeightNeuron = 0;
        g.PickedWeightInput = 0;
        g.WeightsPlotOption = true;
        optWeights[0]->setChecked(true);
        hidePicks();
        break;
      case 4:  // CONNECTIONS
        frames(false, false, false, false, false, false, false);
        chkKey->hide();
        hidePicks();
        break;
      case 5:    // COMPONENTS
      case 6: {  // CADD
        const bool chosen = CountTrueFlags(n.FirstHidden, n.LastHidden, n.PlotNeuron) > 0;
        frames(false, false, false, false, false, chosen, chosen);
        lineDot(chosen, chosen);
        weightOptions(false);
        chkKey->hide();
        if (!chosen) FrameRDRate->hide();
        if (QLabel* help = Label3[index == 5 ? 6 : 7]) help->hide();
        if (!chosen) hidePicks();
        if (stopped) {
          yield();
          CalculateNetworkErrors();
          display_errors();
          showPicks();
        } else {
          hidePicks();
          if (!chosen) PlotGraph();
        }
        break;
      }
      case 7:  // ERPLOT
        frames(false, false, false, false, false, false, false);
        chkKey->show();
        hidePicks();
        break;
      case 8: {  // INPUTS
        frames(false, false, false, false, false, true, true);
        lineDot(true, true);
        weightOptions(false);
        chkKey->hide();
        if (Label3[8]) Label3[8]->hide();
        yield();
        if (stopped) {
          if (g.WhichVariable > 0 && !predict) ChkLock->show();
          showPicks();
        } else {
          hidePicks();
        }
        if (g.WhichVariable == 0 && n.PlotInput.size() > 0) {
          n.PlotInput(1) = vbTrue;
          g.WhichVariable = 1;
        }
        if (g.WhichVariable == 1) {
          for (int64_t col = 1; col <= n.PlotInput.ubound(); ++col)
            if (n.PlotInput(col) != vbFalse && col - 1 < lstWhichVariable->count())
              lstWhichVariable->setCurrentIndex(static_cast<int>(col - 1));
          LblINPUT->show();
          TxtINPUT->show();
        }
        break;
      }
      case 9:  // DIST
        frames(true, false, false, false, false, true, false);
        chkKey->hide();
        yield();
        frameALLorClass->setVisible(c.Classifier || c.PotentialClassifier);
        WhatDistribution();
        hidePicks();
        break;
      case 10:  // ERRSMOOTH
        frames(false, stopped, false, false, false, false, true);
        lineDot(true, true);
        weightOptions(false);
        chkKey->hide();
        FrameRDRate->setVisible(!stopped);
        yield();
        hidePicks();
        break;
      case 11:  // ERRTIME
        frames(false, false, stopped, false, false, false, !g.HotSpots);
        lineDot(true, true);
        weightOptions(false);
        chkKey->setVisible(g.HotSpots);
        FrameRDRate->setVisible(!stopped);
        yield();
        hidePicks();
        break;
      case 12:  // XY1
        frames(false, false, false, false, true, true, false);
        chkKey->show();
        FrameRDRate->hide();
        FrameLOCK->hide();
        yield();
        if (c.Classifier || c.PotentialClassifier) frameXY1ColourTrainTest->show();
        else g.ColourTrainTest = true;
        hidePicks();
        break;
      case 13:  // CLASS1
        frames(false, false, false, false, false, false, false);
        chkKey->show();
        FrameRDRate->show();
        FrameLOCK->hide();
        yield();
        break;
    }
    if (t.TrainingStopped) PlotGraph();
  } catch (const std::exception&) {
    // The arrangement reached so far stays; nothing is plotted.
  }
}

void frmTrain::ShowGraphKey(bool show) {
  if (!show) {
    for (int i = 0; i < 8; ++i) keyFrame(i)->hide();
    return;
  }
  const QString& kind = graphState().GraphType;
  QGroupBox* key = nullptr;
  if (kind == QLatin1String("ACTUAL")) key = classifierSettings().Classifier ? FrameKeyActClass : FrameKeyAct;
  else if (kind == QLatin1String("ERPLOT")) key = FrameKeyLearning;
  else if (kind == QLatin1String("WEIGHTS")) key = FrameKeyWts;
  else if (kind == QLatin1String("XY")) key = FrameKeyXY;
  else if (kind == QLatin1String("CLASS1")) key = FrameKeyCL1;
  else if (kind == QLatin1String("ERRTIME") && chkHotSpots->isChecked()) key = FrameKeyHotSpots;
  else if (kind == QLatin1String("XY1")) key = FrameKeyXY1;
  if (!key) return;
  key->show();
  key->raise();
  if (key == FrameKeyWts) runOperation(QStringLiteral("ShowWeightLegend"));
}

void frmTrain::WhatDistribution() {
  const DataSelection& sel = dataSelection();
  lstWhatDistribution->clear();
  lstWhatDistribution->addItem(QStringLiteral("Error"));
  if (trainingState().TrainingStopped) {
    for (int i = 0; i <= sel.LastInputIndex && i < sel.InputNames.size(); ++i) lstWhatDistribution->addItem(sel.InputNames[i]);
    lstWhatDistribution->addItem(sel.OutputName);
  }
  lstWhatDistribution->addItem(QStringLiteral("modelled_") + sel.OutputName);
  lstWhatDistribution->setCurrentIndex(0);
  graphOptionFields().LastDistributionChoice = 0;
}

void frmTrain::ResetVariablesList() {
  try {
    const DataSelection& sel = dataSelection();
    Network& n = network();
    const int columns = patternSet().NumColumns;
    lstWhichVariable->clear();
    for (int i = 0; i <= columns - 2; ++i) {
      lstWhichVariable->addItem(i < sel.InputNames.size() ? sel.InputNames[i] : QString());
      n.PlotInput(i + 1) = vbFalse;
    }
    lstWhichVariable->addItem(sel.OutputName);
    if (columns >= 1) n.PlotInput(columns) = vbFalse;
    lstWhichVariable->setCurrentIndex(0);
  } catch (const std::exception& error) {
    MsgBox(QString::fromUtf8(error.what()) + QStringLiteral(" in sub  ResetVariablesList"), vbCritical);
  }
}

void frmTrain::Check1_Click() {
  if (Check1->isChecked()) {
    FrameRDRate->show();
    FrameGraphType->show();
    SelectGraph(graphState().GraphOption);
  } else {
    for (QWidget* w : std::initializer_list<QWidget*>{FrameRDRate, FrameGraphType, FrameZOOM, FrameColumns,
                                                      frameGraphOptions, chkKey, FrameXY})
      w->hide();
    if (trainingState().TrainingStopped) PlotGraph();
  }
}

void frmTrain::cmdSingleSeries_Click() {
  GraphOptionFields& fields = graphOptionFields();
  fields.SingleSeries = !fields.SingleSeries;
  fields.MarkCurrentVariable = false;
  if (cmdSingleSeries->text() == QLatin1String("Multi")) {
    cmdSingleSeries->setText(QStringLiteral("Single"));
    ResetVariablesList();
    TxtSelectedInputCount->hide();
  } else {
    cmdSingleSeries->setText(QStringLiteral("Multi"));
    TxtSelectedInputCount->show();
  }
  fields.MarkCurrentVariable = true;
  if (lstWhichVariable->currentIndex() < 0 && lstWhichVariable->count() > 0) lstWhichVariable->setCurrentIndex(0);
  runOperation(QStringLiteral("lstWhichVariable_Click"));
  SelectGraph(graphState().GraphOption);
}

// ---------------------------------------------------------------------------------------
// TrainingUi over the controls

QWidget* frmTrain::control(const QString& name) const { return findChild<QWidget*>(name); }

void frmTrain::setText(const QString& name, const QString& value) {
  if (name == QLatin1String("lblIter")) {
    lblIter->setText(value);
    return;
  }
  QWidget* w = control(name);
  if (auto* l = qobject_cast<QLabel*>(w)) l->setText(value);
  else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(value);
  else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(value);
  else if (auto* f = qobject_cast<QGroupBox*>(w)) f->setTitle(value);
  else if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentText(value);
}

QString frmTrain::text(const QString& name) const {
  QWidget* w = control(name);
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* f = qobject_cast<QGroupBox*>(w)) return f->title();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  return QString();
}

void frmTrain::setVisible(const QString& name, bool visible) {
  if (QWidget* w = control(name)) w->setVisible(visible);
}

bool frmTrain::isVisible(const QString& name) const {
  QWidget* w = control(name);
  return w && !w->isHidden();
}

void frmTrain::setChecked(const QString& name, bool checked) {
  if (auto* b = qobject_cast<QAbstractButton*>(control(name))) b->setChecked(checked);
}

bool frmTrain::isChecked(const QString& name) const {
  auto* b = qobject_cast<QAbstractButton*>(control(name));
  return b && b->isChecked();
}

void frmTrain::setMenuChecked(const QString& item, bool checked) {
  if (MainWindowPort* main = mainWindowPort())
    if (QAction* action = main->menuItem(item)) action->setChecked(checked);
}

void frmTrain::setMenuEnabled(const QString& item, bool enabled) {
  if (MainWindowPort* main = mainWindowPort())
    if (QAction* action = main->menuItem(item)) action->setEnabled(enabled);
}

GraphArea* frmTrain::graphArea(const QString& name) {
  PictureBox* pic = picture(name);
  if (!pic) return nullptr;
  auto& slot = areas_[name];
  if (!slot) slot = makePictureGraphArea(pic);
  return slot.get();
}

PictureBox* frmTrain::picture(const QString& name) {
  for (int i = 0; i < 14; ++i)
    if (name == QLatin1String(kPictureNames[i])) return graphPictures[i];
  return findChild<PictureBox*>(name);
}

QStringList frmTrain::items(const QString& list) const {
  QStringList entries;
  if (auto* c = qobject_cast<QComboBox*>(control(list)))
    for (int i = 0; i < c->count(); ++i) entries << c->itemText(i);
  return entries;
}

void frmTrain::setItems(const QString& list, const QStringList& entries) {
  if (auto* c = qobject_cast<QComboBox*>(control(list))) {
    const QSignalBlocker quiet(c);  // filling a list is no choice of the user's
    c->clear();
    c->addItems(entries);
    c->setCurrentIndex(-1);
  }
}

int frmTrain::listIndex(const QString& list) const {
  auto* c = qobject_cast<QComboBox*>(control(list));
  return c ? c->currentIndex() : -1;
}

void frmTrain::setListIndex(const QString& list, int index) {
  if (auto* c = qobject_cast<QComboBox*>(control(list))) c->setCurrentIndex(index);
}

void frmTrain::setEnabled(const QString& name, bool enabled) {
  if (QWidget* w = control(name)) w->setEnabled(enabled);
}

void frmTrain::setToolTip(const QString& name, const QString& tip) {
  if (QWidget* w = control(name)) w->setToolTip(tip);
}

void frmTrain::setGridCells(const QString& grid, const std::vector<QStringList>& rows) {
  auto* table = qobject_cast<QTableWidget*>(control(grid));
  if (!table) return;
  int columns = 0;
  for (const QStringList& row : rows) columns = std::max(columns, static_cast<int>(row.size()));
  table->clear();
  table->setRowCount(static_cast<int>(rows.size()));
  table->setColumnCount(columns);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < rows[r].size(); ++c) table->setItem(r, c, new QTableWidgetItem(rows[r][c]));
}

void frmTrain::setLineColour(const QString& line, long colour) {
  if (QWidget* w = control(line)) {
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, colourFromPacked(colour));
    w->setPalette(palette);
  }
}

bool frmTrain::trainingRangeShown() const {
  QWidget* range = loadedForm(QStringLiteral("FrmTrRange"));
  return range && range->isVisible();
}

void frmTrain::plotGraph() { PlotGraph(); }
