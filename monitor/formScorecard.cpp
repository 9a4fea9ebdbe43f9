/*
 * Builds the monitor window in code, fills its selection controls from the loaded data and keeps
 * legends, options and chart areas in step with the user's choices. The constructor creates and
 * wires the widget tree, sizes the window and only then runs Form_Load, which fills the controls
 * or refuses to open. Object names given while building are also the keys of later lookups. Places
 * are given in twips; each resize refits the tab control and the chart areas from their design
 * places. The field lists rest on distinct-value counts in the shared workbench, counted again
 * when they do not serve.
 */
#include "monitor/formScorecard.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "monitor/MonitorFields.h"
#include "platform/FitToText.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/PictureBox.h"
#include "platform/Twips.h"
#include "core/MainWindowPort.h"
#include "platform/VbArray.h"
#include "training/Evaluation.h"
#include "training/PublicFunctions.h"
#include "core/Workbench.h"
#include "platform/Named.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <exception>

namespace {

// The design gives a page's controls relative to the tab control; Qt places them on the
// page, which starts below the row of tabs.
constexpr int kTabRowTwips = 360;
// The tab control's and the chart areas' design places (chart areas within the tab control).
const TwipsRect kTabDesign{240, 840, 10695, 7215};
// This rectangle places each chart area when it is built and is also the base of each refit, so
// repeated resizing starts from the design and piles up no rounding.
const TwipsRect kChartDesign{240, 1140, 9855, 5535};
// The start size of the window's inside, in twips; at 96 dpi, with 15 twips to a pixel, it comes
// to 746 by 569 pixels.
constexpr int kInnerWidth = 11190, kInnerHeight = 8535;

void place(QWidget* widget, int left, int top, int width, int height) {
  widget->setGeometry(twipsRect(left, top, width, height));
}
// On a page of a tab control.
void placeOnPage(QWidget* widget, int left, int top, int width, int height) {
  // A design top of 360 thus lands on the page's upper edge, and one of 780 lands 420 twips below
  // it.
  place(widget, left, top - kTabRowTwips, width, height);
}
// A control whose design gives only its place: it takes the size its text needs.
void placeAt(QWidget* widget, int left, int top) {
  widget->move(twipsToPixelsX(left), twipsToPixelsY(top));
  // The text must be set before this, since adjustSize goes by the size hint of the moment. A
  // later change of text needs its own adjustSize, as in updateGoodBadCaptions.
  widget->adjustSize();
}

// Sets the caption before returning, so that callers can measure the text at once, as placeAt
// does.
QLabel* label(QWidget* parent, const QString& name, const QString& caption) {
  auto* l = named<QLabel>(parent, name);
  l->setText(caption);
  return l;
}

// A wrapped label takes the lines its text needs, down to the bottom of its frame; where
// the frame ends first, a smaller face.
void fitWrapped(QLabel* l) {
  // The room runs from the label's top to just above the frame's inner bottom, so the label must
  // already have its final place and width. Without a parent, its own height is the limit.
  const QWidget* frame = l->parentWidget();
  const int room = frame ? frame->contentsRect().bottom() - 2 - l->y() : l->height();
  // At most four steps of half a point: a face of 8 points ends at 6 at the smallest. A text that
  // still needs more height than that is held to the room by the resize below.
  for (int step = 0; step < 4 && l->heightForWidth(l->width()) > room; ++step) {
    QFont smaller = l->font();
    smaller.setPointSizeF(smaller.pointSizeF() - 0.5);
    l->setFont(smaller);
  }
  // The label grows towards its need but not past the room, and it never gets lower than it was: a
  // height of 33 with a need of 45 and a room of 40 gives 40.
  l->resize(l->width(), std::max(l->height(), std::min(room, l->heightForWidth(l->width()))));
}

// Options side by side in a frame: each as wide as its text needs, the next one moved on
// when the one before it grows into it, and the frame widened to hold them.
void fitRow(const std::vector<QAbstractButton*>& row) {
  // The row must not be empty, as its first button is read below. Its buttons must share one
  // parent and be listed from left to right, because each is pushed on only by those before it.
  constexpr int gap = 4;
  int end = 0;
  for (QAbstractButton* b : row) {
    const QSize hint = b->sizeHint();
    // The design place holds unless the button before reaches it. A first button at x 8 that needs
    // 100 pixels ends at 108, so a second one designed for x 96 moves to 112.
    b->setGeometry(std::max(b->x(), end + (end ? gap : 0)), b->y(), std::max(b->width(), hint.width()),
                   std::max(b->height(), std::min(hint.height(), b->parentWidget()->height() - b->y())));
    // right() of a Qt rectangle is the last column inside it, so one more gives the first free
    // column.
    end = b->geometry().right() + 1;
  }
  QWidget* frame = row.front()->parentWidget();
  // Child widgets are cut off at their parent's edge, so a row that has grown past the frame needs
  // the frame widened. The frame is never narrowed.
  if (end > frame->width()) frame->resize(end + gap, frame->height());
}

// Controls standing in one line on a page, left to right: a check box or one-line label
// takes the width its text needs, and a control it grows into moves on.
void fitLine(QWidget* page, std::initializer_list<const char*> names) {
  constexpr int gap = 2;
  int end = 0;
  for (const char* name : names) {
    auto* w = page->findChild<QWidget*>(QLatin1String(name));
    // A name not found on the page is passed over without a message, so a misspelt name simply
    // leaves its control out of the line.
    if (!w) continue;
    int width = w->width();
    const auto* l = qobject_cast<QLabel*>(w);
    // Only check boxes and labels without wrapping grow. Buttons, grids and wrapped labels keep
    // their design width, yet still move on when the control before reaches them.
    if (qobject_cast<QCheckBox*>(w) || (l && !l->wordWrap())) width = std::max(width, w->sizeHint().width());
    w->setGeometry(std::max(w->x(), end ? end + gap : 0), w->y(), width, w->height());
    end = w->geometry().right() + 1;
  }
}

QPushButton* button(QWidget* parent, const QString& name, const QString& caption) {
  auto* b = named<QPushButton>(parent, name);
  b->setText(caption);
  return b;
}

QCheckBox* checkBox(QWidget* parent, const QString& name, const QString& caption) {
  auto* c = named<QCheckBox>(parent, name);
  c->setText(caption);
  return c;
}

// Radio buttons exclude one another among those with the same parent, so the parent passed in
// decides which options form a group.
QRadioButton* option(QWidget* parent, const QString& name, const QString& caption) {
  auto* o = named<QRadioButton>(parent, name);
  o->setText(caption);
  return o;
}

// A holder without a border: options put in it form a group of their own, and hiding it hides
// whatever it holds.
QFrame* plainFrame(QWidget* parent, const QString& name) {
  auto* f = named<QFrame>(parent, name);
  f->setFrameShape(QFrame::NoFrame);
  return f;
}

QGroupBox* groupFrame(QWidget* parent, const QString& name, const QString& caption) {
  auto* g = named<QGroupBox>(parent, name);
  g->setTitle(caption);
  return g;
}

// A one-cell grid holding a typed parameter; the readers accept any text in it.
Grid* oneCellGrid(QWidget* page, const QString& name, const QString& initial) {
  auto* grid = named<Grid>(page, name);
  grid->setMaxCols(1);
  grid->setMaxRows(1);
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  // Stretching in both directions makes the single cell fill the grid, with no headers or scroll
  // bars taking room from it.
  grid->horizontalHeader()->setStretchLastSection(true);
  grid->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Cell (1, 1) is also the one that readGridInteger, readGridDouble and readGridNumber read and
  // write back.
  grid->setText(1, 1, initial);
  return grid;
}

// A legend: a heading row and no cohort rows until a chart fills it; column 1 shows the
// cohort's colour.
Grid* legendGrid(QWidget* chartArea, const QString& name, int width, int height) {
  auto* grid = named<Grid>(chartArea, name);
  grid->setMaxCols(1);
  grid->setMaxRows(0);
  grid->setColHeaderText(1, QStringLiteral("Line"));
  grid->verticalHeader()->hide();
  // The grid is a child of the chart area and not of the page: it goes wherever the chart goes, is
  // hidden with it and is cut off at its edges.
  place(grid, 0, 0, width, height);
  // Hidden by an explicit call, so showing the page later does not bring it up; it waits for its
  // check box.
  grid->hide();
  return grid;
}

QLabel* placedLabel(QWidget* page, const QString& name, const QString& caption, int left, int top, int width,
                    int height) {
  QLabel* l = label(page, name, caption);
  placeOnPage(l, left, top, width, height);
  return l;
}

PictureBox* chartArea(QWidget* page, const QString& name) {
  auto* pic = named<PictureBox>(page, name);
  placeOnPage(pic, kChartDesign.left, kChartDesign.top, kChartDesign.width, kChartDesign.height);
  pic->setBackColor(0xFFFFFF);
  return pic;
}

// The drag pads' own pointer: a small legend with a pointer beside it.
QCursor padCursor() {
  QPixmap picture(32, 32);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::white);
  painter.drawRect(8, 8, 16, 10);
  painter.drawLine(10, 11, 14, 11);
  painter.drawLine(10, 15, 14, 15);
  painter.drawLine(0, 0, 8, 8);
  painter.drawLine(0, 0, 5, 0);
  painter.drawLine(0, 0, 0, 5);
  // Painting has to end before the picture is handed to the cursor. The hot spot at 0, 0 is the
  // tip of the pointer drawn above.
  painter.end();
  return QCursor(picture, 0, 0);
}

