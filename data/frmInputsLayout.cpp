// The inputs window's controls in five numbered steps across the window: where each one is
// made, named and placed, and what its clicks call.
#include "data/frmInputs.h"
#include "data/frmInputsInternal.h"

#include "platform/FitToText.h"
#include "platform/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>

using inputs_window::kTextListTop;

namespace {

// The parent owns the label and deletes it, so callers keep plain pointers. The rectangle is
// relative to that parent, which matters for labels placed inside a group box such as
// frameSortOrder.
QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& where) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(where);
  return l;
}

// An empty tip leaves the button without a tooltip. The caption may be empty too, for the buttons
// that get an icon from their caller.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QString& tip, const QRect& where) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  if (!tip.isEmpty()) b->setToolTip(tip);
  b->setGeometry(where);
  // Keeps Enter from pressing whichever button has the focus as a dialog default; the load must
  // come from a deliberate click.
  b->setAutoDefault(false);
  return b;
}

// Lists start with extended selection because btnAdd_Click, btnSubtract_Click and
// AddSelectedToList walk all rows and take each selected one. Lists worked one row at a time, the
// output and the exclusions, are switched to single selection by the builder that makes them.
QListWidget* list(QWidget* parent, const QString& name, const QRect& where) {
  auto* l = new QListWidget(parent);
  l->setObjectName(name);
  l->setSelectionMode(QAbstractItemView::ExtendedSelection);
  l->setGeometry(where);
  return l;
}

// Works on a copy of the window's font, so the window and the controls that inherit from it keep
// their weight.
QFont boldFont(const QWidget* window) {
  QFont bold = window->font();
  bold.setBold(true);
  return bold;
}

// A step's number, large, with its caption beside it.
void heading(QWidget* window, int n, const QString& text, int left, int top, int width) {
  QFont step = window->font();
  step.setBold(true);
  step.setPointSize(window->font().pointSize() + 4);
  // The number takes 300 twips and the caption starts at left + 300, so the two stand side by side
  // without overlapping.
  QLabel* number = label(window, QStringLiteral("lblStep_%1").arg(n), QString::number(n), twipsRect(left, top, 300, 360));
  number->setFont(step);
  // Step 5 passes an empty text and a width of 0: it gets its number alone, and no lblHeading_5
  // exists.
  if (text.isEmpty()) return;
  // Two lines at most above the lists.
  QLabel* caption = label(window, QStringLiteral("lblHeading_%1").arg(n), text, twipsRect(left + 300, top - 20, width, 480));
  caption->setFont(boldFont(window));
  caption->setWordWrap(true);
  caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

}  // namespace

// The order counts at the end: applyListGeometry reads the rectangles of lists that must already
// exist, and connectControls dereferences nearly every control pointer. A new control has to be
// made in one of the build steps before either of them touches it.
void frmInputs::buildControls() {
  buildDataSourceControls();
  buildFieldLists();
  buildChoiceLists();
  buildOptionLists();
  buildLoadButtons();
  buildGuideLines();
  // Gives lstTable its first rectangle; its builder sets none. For the two field lists it only
  // repeats left and width from the members.
  applyListGeometry();
  growTextsToFit(this);
  connectControls();
}

