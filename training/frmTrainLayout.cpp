// The training window's controls: where each one is made, named and placed. The left column
// holds the run's buttons and the graph-type options, the fourteen picture boxes share one
// place beside it, the option frames sit in a strip above them and the errors panel below.
#include "training/frmTrain.h"
#include "training/frmTrainInternal.h"

#include "core/ChartColours.h"
#include "platform/PictureBox.h"
#include "training/GraphOptions.h"
#include "platform/Named.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

using train_window::kGraphKinds;
using train_window::kPictureNames;
using train_window::paintOption;
using train_window::px;
using train_window::py;

namespace {

// Builds the name of one element of a control array: indexed("optGraph", 3) gives "optGraph(3)".
// buildKeyFrames writes the same form out by hand, as in "Label17(0)".
QString indexed(const char* name, int index) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index); }

// The parent handed to this and the following helpers owns the new widget, since Qt deletes
// children with their parent, so no builder here frees one. The parent also decides what the
// widget moves and hides with.
QLabel* label(QWidget* parent, const QString& name, const QString& caption) {
  return named(new QLabel(caption, parent), name);
}
// A tip that is left out arrives as a null QString and leaves the tool tip alone. The test is
// isNull, not isEmpty, so an empty but non-null text would still be set. The other helpers that
// take a tip follow the same rule.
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
// Qt makes radio buttons under one parent exclude each other, so each independent choice needs a
// frame of its own as the parent. Moving an option to another frame also moves it into that
// frame's group.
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
// From its rest at 0 the box can go one step up or down, so its value tells a direction and not an
// amount; the number itself stands in a text box beside it. At 18 pixels there is little room for
// more than the arrows. A caller that wants a real value must widen the range afterwards, as
// buildDistControls does.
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
// Sets no range, so Qt's default of 0 to 99 holds until the caller sets its own. The callers here
// do so right after the call and before they set a value, because a slider clamps a value to the
// range it has at that moment.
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
  // The stroke has no line drawn in it: it is the frame's own background that shows. Without this
  // flag the colour set below would not be painted.
  f->setAutoFillBackground(true);
  QPalette palette = f->palette();
  palette.setColor(QPalette::Window, colourFromPacked(colour));
  f->setPalette(palette);
  return f;
}

// The window's columns: buttons on the left, the graph area beside them, option frames in a
// strip above it.
constexpr int kLeftX = 5;
// These widths are functions because px() is an ordinary call and cannot start a constexpr value.
// Each builder asks again, so they all work from the same formula.
int leftWidth() { return px(3900); }
// Eight pixels separate the left column from the graph area. If px(3900) comes to 260, the
// pictures start at 5 + 260 + 8 = 273.
int pictureLeft() { return kLeftX + leftWidth() + 8; }
// Leaves room for the tallest things in the strip: FrameColumns reaches down to 2 + 100 = 102 and
// FrameWeightInfo to 54 + 50 = 104. A taller frame up there would run into the pictures.
constexpr int kPictureTop = 110;
constexpr int kStripY = 2;
// The frames of single kinds share the strip's right part: no two show together.
int soloLeft() { return pictureLeft() + 775; }
// FrameSmooth starts further left but ends at the same right edge: 335 + 420 + 440 and 775 + 420
// both make 1195 pixels from the pictures' left side. Its extra 440 is the distance between the
// two starting points, so the numbers must change together.
constexpr int kSoloWidth = 420;

}  // namespace

// The order of the calls matters. buildRunButtons returns the height at which buildGraphTypeFrames
// goes on, the series, distribution and lift controls become children of pictures that
// buildGraphPictures makes, and buildMarkersPanel copies the geometry that buildErrorsPanel sets.
// The hiding comes last, once each widget it touches exists. buildKeyFrames is not called from
// here; it too needs the pictures first, as it places the keys by pic1.
void frmTrain::buildControls() {
  buildGraphTypeFrames(buildRunButtons());
  buildGraphPictures();
  buildSeriesControls();
  buildDistControls();
  buildLiftControls();
  buildGraphOptionFrames();
  buildSingleKindFrames();
  buildBinsFrame();
  buildErrorsPanel();
  buildMarkersPanel();

  // Frames of single kinds start hidden; SelectGraph shows what a kind needs.
  for (QWidget* w : std::initializer_list<QWidget*>{FrameZOOM, frameGraphOptions, FrameLOCK, FrameSmooth, FrameTime,
                                                    FrameWeightInfo, FrameXY, frameXY1ColourTrainTest, FrameColumns})
    w->hide();
  // btnStop lies exactly on btnStart, so one of them has to be hidden. An explicit hide() also
  // keeps a child hidden when Qt shows its parent, which a child that was merely never shown would
  // not be. Positions in this column are fixed, so the places of Check1 and FrameRDRate stay free
  // while they are hidden.
  btnStop->hide();
  Check1->hide();
  FrameRDRate->hide();
}

