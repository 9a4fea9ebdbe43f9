#include "summary/frmDataSummary.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "core/KeepList.h"
#include "platform/FileDialog.h"
#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/PictureBox.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "core/AppState.h"
#include "core/ChartColours.h"
#include "core/WindowRegistry.h"
#include "core/ProgramRandom.h"
#include "core/MainWindowPort.h"
#include "platform/GridColumns.h"
#include "core/WindowRegistry.h"
#include "platform/GridColumns.h"
#include "summary/FieldDistributions.h"
#include "summary/PredictivePower.h"
#include "training/PublicFunctions.h"
#include "training/Evaluation.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {
const QString kFormName = QStringLiteral("frmDataSummary");
const QString kZoomTip = QStringLiteral(" Click and Drag to Zoom ");

QString indexed(const char* name, int index) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index); }

QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QString& tip = QString()) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  if (!tip.isEmpty()) b->setToolTip(tip);
  return b;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(name);
  return l;
}

Grid* grid(QWidget* parent, const QString& name) {
  auto* g = new Grid(parent);
  g->setObjectName(name);
  g->setMinimumSize(twipsToPixelsX(1000), twipsToPixelsY(1000));
  return g;
}

// Shows the tip of a header column while the pointer rests on it.
class HeaderTips : public QObject {
 public:
  HeaderTips(QHeaderView* header, std::function<QString(int)> tip) : QObject(header), header_(header), tip_(std::move(tip)) {
    header->viewport()->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
    auto* help = static_cast<QHelpEvent*>(event);
    const int col = header_->logicalIndexAt(help->pos()) + 1;
    const QString text = col >= 1 ? tip_(col) : QString();
    if (text.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), text, header_);
    return true;
  }

 private:
  QHeaderView* header_;
  std::function<QString(int)> tip_;
};
// Runs an action once the events in hand are done, after the watched widget was shown or
// resized (a page's widgets get their real size only when the page is first shown).
class OnResize : public QObject {
 public:
  OnResize(QWidget* watched, std::function<void()> action) : QObject(watched), action_(std::move(action)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) && !pending_) {
      pending_ = true;
      QTimer::singleShot(0, this, [this] {
        pending_ = false;
        action_();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> action_;
  bool pending_ = false;
};
}  // namespace

frmDataSummary::frmDataSummary(QWidget* parent) : QWidget(parent) {
  setObjectName(kFormName);
  setWindowTitle(QStringLiteral("Data Summary"));
  auto* layout = new QVBoxLayout(this);

  SSTab1 = new QTabWidget(this);
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  const char* captions[] = {"Summary", "Input Correlations", "Output Correlations", "Distributions",
                            "Important Variables"};
  for (int i = 0; i < 5; ++i) {
    auto* page = new QWidget(SSTab1);
    page->setObjectName(indexed("SSTab1_Page", i));
    SSTab1->addTab(page, QString::fromLatin1(captions[i]));
  }
  buildSummaryPage(SSTab1->widget(SummaryPage));
  buildCorrelationPage(SSTab1->widget(InputsPage), 0);
  buildCorrelationPage(SSTab1->widget(OutputsPage), 1);
  buildDistributionsPage(SSTab1->widget(DistributionsPage));
  buildImportantPage(SSTab1->widget(ImportantPage));
  layout->addWidget(SSTab1, 1);

  auto* bottom = new QHBoxLayout;
  frameSortOrder = new QGroupBox(QStringLiteral("Sort Order"), this);
  frameSortOrder->setObjectName(QStringLiteral("frameSortOrder"));
  frameSortOrder->setToolTip(QStringLiteral(" Double click a column to sort "));
  auto* sortLayout = new QHBoxLayout(frameSortOrder);
  const char* sortCaptions[] = {"Ascending", "Descending", "Default"};
  for (int i = 0; i < 3; ++i) {
    optSortOrder[i] = new QRadioButton(QString::fromLatin1(sortCaptions[i]), frameSortOrder);
    optSortOrder[i]->setObjectName(indexed("optSortOrder", i));
    sortLayout->addWidget(optSortOrder[i]);
    connect(optSortOrder[i], &QRadioButton::clicked, this, [this, i] { optSortOrder_Click(i); });
  }
  optSortOrder[2]->setChecked(true);
  bottom->addWidget(frameSortOrder);

  frameProgress = new QGroupBox(QStringLiteral("Progress"), this);
  frameProgress->setObjectName(QStringLiteral("frameProgress"));
  auto* progressLayout = new QHBoxLayout(frameProgress);
  lblProgress = label(frameProgress, QStringLiteral("lblProgress"), QStringLiteral("Calculating..."));
  ProgressBar1 = new QProgressBar(frameProgress);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  progressLayout->addWidget(lblProgress);
  progressLayout->addWidget(ProgressBar1, 1);
  bottom->addWidget(frameProgress, 1);
  bottom->addStretch();

  const char* copyCaptions[] = {"Copy Grid", "Copy Image"};
  for (int i = 0; i < 2; ++i) {
    QPushButton* b = button(this, indexed("cmdCopy", i), QString::fromLatin1(copyCaptions[i]));
    connect(b, &QPushButton::clicked, this, [this, i] { cmdCopy_Click(i); });
    bottom->addWidget(b);
  }
  cmdBackgroundColour = button(this, QStringLiteral("cmdBackgroundColour"), QStringLiteral("Background"),
                               QStringLiteral(" Set the charts background colours  "));
  connect(cmdBackgroundColour, &QPushButton::clicked, this, &frmDataSummary::cmdBackgroundColour_Click);
  bottom->addWidget(cmdBackgroundColour);
  cmdOK = button(this, QStringLiteral("cmdOK"), QStringLiteral("OK"));
  connect(cmdOK, &QPushButton::clicked, this, &frmDataSummary::cmdOK_Click);
  bottom->addWidget(cmdOK);
  layout->addLayout(bottom);

  connect(SSTab1, &QTabWidget::currentChanged, this, &frmDataSummary::SSTab1_Click);
  resize(twipsToPixelsX(12000), twipsToPixelsY(8000));
}

frmDataSummary::~frmDataSummary() = default;

void frmDataSummary::buildSummaryPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  vaSpreadDataSummary = grid(page, QStringLiteral("vaSpreadDataSummary"));
  layout->addWidget(vaSpreadDataSummary);
  connect(vaSpreadDataSummary, &QTableWidget::cellDoubleClicked, this,
          [this](int, int col) { sortSummaryGrid(*vaSpreadDataSummary, col + 1); });
}