// 1: the data source and its table.
void frmInputs::buildDataSourceControls() {
  const QFont bold = boldFont(this);
  heading(this, 1, QStringLiteral("Locate the Data"), 120, 120, 2400);
  lblDataSource = label(this, QStringLiteral("lblDataSource"), QStringLiteral("data source:"), twipsRect(120, 600, 2700, 240));
  lblDatabaseName = label(this, QStringLiteral("lblDatabaseName"), QStringLiteral("DataBase Name"), twipsRect(120, 840, 2700, 260));
  lblDatabaseName->setFont(bold);
  btnChangeDatabase = button(this, QStringLiteral("btnChangeDatabase"), QStringLiteral("Change Data Source"),
                             QStringLiteral("  Change the source data  "), twipsRect(120, 1140, 2700, 375));
  lblTQS = label(this, QStringLiteral("lblTQS"), QStringLiteral("current view:"), twipsRect(120, 1620, 2700, 240));
  lblTable = label(this, QStringLiteral("lblTable"), QStringLiteral("TABLE OR QUERY"), twipsRect(120, 1860, 2700, 240));
  lblTable->setFont(bold);
  // No rectangle here: applyListGeometry places the box, with its width taken from tableWidth_
  // instead of a fixed number.
  lstTable = new QComboBox(this);
  lstTable->setObjectName(QStringLiteral("lstTable"));
  lblTableOrQuery = label(this, QStringLiteral("lblTableOrQuery"), QString(), twipsRect(120, 2460, 2200, 300));
  // Ends at 2400 + 420 = 2820, the right edge of the 2700 wide column that starts at 120.
  cmdWidenTableList = button(this, QStringLiteral("cmdWidenTableList"), QStringLiteral(">>"), QString(), twipsRect(2400, 2460, 420, 300));
  btnCountPatterns = button(this, QStringLiteral("btnCountPatterns"), QStringLiteral("Count Patterns"),
                            QStringLiteral("count the number of patterns in the selected table or query"),
                            twipsRect(120, 2880, 1600, 375));
  // More than a display: btnTimeLag_Click hands this label's text to the time lag window as the
  // pattern count.
  lblPats = label(this, QStringLiteral("lblPats"), QStringLiteral("0"), twipsRect(1800, 2920, 1020, 300));
  lblPats->setFont(bold);
  lblCurrentFolder = label(this, QStringLiteral("lblCurrentFolder"), QStringLiteral("current folder:"), twipsRect(120, 3360, 2700, 240));
  lblPath = label(this, QStringLiteral("lblPath"), QStringLiteral("Path"), twipsRect(120, 3600, 2700, 260));
  txtPath = new QLineEdit(this);
  txtPath->setObjectName(QStringLiteral("txtPath"));
  // The path can be selected and copied here but not typed over.
  txtPath->setReadOnly(true);
  txtPath->setGeometry(twipsRect(120, 3900, 2700, 315));
  frameSortOrder = new QGroupBox(QStringLiteral("Variable Display Order"), this);
  frameSortOrder->setObjectName(QStringLiteral("frameSortOrder"));
  frameSortOrder->setGeometry(twipsRect(120, 4440, 2700, 1300));
  const char* sortCaptions[3] = {"Default", "A-Z", "Z-A"};
  // The radio buttons carry no text of their own; the caption is a separate label 330 twips to the
  // right. Sharing frameSortOrder as parent makes the three exclude one another. The index i is
  // also what connectControls passes to optSort_Click, so the order of the captions and the
  // meaning of the index must change together.
  for (int i = 0; i < 3; ++i) {
    optSort[i] = new QRadioButton(frameSortOrder);
    optSort[i]->setObjectName(QStringLiteral("optSort_%1").arg(i));
    optSort[i]->setGeometry(twipsRect(120, 300 + i * 300, 300, 280));
    lblSort[i] = label(frameSortOrder, QStringLiteral("lblSort_%1").arg(i), QString::fromLatin1(sortCaptions[i]),
                       twipsRect(450, 300 + i * 300, 1500, 280));
  }
  // setChecked does not emit clicked, the signal connectControls listens to, so the preset does
  // not run optSort_Click.
  optSort[0]->setChecked(true);
}