// Training and network buttons, down the left; returns the top of what follows them.
int frmTrain::buildRunButtons() {
  // The widgets are made first and placed further down, so this order does not set their position.
  // It does set Qt's default tab order, which follows the order of creation.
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
  // These two labels take their colours from a style sheet, which wins over the palette. Calling
  // paintOption on them would therefore not change their background.
  for (QLabel* indicator : {picPruning, picExcluding}) {
    indicator->setAutoFillBackground(true);
    indicator->setStyleSheet(QStringLiteral("background: yellow; color: black; padding: 2px"));
  }
  // Gets no geometry here and no share of the column, so whoever shows it must also give it a
  // place.
  Label2 = label(this, QStringLiteral("Label2"), QStringLiteral("Label2"));
  Label2->hide();

  const int leftX = kLeftX, leftW = leftWidth();
  // y is the top of the next free row. Seven buttons at a step of 26 take it from 5 to 187, the
  // check boxes bring it to 211 and the two yellow labels to 235, which is the value returned.
  // Another button in the list moves everything below it down by 26 without further changes.
  int y = 5;
  for (QWidget* w : std::initializer_list<QWidget*>{btnStart, btnTrainHalf, btnResetWts, cmdRestoreWts, btnAddNonLin,
                                                    btnAddLinear, btnRemoveNeuron}) {
    // A height of 24 in a step of 26 leaves two pixels between buttons.
    w->setGeometry(leftX, y, leftW, 24);
    y += 26;
  }
  btnStop->setGeometry(btnStart->geometry());  // the two take turns
  Check1->setGeometry(leftX, y, leftW / 2, 22);
  chkKey->setGeometry(leftX + leftW / 2, y, leftW / 2, 22);
  y += 24;
  // Two pixels narrower than its half of the column, so that the yellow labels do not touch when
  // both show.
  picPruning->setGeometry(leftX, y, leftW / 2 - 2, 20);
  picExcluding->setGeometry(leftX + leftW / 2, y, leftW / 2, 20);
  y += 24;
  return y;
}

// Graph type options and the redisplay rate below them.
void frmTrain::buildGraphTypeFrames(int y) {
  // y comes from buildRunButtons and is the top of the first frame; both frames hang from it, so
  // they follow when the button column grows.
  const int leftX = kLeftX, leftW = leftWidth();
  FrameGraphType = frame(this, QStringLiteral("FrameGraphType"), QStringLiteral("Graph Type"));
  auto* graphGrid = new QGridLayout(FrameGraphType);
  graphGrid->setContentsMargins(4, 4, 4, 4);
  graphGrid->setSpacing(1);
  // The index i joins three things: the option in optGraph, its object name and the row of
  // kGraphKinds that gives caption and tip. Reordering that table changes which index a graph kind
  // has.
  for (int i = 0; i < 14; ++i) {
    optGraph[i] = option(FrameGraphType, indexed("optGraph", i), QLatin1String(kGraphKinds[i].caption),
                         QLatin1String(kGraphKinds[i].tip));
    // No option is checked here, so all fourteen begin in the colours of an option that is not
    // chosen. The colours do not follow the checked state by themselves: a new choice has to be
    // painted as well.
    paintOption(optGraph[i], OtherBackColour, OtherForeColour);
    // Fills the grid row by row in two columns: option 5, "Comp", goes to row 2, column 1.
    // Fourteen options make the seven rows that the frame's height counts on.
    graphGrid->addWidget(optGraph[i], i / 2, i % 2);
  }
  // Seven rows of 24 pixels and 24 more for the title and margins make 192. With y at 235, the
  // next frame starts at 235 + 192 + 4 = 431.
  FrameGraphType->setGeometry(leftX, y, leftW, 7 * 24 + 24);
  y += FrameGraphType->height() + 4;

  FrameRDRate = frame(this, QStringLiteral("FrameRDRate"), QStringLiteral("Redisplay Rate"));
  TxtReDisplay = textBox(FrameRDRate, QStringLiteral("TxtReDisplay"), QStringLiteral("10"));
  // Carries a step up or down for the rate in TxtReDisplay; nothing in this builder links the two,
  // which simply share a row.
  redisplay_UpDown = upDown(FrameRDRate, QStringLiteral("redisplay_UpDown"));
  auto* rdRow = new QHBoxLayout(FrameRDRate);
  rdRow->setContentsMargins(4, 4, 4, 4);
  rdRow->addWidget(TxtReDisplay);
  rdRow->addWidget(redisplay_UpDown);
  FrameRDRate->setGeometry(leftX, y, leftW, 52);
}

// Graph areas: fourteen picture boxes on top of each other.
void frmTrain::buildGraphPictures() {
  // Every box gets the same rectangle, so what the user sees depends on which box is visible, not
  // on where it lies.
  const int picLeft = pictureLeft(), picTop = kPictureTop;
  for (int i = 0; i < 14; ++i) {
    graphPictures[i] = named(new PictureBox(this), QLatin1String(kPictureNames[i]));
    graphPictures[i]->setGeometry(picLeft, picTop, px(10935), py(5415));
    // The three bytes are equal, so this grey comes out the same whichever end of the number holds
    // red.
    graphPictures[i]->setBackColor(0xC0C0C0);
    // Hidden explicitly, or the fourteen boxes would all appear with the window and the last one
    // made would cover the rest.
    graphPictures[i]->hide();
  }
  // The named members are second pointers to the same boxes, not further widgets. The number in a
  // name is one more than the index: pic8 is graphPictures[7]. They must be set before the
  // builders that follow, which use pic8, Pic9, Pic10, pic14 and others as parents.
  pic1 = graphPictures[0], pic2 = graphPictures[1], pic3 = graphPictures[2], pic4 = graphPictures[3];
  pic5 = graphPictures[4], pic6 = graphPictures[5], pic7 = graphPictures[6], pic8 = graphPictures[7];
  Pic9 = graphPictures[8], Pic10 = graphPictures[9], Pic11 = graphPictures[10], pic12 = graphPictures[11];
  pic13 = graphPictures[12], pic14 = graphPictures[13];
  // The one picture visible at the start. Its index 4 is that of the CONNECTIONS row in
  // kGraphKinds.
  pic5->show();
}

