/*
 * Shows the distribution table held in graphState() as a grid, one row for each bin, and lets the
 * user sort it, sum a selection, copy it or write it to a file. The constructor fills the grid
 * once and restores the saved delimiter; with an empty table it skips both, and the window unloads
 * itself after being shown. The chosen delimiter lives in graphState().DistDelimiter, where the
 * file button picks it up, and is saved in the settings. Sorting moves only the grid's rows and
 * leaves the table as it is.
 */
#include "summary/frmDistData.h"

#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "core/WindowRegistry.h"
#include "training/Evaluation.h"
#include "training/GraphState.h"
#include "training/PublicFunctions.h"
#include "training/TrainingState.h"
#include "training/TrainingUi.h"
#include "training/graphs/DistributionGraph.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Serves both as the object name and as the key under which the window is looked up and unloaded,
// so the two must stay equal.
const QString kFormName = QStringLiteral("frmDistData");
// Two settings are kept in this section: "Delimeter" holds the index of the chosen button and
// "Delimeter1" the text typed for "Other".
const QString kSection = QStringLiteral("Dist");
const QColor kAscendingBack(255, 0, 0), kDescendingBack(0, 0, 255), kSortedFore(200, 200, 0);
}  // namespace

frmDistData::frmDistData(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(kFormName);
  setWindowTitle(QStringLiteral("Data Distribution"));
  auto* layout = new QGridLayout(this);
  // The window may be made smaller than its controls: the resize rules keep the grid then.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  MSFlexGrid1 = new FlexGrid(this);
  MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
  layout->addWidget(MSFlexGrid1, 0, 0, 1, 3);
  lblSum = new QLabel(QStringLiteral("Highlight a vertical selection to sum the values (useful for percentages)"), this);
  lblSum->setObjectName(QStringLiteral("lblSum"));
  lblSort = new QLabel(QStringLiteral("Click on a column header  to sort by that column"), this);
  lblSort->setObjectName(QStringLiteral("lblSort"));
  layout->addWidget(lblSum, 1, 0, 1, 3);
  layout->addWidget(lblSort, 2, 0, 1, 3);

  auto* frame = new QGroupBox(QStringLiteral("Output file Delimeter"), this);
  frame->setObjectName(QStringLiteral("frameDelimeted"));
  auto* delimiters = new QVBoxLayout(frame);
  const char* captions[4] = {"Comma", "Semi Colon", "Tab", "Other"};
  for (int i = 0; i < 4; ++i) {
    optDelimeter[i] = new QRadioButton(QString::fromLatin1(captions[i]), frame);
    optDelimeter[i]->setObjectName(QStringLiteral("optDelimeter(%1)").arg(i));
    delimiters->addWidget(optDelimeter[i]);
    connect(optDelimeter[i], &QRadioButton::clicked, this, [this, i] { optDelimeter_Click(i); });
  }
  txtDelimeter = new QLineEdit(frame);
  txtDelimeter->setObjectName(QStringLiteral("txtDelimeter"));
  delimiters->addWidget(txtDelimeter);
  connect(txtDelimeter, &QLineEdit::textChanged, this, [this](const QString& text) {
    // Text counts only while "Other" is chosen, since optDelimeter_Click hides the box for the
    // fixed delimiters. isHidden() is false for a box that has been switched on even if the window
    // itself is not yet on screen.
    if (txtDelimeter->isHidden()) return;
    graphState().DistDelimiter = text;
    SaveSetting(kSection, QStringLiteral("Delimeter1"), text);
  });
  layout->addWidget(frame, 3, 0);

  cmdCopyDistGrid = new QPushButton(QStringLiteral("Copy Grid"), this);
  cmdCopyDistGrid->setObjectName(QStringLiteral("cmdCopyDistGrid"));
  cmdCopyDistGrid->setToolTip(QStringLiteral(" Copy grid to clipboard "));
  btnCreateErrDistOutputFile = new QPushButton(QStringLiteral("Output File"), this);
  btnCreateErrDistOutputFile->setObjectName(QStringLiteral("btnCreateErrDistOutputFile"));
  btnCreateErrDistOutputFile->setToolTip(QStringLiteral(" Create an output file of this data "));
  cmdClose = new QPushButton(QStringLiteral("Close"), this);
  cmdClose->setObjectName(QStringLiteral("cmdClose"));
  layout->addWidget(cmdCopyDistGrid, 3, 1, Qt::AlignBottom);
  layout->addWidget(btnCreateErrDistOutputFile, 3, 2, Qt::AlignBottom);
  layout->addWidget(cmdClose, 4, 2);
  connect(cmdClose, &QPushButton::clicked, this, &frmDistData::cmdClose_Click);
  connect(cmdCopyDistGrid, &QPushButton::clicked, this, &frmDistData::cmdCopyDistGrid_Click);
  connect(btnCreateErrDistOutputFile, &QPushButton::clicked, this, &frmDistData::btnCreateErrDistOutputFile_Click);
  connect(MSFlexGrid1, &FlexGrid::mouseDown, this, [this](Qt::MouseButton, int row, int col) {
    // Only the header row sorts; presses on the bins are left to the selection that feeds the sum.
    if (row == 0 && col >= 0) SortGridByColumn(col);
  });
  connect(MSFlexGrid1, &QTableWidget::itemSelectionChanged, this, &frmDistData::selectionChanged);

  // Form_Load.
  missing_ = DistTableMissing();
  if (!missing_) {
    FillDistGrid();
    bool ok = false;
    const int index = GetSetting(kSection, QStringLiteral("Delimeter"), QStringLiteral("0")).toInt(&ok);
    // A saved value that is no number or lies outside 0 to 3 falls back to Comma: both "abc" and
    // "7" give 0. This keeps the index inside the array of four buttons.
    const int chosen = ok && index >= 0 && index <= 3 ? index : 0;
    optDelimeter[chosen]->setChecked(true);
    // setChecked() does not emit clicked(), so the handler is called directly to set the delimiter
    // and show or hide the text box.
    optDelimeter_Click(chosen);
    // Filling the box from the settings is not typing, so its signal is held back and nothing is
    // stored again.
    const QSignalBlocker quiet(txtDelimeter);
    txtDelimeter->setText(GetSetting(kSection, QStringLiteral("Delimeter1"), QString()));
  }
  resize(twipsToPixelsX(11000), twipsToPixelsY(6000));
}