// 2: the fields of the chosen table.
void frmInputs::buildFieldLists() {
  heading(this, 2, QStringLiteral("Available Variables"), 3120, 120, 1300);
  // Right edge at 4755 + 420 = 5175, flush with the numeric list below at its starting width (3120
  // + 2055).
  cmdWidenInputList = button(this, QStringLiteral("cmdWidenInputList"), QStringLiteral("<<"), QString(), twipsRect(4755, 150, 420, 300));
  lblNumeric = label(this, QStringLiteral("lblNumeric"), QStringLiteral("Numeric"), twipsRect(3120, 600, 900, 240));
  lblVariableCount = label(this, QStringLiteral("lblVariableCount"), QStringLiteral("??"), twipsRect(3120, 3870, 2055, 240));
  // Top and height set here stay in force: the list ends at 840 + 3000 = 3840, just above its
  // count label at 3870. Left and width are overwritten by applyListGeometry.
  lstNumericData = list(this, QStringLiteral("lstNumericData"), twipsRect(3120, 840, 2055, 3000));
  lblText = label(this, QStringLiteral("lblText"), QStringLiteral("Text"), twipsRect(3120, 4170, 900, 240));
  lblTextCount = label(this, QStringLiteral("lblTextCount"), QStringLiteral("??"), twipsRect(4060, 4170, 1115, 240));
  // The caption above ends at 4170 + 240 = 4410, which is kTextListTop, so moving one means moving
  // the other.
  lstTextData = list(this, QStringLiteral("lstTextData"), twipsRect(3120, kTextListTop, 2055, 2610));

  // Between the field lists and the choices: the add buttons (pictures, no caption).
  const QIcon arrow = style()->standardIcon(QStyle::SP_ArrowRight);
  // This column of buttons runs from 5280 to 5760. It leaves a gap of 105 twips after the numeric
  // list (ends at 5175) and 120 before the inputs (start at 5880), and buildGuideLines draws its
  // strokes in exactly these gaps.
  btnAddAll = button(this, QStringLiteral("btnAddAll"), QString(), QStringLiteral("make all numeric variable network inputs"),
                     twipsRect(5280, 840, 480, 360));
  btnAddAll->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
  btnAdd = button(this, QStringLiteral("btnAdd"), QString(), QStringLiteral("make the selected numeric variable a network input"),
                  twipsRect(5280, 1260, 480, 360));
  btnAdd->setIcon(arrow);
  btnTimeLag = button(this, QStringLiteral("btnTimeLag"), QStringLiteral("TS"),
                      QStringLiteral("create time lags and running averages of selected numeric variable"),
                      twipsRect(5280, 1680, 480, 360));
  // Level with lstOutput, which also starts at 3960, so the arrow points straight at the place the
  // field will go.
  btnAddOutput = button(this, QStringLiteral("btnAddOutput"), QString(),
                        QStringLiteral("make the selected numeric variable the network output"), twipsRect(5280, 3960, 480, 360));
  btnAddOutput->setIcon(arrow);
}

// 3: inputs and output.
void frmInputs::buildChoiceLists() {
  heading(this, 3, QStringLiteral("Select Model Inputs and Output"), 5880, 120, 2200);
  lblInputs = label(this, QStringLiteral("lblInputs"), QStringLiteral("Inputs"), twipsRect(5880, 600, 800, 240));
  lblInputCount = label(this, QStringLiteral("lblInputCount"), QStringLiteral("??"), twipsRect(6720, 600, 1560, 240));
  lstInputs = list(this, QStringLiteral("lstInputs"), twipsRect(5880, 840, 2400, 2400));
  // Remove and Clear List share the width of the list: 5880 + 1150 = 7030, a gap of 100, then 7130
  // + 1150 = 8280, the list's right edge.
  btnSubtract = button(this, QStringLiteral("btnSubtract"), QStringLiteral("Remove"), QString(), twipsRect(5880, 3270, 1150, 330));
  btnSubAll = button(this, QStringLiteral("btnSubAll"), QStringLiteral("Clear List"), QString(), twipsRect(7130, 3270, 1150, 330));
  lblOutput = label(this, QStringLiteral("lblOutput"), QStringLiteral("Output"), twipsRect(5880, 3720, 800, 240));
  lstOutput = list(this, QStringLiteral("lstOutput"), twipsRect(5880, 3960, 2400, 360));
  // There is one output at most; btnAddOutput_Click refuses a second, so a multiple selection
  // would have no meaning.
  lstOutput->setSelectionMode(QAbstractItemView::SingleSelection);
  btnSubOutput = button(this, QStringLiteral("btnSubOutput"), QStringLiteral("Remove"), QString(), twipsRect(5880, 4370, 1150, 330));
  // At the end of the text list's connector (Line13), so that the whole note ends before the
  // line down the right of the lists (Line7).
  lblOutputNumericOnly = label(this, QStringLiteral("lblOutputNumericOnly"), QStringLiteral("The output must be numeric"),
                               twipsRect(5400, 4500, 2880, 330));
  lblOutputNumericOnly->setToolTip(
      QStringLiteral("A text field cannot be the output: the models need its classes as numbers (such as 0 and 1)."));
  // Hidden until ShowCurrentListTools finds the text list current and no output chosen.
  lblOutputNumericOnly->hide();
}