// The last improvement on pic8, the series choice on Pic9 and the help texts of the
// pictures that need a choice first.
void frmTrain::buildSeriesControls() {
  // As a child of pic8 the label appears and vanishes with that picture, and its coordinates count
  // from the picture's corner, not the window's. The same holds for the other controls that sit on
  // a picture.
  lblLastImprovement = label(pic8, QStringLiteral("lblLastImprovement"), QString());
  lblLastImprovement->setGeometry(10, 5, 400, 34);

  TxtSelectedInputCount = textBox(Pic9, QStringLiteral("TxtSelectedInputCount"));
  cmdSingleSeries = button(Pic9, QStringLiteral("cmdSingleSeries"), QStringLiteral("Multi"));
  lstWhichVariable = combo(Pic9, QStringLiteral("lstWhichVariable"));
  // The row is laid out by hand with gaps of five pixels: the list ends at 165, the button runs
  // from 170 to 230 and the count starts at 235. Widening one means moving those to its right.
  lstWhichVariable->setGeometry(5, 5, 160, 22);
  cmdSingleSeries->setGeometry(170, 5, 60, 22);
  TxtSelectedInputCount->setGeometry(235, 5, 40, 22);
  // index is the place in Label3 and part of the object name, not the place of the picture in
  // graphPictures. The two differ: Label3(7) lies on pic7, which is graphPictures[6], while
  // Label3(8) lies on Pic9, which is graphPictures[8]. That is why each row names its picture
  // outright.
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
  // Fills the elements 6, 7 and 8 of Label3 and leaves its other elements as they were.
  for (const HelpText& h : helps) {
    Label3[h.index] = label(h.on, indexed("Label3", h.index), QLatin1String(h.text));
    // Without wrapping, each text would run on as a single line and be cut off at the label's
    // width of 500. The top at 60 keeps the text clear of the series controls, which end at 27 on
    // Pic9.
    Label3[h.index]->setWordWrap(true);
    Label3[h.index]->setGeometry(40, 60, 500, 120);
  }
}

// DIST controls on Pic10.
void frmTrain::buildDistControls() {
  // What lies directly on Pic10 is placed by hand at the end of this method; what lies in
  // frameALLorClass is arranged by that frame's row layout. A new control in the frame must be
  // added to the row, or it stays in the corner on top of the others.
  chkIncludeOmittedPatterns = check(Pic10, QStringLiteral("chkIncludeOmittedPatterns"), QStringLiteral("Include Omitted"));
  txtBin = textBox(Pic10, QStringLiteral("txtBin"), QString(), QStringLiteral(" Bin number"));
  txtYposofmouse = textBox(Pic10, QStringLiteral("txtYposofmouse"), QString(), QStringLiteral(" Count "));
  txtXPosOfMouse = textBox(Pic10, QStringLiteral("txtXPosOfMouse"), QString(), QStringLiteral(" Value "));
  lstWhatDistribution = combo(Pic10, QStringLiteral("lstWhatDistribution"), QStringLiteral("  Select the variable to plot  "));
  frameALLorClass = frame(Pic10, QStringLiteral("frameALLorClass"));
  txtSplineSignificance = textBox(frameALLorClass, QStringLiteral("txtSplineSignificance"));
  // Starts with the range of -1 to 1 from upDown(), which the next line replaces. The new range of
  // 0 to 10 covers a significance from 0 to 1, so a value of 5 means 0.5.
  updownSplineSignificance = upDown(frameALLorClass, QStringLiteral("updownSplineSignificance"));
  updownSplineSignificance->setRange(0, 10);  // its value is the significance in tenths
  // These four are check boxes, so unlike the options beside them they do not switch each other
  // off in Qt. Where a combination makes no sense, the code that handles them has to settle it.
  chkHistHist = check(frameALLorClass, QStringLiteral("chkHistHist"), QStringLiteral("Hist"),
                      QStringLiteral(" Choose class 1 or class 0 - shows relative distributions of the two classes  "));
  chkHistRatio = check(frameALLorClass, QStringLiteral("chkHistRatio"), QStringLiteral("Prob"),
                       QStringLiteral("  Shows the over / under representation of the class within the bin  "));
  chkHistDifferential = check(frameALLorClass, QStringLiteral("chkHistDifferential"), QStringLiteral("Diff"),
                              QStringLiteral("  Representation difference between the classes  "));
  chkHistogram = check(frameALLorClass, QStringLiteral("chkHistogram"), QStringLiteral("Histogram"),
                       QStringLiteral(" Plot as a histogram "));
  // The index is not the class number for the last entry: 0 is all data, 1 is class 1 and 2 is
  // class 0. Code that reads optALLorClass must map 2 back to class 0.
  const char* allOrClass[3][2] = {{"All", " Plot all data "}, {"Class 1", " Plot cases in class 1 "},
                                  {"Class 0", " Plot cases in class 0 "}};
  auto* allRow = new QHBoxLayout(frameALLorClass);
  allRow->setContentsMargins(2, 2, 2, 2);
  for (int i = 0; i < 3; ++i) {
    optALLorClass[i] = option(frameALLorClass, indexed("optALLorClass", i), QLatin1String(allOrClass[i][0]),
                              QLatin1String(allOrClass[i][1]));
    allRow->addWidget(optALLorClass[i]);
  }
  // Qt leaves a group of radio buttons with none chosen until one is set, so the start choice is
  // made here.
  optALLorClass[0]->setChecked(true);
  // The order of this list is the order on screen, after the three options that the loop above has
  // already added.
  for (QWidget* w : std::initializer_list<QWidget*>{chkHistHist, chkHistRatio, chkHistDifferential, chkHistogram,
                                                    txtSplineSignificance, updownSplineSignificance})
    allRow->addWidget(w);
  // One row with five-pixel gaps, 5 to 185, 190 to 310, 315 to 365, 370 to 440 and 445 to 515, and
  // the frame as a second row at 30, just under the first row's end at 27.
  lstWhatDistribution->setGeometry(5, 5, 180, 22);
  chkIncludeOmittedPatterns->setGeometry(190, 5, 120, 22);
  txtBin->setGeometry(315, 5, 50, 22);
  txtXPosOfMouse->setGeometry(370, 5, 70, 22);
  txtYposofmouse->setGeometry(445, 5, 70, 22);
  frameALLorClass->setGeometry(5, 30, 640, 34);
}