void frmDataSummary::buildCorrelationPage(QWidget* page, int index) {
  auto* layout = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  lblCorrelation[index] = label(page, indexed("lblCorrelation", index),
                                QStringLiteral("Linear Correlation Coefficient - R Squared"));
  left->addWidget(lblCorrelation[index]);
  Grid* g = grid(page, index == 0 ? QStringLiteral("vaSpreadINPS") : QStringLiteral("vaSpreadOUTS"));
  (index == 0 ? vaSpreadINPS : vaSpreadOUTS) = g;
  left->addWidget(g, 1);
  layout->addLayout(left, 2);

  auto* right = new QVBoxLayout;
  lblXY[index] = label(page, indexed("lblXY", index), QString());
  right->addWidget(lblXY[index]);
  picXY[index] = new PictureBox(page);
  picXY[index]->setObjectName(indexed("picXY", index));
  picXY[index]->setMinimumSize(twipsToPixelsX(1000), twipsToPixelsY(1000));
  right->addWidget(picXY[index], 1);
  chkJitter[index] = new QCheckBox(QStringLiteral("Jitter"), page);
  chkJitter[index]->setObjectName(indexed("chkJitter", index));
  right->addWidget(chkJitter[index]);
  layout->addLayout(right, 3);

  const int p = index + 1;
  connect(g, &QTableWidget::currentCellChanged, this,
          [this, p](int row, int, int oldRow, int) { rowChanged(p, row + 1, oldRow + 1); });
  connect(g, &QTableWidget::cellClicked, this, [this, p](int row, int) { cellClicked(p, row + 1); });
  connect(g, &QTableWidget::cellDoubleClicked, this, [this, p, g](int, int) { FillCorrelationGrid(*g, p, SortAscending); });
  connect(chkJitter[index], &QCheckBox::toggled, this, [this, index] { redrawPage(index); });
  connect(picXY[index], &PictureBox::MouseDown, this,
          [this, index](int, int, double x, double y) { pictureMouseDown(index, x, y); });
  connect(picXY[index], &PictureBox::MouseMove, this,
          [this, index](int, int, double x, double y) { pictureMouseMove(index, x, y); });
  connect(picXY[index], &PictureBox::MouseUp, this,
          [this, index](int, int, double x, double y) { pictureMouseUp(index, x, y); });
}

void frmDataSummary::buildDistributionsPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  auto* top = new QHBoxLayout;
  top->addWidget(label(page, indexed("Label1", 0), QStringLiteral("Plot     >>")));
  cmbDistributions = new QComboBox(page);
  cmbDistributions->setObjectName(QStringLiteral("cmbDistributions"));
  top->addWidget(cmbDistributions);
  top->addWidget(label(page, indexed("Label1", 1), QStringLiteral("Zoom >>")));
  for (int i = 0; i < 2; ++i) {
    // Pick lists: only bin numbers can be chosen.
    auto* combo = new QComboBox(page);
    combo->setObjectName(i == 0 ? QStringLiteral("cmbZoomFrom") : QStringLiteral("cmbZoomTo"));
    (i == 0 ? cmbZoomFrom : cmbZoomTo) = combo;
    // An arrow press moves the spin off 0; the step is taken and the spin set back.
    auto* spin = new QSpinBox(page);
    spin->setObjectName(indexed("UpDownZoom", i));
    spin->setRange(-1, 1);
    spin->setValue(0);
    spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    spin->setFixedWidth(twipsToPixelsX(300));
    UpDownZoom[i] = spin;
    QPushButton* max = button(page, indexed("cmdZoomMAX", i), i == 0 ? QStringLiteral("| <") : QStringLiteral("> |"));
    top->addWidget(max);
    top->addWidget(combo);
    top->addWidget(spin);
    connect(max, &QPushButton::clicked, this, [this, i] { cmdZoomMAX_Click(i); });
    connect(combo, &QComboBox::activated, this, [this] { RefreshDistributionChart(); });
    connect(spin, &QSpinBox::valueChanged, this, [this, i, spin](int value) {
      if (value == 0) return;
      {
        const QSignalBlocker quiet(spin);
        spin->setValue(0);
      }
      StepZoomBin(i, value > 0 ? 1 : -1);
    });
  }
  connect(cmbDistributions, &QComboBox::activated, this, [this] { cmbDistributions_Click(); });
  top->addStretch();
  layout->addLayout(top);
  picDistributions = new PictureBox(page);
  picDistributions->setObjectName(QStringLiteral("picDistributions"));
  picDistributions->setMinimumSize(twipsToPixelsX(1000), twipsToPixelsY(1000));
  layout->addWidget(picDistributions, 1);
  // The chart is drawn from the grid, so a new size simply draws it again.
  new OnResize(picDistributions, [this] {
    if (setUpDone_ && BinRowCount >= 2 && picDistributions->isVisible()) RefreshDistributionChart();
  });
  auto* bottom = new QHBoxLayout;
  vaSpreadDistributions = grid(page, QStringLiteral("vaSpreadDistributions"));
  bottom->addWidget(vaSpreadDistributions, 1);
  connect(vaSpreadDistributions, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int oldRow, int) { distributionRowChanged(row + 1, oldRow + 1); });
  connect(vaSpreadDistributions, &QTableWidget::itemSelectionChanged, this,
          [this] { distributionSelectionChanged(); });
  auto* bins = new QVBoxLayout;
  bins->addWidget(label(page, QStringLiteral("lblBuckets"), QStringLiteral("Number of bins")));
  vaSpreadDistBins = new Grid(page);
  vaSpreadDistBins->setObjectName(QStringLiteral("vaSpreadDistBins"));
  vaSpreadDistBins->setMaxCols(1);
  vaSpreadDistBins->setMaxRows(1);
  vaSpreadDistBins->horizontalHeader()->setVisible(false);
  vaSpreadDistBins->verticalHeader()->setVisible(false);
  vaSpreadDistBins->setMaximumSize(twipsToPixelsX(1200), twipsToPixelsY(400));
  bins->addWidget(vaSpreadDistBins);
  QPushButton* recount = button(page, QStringLiteral("cmdDistributions"), QStringLiteral("Re Count"));
  connect(recount, &QPushButton::clicked, this, &frmDataSummary::cmdDistributions_Click);
  bins->addWidget(recount);
  bins->addWidget(label(page, QStringLiteral("lblInstructions"),
                        QStringLiteral("Highlight individual or blocks of rows to identify them on the distribution plot")));
  bins->addStretch();
  bottom->addLayout(bins);
  layout->addLayout(bottom, 1);
}