// The window state is a set of flags, so a window that is both maximised and minimised counts as
// minimised too.
bool isMinimised(const QWidget* window) { return window->windowState() & Qt::WindowMinimized; }

}  // namespace

// The order counts: buildWindow creates the controls, the connect calls after it need them, and
// Form_Load comes last because it looks controls up by name and fills them.
formScorecard::formScorecard(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("formScorecard"));
  setWindowTitle(QStringLiteral("Model Monitor"));
  setProperty("ownWindow", true);
  // The window frees itself once it is closed, so whoever holds a pointer to it needs a guarded
  // one.
  setAttribute(Qt::WA_DeleteOnClose);
  // The layout's rectangles were drawn for a narrow 8-point font.
  QFont small = font();
  small.setPointSize(8);
  small.setStretch(QFont::SemiCondensed);
  // Set before the first control is built: children inherit this font, and placeAt, fitRow and
  // fitLine measure their texts with it.
  setFont(small);
  buildWindow();
  connectChartControls();
  connectOddsControls();
  resize(twipsToPixelsX(kInnerWidth), twipsToPixelsY(kInnerHeight));
  // Centres the window in the part of the primary screen left free by task bars. Without a screen
  // the place is left to the platform.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = rect();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  Form_Load();
}

formScorecard::~formScorecard() = default;

// show() goes through this override as well, so a caller that shows a refused window does not make
// it flash up before its deletion.
void formScorecard::setVisible(bool visible) {
  // A window that refused to open never shows; it goes once the current event is done.
  QWidget::setVisible(visible && !refused_);
}

void formScorecard::buildWindow() {
  button(this, QStringLiteral("cmdCopyImage(0)"), QStringLiteral("Copy Image"))->setGeometry(twipsRect(240, 120, 1215, 420));
  button(this, QStringLiteral("cmdCopyImage(1)"), QStringLiteral("Copy Legend"))->setGeometry(twipsRect(1680, 120, 1215, 420));
  QPushButton* quit = button(this, QStringLiteral("cmdOK"), QStringLiteral("Quit"));
  place(quit, 7200, 120, 1215, 420);
  // Quit goes through close(), so closeEvent brings the main window back and the delete-on-close
  // attribute then frees this one.
  connect(quit, &QPushButton::clicked, this, &QWidget::close);

  frameProgress = groupFrame(this, QStringLiteral("frameProgress"), QStringLiteral("Progress"));
  place(frameProgress, 8640, 0, 2175, 735);
  ProgressBar1 = named<QProgressBar>(frameProgress, QStringLiteral("ProgressBar1"));
  place(ProgressBar1, 120, 360, 1935, 255);
  ProgressBar1->setTextVisible(false);
  // Stays out of sight until countInputValues or countMarkerValues has progress to show.
  frameProgress->hide();

  SSTab1 = named<QTabWidget>(this, QStringLiteral("SSTab1"));
  place(SSTab1, kTabDesign.left, kTabDesign.top, kTabDesign.width, kTabDesign.height);
  const char* const captions[] = {"Select", "Gini Curves", "K-S Curves", "Odds", "Log Odds", "&Score Distributions", "Lift"};
  std::array<QWidget*, 7> pages{};
  for (int i = 0; i < 7; ++i) {
    // The page starts without a parent because addTab takes it over as a child of the tab control.
    pages[static_cast<size_t>(i)] = named<QWidget>(nullptr, QStringLiteral("SSTab1Page(%1)").arg(i));
    SSTab1->addTab(pages[static_cast<size_t>(i)], QString::fromLatin1(captions[i]));
  }
  // The index ties caption, page and build method together. Reordering the captions alone would
  // put pages under the wrong tabs.
  buildSelectPage(pages[0]);
  buildGiniPage(pages[1]);
  buildKSPage(pages[2]);
  buildOddsPage(pages[3]);
  buildLogOddsPage(pages[4]);
  buildDistributionPage(pages[5]);
  buildLiftPage(pages[6]);
  // Can be filled only now that all the pages exist. fitToWindow runs over this list, so a chart
  // area left out of it would keep its design size when the window grows.
  chartAreas_ = {control<PictureBox>("picROC"),       control<PictureBox>("picROCPop"), control<PictureBox>("picLift"),
                 control<PictureBox>("PicSep"),       control<PictureBox>("PicScoreDist"),
                 control<PictureBox>("PicOdds"),      control<PictureBox>("PicLogOdds")};
}