bool frmDistData::DistTableMissing() { return graphState().DistTable.empty(); }

void frmDistData::showEvent(QShowEvent* event) {
  // The unloading below waits for the event loop, because removing the window inside its own show
  // event would pull it away from code still running on it. The timer's function captures nothing
  // and finds the window by name.
  QWidget::showEvent(event);
  // No table yet: the window goes at once, without a word.
  if (missing_) QTimer::singleShot(0, [] { unloadForm(kFormName); });
}

void frmDistData::FillDistGrid() {
  const Array2<double>& t = graphState().DistTable;
  // The table's first index is the measure and its second the bin. The constructor calls this only
  // for a table that is not empty.
  const int bins = static_cast<int>(t.ubound(2) - t.lbound(2) + 1);
  const bool classes = classifierSettings().Classifier;
  FlexGrid& g = *MSFlexGrid1;
  g.setRedraw(false);
  g.setRows(bins + 1);
  g.setCols(classes ? 14 : 5);
  g.setFixedRows(1);
  g.setFixedCols(1);
  const QStringList headers =
      classes ? QStringList{"Bin", "Total Count", "Class 1 Count", "Class 0 Count", "From (>=)", "To (<)", "Bin Center",
                            "%Total", "%Class1", "%Class0", "Class1 gain", "Class0 gain", "P(Class1)", "P(Class0)"}
              : QStringList{"Bin", "Total Count", "From (>=)", "To (<)", "Bin Center"};
  for (int c = 0; c < headers.size(); ++c) g.setTextMatrix(0, c, headers[c]);
  for (int r = 1; r <= bins; ++r) {
    // Grid rows start at 1 but bins start at the table's own lower bound: with a bound of 0, row 1
    // shows bin 0.
    const int64_t b = t.lbound(2) + r - 1;
    g.setTextMatrix(r, 0, QString::number(r));
    if (classes) {
      // With classes, measure m goes to column m: the three counts without decimals, the rest with
      // two.
      for (int m = 1; m <= 11; ++m) g.setTextMatrix(r, m, formatFixed(t(m, b), m <= 3 ? 0 : 2));
      // The class shares are worked out here from the counts: 6 of 8 cases in class 1 give 0.75
      // and the other 2 give 0.25. A bin with no cases keeps both cells blank, which avoids
      // dividing by zero.
      if (t(1, b) > 0) {
        g.setTextMatrix(r, 12, formatFixed(t(2, b) / t(1, b), 2));
        g.setTextMatrix(r, 13, formatFixed(t(3, b) / t(1, b), 2));
      }
    } else {
      g.setTextMatrix(r, 1, formatFixed(t(1, b), 0));
      // Without classes, measures 2 and 3 are left out, so 4, 5 and 6 move two places left into
      // columns 2, 3 and 4.
      for (int m : {4, 5, 6}) g.setTextMatrix(r, m - 2, formatFixed(t(m, b), 3));
    }
  }
  for (int c = 0; c < g.cols(); ++c) g.resizeColumnToContents(c);
  g.setRedraw(true);
}