void frmDataSummary::buildImportantPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  vaSpreadGini = grid(page, QStringLiteral("vaSpreadGini"));
  layout->addWidget(vaSpreadGini, 1);
  new HeaderTips(vaSpreadGini->horizontalHeader(), [this](int col) { return GetPredictivePowerTip(col); });
  connect(vaSpreadGini, &QTableWidget::cellDoubleClicked, this, [this](int, int col) {
    if (col + 1 == 3) sortSummaryGrid(*vaSpreadGini, 3);
    else FillGiniGrid(*vaSpreadGini, SortAscending ? 1 : 0, col + 1);
  });

  auto* frame = new QGroupBox(page);
  frame->setObjectName(QStringLiteral("frameSelect"));
  auto* keep = new QHBoxLayout(frame);
  struct Keep { const char* caption; const char* tip; };
  const Keep keeps[] = {{"Select all", ""},
                        {"Select none", " Clear all selections "},
                        {"Select top >", " Automatic selection "},
                        {"Select Code", " Generate code for selected variables "},
                        {"Invert", " Invert selected variables "}};
  for (int i = 0; i < 5; ++i) {
    QPushButton* b = button(frame, indexed("cmdKeep", i), QString::fromLatin1(keeps[i].caption),
                            QString::fromLatin1(keeps[i].tip));
    keep->addWidget(b);
    connect(b, &QPushButton::clicked, this, [this, i] { cmdKeep_Click(i); });
    if (i == 2) {
      txtKeep = new QLineEdit(QStringLiteral("1"), frame);
      txtKeep->setObjectName(QStringLiteral("txtKeep"));
      txtKeep->setMaximumWidth(60);
      keep->addWidget(txtKeep);
      UpDownKeep = new QSpinBox(frame);
      UpDownKeep->setObjectName(QStringLiteral("UpDownKeep"));
      UpDownKeep->setRange(0, 1);
      UpDownKeep->setValue(1);
      keep->addWidget(UpDownKeep);
      connect(UpDownKeep, &QSpinBox::valueChanged, this, [this](int value) { txtKeep->setText(QString::number(value)); });
    }
  }
  keep->addStretch();
  layout->addWidget(frame);
}

// --- set-up ---

void frmDataSummary::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (setUpDone_) return;
  setUpDone_ = true;
  SetUpDataSummary();
}

void frmDataSummary::SetUpDataSummary() {
  if (!appState().DllsUsable) {
    MsgBox(QStringLiteral("korLog.dll is missing. This feature cannot be loaded. Please reinstall."), vbOKOnly);
    // Unloaded once the show that ran the set-up has finished.
    QTimer::singleShot(0, this, [] { unloadForm(kFormName); });
    return;
  }
  for (PictureBox* picture : {picXY[0], picXY[1], picDistributions}) {
    bool ok = false;
    const long stored =
        GetSetting(QStringLiteral("Colours"), QStringLiteral("datasummary"), QString::number(picture->BackColor())).toLong(&ok);
    if (ok && stored >= 0 && stored <= 0xFFFFFF) picture->setBackColor(stored);
  }
  PrepareWindowForComputing();
  InputsTabShown = OutputsTabShown = false;
  InputsClickPlots = OutputsClickPlots = true;
  picXY[0]->setToolTip(kZoomTip);
  picXY[1]->setToolTip(kZoomTip);
  vaSpreadINPS->setSelectionBehavior(QAbstractItemView::SelectRows);
  vaSpreadOUTS->setSelectionBehavior(QAbstractItemView::SelectRows);
  StyleGrids();

  computeFailed_ = false;
  FillSummaryGrid();
  FillCorrelationGrids();
  SetDefaultBinCount();
  FillDistributionGrid(*vaSpreadDistributions);
  ClearBinHighlight();
  // The table reads the output correlations and distinct counts above.
  const bool classifier = classifierSettings().PotentialClassifier;
  if (classifier) FillGiniGrid(*vaSpreadGini, SortAscending ? 1 : 0, 4);
  SSTab1->setTabVisible(DistributionsPage, distributionsPageBuilt());
  SSTab1->setTabVisible(ImportantPage, classifier && importantPageBuilt());
  // A failed step leaves the summary to be computed again at the next opening.
  if (!computeFailed_) appState().SummaryValid = true;
  FillDistributionFieldCombo();
  FillZoomCombos(BinRowCount);
  RefreshDistributionChart();
  SSTab1->setTabVisible(InputsPage, patternSet().NumInputs != 1);
  UpDownKeep->setMaximum(std::max<int>(0, patternSet().NumInputs));
  SortDefaultOrder = true;
  SSTab1->setVisible(true);
  cmdBackgroundColour->setVisible(false);
}

void frmDataSummary::PrepareWindowForComputing() {
  SSTab1->blockSignals(true);
  SSTab1->setCurrentIndex(SummaryPage);
  SSTab1->blockSignals(false);
  frameProgress->setVisible(false);
  SSTab1->setVisible(false);
  QCoreApplication::processEvents();
  // The window shows while it computes, so the progress can be watched.
  setVisible(true);
  QCoreApplication::processEvents();
}

void frmDataSummary::StyleGrids() {
  const QColor back = SSTab1->palette().color(QPalette::Window);
  for (Grid* g : {vaSpreadDataSummary, vaSpreadINPS, vaSpreadOUTS, vaSpreadDistributions}) {
    g->setFrameShape(QFrame::NoFrame);
    QPalette palette = g->viewport()->palette();
    palette.setColor(QPalette::Window, back);
    g->viewport()->setPalette(palette);
    g->viewport()->setBackgroundRole(QPalette::Window);
  }
}

void frmDataSummary::reportFailure(const SummaryFailure& failure) {
  if (!failure.failed()) return;
  if (!computeFailed_) MsgBox(failure.message(), vbOKOnly);
  computeFailed_ = true;
}

// --- progress ---

void frmDataSummary::showStep(const QString& caption) {
  lblProgress->setText(caption);
  frameProgress->setVisible(true);
}
void frmDataSummary::setRange(int32_t maximum) {
  ProgressBar1->setMinimum(0);
  ProgressBar1->setMaximum(std::max(maximum, 1));
}
void frmDataSummary::setValue(int32_t value) { ProgressBar1->setValue(std::clamp(value, 0, ProgressBar1->maximum())); }
void frmDataSummary::yield() { QCoreApplication::processEvents(); }

void frmDataSummary::setPointer(bool busy) {
  if (busy) setCursor(Qt::WaitCursor);
  else unsetCursor();
  if (MainWindowPort* main = mainWindowPort()) {
    if (busy) main->setBusyCursor(true);
    else main->setBusyCursor(false);
  }
}

// --- summary page ---