void formScorecard::buildSelectPage(QWidget* page) {
  QPushButton* calculate = button(page, QStringLiteral("cmdCalculate"), QStringLiteral(">> Calculate"));
  placeOnPage(calculate, 240, 480, 1335, 495);
  connect(calculate, &QPushButton::clicked, this, &formScorecard::cmdCalculate_Click);
  SSTabOptions = named<QTabWidget>(page, QStringLiteral("SSTabOptions"));
  placeOnPage(SSTabOptions, 240, 1080, 10245, 4935);
  auto* report = named<QTextEdit>(page, QStringLiteral("RTBReport"));
  report->setReadOnly(true);
  placeOnPage(report, 240, 6120, 5295, 975);

  auto* definitions = named<QWidget>(nullptr, QStringLiteral("SSTabOptionsPage(0)"));
  auto* options = named<QWidget>(nullptr, QStringLiteral("SSTabOptionsPage(1)"));
  SSTabOptions->addTab(definitions, QStringLiteral("Definitions"));
  SSTabOptions->addTab(options, QStringLiteral("Options"));

  // "Define the Score"
  QGroupBox* selections = groupFrame(definitions, QStringLiteral("frameSelections"), QStringLiteral("Define the Score"));
  placeOnPage(selections, 120, 360, 5295, 4455);
  QPushButton* addScore = button(selections, QStringLiteral("cmdAddScore"), QStringLiteral("Select"));
  place(addScore, 600, 360, 735, 375);
  QPushButton* addGroup = button(selections, QStringLiteral("cmdAddGroup"), QStringLiteral("Select"));
  place(addGroup, 2760, 360, 735, 375);
  QPushButton* noGroup = button(selections, QStringLiteral("cmdNoGroup"), QStringLiteral("No Grouping"));
  place(noGroup, 3840, 360, 1215, 375);
  placeAt(label(selections, QStringLiteral("lblScoreField"), QStringLiteral("Score field :")), 120, 840);
  placeAt(label(selections, QStringLiteral("lblGroupBy"), QStringLiteral("Group by :")), 2640, 840);
  txtScore = named<QLineEdit>(selections, QStringLiteral("txtScore"));
  place(txtScore, 120, 1080, 2415, 285);
  txtGroup = named<QLineEdit>(selections, QStringLiteral("txtGroup"));
  place(txtGroup, 2640, 1080, 2415, 285);
  lstScoreFields = named<QListWidget>(selections, QStringLiteral("lstScoreFields"));
  place(lstScoreFields, 120, 1560, 2415, 2010);
  lstGroupFields = named<QListWidget>(selections, QStringLiteral("lstGroupFields"));
  place(lstGroupFields, 2640, 1560, 2415, 2010);
  placeAt(label(selections, QStringLiteral("lblTargetFlag"), QStringLiteral("Target Flag")), 120, 3720);
  txtGoodBad = named<QLineEdit>(selections, QStringLiteral("txtGoodBad"));
  place(txtGoodBad, 120, 3960, 1455, 285);
  // Left empty here: showCohortLimit writes the text and then fits it into the room between this
  // place and the bottom of the frame.
  lblCohortLimit = label(selections, QStringLiteral("lblCohortLimit"), QString());
  lblCohortLimit->setWordWrap(true);
  place(lblCohortLimit, 2640, 3840, 2415, 495);
  connect(addScore, &QPushButton::clicked, this, &formScorecard::selectScoreField);
  // The first press of a double click has already selected the row, so this can share the button's
  // method, which looks for the selected row.
  connect(lstScoreFields, &QListWidget::itemDoubleClicked, this, [this] { selectScoreField(); });
  connect(addGroup, &QPushButton::clicked, this, &formScorecard::selectGroupField);
  connect(lstGroupFields, &QListWidget::itemDoubleClicked, this, [this] { selectGroupField(); });
  connect(noGroup, &QPushButton::clicked, this, &formScorecard::cmdNoGroup_Click);

  // "Set the Target"
  QGroupBox* target = groupFrame(definitions, QStringLiteral("frameScoreSelection"), QStringLiteral("Set the Target"));
  placeOnPage(target, 5520, 360, 4455, 4455);
  QLabel* chooseText = label(target, QStringLiteral("lblChooseText"),
                             QStringLiteral("Select the text to appear on the charts, or enter your own text."));
  chooseText->setWordWrap(true);
  place(chooseText, 240, 360, 4095, 435);
  txtAlias = named<QLineEdit>(target, QStringLiteral("txtAlias"));
  place(txtAlias, 240, 900, 1575, 285);
  lblAlias = label(target, QStringLiteral("lblAlias"), QStringLiteral(" = score alias"));
  placeAt(lblAlias, 1920, 840);
  placeAt(label(target, QStringLiteral("lbltargetalias"), QStringLiteral("Target alias:")), 240, 1320);
  for (int i = 0; i < 2; ++i) {
    QComboBox* box = named<QComboBox>(target, QStringLiteral("cmbGBText(%1)").arg(i));
    box->setEditable(true);
    // Typed text stays in the edit field and is not added as an entry, so the lists of the two
    // boxes remain equally long.
    box->setInsertPolicy(QComboBox::NoInsert);
    place(box, i == 0 ? 240 : 1920, 1560, 1575, 315);
    cmbGBText[static_cast<size_t>(i)] = box;
    // Typing changes the edit text just as a pick does, so the captions follow both. The options
    // and the label they are written to are created further down, so the boxes must stay empty
    // until this page is built.
    connect(box, &QComboBox::editTextChanged, this, [this] { updateGoodBadCaptions(); });
    connect(box, &QComboBox::currentIndexChanged, this, [this, i](int index) {
      // Clearing a box sets its index to -1. That is no pick and must not be carried over to the
      // other box.
      if (index >= 0) cmbGBText_Click(i);
    });
  }
  auto* flip = named<QToolButton>(target, QStringLiteral("cmdFlipGBText"));
  flip->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  flip->setToolTip(QStringLiteral(" Flip descriptions"));
  place(flip, 3720, 1560, 375, 315);
  connect(flip, &QToolButton::clicked, this, &formScorecard::cmdFlipGBText_Click);
  placeAt(label(target, QStringLiteral("lblTargetValue"),
                QStringLiteral("Select the value of the target flag that represents...")),
          240, 2280);
  cmbBAD = named<QComboBox>(target, QStringLiteral("cmbBAD"));
  place(cmbBAD, 240, 2640, 1095, 315);
  // This caption and those of the two options below are only start texts; updateGoodBadCaptions
  // writes over them and adjusts their sizes once the description pairs are loaded.
  lblBAD = label(target, QStringLiteral("lblBAD"), QStringLiteral("Bad = "));
  placeAt(lblBAD, 1440, 2685);
  placeAt(label(target, QStringLiteral("lblWhatHappens"), QStringLiteral("According to the model, what should happen?")),
          240, 3360);
  OptSortScore[0] = option(target, QStringLiteral("OptSortScore(0)"), QStringLiteral("Bads get low scores"));
  placeAt(OptSortScore[0], 240, 3720);
  OptSortScore[1] = option(target, QStringLiteral("OptSortScore(1)"), QStringLiteral("Bads get high scores"));
  placeAt(OptSortScore[1], 240, 4080);
  OptSortScore[0]->setChecked(true);

  // "Options": the sub-population filter's frame and the choice of charts.
  QGroupBox* subPop = groupFrame(options, QStringLiteral("frameSubPop"), QStringLiteral("Sub Population"));
  placeOnPage(subPop, 120, 360, 4455, 4455);
  // Created with the page but set up only at the end of Form_Load, through setUpSubPopFilter, when
  // the field lists have been filled.
  subPop_ = new SubPopFilterForm(subPop, SubPopFilterForm::Kind::Monitor, subPopHost_);
  QGroupBox* plotWhat = groupFrame(options, QStringLiteral("framePlotWhat"), QStringLiteral("Plots"));
  placeOnPage(plotWhat, 5520, 360, 4455, 4455);
  QLabel* saveTime =
      label(plotWhat, QStringLiteral("lblPlotWhat"), QStringLiteral("Time can be saved by only plotting the charts of interest."));
  saveTime->setWordWrap(true);
  place(saveTime, 120, 360, 4215, 495);
  const char* const plots[] = {"Gini / ROC / KS / Lift", "Odds / Probability", "Log Odds", "Distribution"};
  for (int i = 0; i < 4; ++i) {
    QCheckBox* box = checkBox(plotWhat, QStringLiteral("chkPlotWhat(%1)").arg(i), QString::fromLatin1(plots[i]));
    // The boxes stand 360 twips apart, from 960 for the first to 2040 for the fourth, and all
    // start ticked, so a user who changes nothing has chosen every chart.
    placeAt(box, 360, 960 + 360 * i);
    box->setChecked(true);
  }
}

// left places the frame on the page, while homeLeft and padLeft count from the frame's own edge.
// The button and the pad get the names by which connectLegendPad finds them later. The returned
// frame is the one that is shown and hidden together with its legend.
QWidget* formScorecard::buildLegendFrame(QWidget* page, const QString& frameName, const QString& homeName,
                                         const QString& padName, int left, int homeLeft, int padLeft, int width) {
  QFrame* frame = plainFrame(page, frameName);
  placeOnPage(frame, left, 360, width, 700);
  QPushButton* home = button(frame, homeName, QStringLiteral("Home"));
  home->setToolTip(QStringLiteral(" Position legend top left "));
  place(home, homeLeft, 0, 615, 255);
  auto* pad = named<PictureBox>(frame, padName);
  pad->setBackColor(0xE0E0E0);
  pad->setToolTip(QStringLiteral(" Hold left mouse button down to reposition the legend "));
  pad->setCursor(padCursor());
  place(pad, padLeft, 0, 1575, 615);
  return frame;
}