void frmDistData::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int width = pixelsToTwipsX(this->width()), height = pixelsToTwipsY(this->height());
  // At such small sizes the grid keeps the limits it last had.
  if (width <= 1000 || height <= 1000) return;
  FlexGrid& g = *MSFlexGrid1;
  // All sizes here are in twips. With columns 8000 wide the content needs 8400; in a window 11000
  // wide with the grid at 150 there is room for 10350, so it fits and the horizontal scroll bar is
  // turned off. Columns of 12000 need 12400, so the bar is allowed.
  const int contentW = 400 + g.allColsWidth(), contentH = 400 + g.allRowsHeight();
  int roomW = width - pixelsToTwipsX(g.x()) - 500, roomH = height - pixelsToTwipsY(g.y()) - 700;
  if (roomW <= 0) roomW = 100;
  if (roomH <= 0) roomH = 100;
  const bool cutW = contentW > roomW, cutH = contentH > roomH;
  g.setMaximumSize(twipsToPixelsX(static_cast<int>(MinOrMax(contentW, roomW, false))),
                   twipsToPixelsY(static_cast<int>(MinOrMax(contentH, roomH, false))));
  g.setHorizontalScrollBarPolicy(cutW ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  g.setVerticalScrollBarPolicy(cutH ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

// Clicks on one header go through three states: ascending with a red header (1), descending with a
// blue one (2), then bin order with the normal colours (0). A fourth click starts again at
// ascending. Another column always starts ascending and gives the previous header its normal
// colours back.
void frmDistData::SortGridByColumn(int col) {
  FlexGrid& g = *MSFlexGrid1;
  // The column is checked before redrawing is turned off, as leaving after that would keep the
  // grid from being redrawn.
  if (col < 0 || col >= g.cols()) return;
  g.setRedraw(false);
  const auto normal = [&g](int c) {
    // LastSortColumn may not name a column of the grid, in which case there is no header to
    // restore.
    if (c < 0 || c >= g.cols()) return;
    g.setCellBackColour(0, c, g.fixedBackColour());
    g.setCellForeColour(0, c, g.fixedForeColour());
  };
  const auto ascending = [&] {
    g.sortRows(col, FlexGrid::Ascending);
    g.setCellBackColour(0, col, kAscendingBack);
    g.setCellForeColour(0, col, kSortedFore);
    SortState = 1;
  };
  if (col != LastSortColumn) {
    ascending();
    normal(LastSortColumn);
  } else if (SortState == 0) {
    ascending();
  } else if (SortState == 1) {
    g.sortRows(col, FlexGrid::Descending);
    g.setCellBackColour(0, col, kDescendingBack);
    g.setCellForeColour(0, col, kSortedFore);
    SortState = 2;
  } else {
    g.sortRows(0, FlexGrid::Ascending);  // the bin numbers: the bins' own order
    normal(col);
    SortState = 0;
  }
  LastSortColumn = col;
  g.setRedraw(true);
}

// Adds up the cell texts, so the sum is of the rounded figures on screen: 12.50 and 7.25 give "
// Sum = 19.750". A selection of several blocks or columns, or one cell that does not read as a
// number, gives an empty string, which removes the tip.
QString frmDistData::selectionSumTip() const {
  const QList<QTableWidgetSelectionRange> ranges = MSFlexGrid1->selectedRanges();
  if (ranges.size() != 1 || ranges.first().leftColumn() != ranges.first().rightColumn()) return QString();
  const QTableWidgetSelectionRange& block = ranges.first();
  double sum = 0;
  for (int r = block.topRow(); r <= block.bottomRow(); ++r) {
    double v = 0;
    if (!FlexGrid::readsAsNumber(MSFlexGrid1->textMatrix(r, block.leftColumn()), &v)) return QString();
    sum += v;
  }
  return QStringLiteral(" Sum = ") + formatFixed(sum, 3);
}

void frmDistData::selectionChanged() { MSFlexGrid1->setToolTip(selectionSumTip()); }

void frmDistData::cmdCopyDistGrid_Click() {
  FlexGrid& g = *MSFlexGrid1;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) {
    MsgBox(QStringLiteral("The clipboard cannot be used."), vbOKOnly);
    return;
  }
  // clip() returns the selected cells, so the whole grid is selected first, from the header row
  // and bin column on. It stays selected afterwards.
  g.selectBlock(0, 0, g.rows() - 1, g.cols() - 1);
  clipboard->clear();
  clipboard->setText(g.clip());
}

void frmDistData::optDelimeter_Click(int index) {
  GraphState& g = graphState();
  // The box is hidden first and shown again only for "Other", so it never stays open beside a
  // fixed delimiter.
  txtDelimeter->setVisible(false);
  switch (index) {
    case 0: g.DistDelimiter = QStringLiteral(","); break;
    case 1: g.DistDelimiter = QStringLiteral(";"); break;
    case 2: g.DistDelimiter = QStringLiteral("\t"); break;
    default:
      txtDelimeter->setVisible(true);
      // Until a text has been saved for "Other", the delimiter is a question mark.
      g.DistDelimiter = GetSetting(kSection, QStringLiteral("Delimeter1"), QStringLiteral("?"));
      txtDelimeter->setFocus();
      break;
  }
  // The constructor comes through here too, so an unusable saved index is replaced by 0 when the
  // window opens.
  SaveSetting(kSection, QStringLiteral("Delimeter"), QString::number(index));
}

void frmDistData::btnCreateErrDistOutputFile_Click() {
  GraphState& g = graphState();
  // For a classifier the first list entry does not count as a choice, so the user is asked to pick
  // one and no file is made.
  if (classifierSettings().Classifier && trainingUi().listIndex(QStringLiteral("lstWhatDistribution")) == 0) {
    MsgBox(QStringLiteral("Choose data to plot from the drop down list box"));
    g.DistRefresh = false;
    return;
  }
  // While training is still running, the button does no more than clear DistRefresh. Otherwise the
  // graph is plotted before the question, which refers to that plot.
  if (trainingState().TrainingStopped) {
    trainingUi().plotGraph();
    if (MsgBox(QStringLiteral("Create data file of this plot?"), vbYesNo | vbQuestion) == vbYes) {
      const QString path = ChooseDistributionFile();
      QCoreApplication::processEvents();
      // The writer refuses an empty or "." delimiter and replaces a file only when complete.
      if (!path.isEmpty()) CreateDistributionDataFile(path, g.DistDelimiter);
    }
  }
  g.DistRefresh = false;
}

void frmDistData::cmdClose_Click() {
  // A window that is the registered one has to leave through the registry, so that it is no longer
  // found there. One created in another way is simply closed.
  if (loadedForm(kFormName) == this) unloadForm(kFormName);
  else close();
}