// 4: markers, exclusions and order, with their add buttons.
void frmInputs::buildOptionLists() {
  const QIcon arrow = style()->standardIcon(QStyle::SP_ArrowRight);
  heading(this, 4, QStringLiteral("Options: Text Inputs, Exclusions and Order"), 8980, 120, 2900);
  // Each of the three arrows shares the top of the list it fills: 840 for the markers, 2660 for
  // the exclusions, 4860 for the order. The guide lines rely on the same tops.
  btnAddMarker = button(this, QStringLiteral("btnAddMarker"), QString(), QStringLiteral("make the selected variable a marker"),
                        twipsRect(8400, 840, 480, 360));
  btnAddMarker->setIcon(arrow);
  btnAddQual = button(this, QStringLiteral("btnAddQual"), QString(),
                      QStringLiteral("exclude patterns based on selected variable values"), twipsRect(8400, 2660, 480, 360));
  btnAddQual->setIcon(arrow);
  btnOrderBy = button(this, QStringLiteral("btnOrderBy"), QString(), QString(), twipsRect(8400, 4860, 480, 360));
  btnOrderBy->setIcon(arrow);
  lblMarkers = label(this, QStringLiteral("lblMarkers"), QStringLiteral("Text Inputs / Markers"), twipsRect(8980, 600, 2100, 240));
  // Sits between the markers' two buttons: Remove ends at 8980 + 1000 = 9980, this label covers
  // 9990 to 11110, and Clear List starts at 11130.
  lblMarkerCount = label(this, QStringLiteral("lblMarkerCount"), QString(), twipsRect(9990, 2035, 1120, 240));
  lstMarkers = list(this, QStringLiteral("lstMarkers"), twipsRect(8980, 840, 3100, 1100));
  lblExclude = label(this, QStringLiteral("lblExclude"), QStringLiteral("Exclude (optional)"), twipsRect(8980, 2420, 1700, 240));
  // Two lists with one row per condition in each: index 0 is the one the user sees, index 1 its
  // hidden partner. They take the same rectangle and single selection, because a condition is
  // edited or removed by its row number in both.
  for (int i = 0; i < 2; ++i) {
    lstQual[i] = list(this, QStringLiteral("lstQual_%1").arg(i), twipsRect(8980, 2660, 3100, 1100));
    lstQual[i]->setSelectionMode(QAbstractItemView::SingleSelection);
  }
  lstQual[1]->hide();  // the condition items stay in step with the shown texts
  btnEdit = button(this, QStringLiteral("btnEdit"), QStringLiteral("Edit"), QString(), twipsRect(8980, 3790, 850, 330));
  btnSubQual = button(this, QStringLiteral("btnSubQual"), QStringLiteral("Remove"), QString(), twipsRect(9880, 3790, 850, 330));
  btnSubAllQual = button(this, QStringLiteral("btnSubAllQual"), QStringLiteral("Clear List"), QString(), twipsRect(11180, 3790, 900, 330));
  chkLoadExcluded = new QCheckBox(QStringLiteral("Load Excluded Patterns"), this);
  chkLoadExcluded->setObjectName(QStringLiteral("chkLoadExcluded"));
  chkLoadExcluded->setGeometry(twipsRect(8980, 4200, 3100, 300));
  lblOrder = label(this, QStringLiteral("lblOrder"), QStringLiteral("Order By"), twipsRect(8980, 4620, 1700, 240));
  lstOrderBy = list(this, QStringLiteral("lstOrderBy"), twipsRect(8980, 4860, 3100, 700));
  // Index 0 serves the markers and index 1 the order; btnSubMarker_Click and
  // btnSubAllMarkers_Click choose their list by the same index. The tops put each pair under its
  // list: the markers end at 840 + 1100 = 1940, the order list at 4860 + 700 = 5560.
  for (int i = 0; i < 2; ++i) {
    const int top = i == 0 ? 1990 : 5590;
    btnSubMarker[i] = button(this, QStringLiteral("btnSubMarker_%1").arg(i), QStringLiteral("Remove"), QString(),
                             twipsRect(8980, top, 1000, 330));
    btnSubAllMarkers[i] = button(this, QStringLiteral("btnSubAllMarkers_%1").arg(i), QStringLiteral("Clear List"), QString(),
                                 twipsRect(11130, top, 950, 330));
  }
  // A frame of its own keeps Asc and Desc a separate exclusive pair; radio buttons exclude one
  // another within one parent, so they cannot disturb the display order choice.
  FrameOrderBy = new QGroupBox(this);
  FrameOrderBy->setObjectName(QStringLiteral("FrameOrderBy"));
  FrameOrderBy->setGeometry(twipsRect(8980, 6000, 3100, 420));
  const char* orderCaptions[2] = {"Asc", "Desc"};
  for (int i = 0; i < 2; ++i) {
    optOrderBy[i] = new QRadioButton(QString::fromLatin1(orderCaptions[i]), FrameOrderBy);
    optOrderBy[i]->setObjectName(QStringLiteral("optOrderBy_%1").arg(i));
    optOrderBy[i]->setGeometry(twipsRect(120 + i * 1300, 80, 1100, 280));
  }
  optOrderBy[0]->setChecked(true);
}