// Wires a pad and its Home button to a legend; buildLegendFrame must have created both before. The
// target function is asked at each event and not once, because the chart in front can change while
// the window is open. If it gives a null, nothing moves. The handlers keep the address in
// dragging, so the flag must live as long as the connections; the callers pass members of the
// window.
void formScorecard::connectLegendPad(const QString& padName, const QString& homeName, bool* dragging,
                                     std::function<std::pair<PictureBox*, Grid*>()> target) {
  auto* pad = findChild<PictureBox*>(padName);
  auto* home = findChild<QPushButton*>(homeName);
  connect(home, &QPushButton::clicked, this, [target] {
    const auto [chart, legend] = target();
    if (!chart || !legend) return;
    // homePlace is given the chart's scale and not its pixels, because the result goes to
    // placeChild in the chart's own units.
    const LegendPlace at = homePlace({chart->ScaleLeft(), chart->ScaleTop(), chart->ScaleWidth(), chart->ScaleHeight()});
    chart->placeChild(legend, at.left, at.top);
  });
  connect(pad, &PictureBox::MouseDown, this, [this, pad, dragging, target](int, int, double x, double y) {
    *dragging = true;
    pad->setCursor(Qt::SizeAllCursor);
    const auto [chart, legend] = target();
    // The press itself already moves the legend, so a plain click on the pad positions it without
    // a drag.
    if (chart && legend) dragLegend(x, y, *pad, *chart, *legend);
  });
  connect(pad, &PictureBox::MouseMove, this, [this, pad, dragging, target](int, int, double x, double y) {
    // A move counts only between a press on this pad and its release; a pointer merely passing
    // over leaves the legend alone.
    if (!*dragging) return;
    const auto [chart, legend] = target();
    if (chart && legend) dragLegend(x, y, *pad, *chart, *legend);
  });
  connect(pad, &PictureBox::MouseUp, this, [pad, dragging](int, int, double, double) {
    *dragging = false;
    pad->setCursor(padCursor());
  });
}

void formScorecard::buildGiniPage(QWidget* page) {
  QCheckBox* legendBox = checkBox(page, QStringLiteral("chkLegend"), QStringLiteral("Legend"));
  placeOnPage(legendBox, 240, 780, 1095, 255);
  placeOnPage(button(page, QStringLiteral("Command1"), QStringLiteral("Replot")), 1200, 780, 735, 255);
  fitLine(page, {"chkLegend", "Command1"});
  auto* views = named<QGroupBox>(page, QStringLiteral("Frame2"));
  placeOnPage(views, 3360, 600, 3135, 495);
  QRadioButton* notOne = option(views, QStringLiteral("optGiniPop(0)"), QStringLiteral("%not1 v %1"));
  place(notOne, 120, 180, 1215, 255);
  QRadioButton* population = option(views, QStringLiteral("optGiniPop(1)"), QStringLiteral("%population v %1"));
  place(population, 1440, 180, 1575, 255);
  fitRow({notOne, population});
  notOne->setChecked(true);
  QWidget* frame = buildLegendFrame(page, QStringLiteral("frameGINILegendPos"), QStringLiteral("cmdGINIHome"),
                                    QStringLiteral("picLegPosGINI"), 7320, 480, 1200, 2775);
  PictureBox* roc = chartArea(page, QStringLiteral("picROC"));
  PictureBox* rocPop = chartArea(page, QStringLiteral("picROCPop"));
  // Starts hidden because it lies on the same place as picROC, whose view is the one checked at
  // the start.
  rocPop->hide();
  Grid* legend = legendGrid(roc, QStringLiteral("vaSpreadLegend"), 2925, 960);
  Grid* legendPop = legendGrid(rocPop, QStringLiteral("vaSpreadLegendPop"), 2925, 960);
  // One check box and one positioning frame serve the legends of both views. The legend of the
  // hidden chart stays unseen even when it is switched on, being that chart's child.
  connect(legendBox, &QCheckBox::toggled, this, [this, legendBox, legend, legendPop, frame] {
    showLegend(legendBox, legend, frame);
    showLegend(legendBox, legendPop, frame);
  });
  connectLegendPad(QStringLiteral("picLegPosGINI"), QStringLiteral("cmdGINIHome"), &legendDraggingGini,
                   [notOne, roc, rocPop, legend, legendPop]() -> std::pair<PictureBox*, Grid*> {
                     // Looked up at each press or move, so Home and the pad act on the view chosen
                     // at that moment. With two options in the group, the first one unchecked
                     // means the second view.
                     if (notOne->isChecked()) return {roc, legend};
                     return {rocPop, legendPop};
                   });
}

void formScorecard::buildKSPage(QWidget* page) {
  QCheckBox* legendBox = checkBox(page, QStringLiteral("chkLegendSep"), QStringLiteral("Legend"));
  placeOnPage(legendBox, 240, 780, 1095, 255);
  placeOnPage(button(page, QStringLiteral("cmdReplotKS"), QStringLiteral("Replot")), 1200, 780, 735, 255);
  fitLine(page, {"chkLegendSep", "cmdReplotKS"});
  QFrame* views = plainFrame(page, QStringLiteral("Frame1"));
  placeOnPage(views, 2400, 360, 2535, 735);
  QRadioButton* ks = option(views, QStringLiteral("optKS(0)"), QStringLiteral("K-S"));
  place(ks, 240, 240, 735, 435);
  QRadioButton* cumulative = option(views, QStringLiteral("optKS(1)"), QStringLiteral("Cumulative Distribution"));
  place(cumulative, 1200, 240, 1215, 435);
  fitRow({ks, cumulative});
  ks->setChecked(true);
  QWidget* frame = buildLegendFrame(page, QStringLiteral("frameKSLegendPos"), QStringLiteral("cmdKSHome"),
                                    QStringLiteral("picLegposKS"), 7320, 480, 1200, 2775);
  PictureBox* sep = chartArea(page, QStringLiteral("PicSep"));
  Grid* legend = legendGrid(sep, QStringLiteral("vaSpreadLegendSep"), 2925, 960);
  connect(legendBox, &QCheckBox::toggled, this, [this, legendBox, legend, frame] { showLegend(legendBox, legend, frame); });
  // Both views of this page share one chart and one legend, so the target is fixed, unlike on the
  // Gini page.
  connectLegendPad(QStringLiteral("picLegposKS"), QStringLiteral("cmdKSHome"), &legendDraggingKS,
                   [sep, legend]() -> std::pair<PictureBox*, Grid*> { return {sep, legend}; });
}