// CLASS1 controls on pic14.
void frmTrain::buildLiftControls() {
  txtGiniTrain = textBox(pic14, QStringLiteral("txtGiniTrain"));
  cmbLiftZoom = combo(pic14, QStringLiteral("cmbLiftZoom"));
  // Holds the chart type options and both grid line boxes in one row. The options exclude each
  // other within this frame, apart from the pair in Frame3.
  Frame1 = frame(pic14, QStringLiteral("Frame1"));
  auto* chartRow = new QHBoxLayout(Frame1);
  chartRow->setContentsMargins(2, 2, 2, 2);
  const char* chartTypes[4] = {"Cumulative Lift", "Cumulative Gains", "Decile Lift", "Data"};
  for (int i = 0; i < 4; ++i) {
    optClassChartType[i] = option(Frame1, indexed("optClassChartType", i), QLatin1String(chartTypes[i]));
    chartRow->addWidget(optClassChartType[i]);
  }
  // Starts on "Cumulative Lift", index 0. "Data" is index 3, and frameLiftData, the frame with the
  // tables, is hidden at the end of this method to match the start choice.
  optClassChartType[0]->setChecked(true);
  // The two boxes carry no caption or tip, so on screen their place behind the chart types is all
  // that tells them apart; keep their order.
  for (int i = 0; i < 2; ++i) {
    chkWhichGridLines[i] = check(Frame1, indexed("chkWhichGridLines", i), QString());
    chartRow->addWidget(chkWhichGridLines[i]);
  }
  frameLiftData = frame(pic14, QStringLiteral("frameLiftData"), QStringLiteral("Lift Data"));
  // Neither table gets rows or columns here; both are empty grids until they are filled.
  MSFlexGridLiftDataTrain = named(new QTableWidget(frameLiftData), QStringLiteral("MSFlexGridLiftDataTrain"));
  MSFlexGridLiftDataTest = named(new QTableWidget(frameLiftData), QStringLiteral("MSFlexGridLiftDataTest"));
  cmdCopyToClipboard = button(frameLiftData, QStringLiteral("cmdCopyToClipboard"), QStringLiteral("Copy Grid to Clipboard"));
  // A frame of its own inside frameLiftData makes Train and Test a separate group, so choosing one
  // does not clear the chart type in Frame1.
  Frame3 = frame(frameLiftData, QStringLiteral("Frame3"));
  auto* trainTestRow = new QHBoxLayout(Frame3);
  OptTrainOrTest[0] = option(Frame3, indexed("OptTrainOrTest", 0), QStringLiteral("Train"));
  OptTrainOrTest[1] = option(Frame3, indexed("OptTrainOrTest", 1), QStringLiteral("Test"));
  OptTrainOrTest[0]->setChecked(true);
  trainTestRow->addWidget(OptTrainOrTest[0]);
  trainTestRow->addWidget(OptTrainOrTest[1]);
  // From top to bottom: the training table, the test table, the choice between them and the copy
  // button. The layout leaves hidden widgets out, so if one table is hidden the other takes its
  // room.
  auto* liftLayout = new QVBoxLayout(frameLiftData);
  liftLayout->addWidget(MSFlexGridLiftDataTrain);
  liftLayout->addWidget(MSFlexGridLiftDataTest);
  liftLayout->addWidget(Frame3);
  liftLayout->addWidget(cmdCopyToClipboard);
  txtGiniTrain->setGeometry(5, 5, 80, 22);
  cmbLiftZoom->setGeometry(90, 5, 70, 22);
  Frame1->setGeometry(165, 2, 520, 30);
  // Lies over the middle of pic14, below the control row that ends at 32, and so covers part of
  // the chart whenever it is shown.
  frameLiftData->setGeometry(40, 40, 600, 300);
  frameLiftData->hide();
}

// Option frames in a strip above the graph area.
void frmTrain::buildGraphOptionFrames() {
  // The three frames stand side by side with gaps of five: zoom from 0 to 330, graph options from
  // 335 to 615 and lock from 620 to 770, counted from the left of the pictures. soloLeft() starts
  // at 775 for that reason, so a wider frame here means moving it too.
  const int picLeft = pictureLeft(), stripY = kStripY;
  FrameZOOM = frame(this, QStringLiteral("FrameZOOM"), QStringLiteral("Zoom"),
                    QStringLiteral("use left mouse button on chart to zoom"));
  auto* zoomRow = new QHBoxLayout(FrameZOOM);
  zoomRow->setContentsMargins(3, 3, 3, 3);
  zoomRow->setSpacing(2);
  // The last two buttons have no text and are made narrower below, 18 pixels against 34.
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
  // Gives the reading order: start value, its stepper, "to", end value, its stepper. The five zoom
  // buttons are already in the row, ahead of these.
  for (QWidget* w : std::initializer_list<QWidget*>{txtZoom[0], zoomfrom_UpDown, Label4, txtZoom[1], zoomto_UpDown})
    zoomRow->addWidget(w);
  FrameZOOM->setGeometry(picLeft, stripY, 330, 50);

  frameGraphOptions = frame(this, QStringLiteral("frameGraphOptions"));
  ChkDot = check(frameGraphOptions, QStringLiteral("ChkDot"), QStringLiteral("Points"));
  chkLine = check(frameGraphOptions, QStringLiteral("chkLine"), QStringLiteral("Lines"));
  // Both options have frameGraphOptions as their parent and so form a pair that excludes each
  // other. Neither is checked here, so the pair starts without a choice.
  optWeights[0] = option(frameGraphOptions, indexed("optWeights", 0), QStringLiteral("Magnitude"));
  optWeights[1] = option(frameGraphOptions, indexed("optWeights", 1), QStringLiteral("Direction"));
  auto* optionsRow = new QHBoxLayout(frameGraphOptions);
  optionsRow->setContentsMargins(3, 3, 3, 3);
  for (QWidget* w : std::initializer_list<QWidget*>{ChkDot, chkLine, optWeights[0], optWeights[1]}) optionsRow->addWidget(w);
  // The graph options begin with points on and lines off.
  ChkDot->setChecked(true);
  frameGraphOptions->setGeometry(picLeft + 335, stripY, 280, 50);

  FrameLOCK = frame(this, QStringLiteral("FrameLOCK"));
  ChkLock = check(FrameLOCK, QStringLiteral("ChkLock"), QStringLiteral("Exclude Disabled"),
                  QStringLiteral("Right mouse click on points to exclude them from the training set"));
  ChkMarkers = check(FrameLOCK, QStringLiteral("ChkMarkers"), QStringLiteral("Display Markers"),
                     QStringLiteral("Pattern identifiers"));
  auto* lockColumn = new QVBoxLayout(FrameLOCK);
  lockColumn->setContentsMargins(3, 1, 3, 1);
  // With no spacing and a margin of one pixel above and below, two check boxes fit into a frame 50
  // pixels high.
  lockColumn->setSpacing(0);
  lockColumn->addWidget(ChkLock);
  lockColumn->addWidget(ChkMarkers);
  FrameLOCK->setGeometry(picLeft + 620, stripY, 150, 50);
}