void frmDataSummary::FillSummaryGrid() {
  SetSummaryGridHeader();
  ShowFieldStatistics();
  FitGridColumns(*vaSpreadDataSummary);
}

void frmDataSummary::SetSummaryGridHeader() {
  Grid& g = *vaSpreadDataSummary;
  g.clear();
  g.setMaxRows(patternSet().NumColumns);
  g.setMaxCols(15);
  const QStringList headers = summaryHeaders();
  for (int c = 1; c <= 15; ++c) g.setColHeaderText(c, headers.at(c - 1));
  SetColFloat(14, 1, g);
  SetColFloat(13, 1, g);
  SetColFloat(5, 5, g);
  SetColFloat(9, 1, g);
  for (int16_t c : {1, 12, 11, 10, 8}) SetColInteger(c, g);
  SetColStaticText(2, g, 0);
}

void frmDataSummary::ShowFieldStatistics() {
  if (!appState().SummaryValid) reportFailure(CalculateFieldStatistics(*this));
  Grid& g = *vaSpreadDataSummary;
  try {
    QCoreApplication::processEvents();
    g.setUpdatesEnabled(false);
    g.setVisible(false);
    const int rows = patternSet().NumInputs + 1;
    // The Part's column order within a row: what a partly filled row holds after a failure.
    const int order[] = {1, 2, 4, 3, 5, 15, 11, 13, 12, 14, 10, 8, 6, 7, 9};
    for (int r = 1; r <= rows; ++r) {
      const SummaryRow row = summaryRow(r);
      for (int c : order) {
        const QString& text = row.cells[c - 1];
        // A "-" in a number column, and the output's "Out", need a text cell.
        const bool numberColumn = c != 2 && c != 3 && c != 4 && c != 6 && c != 7 && c != 15;
        if ((numberColumn && text == QLatin1String("-")) || (c == 1 && r == rows) || ((c == 7 || c == 9) && !row.modeDefined))
          SetCellStaticText(static_cast<int16_t>(c), r, g);
        g.setText(c, r, text);
      }
    }
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error: \n") + QString::fromLocal8Bit(e.what()), vbOKOnly);
  }
  g.setVisible(true);
  g.setUpdatesEnabled(true);
  g.viewport()->update();
  frameProgress->setVisible(false);
}

void frmDataSummary::FitGridColumns(Grid& g) {
  g.horizontalHeader()->setMinimumHeight(20);
  const QFontMetrics metrics(g.font());
  for (int c = 1; c <= g.maxCols(); ++c) {
    int widest = 0;
    if (const QTableWidgetItem* header = g.horizontalHeaderItem(c - 1))
      widest = metrics.horizontalAdvance(header->text());
    for (int r = 1; r <= g.maxRows(); ++r) widest = std::max(widest, metrics.horizontalAdvance(g.displayText(c, r)));
    g.setColWidthPixels(c, static_cast<int>(std::ceil(widest * 1.05)) + 8);
  }
}

void frmDataSummary::sortSummaryGrid(Grid& g, int col) {
  if (SortDefaultOrder) g.sortRows(1, true);
  else g.sortRows(col, SortAscending);
}

// --- correlation pages ---

void frmDataSummary::FillCorrelationGrids() {
  FillCorrelationGrid(*vaSpreadINPS, 1, false);
  FillCorrelationGrid(*vaSpreadOUTS, 2, false);
}

void frmDataSummary::FillCorrelationGrid(Grid& g, int mode, bool ascending) {
  const int n = patternSet().NumInputs;
  if (mode == 1 && n == 1) return;
  const int count = mode == 1 ? n * (n - 1) / 2 : n;
  const bool valid = appState().SummaryValid;
  const QString what = mode == 1 ? QStringLiteral("Input") : QStringLiteral("Output");
  showStep((valid ? QStringLiteral("Loading %1 Correlations...") : QStringLiteral("Calculating %1 Correlations..."))
               .arg(what));
  setRange(count);
  setValue(1);
  QCoreApplication::processEvents();
  if (!valid) reportFailure(CalculateCorrelations(mode, *this));

  showStep(QStringLiteral("Sorting..."));
  const std::vector<CorrelationEntry> entries = sortedCorrelations(correlationEntries(mode), ascending);
  showStep(QStringLiteral("Filling Spread..."));
  const bool busy = WindowBusy;
  WindowBusy = true;  // the row changes of the refill are not the user's
  g.setUpdatesEnabled(false);
  g.clear();
  g.setMaxRows(count);
  g.setMaxCols(3);
  const bool inputs = mode == 1;
  g.setColHeaderText(1, inputs ? QStringLiteral("Input 1") : QStringLiteral("Output"));
  g.setColHeaderText(2, inputs ? QStringLiteral("Input 2") : QStringLiteral("Input"));
  g.setColHeaderText(3, QStringLiteral("Correlation"));
  SetColFloat(3, 5, g);
  SetColStaticText(1, g, 0);
  SetColStaticText(2, g, 0);
  for (size_t k = 0; k < entries.size(); ++k) {
    const int r = static_cast<int>(k) + 1;
    g.setText(1, r, entries[k].first);
    g.setText(2, r, entries[k].second);
    g.setValue(3, r, entries[k].value);
  }
  g.setUpdatesEnabled(true);
  FitGridColumns(g);  // the names in full
  g.viewport()->update();
  WindowBusy = busy;
  showStep(QString());
  frameProgress->setVisible(false);
}

void frmDataSummary::rowChanged(int page, int newRow, int oldRow) {
  if (WindowBusy) {
    QCoreApplication::processEvents();
    return;
  }
  Grid* g = page == 1 ? vaSpreadINPS : vaSpreadOUTS;
  if (newRow < 1 || (newRow == oldRow && g->maxRows() >= 2)) return;
  if (IgnoreNextRowChange) {
    IgnoreNextRowChange = false;
    return;
  }
  ShowCorrelationPair(page, newRow);
}

void frmDataSummary::cellClicked(int page, int row) {
  bool& plots = page == 1 ? InputsClickPlots : OutputsClickPlots;
  if (!plots) return;
  plots = false;
  ShowCorrelationPair(page, row);
}

void frmDataSummary::ShowCorrelationPair(int page, int row) {
  Grid* g = page == 1 ? vaSpreadINPS : vaSpreadOUTS;
  const int index = page - 1;
  WindowBusy = true;
  PlotFieldX = g->text(1, row);
  PlotFieldY = g->text(2, row);
  (page == 1 ? InputsPairX : OutputsPairX) = PlotFieldX;
  (page == 1 ? InputsPairY : OutputsPairY) = PlotFieldY;
  lblXY[index]->setText(PlotFieldX + QStringLiteral(" v ") + PlotFieldY);
  ScatterView = View();
  // A new pair starts unzoomed, and so does the view its page keeps for it.
  (page == 1 ? InputsView : OutputsView) = ScatterView;
  DrawScatterPlot(PlotFieldX, PlotFieldY, *picXY[index], chkJitter[index]->isChecked());
  WindowBusy = false;
}