// 5: sampling, selections files and the load.
void frmInputs::buildLoadButtons() {
  const QFont bold = boldFont(this);
  // The bare number, 10380 to 10680, stands just left of the OK button at 10780.
  heading(this, 5, QString(), 10380, 6880, 0);
  // These three belong to step 5 but stand in the first column, under the display order frame.
  // Sample and Load Selections split the 2700 width: 120 to 1120, then 1220 to 2820.
  cmdRandomSample = button(this, QStringLiteral("cmdRandomSample"), QStringLiteral("Sample"),
                           QStringLiteral(" Random Sample Large Datasets"), twipsRect(120, 6000, 1000, 400));
  btnLoadSettingsFile = button(this, QStringLiteral("btnLoadSettingsFile"), QStringLiteral("Load Selections"),
                               QStringLiteral("  Load variable selections from a stored file  "), twipsRect(1220, 6000, 1600, 400));
  cmdSaveSettings = button(this, QStringLiteral("cmdSaveSettings"), QStringLiteral("  Save selections"),
                           QStringLiteral("  Save the current selections to a file  "), twipsRect(120, 6480, 2700, 400));
  // The button named btnClose is the window's OK; its click loads the data.
  btnClose = button(this, QStringLiteral("btnClose"), QStringLiteral("OK"), QStringLiteral(" Load the Data"),
                    twipsRect(10780, 6820, 1300, 500));
  btnClose->setFont(bold);
  // Under the output while OK is off: the load needs a numeric input, which a table of text
  // fields does not give by itself.
  lblOkNeedsInput = label(this, QStringLiteral("lblOkNeedsInput"), QString(), twipsRect(5880, 4950, 2400, 1800));
  lblOkNeedsInput->setWordWrap(true);
  lblOkNeedsInput->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Starts empty and hidden, since it has something to say only while OK is off.
  lblOkNeedsInput->hide();
}