// Builds five frames for particular graph kinds. FrameTime and frameXY1ColourTrainTest stand in
// the solo place right of FrameLOCK and cover each other if both are shown. FrameSmooth and
// FrameXY start at 335, where frameGraphOptions also starts, so neither can be seen together with
// it. Hiding them is left to buildControls.
void frmTrain::buildSingleKindFrames() {
  const int picLeft = pictureLeft(), stripY = kStripY;
  const int soloX = soloLeft(), soloW = kSoloWidth;
  FrameSmooth = frame(this, QStringLiteral("FrameSmooth"), QStringLiteral("Running Average of the Error"));
  runave_UpDown = upDown(FrameSmooth, QStringLiteral("runave_UpDown"));
  chkAbsolute = check(FrameSmooth, QStringLiteral("chkAbsolute"), QStringLiteral("ABS"));
  btnSMOOTH = button(FrameSmooth, QStringLiteral("btnSMOOTH"), QStringLiteral("PLOT"));
  // The text and the slider below both start at 50. This builder does not connect them, so a new
  // start value must be entered in both places.
  txtSmooth = textBox(FrameSmooth, QStringLiteral("txtSmooth"), QStringLiteral("50"));
  sldSmooth = slider(FrameSmooth, QStringLiteral("sldSmooth"));
  sldSmooth->setRange(1, 100);  // the maximum follows the data at load
  sldSmooth->setValue(50);
  Label29 = label(FrameSmooth, QStringLiteral("Label29"), QStringLiteral("previous values"));
  auto* smoothRow = new QHBoxLayout(FrameSmooth);
  smoothRow->setContentsMargins(3, 3, 3, 3);
  // Again the list sets what the user sees, from the number on the left to the plot button on the
  // right, whatever the order in which the controls were made.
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
  // Starts like the smoothing slider, with 50 in the text box as well as on the slider.
  sldTime->setRange(1, 100);
  sldTime->setValue(50);
  Label28 = label(FrameTime, QStringLiteral("Label28"), QStringLiteral("lag"));
  auto* timeRow = new QHBoxLayout(FrameTime);
  timeRow->setContentsMargins(3, 3, 3, 3);
  for (QWidget* w : std::initializer_list<QWidget*>{txtTime, ld_UpDown, Label28, sldTime, chkHotSpots, chkABSTime, btnTime})
    timeRow->addWidget(w);
  FrameTime->setGeometry(soloX, stripY, soloW, 50);

  // Goes into a second level of the strip: its top is 2 + 52 = 54 and its bottom 104, which still
  // ends above the pictures at 110.
  FrameWeightInfo = frame(this, QStringLiteral("FrameWeightInfo"), QStringLiteral("Weight Values"));
  txtWeightName = textBox(FrameWeightInfo, QStringLiteral("txtWeightName"), QStringLiteral("weightname"));
  txtWeightVal = textBox(FrameWeightInfo, QStringLiteral("txtWeightVal"), QStringLiteral("weightval"));
  auto* weightRow = new QHBoxLayout(FrameWeightInfo);
  weightRow->setContentsMargins(3, 3, 3, 3);
  weightRow->addWidget(txtWeightName);
  weightRow->addWidget(txtWeightVal);
  // Below the magnitude and direction choice, inside the window's width.
  FrameWeightInfo->setGeometry(picLeft + 335, stripY + 52, soloW, 50);

  // Y is made before X but shown after it: the row below reads X, its list, Y, its list. Label46
  // is the Y caption and Label47 the X caption.
  FrameXY = frame(this, QStringLiteral("FrameXY"));
  lstY = combo(FrameXY, QStringLiteral("lstY"));
  lstX = combo(FrameXY, QStringLiteral("lstX"));
  Label46 = label(FrameXY, QStringLiteral("Label46"), QStringLiteral("Y"));
  Label47 = label(FrameXY, QStringLiteral("Label47"), QStringLiteral("X"));
  auto* xyRow = new QHBoxLayout(FrameXY);
  xyRow->setContentsMargins(3, 3, 3, 3);
  for (QWidget* w : std::initializer_list<QWidget*>{Label47, lstX, Label46, lstY}) xyRow->addWidget(w);
  FrameXY->setGeometry(picLeft + 335, stripY, 300, 50);

  // Chooses what the two colours on the plot stand for; FrameKeyXY1 has entries for both choices.
  // Neither option is checked here, so a start choice has to come from elsewhere.
  frameXY1ColourTrainTest = frame(this, QStringLiteral("frameXY1ColourTrainTest"));
  optColourTrainTest[0] = option(frameXY1ColourTrainTest, indexed("optColourTrainTest", 0), QStringLiteral("Train/Test"));
  optColourTrainTest[1] = option(frameXY1ColourTrainTest, indexed("optColourTrainTest", 1), QStringLiteral("True/False"));
  auto* colourRow = new QVBoxLayout(frameXY1ColourTrainTest);
  colourRow->setContentsMargins(3, 1, 3, 1);
  colourRow->setSpacing(0);
  colourRow->addWidget(optColourTrainTest[0]);
  colourRow->addWidget(optColourTrainTest[1]);
  frameXY1ColourTrainTest->setGeometry(soloX, stripY, 130, 50);
}