void frmDataSummary::DrawScatterPlot(const QString& nameX, const QString& nameY, PictureBox& picture, bool jitter) {
  PlotFieldX = nameX;
  PlotFieldY = nameY;
  const View v = ScatterView;
  if (v.bottom == v.top || v.left == v.right) return;
  try {
    QCoreApplication::processEvents();
    setPointer(true);
    const PatternSet& p = patternSet();
    showStep(QStringLiteral("Ploting Points"));
    setRange(p.PatternCount);
    frameProgress->setVisible(p.PatternCount > 3000);
    QCoreApplication::processEvents();
    const QStringList& names = dataSelection().InputNames;
    const int x = static_cast<int>(names.indexOf(nameX)) + 1, y = static_cast<int>(names.indexOf(nameY)) + 1;
    auto value = [&](int field, int32_t pattern) {
      return field >= 1 && field <= p.NumInputs ? p.InputData(pattern, field) : p.OutputData(pattern);
    };
    // The picture's page may not have been laid out since it was last hidden: the points
    // go where the picture will be seen.
    if (QWidget* page = picture.parentWidget())
      if (page->layout()) page->layout()->activate();
    picture.Scale(v.left, v.top, v.right, v.bottom);
    picture.Cls();
    picture.setDrawWidth(3);
    const bool classes = classifierSettings().PotentialClassifier;
    for (int32_t n = 1; n <= p.PatternCount; ++n) {
      double dx = 0, dy = 0;
      if (jitter) {
        dx = (Rnd() - 0.5) * (v.left - v.right) / 50;
        dy = (Rnd() - 0.5) * (v.bottom - v.top) / 50;
      }
      const double output = p.OutputData(n);
      long colour = RGB(0, 255, 0);
      if (classes && output == 1) colour = RGB(255, 0, 0);
      else if (classes && output == -1) colour = RGB(0, 0, 255);
      picture.PSet(value(x, n) + dx, value(y, n) + dy, colour);
      if (n % 1000 == 0) setValue(n);
    }
    picture.Refresh();
    frameProgress->setVisible(false);
    setPointer(false);
    QCoreApplication::processEvents();
  } catch (const std::exception&) {
    frameProgress->setVisible(false);
    setPointer(false);
    MsgBox(QStringLiteral("Zoom limit reached!"), vbInformation);
  }
}

void frmDataSummary::DrawRubberBand(PictureBox& picture, double startX, double x, double startY, double y,
                                    double lastX, double lastY) {
  invertBox(picture, startX, startY, lastX, lastY);  // takes the last band off
  invertBox(picture, startX, startY, x, y);
}

void frmDataSummary::invertBox(PictureBox& picture, double x1, double y1, double x2, double y2) {
  picture.setDrawMode(PictureBox::Invert);
  picture.setDrawWidth(1);
  picture.Line(x1, y1, x2, y2, PictureBox::UseForeColor, PictureBox::Box);
  picture.setDrawMode(PictureBox::CopyPen);
  picture.Refresh();
}

void frmDataSummary::pictureMouseDown(int index, double x, double y) {
  dragStartView_ = ScatterView;
  bandDrawn_ = false;
  ZoomDragging = true;
  ScatterView.left = x;
  ScatterView.bottom = y;
  DragCornerX = x;
  DragCornerY = y;
}

void frmDataSummary::pictureMouseMove(int index, double x, double y) {
  if (!ZoomDragging) return;
  if (bandDrawn_) {
    DrawRubberBand(*picXY[index], ScatterView.left, x, ScatterView.bottom, y, DragCornerX, DragCornerY);
  } else {
    // The first band has none before it to erase.
    invertBox(*picXY[index], ScatterView.left, ScatterView.bottom, x, y);
  }
  bandDrawn_ = true;
  DragCornerX = x;
  DragCornerY = y;
}

void frmDataSummary::pictureMouseUp(int index, double x, double y) {
  if (!ZoomDragging) return;
  ZoomDragging = false;
  View v = ScatterView;
  v.right = x;
  v.top = y;
  if (v.left > v.right) std::swap(v.left, v.right);
  if (v.bottom > v.top) std::swap(v.bottom, v.top);
  if (v.right - v.left == 0 || v.top - v.bottom == 0) {
    // A click without a rectangle keeps the view; a band drawn on the way is taken off.
    if (bandDrawn_) invertBox(*picXY[index], ScatterView.left, ScatterView.bottom, DragCornerX, DragCornerY);
    ScatterView = dragStartView_;
    return;
  }
  ScatterView = v;
  (index == 0 ? InputsView : OutputsView) = v;
  DrawScatterPlot(PlotFieldX, PlotFieldY, *picXY[index], chkJitter[index]->isChecked());
}

void frmDataSummary::redrawPage(int index) {
  DrawScatterPlot(PlotFieldX, PlotFieldY, *picXY[index], chkJitter[index]->isChecked());
}

// --- page changes, colour, copy, keep, sort ---

void frmDataSummary::SSTab1_Click(int page) {
  IgnoreNextRowChange = InputsClickPlots = OutputsClickPlots = true;
  cmdBackgroundColour->setVisible(false);
  if (page == InputsPage || page == OutputsPage) {
    const bool inputs = page == InputsPage;
    bool& shown = inputs ? InputsTabShown : OutputsTabShown;
    Grid* g = inputs ? vaSpreadINPS : vaSpreadOUTS;
    if (!shown && g->maxRows() >= 1) ShowCorrelationPair(page, 1);
    shown = true;
    PlotFieldX = inputs ? InputsPairX : OutputsPairX;
    PlotFieldY = inputs ? InputsPairY : OutputsPairY;
    ScatterView = inputs ? InputsView : OutputsView;
  }
  // The chart was drawn while its page was hidden, at whatever size the page had then.
  if (page == DistributionsPage && BinRowCount >= 2) RefreshDistributionChart();
  cmdBackgroundColour->setVisible(page == InputsPage || page == OutputsPage || page == DistributionsPage);
}

void frmDataSummary::applyChartColour(long colour) {
  for (PictureBox* picture : {picXY[0], picXY[1], picDistributions}) picture->setBackColor(colour);
}