void formScorecard::buildOddsPage(QWidget* page) {
  QFrame* calibration = plainFrame(page, QStringLiteral("frameWhichCalibration"));
  placeOnPage(calibration, 240, 360, 3615, 375);
  QRadioButton* plusAdd = option(calibration, QStringLiteral("optWhichCalibration(0)"), QStringLiteral("y = (x*mult) + add"));
  place(plusAdd, 0, 120, 1575, 255);
  QRadioButton* addFirst = option(calibration, QStringLiteral("optWhichCalibration(1)"), QStringLiteral("y = (x+add) * mult"));
  place(addFirst, 1800, 120, 1575, 255);
  fitRow({plusAdd, addFirst});
  plusAdd->setChecked(true);
  QFrame* probs = plainFrame(page, QStringLiteral("frameProbs"));
  placeOnPage(probs, 3840, 360, 2055, 375);
  // Index 1 is probabilities and index 0 is odds, although probabilities stand on the left. fitRow
  // below therefore gets them in screen order and not in index order.
  optProbs[1] = option(probs, QStringLiteral("optProbs(1)"), QStringLiteral("Probabilities"));
  place(optProbs[1], 120, 120, 1215, 195);
  optProbs[0] = option(probs, QStringLiteral("optProbs(0)"), QStringLiteral("Odds"));
  place(optProbs[0], 1320, 120, 855, 195);
  fitRow({optProbs[1], optProbs[0]});
  optProbs[1]->setChecked(true);
  QCheckBox* viewData = checkBox(page, QStringLiteral("chkDataOdds"), QStringLiteral("View Data"));
  placeOnPage(viewData, 6240, 400, 1215, 255);
  placeOnPage(button(page, QStringLiteral("cmdCopyData"), QStringLiteral("Copy Data")), 6240, 720, 1095, 375);
  // The returned frame is not kept here, as chkLegendOdds_Click finds it again by its name.
  buildLegendFrame(page, QStringLiteral("frameODDSLegendPos"), QStringLiteral("cmdODDSHome"),
                   QStringLiteral("picLegPosODDS"), 7800, 0, 720, 2415);
  QCheckBox* calibrate = checkBox(page, QStringLiteral("chkLegendOdds"), QStringLiteral("Calibrate"));
  placeOnPage(calibrate, 240, 780, 1095, 255);
  placeOnPage(button(page, QStringLiteral("cmdReplotOdds"), QStringLiteral("Replot")), 1200, 780, 735, 255);
  placeOnPage(oneCellGrid(page, QStringLiteral("vaSpreadOddsCount"), QStringLiteral("5")), 2040, 780, 615, 255);
  growToText(placedLabel(page, QStringLiteral("Label5(0)"), QStringLiteral("% minimum of each class for bin"), 2640, 780, 2415, 255));
  fitLine(page, {"chkLegendOdds", "cmdReplotOdds", "vaSpreadOddsCount", "Label5(0)"});
  PictureBox* odds = chartArea(page, QStringLiteral("PicOdds"));
  // One legend for each choice, numbered like optProbs. They start on the same spot of one chart,
  // so getLegend hides the one that is not chosen.
  for (int i = 0; i < 2; ++i)
    vaSpreadLegendOdds[static_cast<size_t>(i)] = legendGrid(odds, QStringLiteral("vaSpreadLegendOdds(%1)").arg(i), 1950, 960);
  Grid* band = named<Grid>(odds, QStringLiteral("vaSpreadOddsData"));
  // A child of the chart area, the data grid lies over the plot while View Data is ticked and
  // leaves the left 2400 twips uncovered, which is 160 pixels at 96 dpi.
  place(band, 2400, 0, 7335, 5025);
  band->hide();
  connect(viewData, &QCheckBox::toggled, band, [band](bool on) { band->setVisible(on); });
  // This box has a method of its own because the legend must first be picked by the odds or
  // probabilities choice, and because the calibration options are shown and hidden with it.
  connect(calibrate, &QCheckBox::toggled, this, &formScorecard::chkLegendOdds_Click);
  // Asking getLegend at each event lets the pad move the legend that belongs to the present
  // choice.
  connectLegendPad(QStringLiteral("picLegPosODDS"), QStringLiteral("cmdODDSHome"), &legendDraggingOdds,
                   [this, odds]() -> std::pair<PictureBox*, Grid*> { return {odds, getLegend()}; });
}

void formScorecard::buildLogOddsPage(QWidget* page) {
  growToText(placedLabel(page, QStringLiteral("Label7"), QStringLiteral("Standard Odds:"), 120, 480, 1110, 195));
  placeOnPage(oneCellGrid(page, QStringLiteral("vaSpreadStandard1"), QString()), 1320, 420, 615, 255);
  growToText(placedLabel(page, QStringLiteral("Label6(0)"), QStringLiteral("="), 1920, 420, 210, 195));
  placeOnPage(oneCellGrid(page, QStringLiteral("vaSpreadStandard2"), QString()), 2160, 420, 615, 255);
  growToText(placedLabel(page, QStringLiteral("Label6(1)"), QStringLiteral("to 1, with "), 2760, 420, 690, 195));
  placeOnPage(oneCellGrid(page, QStringLiteral("vaSpreadStandard3"), QString()), 3480, 420, 615, 255);
  growToText(placedLabel(page, QStringLiteral("Label6(2)"), QStringLiteral("points to double the odds"), 4080, 420, 1785, 195));
  // On screen these controls read as one sentence, with the three cells as its gaps: standard odds
  // of one value = another to 1, with so many points to double the odds. The names must be listed
  // in that order, or a control that has grown would cover the next one.
  fitLine(page, {"Label7", "vaSpreadStandard1", "Label6(0)", "vaSpreadStandard2", "Label6(1)", "vaSpreadStandard3", "Label6(2)"});
  QCheckBox* viewData = checkBox(page, QStringLiteral("chkDataOdds1"), QStringLiteral("View Data"));
  placeOnPage(viewData, 6240, 400, 1215, 255);
  placeOnPage(button(page, QStringLiteral("cmdCopyData1"), QStringLiteral("Copy Data")), 6240, 720, 1095, 375);
  QWidget* frame = buildLegendFrame(page, QStringLiteral("framelogODDSLegendPos"), QStringLiteral("cmdlogODDSHome"),
                                    QStringLiteral("picLegPoslogODDS"), 7800, 0, 720, 2415);
  QCheckBox* calibrate = checkBox(page, QStringLiteral("chkLegendLogOdds"), QStringLiteral("Calibrate"));
  placeOnPage(calibrate, 240, 780, 975, 255);
  placeOnPage(button(page, QStringLiteral("cmdReplotLogOdds"), QStringLiteral("Replot")), 1200, 780, 735, 255);
  placeOnPage(oneCellGrid(page, QStringLiteral("vaSpreadLogOddsCount"), QStringLiteral("5")), 2040, 780, 615, 255);
  growToText(placedLabel(page, QStringLiteral("Label5(1)"), QStringLiteral("% minimum of each class for bin"), 2640, 780, 2415, 255));
  fitLine(page, {"chkLegendLogOdds", "cmdReplotLogOdds", "vaSpreadLogOddsCount", "Label5(1)"});
  PictureBox* logOdds = chartArea(page, QStringLiteral("PicLogOdds"));
  Grid* legend = legendGrid(logOdds, QStringLiteral("vaSpreadLegendLogOdds"), 1950, 960);
  Grid* band = named<Grid>(logOdds, QStringLiteral("vaSpreadOddsData1"));
  place(band, 2400, 0, 7335, 5025);
  band->hide();
  connect(viewData, &QCheckBox::toggled, band, [band](bool on) { band->setVisible(on); });
  // On this page the Calibrate box plays the part that the Legend box has on the others: it shows
  // the legend and its positioning frame.
  connect(calibrate, &QCheckBox::toggled, this, [this, calibrate, legend, frame] { showLegend(calibrate, legend, frame); });
  connectLegendPad(QStringLiteral("picLegPoslogODDS"), QStringLiteral("cmdlogODDSHome"), &legendDraggingLogOdds,
                   [logOdds, legend]() -> std::pair<PictureBox*, Grid*> { return {logOdds, legend}; });
}