// Builds the frame for the number, width and range of bins as a grid of two rows. At 600 wide and
// 100 high it covers the places of frameGraphOptions and FrameLOCK and part of the solo place, so
// it cannot share the strip with them.
void frmTrain::buildBinsFrame() {
  const int picLeft = pictureLeft(), stripY = kStripY;
  FrameColumns = frame(this, QStringLiteral("FrameColumns"), QStringLiteral("Bins"));
  cmdDistAll = button(FrameColumns, QStringLiteral("cmdDistAll"), QStringLiteral("All"), QStringLiteral("  Show all bins  "));
  cmdShowDistData = button(FrameColumns, QStringLiteral("cmdShowDistData"), QStringLiteral("Data"),
                           QStringLiteral("  View the data behind the plot  "));
  cmdShrinkDistFrame = button(FrameColumns, QStringLiteral("cmdShrinkDistFrame"), QStringLiteral(" Less"));
  txtDistUserDefinedBinWidth = textBox(FrameColumns, QStringLiteral("txtDistUserDefinedBinWidth"), QStringLiteral("50"));
  // The second range list alone gets the tip; the first is passed a null string, which combo()
  // leaves unset.
  for (int i = 0; i < 2; ++i)
    cmbDistBinRange[i] = combo(FrameColumns, indexed("cmbDistBinRange", i),
                               i == 1 ? QStringLiteral("   Zoom in on these bin ranges - press plot to redraw  ") : QString());
  cols_UpDown = upDown(FrameColumns, QStringLiteral("cols_UpDown"), QStringLiteral("  Increment number of bins by 1   "));
  btnDIST = button(FrameColumns, QStringLiteral("btnDIST"), QStringLiteral("Re Plot"), QStringLiteral("  Re-draw the distribution"));
  txtColumns = textBox(FrameColumns, QStringLiteral("txtColumns"), QStringLiteral("50"));
  sldColumns = slider(FrameColumns, QStringLiteral("sldColumns"), QStringLiteral("  Select the number of bins - press plot to replot  "));
  // The upper limit is the shared constant kMaxBins, so the slider cannot ask for more bins than
  // that. The text box txtColumns has no such limit set here.
  sldColumns->setRange(1, kMaxBins);
  // Agrees with the "50" in txtColumns; change both together. The "50" in the bin width box is a
  // value of its own.
  sldColumns->setValue(50);
  // The order follows the label's index, not its place on screen: Label55[1], "Bins", opens the
  // first row, while Label55[0], "Bin Width", comes in column 4.
  const char* binLabels[4] = {"Bin Width", "Bins", "display bins", "through to"};
  for (int i = 0; i < 4; ++i) Label55[i] = label(FrameColumns, indexed("Label55", i), QLatin1String(binLabels[i]));
  // Row 0 sets how many bins there are or how wide they are, row 1 which of them to display. Both
  // range lists span two columns, so that the rows line up although they hold different controls.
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
}