void frmDataSummary::cmdBackgroundColour_Click() {
  try {
    const QColor chosen = getColour(colourFromPacked(picXY[0]->BackColor()), this);
    if (!chosen.isValid()) return;  // cancelled: nothing changes
    const long colour = packColour(chosen);
    applyChartColour(colour);
    SaveSetting(QStringLiteral("Colours"), QStringLiteral("datasummary"), QString::number(colour));
    const QString x = PlotFieldX, y = PlotFieldY;
    const View view = ScatterView;
    DrawScatterPlot(InputsPairX, InputsPairY, *picXY[0], chkJitter[0]->isChecked());
    ScatterView = view;
    DrawScatterPlot(OutputsPairX, OutputsPairY, *picXY[1], chkJitter[1]->isChecked());
    PlotFieldX = x;
    PlotFieldY = y;
    RefreshDistributionChart();
  } catch (...) {
  }
}

QString frmDataSummary::gridClipText(const Grid& g) {
  QStringList lines;
  QStringList header;
  for (int c = 1; c <= g.maxCols(); ++c) {
    const QTableWidgetItem* item = g.horizontalHeaderItem(c - 1);
    header << (item ? item->text() : QString());
  }
  lines << header.join(QLatin1Char('\t'));
  for (int r = 1; r <= g.maxRows(); ++r) {
    QStringList cells;
    for (int c = 1; c <= g.maxCols(); ++c) cells << g.text(c, r);
    lines << cells.join(QLatin1Char('\t'));
  }
  return lines.join(QStringLiteral("\r\n"));
}

void frmDataSummary::CopyGridToClipboard(Grid& g) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(gridClipText(g));
}

void frmDataSummary::cmdCopy_Click(int index) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard) clipboard->clear();
  const int page = SSTab1->currentIndex();
  if (index == 0) {
    Grid* grids[] = {vaSpreadDataSummary, vaSpreadINPS, vaSpreadOUTS, vaSpreadDistributions, vaSpreadGini};
    Grid* g = grids[std::clamp(page, 0, 4)];
    const bool rows = page == InputsPage || page == OutputsPage;
    if (rows) g->setSelectionBehavior(QAbstractItemView::SelectItems);
    CopyGridToClipboard(*g);
    if (rows) g->setSelectionBehavior(QAbstractItemView::SelectRows);
    return;
  }
  PictureBox* picture = page == InputsPage ? picXY[0] : page == OutputsPage ? picXY[1]
                        : page == DistributionsPage ? picDistributions : nullptr;
  if (!picture) {
    MsgBox(QStringLiteral("No image to copy!"), vbInformation);
    return;
  }
  if (clipboard) clipboard->setImage(picture->image());
}

int16_t frmDataSummary::GetKeepCount() {
  bool ok = false;
  const double typed = txtKeep->text().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  if (!ok || !std::isfinite(typed)) {
    txtKeep->setText(QStringLiteral("1"));
    return 1;
  }
  // Only 0 to the number of inputs mean anything; halves go to the even neighbour.
  const int inputs = std::max<int>(0, patternSet().NumInputs);
  const double clamped = std::clamp(std::nearbyint(typed), 0.0, static_cast<double>(inputs));
  const auto count = static_cast<int16_t>(clamped);
  if (clamped != typed) txtKeep->setText(QString::number(count));
  return count;
}

void frmDataSummary::SetKeepMarks(bool mark, int count) {
  const int n = patternSet().NumInputs;
  Grid& g = *vaSpreadGini;
  std::vector<QString> v(static_cast<size_t>(std::max(n, 0)));
  for (int r = 1; r <= n; ++r) {
    QString& cell = v[static_cast<size_t>(r - 1)];
    if (count == -1) cell = g.text(2, r) == QLatin1String("1") ? QStringLiteral("0") : QStringLiteral("1");
    else if (r <= count) cell = mark ? QStringLiteral("1") : QStringLiteral("0");
    else cell = g.text(2, r);
  }
  g.setUpdatesEnabled(false);
  for (int r = 1; r <= n; ++r) g.setText(2, r, v[static_cast<size_t>(r - 1)]);
  g.setUpdatesEnabled(true);
}

void frmDataSummary::cmdKeep_Click(int index) {
  KeepList& keep = keepList();
  keep.KeepGrid = vaSpreadGini;
  keep.KeepColumn = 3;
  keep.KeepCheckColumn = 2;
  const int n = patternSet().NumInputs;
  switch (index) {
    case 0: SetKeepMarks(true, n); break;
    case 1: SetKeepMarks(false, n); break;
    case 2: SetKeepMarks(true, GetKeepCount()); break;
    case 3: showWorkbenchWindowModal(QStringLiteral("formKeepCode")); break;
    case 4: SetKeepMarks(true, -1); break;
    default: break;
  }
}

void frmDataSummary::optSortOrder_Click(int index) {
  SortDefaultOrder = false;
  if (index == 0) SortAscending = true;
  else if (index == 1) SortAscending = false;
  else SortDefaultOrder = true;
}

QString frmDataSummary::GetPredictivePowerTip(int col) const {
  switch (col) {
    case 4: return QStringLiteral(" A non-linear measure of the univariate importance of the variable. The higher the better. ");
    case 5:
      return QStringLiteral(" The Gini coefficient - an overall 'linear' separation measure. The higher the better (0-1_range). ");
    case 6:
      return QStringLiteral(" The Kolmogorov-Smirnoff statistic - an overall 'linear' separation measure. The maximum "
                            "absolute value of (cumulative% of class1 - cumulative% of class 2). The higher the better "
                            "(0-1_range). ");
    case 7:
      return QStringLiteral(" The variable value at which the K-S statistic occurs. This is often used as the 'split' in a "
                            "decision tree. ");
    case 8:
      return QStringLiteral(" The linear correlation coefficient or 'R squared' between the input and the output. The "
                            "higher the better (0-1_range). ");
    case 10: return QStringLiteral(" A measure for categorical variables. The higher the better (0-1_range).");
    case 11:
    case 12:
      return QStringLiteral(" The lift at the tails (10% of population) of the variable - rather than an overall "
                            "measure, if measures the separation at the extemes. The higher the better. ");
    default: return QString();
  }
}

void frmDataSummary::cmdOK_Click() {
  QCoreApplication::processEvents();
  if (loadedForm(kFormName) == this) unloadForm(kFormName);
  else close();
}

void frmDataSummary::resizeEvent(QResizeEvent* event) { QWidget::resizeEvent(event); }

void frmDataSummary::closeEvent(QCloseEvent* event) { event->accept(); }

// --- distributions page ---