void formScorecard::buildDistributionPage(QWidget* page) {
  QCheckBox* legendBox = checkBox(page, QStringLiteral("chkLegendDist"), QStringLiteral("Legend"));
  placeOnPage(legendBox, 240, 780, 855, 255);
  QPushButton* replot = button(page, QStringLiteral("cmdReplot"), QStringLiteral("Replot"));
  placeOnPage(replot, 1200, 780, 735, 255);
  connect(replot, &QPushButton::clicked, this, &formScorecard::replotScoreDistributions);
  placeOnPage(oneCellGrid(page, QStringLiteral("vaSpreadDistBins"), QStringLiteral("20")), 2040, 780, 615, 255);
  growToText(placedLabel(page, QStringLiteral("Label4"), QStringLiteral("Bins"), 2640, 780, 420, 195));
  struct Box { const char* caption; int left, top, width; };
  const Box boxes[] = {{"Split by Target", 3360, 780, 1815},
                       {"Equalise Scale", 5160, 780, 1455},
                       {"Probability", 6720, 780, 1215},
                       {"Gain", 6720, 480, 1215}};
  for (int i = 0; i < 4; ++i) {
    QCheckBox* box = checkBox(page, QStringLiteral("chkDistByGoodBad(%1)").arg(i), QString::fromLatin1(boxes[i].caption));
    placeOnPage(box, boxes[i].left, boxes[i].top, boxes[i].width, 375);
    // Only the first box shows at the start; chkDistByGoodBad_Click brings the others out and
    // hides them again.
    box->setVisible(i == 0);
    chkDistByGoodBad[static_cast<size_t>(i)] = box;
    // clicked is not sent by setChecked, whereas toggled is. chkDistByGoodBad_Click sets these
    // boxes itself, so with toggled it would be called again from within its own loop.
    connect(box, &QCheckBox::clicked, this, [this, i] { chkDistByGoodBad_Click(i); });
  }
  // Boxes that are still hidden take part as well, so the line already fits when they come into
  // view. The fourth box is not listed because it stands higher up, at 480 and not 780.
  fitLine(page, {"chkLegendDist", "cmdReplot", "vaSpreadDistBins", "Label4", "chkDistByGoodBad(0)", "chkDistByGoodBad(1)",
                 "chkDistByGoodBad(2)"});
  PictureBox* dist = chartArea(page, QStringLiteral("PicScoreDist"));
  Grid* legend = legendGrid(dist, QStringLiteral("vaSpreadLegendDist"), 975, 960);
  // This page has no positioning frame, which showLegend would require, so the box drives the
  // legend directly.
  connect(legendBox, &QCheckBox::toggled, legend, [legend](bool on) { legend->setVisible(on); });
}

void formScorecard::buildLiftPage(QWidget* page) {
  QCheckBox* legendBox = checkBox(page, QStringLiteral("chkLegendLift"), QStringLiteral("Legend"));
  placeOnPage(legendBox, 240, 720, 1095, 375);
  placeOnPage(button(page, QStringLiteral("cmdReplotLift"), QStringLiteral("Replot")), 1200, 780, 735, 255);
  placeOnPage(oneCellGrid(page, QStringLiteral("vaSpreadLiftBins"), QStringLiteral("10")), 2040, 780, 550, 255);
  QLabel* bins = label(page, QStringLiteral("lblLiftBins"), QStringLiteral("number of lift bins"));
  // Wrapping has to be on before fitLine runs: the label then keeps its design width and uses a
  // second line, instead of pushing the next box to the right.
  bins->setWordWrap(true);
  placeOnPage(bins, 2760, 600, 855, 435);
  QCheckBox* showValues =
      checkBox(page, QStringLiteral("chkLiftShowVals"), QStringLiteral("Show Values (bin, bin count,  upper bound)"));
  placeOnPage(showValues, 3960, 720, 3615, 255);
  showValues->setChecked(true);
  fitLine(page, {"chkLegendLift", "cmdReplotLift", "vaSpreadLiftBins", "lblLiftBins", "chkLiftShowVals"});
  QWidget* frame = buildLegendFrame(page, QStringLiteral("frameLIFTLegendPos"), QStringLiteral("cmdLiftHome"),
                                    QStringLiteral("picLegPosLift"), 7320, 480, 1200, 2775);
  PictureBox* lift = chartArea(page, QStringLiteral("picLift"));
  Grid* legend = legendGrid(lift, QStringLiteral("vaSpreadLegendLift"), 2925, 960);
  connect(legendBox, &QCheckBox::toggled, this, [this, legendBox, legend, frame] { showLegend(legendBox, legend, frame); });
  connectLegendPad(QStringLiteral("picLegPosLift"), QStringLiteral("cmdLiftHome"), &legendDraggingLift,
                   [lift, legend]() -> std::pair<PictureBox*, Grid*> { return {lift, legend}; });
}

// --- Opening and closing ---

void formScorecard::Form_Load() {
  if (!classifierSettings().PotentialClassifier) {
    MsgBox(QStringLiteral("The output, ") + dataSelection().OutputName + QStringLiteral("  needs to be binary to use this feature."),
           vbInformation);
    // This still runs inside the constructor, so the window cannot be deleted on the spot. Until
    // the deferred deletion comes, the flag keeps it hidden and stops event and closeEvent from
    // touching the main window.
    refused_ = true;
    deleteLater();
    return;
  }
  // Leaves only the Select page on offer after opening. Hiding tabs can shift the current page, so
  // the Select page is made current only after this loop.
  for (int i = 0; i < SSTab1->count(); ++i) SSTab1->setTabVisible(i, false);
  SSTab1->setTabVisible(0, true);
  SSTab1->setCurrentIndex(0);
  SSTabOptions->setCurrentIndex(0);
  showCohortLimit();
  // Has to come before fillGoodBadTexts and updateScoreAlias, which read the names of the output
  // and the score from the text fields filled here.
  fillFieldLists();
  fillTargetValues();
  SetMonitorPalette();
  // toggled is sent only on a change, so the start state has to be applied by hand. Without these
  // calls the positioning frames would stand on their pages although their boxes are not ticked.
  showLegend(control<QCheckBox>("chkLegend"), control<Grid>("vaSpreadLegend"), control<QWidget>("frameGINILegendPos"));
  showLegend(control<QCheckBox>("chkLegend"), control<Grid>("vaSpreadLegendPop"), control<QWidget>("frameGINILegendPos"));
  showLegend(control<QCheckBox>("chkLegendSep"), control<Grid>("vaSpreadLegendSep"), control<QWidget>("frameKSLegendPos"));
  showLegend(control<QCheckBox>("chkLegendLift"), control<Grid>("vaSpreadLegendLift"), control<QWidget>("frameLIFTLegendPos"));
  showLegend(control<QCheckBox>("chkLegendLogOdds"), control<Grid>("vaSpreadLegendLogOdds"),
             control<QWidget>("framelogODDSLegendPos"));
  chkLegendOdds_Click();
  fillGoodBadTexts();
  updateScoreAlias();
  if (setUpSubPopFilter()) QCoreApplication::processEvents();
}

bool formScorecard::event(QEvent* event) {
  // The base class finishes with the event first, because Form_Activate runs further events and
  // changes the state of another window.
  const bool handled = QWidget::event(event);
  if (event->type() == QEvent::WindowActivate && !refused_) Form_Activate();
  return handled;
}