// Errors below the graph area; the markers panel takes the same place.
void frmTrain::buildErrorsPanel() {
  // Builds the panel from four parts in one row: the run values, the error table, and Frame2 and
  // FrameClassBreakdown, which take turns. The top edge is the bottom of the pictures, reckoned
  // from the same kPictureTop and py(5415) as in buildGraphPictures, so the height must be changed
  // in both places.
  const int picLeft = pictureLeft(), picTop = kPictureTop;
  FrameERRORS = frame(this, QStringLiteral("FrameERRORS"));
  auto* errorsRow = new QHBoxLayout(FrameERRORS);
  errorsRow->setContentsMargins(3, 3, 3, 3);
  auto* runGrid = new QGridLayout;
  // The captions stand at the index of their label. The two nullptr entries keep the later indexes
  // in place: no widget is made for 3 and 7, so Label1[3] and Label1[7] are not set here and must
  // not be used on the strength of this loop.
  const char* label1Captions[9] = {"Epochs", "RMSEBest", "RMSE", nullptr, "Train", "Test", "Patterns", nullptr,
                                   "Learning Rate"};
  for (int i = 0; i < 9; ++i)
    if (label1Captions[i]) Label1[i] = label(FrameERRORS, indexed("Label1", i), QLatin1String(label1Captions[i]));
  lblIter = label(FrameERRORS, QStringLiteral("lblIter"), QStringLiteral("0"));
  txtALR = textBox(FrameERRORS, QStringLiteral("txtALR"), QStringLiteral("0.01"));
  txtALR->setFixedWidth(90);
  // Two steppers stand beside the one learning rate box. Both hold -1 to 1 and start at 0, so how
  // far each moves the rate is decided by the code that handles them.
  lr_UpDown = upDown(FrameERRORS, QStringLiteral("lr_UpDown"));
  lr_UpDown1 = upDown(FrameERRORS, QStringLiteral("lr_UpDown1"));
  runGrid->addWidget(Label1[0], 0, 0);
  runGrid->addWidget(lblIter, 0, 1, 1, 3);
  runGrid->addWidget(Label1[8], 1, 0);
  runGrid->addWidget(txtALR, 1, 1);
  runGrid->addWidget(lr_UpDown, 1, 2);
  runGrid->addWidget(lr_UpDown1, 1, 3);
  // Empty at first. It wraps and spans two rows and all four columns of the grid, so that a longer
  // message grows downwards and does not push the error table aside.
  lblRecordsLeftOut = label(FrameERRORS, QStringLiteral("lblRecordsLeftOut"), QString());
  lblRecordsLeftOut->setWordWrap(true);
  runGrid->addWidget(lblRecordsLeftOut, 2, 0, 2, 4);
  // runGrid was made without a parent; errorsRow takes it over here. The widgets in it already
  // belong to FrameERRORS, so the grid does no more than place them.
  errorsRow->addLayout(runGrid);

  auto* errorGrid = new QGridLayout;
  lblBestErrorTr = label(FrameERRORS, QStringLiteral("lblBestErrorTr"), QString());
  lblBestErrorTe = label(FrameERRORS, QStringLiteral("lblBestErrorTe"), QString());
  lblThisErrorTr = label(FrameERRORS, QStringLiteral("lblThisErrorTr"), QString());
  lblThisErrorTe = label(FrameERRORS, QStringLiteral("lblThisErrorTe"), QString());
  lblTrainPats = label(FrameERRORS, QStringLiteral("lblTrainPats"), QString());
  lblTestPats = label(FrameERRORS, QStringLiteral("lblTestPats"), QString());
  // Training is in column 1 and testing in column 2; the rows are the present error, the best
  // error and the number of patterns.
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
  // The labels are still empty, so without a minimum the columns would be nearly closed now and
  // jump apart with the first numbers. The minimum also counts in the widths measured below.
  for (QLabel* l : {lblThisErrorTr, lblThisErrorTe, lblBestErrorTr, lblBestErrorTe}) l->setMinimumWidth(110);
  errorsRow->addLayout(errorGrid);
  // Each of these two calls inserts its frame at position 0, so the one made last,
  // FrameClassBreakdown, ends up ahead of Frame2, and both come before the grids added above.
  buildErrorMeasures(errorsRow);
  buildClassBreakdown(errorsRow);
  // Wide enough for the class table, which takes the place of the error measures.
  FrameClassBreakdown->hide();
  // A layout leaves hidden widgets out of its size hint, which allows the panel to be measured
  // once with each of the two frames. invalidate() drops the cached size first; without it the
  // second measurement could return the first one's width.
  errorsRow->invalidate();
  const int measuresWidth = FrameERRORS->sizeHint().width();
  Frame2->hide();
  FrameClassBreakdown->show();
  errorsRow->invalidate();
  const int classWidth = FrameERRORS->sizeHint().width();
  // Restores the state the panel should start in: error measures visible, class table hidden.
  FrameClassBreakdown->hide();
  Frame2->show();
  // The panel takes the widest of the three values: with 870 for the measures and 960 for the
  // class table it becomes 960, and with both below 900 it stays at 900. Swapping the frames later
  // therefore needs no resizing. The geometry must be set before buildMarkersPanel reads it.
  FrameERRORS->setGeometry(picLeft, picTop + py(5415), std::max({900, measuresWidth, classWidth}), 110);
}

// Makes the six options for the error to minimise and puts their frame at the head of the row it
// is given. It expects FrameERRORS to exist already, since that becomes the parent.
void frmTrain::buildErrorMeasures(QHBoxLayout* errorsRow) {
  Frame2 = frame(FrameERRORS, QStringLiteral("Frame2"), QStringLiteral("Error being minimised"));
  auto* measureGrid = new QGridLayout(Frame2);
  measureGrid->setContentsMargins(3, 1, 3, 1);
  measureGrid->setSpacing(1);
  // The position in this table is the index in Option1, so 0 is RMS and 5 is TURBO. Code that
  // tells the measures apart by index depends on this order.
  const char* measures[6][2] = {{"RMS", "Root of the Mean Squared Error"},     {"MA", "Mean Absolute Error"},
                                {"SMR", "Square of the Mean Root Error"},      {"MAPE", "Mean Absolute Percentage Error"},
                                {"MAX", "Maximum Absolute Error"},             {"TURBO", "Competative Learning"}};
  for (int i = 0; i < 6; ++i) {
    Option1[i] = option(Frame2, indexed("Option1", i), QLatin1String(measures[i][0]), QLatin1String(measures[i][1]));
    paintOption(Option1[i], OtherBackColour, OtherForeColour);
    // Two rows of three: option 4, "MAX", goes to row 1, column 1.
    measureGrid->addWidget(Option1[i], i / 3, i % 3);
  }
  // Checking and painting are separate steps, as paintOption does not touch the checked state.
  // Leaving out the second would show RMS as chosen but in the colours of the others, which the
  // loop gave it.
  Option1[0]->setChecked(true);
  paintOption(Option1[0], ChosenBackColour, ChosenForeColour);
  // First in the row, where a window narrower than the panel (maximised on a 1024 x 768
  // screen) still shows it: at the row's end it lay past the window's edge.
  errorsRow->insertWidget(0, Frame2);
}

// Builds a table of correct counts, totals and percentages for two classes and their sum, and puts
// it at the head of the row. Column 1 holds the correct count, 2 the word "of", 3 the total and 4
// the percentage. Rows 1 to 3 are True, False and total. Labels named Class1 stand in the True
// row, those named Class2 in the False row.
void frmTrain::buildClassBreakdown(QHBoxLayout* errorsRow) {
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
  // The empty heading above the percentage column.
  Label40 = label(FrameClassBreakdown, QStringLiteral("Label40"), QString());
  // Makes the nine result labels, empty until figures are written to them. The names are typed out
  // as text, so renaming a member does not rename its widget.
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
  // Eight digits, so a count of up to 99999999 fits without moving its column in a font with
  // digits of equal width. Measuring with the frame's own font keeps this true for other font
  // sizes. It has to happen here, before buildErrorsPanel measures the panel, because the labels
  // are still empty then.
  for (QLabel* l : {lblCorrectClass1, lblCorrectClass2, lblCorrectTotal, lblTotClass1, lblTotClass2, lblTotTotal})
    l->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("00000000")));
  for (QLabel* l : {lblCorrectClass1Percent, lblCorrectClass2Percent, lblPerTotal})
    l->setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("100.0")));
  // In the place of the error measures, first in the row.
  errorsRow->insertWidget(0, FrameClassBreakdown);
}