void frmDataSummary::SetDefaultBinCount() {
  vaSpreadDistBins->setMaxCols(1);
  vaSpreadDistBins->setMaxRows(1);
  vaSpreadDistBins->setText(1, 1, QStringLiteral("10"));
}

int32_t frmDataSummary::ReadBinRowCount() { return binRowCountFromText(vaSpreadDistBins->text(1, 1)); }

void frmDataSummary::FillDistributionGrid(Grid& g) {
  const int32_t rows = ReadBinRowCount();
  if (rows < 2) return;  // refused by the caller; the set-up always has 10
  BinRowCount = rows;
  showStep(QStringLiteral("Calculating Distributions..."));
  setRange(2);
  setValue(1);
  QCoreApplication::processEvents();
  std::vector<DistributionColumn> columns;
  try {
    columns = fieldDistributionColumns(BinRowCount);
  } catch (const std::exception& e) {
    frameProgress->setVisible(false);
    MsgBox(QStringLiteral("Problem calculating distributions.\n") + QString::fromLocal8Bit(e.what()), vbOKOnly);
    return;
  }
  setValue(2);
  showStep(QStringLiteral("Filling Spread..."));
  const bool busy = WindowBusy;
  WindowBusy = true;  // the row changes of the refill are not the user's
  g.setUpdatesEnabled(false);
  g.clear();
  const int cols = static_cast<int>(columns.size());
  g.setMaxCols(cols);
  g.setMaxRows(BinRowCount);
  setRange(cols);
  for (int c = 1; c <= cols; ++c) {
    setValue(c);
    const DistributionColumn& column = columns[static_cast<size_t>(c - 1)];
    g.setColHeaderText(c, column.header);
    for (int r = 1; r <= BinRowCount; ++r) g.setText(c, r, column.cells.value(r - 1));
  }
  g.setUpdatesEnabled(true);
  g.viewport()->update();
  WindowBusy = busy;
  FillZoomCombos(BinRowCount);
  frameProgress->setVisible(false);
}

void frmDataSummary::FillZoomCombos(int32_t count) {
  FillNumberCombo(*cmbZoomFrom, count, 1);
  FillNumberCombo(*cmbZoomTo, count, count);
}

void frmDataSummary::FillNumberCombo(QComboBox& combo, int32_t count, int32_t selected) {
  WindowBusy = true;
  showStep(QStringLiteral("Filling Combo..."));
  setRange(count);
  QCoreApplication::processEvents();
  const QSignalBlocker quiet(&combo);
  combo.clear();
  QStringList items;
  for (int32_t i = 1; i <= count; ++i) items << QString::number(i);
  combo.addItems(items);
  setValue(count);
  combo.setCurrentIndex(selected - 1);
  frameProgress->setVisible(false);
  WindowBusy = false;
}

void frmDataSummary::FillDistributionFieldCombo() {
  WindowBusy = true;
  showStep(QStringLiteral("Dist Combos..."));
  const QSignalBlocker quiet(cmbDistributions);
  cmbDistributions->clear();
  cmbDistributions->addItems(dataSelection().InputNames);
  cmbDistributions->addItem(dataSelection().OutputName);
  cmbDistributions->setCurrentIndex(0);
  ShownDistributionField = cmbDistributions->currentText();
  frameProgress->setVisible(false);
  lblProgress->setText(QString());
  WindowBusy = false;
}

void frmDataSummary::ClearBinHighlight() { HighlightedBins = {-2, -2}; }

void frmDataSummary::ResetDistributionZoom() {
  const bool busy = WindowBusy;
  WindowBusy = true;
  cmbZoomFrom->setCurrentIndex(0);
  cmbZoomTo->setCurrentIndex(cmbZoomTo->count() - 1);
  WindowBusy = busy;
}

void frmDataSummary::cmbDistributions_Click() {
  if (WindowBusy) return;
  const QString text = cmbDistributions->currentText();
  if (text == ShownDistributionField) return;
  ShownDistributionField = text;
  ResetDistributionZoom();
  ClearBinHighlight();
  RefreshDistributionChart();
}

void frmDataSummary::cmdZoomMAX_Click(int index) {
  const bool busy = WindowBusy;
  WindowBusy = true;
  if (index == 0) cmbZoomFrom->setCurrentIndex(0);
  else cmbZoomTo->setCurrentIndex(cmbZoomTo->count() - 1);
  WindowBusy = busy;
  RefreshDistributionChart();
}

void frmDataSummary::StepZoomBin(int which, int step) {
  QComboBox* list = which == 1 ? cmbZoomTo : cmbZoomFrom;
  WindowBusy = true;
  const int target = list->currentIndex() + step;
  // A step beyond the last item fails and changes nothing; below the first keeps the first.
  const bool failed = target >= list->count();
  if (!failed) list->setCurrentIndex(std::max(0, target));
  if (cmbZoomFrom->currentIndex() < 0 && cmbZoomFrom->count() > 0) cmbZoomFrom->setCurrentIndex(0);
  if (cmbZoomTo->currentIndex() < 0 && cmbZoomTo->count() > 0) cmbZoomTo->setCurrentIndex(0);
  WindowBusy = false;
  if (!failed) RefreshDistributionChart();
}

void frmDataSummary::cmdDistributions_Click() {
  const int32_t old = BinRowCount;
  const int32_t requested = ReadBinRowCount();
  if (requested < 2) {
    MsgBox(QStringLiteral("The number of bins must be a number from 1 to %1.").arg(kMaxDistributionBins),
           vbOKOnly | vbExclamation);
    vaSpreadDistBins->setText(1, 1, QString::number(old - 1));
    return;
  }
  if (requested == old) return;
  FillDistributionGrid(*vaSpreadDistributions);
  ClearBinHighlight();
  RefreshDistributionChart();
}

void frmDataSummary::distributionRowChanged(int newRow, int oldRow) {
  if (newRow < 1 || newRow == oldRow || WindowBusy) return;
  if (IgnoreNextRowChange) {
    IgnoreNextRowChange = false;
    return;
  }
  HighlightedBins = {newRow, newRow};
  RefreshDistributionChart();
}

void frmDataSummary::distributionSelectionChanged() {
  if (WindowBusy) return;
  const QList<QTableWidgetSelectionRange> ranges = vaSpreadDistributions->selectedRanges();
  if (ranges.isEmpty()) return;
  const QTableWidgetSelectionRange& block = ranges.first();
  if (block.rowCount() < 2) return;  // one row: the current-row change draws it
  HighlightedBins = {block.topRow() + 1, block.bottomRow() + 1};
  RefreshDistributionChart();
}