void formScorecard::Form_Activate() {
  // Handles the events already waiting, so the state of the main window read below does not lag
  // behind a change still in the queue.
  QCoreApplication::processEvents();
  QWidget* main = mainWindow();
  if (!main) return;
  // The window is activated again at every switch back from another program: by then the
  // main window is the one this window minimised, and its state from before must be kept.
  if (!isMinimised(main)) mainWindowState = main->windowState() & ~Qt::WindowActive;
  // The minimised flag is added to the others, so a maximised window keeps that mark. The active
  // flag is taken out because setWindowState would otherwise activate the main window and take the
  // focus from this one.
  main->setWindowState((main->windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);
}

void formScorecard::closeEvent(QCloseEvent* event) {
  // The state is put back only while the main window is still minimised. If the user has already
  // brought it back, it stays as they arranged it.
  if (QWidget* main = mainWindow(); main && !refused_ && isMinimised(main)) main->setWindowState(mainWindowState);
  QWidget::closeEvent(event);
}

// --- Field roles ---

void formScorecard::fillFieldLists() {
  const DataSelection& s = dataSelection();
  const int inputs = static_cast<int>(s.InputNames.size());
  // The index counts from 0, so -1 stands for no markers: -1 gives a count of 0, and 2 gives 3.
  const int markers = std::max(0, s.LastMarkerIndex + 1);
  Workbench& w = workbench();
  // Tables counted with a smaller limit would hide fields that this window offers.
  if (!numericTablesServe(w, inputs, kMonitorDistinctLimit)) {
    // Both tables are counted again here, while a shortfall in the markers alone, handled below,
    // leaves the numeric table as it is.
    countInputValues();
    countMarkerValues();
  } else if (!textTablesServe(w, markers, kMonitorDistinctLimit)) {
    countMarkerValues();
  }
  // Only the markers that were counted are passed on. With none, countMarkerValues has counted
  // nothing, so an empty array takes the place of the text table.
  const OfferedFields offered = offeredFields(s.InputNames, w.NumericDistinctCount, s.MarkerNames.mid(0, markers),
                                              markers > 0 ? w.TextDistinctCount : Array1<int32_t>());
  lstScoreFields->clear();
  lstScoreFields->addItems(offered.scoreFields);
  lstGroupFields->clear();
  lstGroupFields->addItems(offered.groupFields);
  txtGoodBad->setText(s.OutputName);
  // value(0) of an empty list is an empty string, so a table without suitable fields leaves this
  // text and the next one empty.
  txtScore->setText(offered.scoreFields.value(0));
  txtGroup->setText(offered.groupFields.value(0));
  // The flag changes together with txtGroup here, in selectGroupField and in cmdNoGroup_Click. A
  // new place that sets one of them must set the other too.
  noGrouping_ = offered.groupFields.isEmpty();
  if (offered.scoreFields.isEmpty()) MsgBox(QStringLiteral("There are no fields suitable to be a score."), vbCritical);
}

// The leading :: in the call below picks the free function of the same name, which does the
// counting. This method adds the progress bar and turns an exception into a message.
void formScorecard::countInputValues() {
  const int inputs = static_cast<int>(dataSelection().InputNames.size());
  frameProgress->show();
  // With a maximum of 0 the bar would turn into a busy indicator that shows no progress, hence at
  // least 1.
  ProgressBar1->setMaximum(std::max(1, inputs));
  try {
    ::countInputValues(workbench(), patternSet(), inputs, kMonitorDistinctLimit,
                       [this](int value, int) { ProgressBar1->setValue(value); });
  } catch (const std::exception& e) {
    MsgBox(QString::fromUtf8(e.what()));
    return;
  }
  frameProgress->hide();
}

void formScorecard::countMarkerValues() {
  const int markers = std::max(0, dataSelection().LastMarkerIndex + 1);
  // With no markers there is nothing to count, and the progress frame does not flash up either.
  if (markers == 0) return;
  frameProgress->show();
  ProgressBar1->setMaximum(markers);
  try {
    ::countMarkerValues(workbench(), patternSet(), markers, kMonitorDistinctLimit,
                        [this](int value, int) { ProgressBar1->setValue(value); });
  } catch (const std::exception& e) {
    MsgBox(QString::fromUtf8(e.what()));
    return;
  }
  frameProgress->hide();
}

void formScorecard::fillTargetValues() {
  cmbBAD->clear();
  const int output = patternSet().NumColumns;
  // The two entries stand for the scaled values -1 and 1 of the output, turned by scaleup into the
  // texts the user knows.
  cmbBAD->addItem(scaleup(-1.0, output));
  cmbBAD->addItem(scaleup(1.0, output));
  // The output's upper value counts as bad until the user picks the other.
  cmbBAD->setCurrentIndex(cmbBAD->count() - 1);
}

void formScorecard::fillGoodBadTexts() {
  const std::vector<DescriptionPair> pairs = descriptionPairs(txtGoodBad->text());
  // Clearing and filling a box changes its index. The flag keeps cmbGBText_Click from carrying
  // that over to the other box, whose list may have another length at that moment.
  syncingGoodBadTexts = true;
  for (int i = 0; i < 2; ++i) {
    QComboBox* box = cmbGBText[static_cast<size_t>(i)];
    box->clear();
    // Entry n of one box and entry n of the other come from the same pair, which is what lets
    // cmbGBText_Click match them by index alone.
    for (const DescriptionPair& pair : pairs) box->addItem(i == 0 ? pair.bad : pair.other);
    box->setCurrentIndex(0);
    box->setToolTip(kDescriptionTip);
  }
  syncingGoodBadTexts = false;
  updateGoodBadCaptions();
}

void formScorecard::updateGoodBadCaptions() {
  // The captions depend on the text of box 0 alone, the one for the bad class. The three widgets
  // are resized afterwards because a new text can be longer than the one before.
  const GoodBadCaptions captions = goodBadCaptions(cmbGBText[0]->currentText());
  OptSortScore[0]->setText(captions.lowScores);
  OptSortScore[1]->setText(captions.highScores);
  lblBAD->setText(captions.bad);
  for (QWidget* w : {static_cast<QWidget*>(OptSortScore[0]), static_cast<QWidget*>(OptSortScore[1]), static_cast<QWidget*>(lblBAD)})
    w->adjustSize();
}

void formScorecard::cmbGBText_Click(int index) {
  // Setting the other box below sends that box's own index signal, which leads straight back here;
  // the flag ends the second call at once.
  if (syncingGoodBadTexts) return;
  syncingGoodBadTexts = true;
  QComboBox* other = cmbGBText[index == 0 ? 1 : 0];
  // The descriptions are chosen as a pair: index 2 picked in either box puts index 2 into the
  // other.
  other->setCurrentIndex(cmbGBText[static_cast<size_t>(index)]->currentIndex());
  updateGoodBadCaptions();
  syncingGoodBadTexts = false;
}

void formScorecard::cmdFlipGBText_Click() {
  // Both texts are read before either is written, or one of them would be lost. setEditText leaves
  // the current index alone, so cmbGBText_Click does not interfere with the swap.
  const QString bad = cmbGBText[0]->currentText(), other = cmbGBText[1]->currentText();
  cmbGBText[1]->setEditText(bad);
  cmbGBText[0]->setEditText(other);
}

void formScorecard::updateScoreAlias() {
  const QString score = txtScore->text().trimmed();
  lblAlias->setText(aliasCaption(score));
  lblAlias->adjustSize();
  // Each newly chosen score writes its trimmed name over the alias, including one typed by hand.
  txtAlias->setText(score);
}

void formScorecard::showCohortLimit() {
  lblCohortLimit->setText(cohortLimitCaption());
  // The text has to be in place first, as the lines it needs are measured from it.
  fitWrapped(lblCohortLimit);
}

void formScorecard::selectGroupField() {
  for (int i = 0; i < lstGroupFields->count(); ++i) {
    if (lstGroupFields->item(i)->isSelected()) {
      txtGroup->setText(lstGroupFields->item(i)->text());
      noGrouping_ = false;
      return;
    }
  }
  // Reached when no row is selected: the button then clears the field, just as No Grouping does.
  txtGroup->clear();
  noGrouping_ = true;
}

// With no row selected the present score stays as it is, unlike in selectGroupField, where that
// means no group.
void formScorecard::selectScoreField() {
  for (int i = 0; i < lstScoreFields->count(); ++i) {
    if (lstScoreFields->item(i)->isSelected()) {
      txtScore->setText(lstScoreFields->item(i)->text());
      updateScoreAlias();
      return;
    }
  }
}

void formScorecard::cmdNoGroup_Click() {
  noGrouping_ = true;
  txtGroup->clear();
}

// Box 0 holds the text for the bad class and box 1 the text for the other. The edit text is read
// and not the chosen entry, so words typed by hand count too.
QString formScorecard::badClassText() const { return cmbGBText[0]->currentText().trimmed(); }
QString formScorecard::goodClassText() const { return cmbGBText[1]->currentText().trimmed(); }

void formScorecard::chkDistByGoodBad_Click(int index) {
  DistributionOptions o;
  for (size_t k = 0; k < 4; ++k) {
    o.ticked[k] = chkDistByGoodBad[k]->isChecked();
    // isHidden tells whether the box itself was hidden. isVisible would also be false whenever
    // another page is in front, and the options would then be taken for hidden.
    o.shown[k] = !chkDistByGoodBad[k]->isHidden();
  }
  // All four states are gathered before the rules are applied, and the answer is written back as a
  // whole, so no box is judged by a half-changed set.
  o = cascadeDistributionOptions(o, index);
  for (size_t k = 0; k < 4; ++k) {
    chkDistByGoodBad[k]->setChecked(o.ticked[k]);
    chkDistByGoodBad[k]->setVisible(o.shown[k]);
  }
  replotScoreDistributions();
}

// --- Legends and cells ---

void formScorecard::showLegend(QCheckBox* box, Grid* legend, QWidget* positioningFrame) {
  // If one of the three is missing nothing is changed, so legend and positioning frame do not
  // drift apart.
  if (!box || !legend || !positioningFrame) return;
  const bool on = box->isChecked();
  legend->setVisible(on);
  positioningFrame->setVisible(on);
}

// Gives the legend that fits the choice between odds and probabilities and, as a side effect,
// hides the other one. The returned legend is not shown here; that is left to showLegend. Callers
// must expect null, which comes with a message when neither option is checked.
Grid* formScorecard::getLegend() {
  if (optProbs[0]->isChecked()) {
    vaSpreadLegendOdds[1]->hide();
    return vaSpreadLegendOdds[0];
  }
  if (optProbs[1]->isChecked()) {
    vaSpreadLegendOdds[0]->hide();
    return vaSpreadLegendOdds[1];
  }
  MsgBox(QStringLiteral("getLegendError"), vbOKOnly);
  return nullptr;
}

bool formScorecard::probabilitiesChosen() const { return optProbs[1]->isChecked(); }

void formScorecard::chkLegendOdds_Click() {
  QWidget* frame = control<QWidget>("frameODDSLegendPos");
  Grid* legend = getLegend();
  if (!legend) return;
  showLegend(control<QCheckBox>("chkLegendOdds"), legend, frame);
  // The calibration options appear exactly when the positioning frame does. isHidden is asked
  // because this also runs from Form_Load, before the window is on screen, when isVisible would be
  // false whatever the box says.
  control<QWidget>("frameWhichCalibration")->setVisible(!frame->isHidden());
}

void formScorecard::placeKSLegend(PictureBox& sep, Grid& legend) {
  // The plot's box runs from -1 to 1 across and 0 to 1 up.
  const LegendPlace at = bottomRightPlace(-1, 1, 0, sep.childWidth(&legend), sep.childHeight(&legend));
  // The place is in the units of the plot, so the chart must have its K-S scale before this is
  // called.
  sep.placeChild(&legend, at.left, at.top);
}

// The pad stands for the whole chart: dragPlace takes the pointer's place together with the pad's
// size and answers with a place in the chart's scale. The legend's height goes in as well,
// measured in those same chart units.
void formScorecard::dragLegend(double x, double y, PictureBox& pad, PictureBox& chart, Grid& legend) {
  const ChartFrame frame{chart.ScaleLeft(), chart.ScaleTop(), chart.ScaleWidth(), chart.ScaleHeight()};
  const LegendPlace at = dragPlace(x, y, pad.ScaleWidth(), pad.ScaleHeight(), frame, chart.childHeight(&legend));
  chart.placeChild(&legend, at.left, at.top);
  // repaint draws at once and does not wait for the event loop, so the picture follows the pointer
  // while the button is held.
  repaint();
}

int16_t formScorecard::readGridInteger(Grid& grid, int16_t fallback, int16_t minimum) {
  const CellReading r = readIntegerCell(grid.text(1, 1), fallback, minimum);
  // Writes back what the reader made of the text, so the user sees the value that is used and not
  // the one typed, for instance when the fallback was taken.
  grid.setText(1, 1, r.shown);
  return static_cast<int16_t>(r.value);
}

double formScorecard::readGridDouble(Grid& grid, double fallback, double minimum) {
  const CellReading r = readDoubleCell(grid.text(1, 1), fallback, minimum);
  grid.setText(1, 1, r.shown);
  return r.value;
}

// Returns the number as text and takes no fallback, unlike the other readers.
QString formScorecard::readGridNumber(Grid& grid) {
  const QString number = readNumberCell(grid.text(1, 1));
  grid.setText(1, 1, number);
  return number;
}

double formScorecard::readGridCell(Grid& grid, int row, int col, double fallback, double excluded) {
  // The arguments of this method name the row first, while the grid takes the column first: row 3,
  // column 1 is read as text(1, 3).
  const CellReading r = readValueCell(grid.text(col, row), fallback, excluded);
  grid.setText(col, row, r.shown);
  return r.value;
}

// Call this once the legend has its rows, as the final size is added up from the columns and rows
// present.
void formScorecard::fitLegendColumns(Grid& grid) {
  grid.setHeadingRowHeight(20);
  for (int c = 1; c <= grid.maxCols(); ++c) {
    grid.fitColumnToText(c, 1.05);
    QCoreApplication::processEvents();
  }
  // The design's size shows a corner of a grid of several cohorts: the legend takes the room
  // of all its columns and rows, as far as its chart area reaches, so that it needs no scrolling.
  int width = 2 * grid.frameWidth(), height = 2 * grid.frameWidth() + grid.horizontalHeader()->height();
  // Qt's own columns and rows count from 0, whereas the Grid methods above count from 1. Hidden
  // ones take no room and are left out.
  for (int c = 0; c < grid.columnCount(); ++c)
    if (!grid.isColumnHidden(c)) width += grid.columnWidth(c);
  // With a frame of 1 pixel, a heading of 20 and three rows of 18, the height comes to 2 + 20 + 54
  // = 76.
  for (int r = 0; r < grid.rowCount(); ++r)
    if (!grid.isRowHidden(r)) height += grid.rowHeight(r);
  if (const QWidget* area = grid.parentWidget()) {
    // The room ends at the edge of the chart area: in an area 650 pixels wide, a legend at x 500
    // gets at most 150. A place left of the area counts as 0.
    width = std::min(width, area->width() - std::max(0, grid.x()));
    height = std::min(height, area->height() - std::max(0, grid.y()));
  }
  // The grid's minimum size has the last word, even where the chart area offers less.
  grid.resize(std::max(width, grid.minimumWidth()), std::max(height, grid.minimumHeight()));
}

void formScorecard::SetMonitorPalette() { seriesColours_ = monitorPalette(); }

// --- Fit to the window ---

void formScorecard::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  fitToWindow();
}