// Guide lines from a list to its buttons: short strokes in the gaps.
void frmInputs::buildGuideLines() {
  // n becomes part of the object name, Line<n>, by which ShowCurrentListTools finds a stroke. The
  // numbers have gaps and their order in the table has no effect, but renumbering one here means
  // changing the showLines calls as well.
  struct LineAt { int n; int left, top, width, height; };
  const LineAt lineAt[] = {
      {1, 5175, 900, 105, 15},   {2, 5175, 1320, 105, 15},  {8, 5175, 1740, 105, 15},  {9, 5760, 1740, 120, 15},
      {10, 5175, 3400, 50, 15},  {11, 5225, 3400, 15, 600}, {3, 5760, 900, 120, 15},   {4, 8280, 900, 120, 15},
      {5, 8280, 2720, 120, 15},  {6, 8280, 4920, 120, 15},  {7, 8340, 900, 15, 4020},  {13, 5175, 4500, 165, 15},
      {16, 8280, 1920, 60, 15},  {22, 8280, 2400, 60, 15},  {23, 8280, 4020, 60, 15},  {26, 8760, 900, 220, 15},
      {27, 8760, 2720, 220, 15},
  };
  for (const LineAt& l : lineAt) {
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line%1").arg(l.n));
    // Only Line7 (15 by 4020) and Line11 (15 by 600) are taller than wide and become vertical; the
    // others are horizontal.
    line->setFrameShape(l.height > l.width ? QFrame::VLine : QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #3050a0;"));
    // The shift of 120 brings the strokes to the middle of their buttons: Line1 goes from 900 to
    // 1020, and btnAddAll spans 840 to 1200. A height of 15 is raised to 30 so that a horizontal
    // stroke has room to be drawn, while 600 and 4020 stay as they are.
    line->setGeometry(twipsRect(l.left, l.top + 120, l.width, std::max(l.height, 30)));
    // Kept so that HideListTools can hide every stroke without knowing the numbers.
    lines_ << line;
  }
}

// Runs once, after all controls exist; a second run would connect everything twice and each click
// would act twice. The signals chosen here come from the user's clicks, so code that changes a
// control must call the handler itself when it wants the same effect.
void frmInputs::connectControls() {
  connect(btnAdd, &QPushButton::clicked, this, &frmInputs::btnAdd_Click);
  connect(btnAddAll, &QPushButton::clicked, this, &frmInputs::btnAddAll_Click);
  connect(btnSubtract, &QPushButton::clicked, this, &frmInputs::btnSubtract_Click);
  connect(btnSubAll, &QPushButton::clicked, this, &frmInputs::btnSubAll_Click);
  connect(btnAddOutput, &QPushButton::clicked, this, &frmInputs::btnAddOutput_Click);
  connect(btnSubOutput, &QPushButton::clicked, this, &frmInputs::btnSubOutput_Click);
  connect(btnAddMarker, &QPushButton::clicked, this, &frmInputs::btnAddMarker_Click);
  connect(btnOrderBy, &QPushButton::clicked, this, &frmInputs::btnOrderBy_Click);
  for (int i = 0; i < 2; ++i) {
    // i is captured by value: the lambda runs long after the loop variable is gone.
    connect(btnSubMarker[i], &QPushButton::clicked, this, [this, i] { btnSubMarker_Click(i); });
    connect(btnSubAllMarkers[i], &QPushButton::clicked, this, [this, i] { btnSubAllMarkers_Click(i); });
  }
  connect(btnAddQual, &QPushButton::clicked, this, &frmInputs::btnAddQual_Click);
  connect(btnEdit, &QPushButton::clicked, this, &frmInputs::btnEdit_Click);
  connect(btnSubQual, &QPushButton::clicked, this, &frmInputs::btnSubQual_Click);
  connect(btnSubAllQual, &QPushButton::clicked, this, &frmInputs::btnSubAllQual_Click);
  connect(btnTimeLag, &QPushButton::clicked, this, &frmInputs::btnTimeLag_Click);
  connect(btnCountPatterns, &QPushButton::clicked, this, &frmInputs::btnCountPatterns_Click);
  connect(btnChangeDatabase, &QPushButton::clicked, this, &frmInputs::btnChangeDatabase_Click);
  connect(cmdRandomSample, &QPushButton::clicked, this, &frmInputs::cmdRandomSample_Click);
  connect(btnLoadSettingsFile, &QPushButton::clicked, this, &frmInputs::btnLoadSettingsFile_Click);
  connect(cmdSaveSettings, &QPushButton::clicked, this, &frmInputs::cmdSaveSettings_Click);
  connect(btnClose, &QPushButton::clicked, this, &frmInputs::btnClose_Click);
  connect(cmdWidenInputList, &QPushButton::clicked, this, &frmInputs::cmdWidenInputList_Click);
  connect(cmdWidenTableList, &QPushButton::clicked, this, &frmInputs::cmdWidenTableList_Click);
  // Passes a fresh copy of the lists at each click. Since clicked is used and not toggled, setting
  // the box from code does not reach SetLoadExcluded.
  connect(chkLoadExcluded, &QCheckBox::clicked, this, [this] { ::SetLoadExcluded(selectionLists()); });
  for (int i = 0; i < 3; ++i) connect(optSort[i], &QRadioButton::clicked, this, [this, i] { optSort_Click(i); });
  // activated comes with a choice by the user, even of the entry already shown, and not with
  // setCurrentIndex from code.
  connect(lstTable, &QComboBox::activated, this, [this] { lstTable_Click(); });
  // The hidden lstQual[1] is left out, as nobody can click it. Selecting a row from code emits no
  // itemClicked; makeCurrent calls listClick for that case.
  for (QListWidget* l : {lstNumericData, lstTextData, lstInputs, lstOutput, lstMarkers, lstQual[0], lstOrderBy}) {
    connect(l, &QListWidget::itemClicked, this, [this, l] { listClick(l); });
    // Without tracking, move events would arrive only while a mouse button is held down.
    l->setMouseTracking(true);
    // The mouse events of an item view go to its viewport, so a filter on the list itself would
    // miss them.
    l->viewport()->installEventFilter(this);
  }
  connect(lstQual[0], &QListWidget::itemDoubleClicked, this, [this] { lstQual_DblClick(); });
  for (QPushButton* b : {btnAdd, btnAddAll, btnAddMarker, btnAddOutput, btnAddQual, btnChangeDatabase, btnClose, btnEdit,
                         btnSubAll, btnSubOutput, btnSubQual, btnSubtract, btnTimeLag})
    b->installEventFilter(this);
}

// Writes left and width from the window's members and keeps the top and height each list has at
// the moment, so it can be called again whenever numericLeft_, numericWidth_ or tableWidth_
// change. The members are twips while geometry() gives pixels: only the members are converted,
// since converting the top or height again would shrink the lists at each call.
void frmInputs::applyListGeometry() {
  lstTable->setGeometry(twipsRect(120, 2100, tableWidth_, 315));
  const QRect numeric = lstNumericData->geometry();
  lstNumericData->setGeometry(twipsToPixelsX(numericLeft_), numeric.top(), twipsToPixelsX(numericWidth_), numeric.height());
  // The text list takes the same left and width as the numeric one, so the two always form one
  // column.
  const QRect text = lstTextData->geometry();
  lstTextData->setGeometry(twipsToPixelsX(numericLeft_), text.top(), twipsToPixelsX(numericWidth_), text.height());
}