void frmDataSummary::RefreshDistributionChart() {
  // The drawing lets the message loop run, where a resize may ask for this again.
  if (WindowBusy || chartDrawing_) return;
  struct Drawing {
    bool& flag;
    explicit Drawing(bool& f) : flag(f) { flag = true; }
    ~Drawing() { flag = false; }
  } drawing(chartDrawing_);
  bool okFrom = false, okTo = false;
  const int32_t from = cmbZoomFrom->currentText().toInt(&okFrom), to = cmbZoomTo->currentText().toInt(&okTo);
  if (!okFrom || !okTo || cmbDistributions->currentIndex() < 0) return;
  ShowFieldDistribution(cmbDistributions->currentIndex(), from, to);
}

void frmDataSummary::ShowFieldDistribution(int p, int32_t from, int32_t to) {
  Grid& g = *vaSpreadDistributions;
  std::vector<int32_t> values(static_cast<size_t>(std::max(BinRowCount, 0)) + 1, 0);
  g.setUpdatesEnabled(false);
  for (int c = 1; c <= g.maxCols(); ++c) {
    if (c >= 4 * p + 1 && c <= 4 * p + 4) {
      if (g.colWidthPixels(c) == 0) g.setColWidthPixels(c, 1);
      g.fitColumnToText(c, 1.05);
    } else {
      g.setColWidthPixels(c, 0);
    }
  }
  for (int r = 1; r <= std::min(g.maxRows(), BinRowCount); ++r) {
    bool ok = false;
    const double percent = g.text(4 * p + 4, r).toDouble(&ok);
    values[static_cast<size_t>(r)] = ok && std::isfinite(percent) ? static_cast<int32_t>(std::nearbyint(percent)) : 0;
  }
  g.setUpdatesEnabled(true);
  g.viewport()->update();
  DrawDistributionChart(values, from, to);
}

void frmDataSummary::DrawDistributionChart(const std::vector<int32_t>& values, int32_t from, int32_t to) {
  showStep(QStringLiteral("Ploting Distributions..."));
  QCoreApplication::processEvents();
  if (from > to) std::swap(from, to);
  const int32_t last = static_cast<int32_t>(values.size()) - 1;
  from = std::clamp(from, 1, std::max(last, 1));
  to = std::clamp(to, 1, std::max(last, 1));
  int32_t m = 0;
  for (int32_t r = from; r <= to && r <= last; ++r) m = std::max(m, values[static_cast<size_t>(r)]);
  if (QWidget* page = picDistributions->parentWidget())
    if (page->layout()) page->layout()->activate();
  picDistributions->Cls();
  picDistributions->Scale(-0.5, 1.01, 10.5, -0.01);
  const double w = 10.0 / (to - from + 1);
  for (int32_t r = from; r <= to && r <= last; ++r) {
    const double h = m < 1 ? 0.0 : static_cast<double>(values[static_cast<size_t>(r)]) / m;
    long colour = RGB(0, 0, 200);
    if (r >= HighlightedBins.first && r <= HighlightedBins.second) colour = RGB(0, 200, 0);
    else if (r >= BinRowCount) colour = RGB(200, 0, 0);
    const double x = 0.01 + (r - from) * w;
    if (h > 0) picDistributions->Line(x, 0, x + w, h, colour, PictureBox::FilledBox);
  }
  picDistributions->Refresh();
  lblProgress->setText(QString());
  frameProgress->setVisible(false);
  QCoreApplication::processEvents();
}

// --- predictive power page ---

void frmDataSummary::FillGiniGrid(Grid& g, int ascending, long sortColumn) {
  if (!classifierSettings().PotentialClassifier) return;
  const bool valid = appState().SummaryValid;
  const int n = patternSet().NumInputs;
  const QStringList& names = dataSelection().InputNames;
  try {
    showStep(valid ? QStringLiteral("Loading Ginis...") : QStringLiteral("Calculating Ginis..."));
    setRange(n);
    setValue(1);
    QCoreApplication::processEvents();
    // The Keep marks the grid shows now, by input number.
    std::vector<bool> keep(static_cast<size_t>(n) + 1, true);
    if (valid) {
      for (int r = 1; r <= g.maxRows(); ++r) {
        bool ok = false;
        const int id = g.text(1, r).toInt(&ok);
        if (ok && id >= 1 && id <= n) keep[static_cast<size_t>(id)] = g.text(2, r) == QLatin1String("1");
      }
    } else {
      resetPredictivePower();
    }
    std::vector<PowerRow> rows;
    rows.reserve(static_cast<size_t>(n));
    for (int i = 1; i <= n; ++i) {
      if (!valid) {
        bool computed = false;
        QString why;
        try {
          computed = CalculatePredictivePower(i);
          if (!computed) why = QStringLiteral("Not enough values");
        } catch (const std::exception& e) {
          why = QString::fromLocal8Bit(e.what());
        }
        if (!computed) {
          MsgBox(QStringLiteral("Error calculating Gini for input ") + names.value(i - 1) + QStringLiteral("\n") + why,
                 vbInformation);
        }
      }
      PowerRow row = predictivePowerRow(i, keep[static_cast<size_t>(i)]);
      row.cells[2] = names.value(i - 1);
      rows.push_back(row);
      setValue(i);
    }
    const std::vector<int32_t> order = predictivePowerOrder(rows, static_cast<int>(sortColumn), ascending != 0);

    showStep(QStringLiteral("Filling Spread..."));
    g.setUpdatesEnabled(false);
    g.clear();
    g.setMaxRows(n);
    g.setMaxCols(12);
    for (int c = 1; c <= 12; ++c) g.setColHeaderText(c, predictivePowerHeader(c));
    SetColStaticText(3, g, 0);
    for (int16_t c : {5, 4, 10, 8, 6, 7, 11, 12}) SetColFloat(c, 3, g);
    SetColFloat(9, 0, g);
    SetColFloat(1, 0, g);
    SetColCheckBox(2, g, 2);
    for (int c : {3, 5, 4, 9, 10, 8, 6, 7, 11, 12, 1, 2}) {
      for (int r = 1; r <= static_cast<int>(order.size()); ++r) {
        const PowerRow& row = rows[static_cast<size_t>(order[static_cast<size_t>(r - 1)] - 1)];
        const QString& text = row.cells[c - 1];
        if (text == QLatin1String("-")) SetCellStaticText(static_cast<int16_t>(c), r, g);
        g.setText(c, r, text);
      }
    }
    g.setUpdatesEnabled(true);
    g.viewport()->update();
    lblProgress->setText(QString());
    frameProgress->setVisible(false);
    FitGridColumns(g);
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Ploblem displaying Ginis\n") + QString::fromLocal8Bit(e.what()), vbOKOnly);
  }
}