void formScorecard::fitToWindow() {
  // A resize that comes before buildWindow has made the tab control has nothing to fit.
  if (!SSTab1) return;
  const int innerWidth = pixelsToTwipsX(width()), innerHeight = pixelsToTwipsY(height());
  // Remembers whether the tab control itself was hidden, since it is hidden below while its parts
  // move and gets this state back at the end. isVisible would not do, as the window may not be on
  // screen yet.
  const bool tabHidden = SSTab1->isHidden();
  SSTab1->hide();
  // Every chart area has the same design place; picROCPop thus always covers picROC.
  const std::vector<TwipsRect> areas(chartAreas_.size(), kChartDesign);
  // The fit is worked out in twips from the design places and the new inner size; place and
  // placeOnPage turn the result into pixels.
  const MonitorFit fit = fitMonitor(innerWidth, innerHeight, kTabDesign, areas);
  place(SSTab1, fit.tab.left, fit.tab.top, fit.tab.width, fit.tab.height);
  for (size_t i = 0; i < chartAreas_.size(); ++i) {
    // The fitted rectangles come back in the order of chartAreas_, so the same index serves both
    // lists.
    const TwipsRect& r = fit.chartAreas[i];
    if (chartAreas_[i]) placeOnPage(chartAreas_[i], r.left, r.top, r.width, r.height);
  }
  SSTab1->setVisible(!tabHidden);
}

// --- What the calculation, the charts and the filter fill in ---


bool formScorecard::setUpSubPopFilter() { return subPop_->setUpSubPopFilter(); }