// Builds the panel that shows the values of a marked point, in a grid with the fields in row 0,
// their captions beneath them in row 1 and TxtMarkers across all six columns in row 2. The pattern
// number in column 0 has no caption. Needs FrameERRORS with its final geometry.
void frmTrain::buildMarkersPanel() {
  FrameMarkers = frame(this, QStringLiteral("FrameMarkers"), QStringLiteral("Markers"));
  auto* markerGrid = new QGridLayout(FrameMarkers);
  markerGrid->setContentsMargins(3, 3, 3, 3);
  // The fields are made in a different order from the one on screen, and Qt's default tab order
  // follows the making, starting with TxtINPUT in the last column.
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
  // A copy made once: if the errors panel is moved or resized later, this one does not follow.
  FrameMarkers->setGeometry(FrameERRORS->geometry());
  FrameMarkers->hide();
}

// Builds the eight key frames and lays them on one another below the graph. Must run after
// buildGraphPictures, because the last line reads the position and size of pic1.
void frmTrain::buildKeyFrames() {
  // One place in a key. A null label leaves out the text, and then caption is not read; a null
  // sample leaves out the stroke, and then colour is not read.
  struct Entry {
    const char* label;
    const char* caption;
    const char* sample;  // a line sample, or nullptr
    long colour;
  };
  // Makes one key frame, hides it and returns it. The entries run down three rows and then on to
  // the next pair of columns, the sample left and the text right. Entry 7 goes to row 7 % 3 = 1
  // and column (7 / 3) * 2 = 4, its text to column 5.
  const auto build = [this](const char* name, std::initializer_list<Entry> entries) {
    QGroupBox* f = frame(this, QLatin1String(name));
    auto* grid = new QGridLayout(f);
    grid->setContentsMargins(3, 1, 3, 1);
    grid->setVerticalSpacing(0);
    int i = 0;
    for (const Entry& e : entries) {
      const int row = i % 3, column = (i / 3) * 2;
      // An entry without a sample still uses up its place, since i advances for each entry, so the
      // texts stay in line.
      if (e.sample) grid->addWidget(lineSample(f, QLatin1String(e.sample), e.colour), row, column);
      if (e.label) grid->addWidget(label(f, QLatin1String(e.label), QLatin1String(e.caption)), row, column + 1);
      ++i;
    }
    f->hide();
    return f;
  };
  // Here 0 is the training error, 9 the test error and 12 the lowest training error. In
  // FrameKeyAct, FrameKeyXY, FrameKeyXY1 and FrameKeyCL1, 12 marks training and 9 testing.
  FrameKeyLearning = build("FrameKeyLearning", {{"Label34", "Training set error this epoch", "Line", QBColor(0)},
                                                {"Label35", "Test set error this epoch", "Line4", QBColor(9)},
                                                {"Label36", "Minimmum taining error", "Line5", QBColor(12)}});
  // Seven entries with text are followed by six samples alone, which repeat the colours of the
  // first six. They fall in places 7 to 12, from row 1 of the third column pair to row 0 of the
  // fifth.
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
  // Four colours tell result and data set apart: 2 and 12 for correct and wrong in training, 10
  // and 9 for the same in testing.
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
  // Train and test use the same two colours as true and false, because the plot is coloured by one
  // pair or the other. Which of the texts applies depends on the choice in
  // frameXY1ColourTrainTest.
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
  // The last four entries are text without a sample; the 0 in their colour field is a filler.
  FrameKeyHotSpots = build("FrameKeyHotSpots", {{"Label30", "Hot Spots", "Picture1", QBColor(12)},
                                                {"Label31", "Excluded Data", "Picture2", QBColor(8)},
                                                {"lblhotlarge", "Largest Error", "Picture3", QBColor(0)},
                                                {"lblhotsmall", "Smallest Error", nullptr, 0},
                                                {"Label32", "within current zoom range", nullptr, 0},
                                                {"lblZoomRange", "zoom range", nullptr, 0},
                                                {"Label33", "Pattern Number", nullptr, 0}});
  // The cast has no check at run time. It holds because build() gives each frame a QGridLayout; if
  // that changes, this line must change too.
  auto* hotGrid = static_cast<QGridLayout*>(FrameKeyHotSpots->layout());
  // The seven entries end in column 5, so column 8 is free for the two text boxes. They are not
  // kept in members and can be reached by their object names.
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
  // Needs all eight members set, as keyFrame() hands them out. The keys share one rectangle, as
  // wide as the picture and 80 high, so no more than one can be seen at a time. Its top is the
  // bottom edge of the pictures, the same line at which FrameERRORS was placed.
  for (int i = 0; i < 8; ++i) keyFrame(i)->setGeometry(pic1->x(), pic1->y() + pic1->height(), pic1->width(), 80);
}

// Gives the key frame for a number from 0 to 7; which is used directly as an index, so the caller
// must stay in that range. The numbers follow this array, from 0 for FrameKeyAct to 7 for
// FrameKeyXY1, and not the order of kGraphKinds or of creation. The array is filled from the
// members at each call, so the result is of use once buildKeyFrames has run. The frame remains the
// window's property.
QGroupBox* frmTrain::keyFrame(int which) const {
  QGroupBox* const keys[8] = {FrameKeyAct,      FrameKeyActClass, FrameKeyCL1, FrameKeyHotSpots,
                              FrameKeyLearning, FrameKeyWts,      FrameKeyXY,  FrameKeyXY1};
  return keys[which];
}
