// The data summary window's controls: five tab pages, each a grid with what goes with it, and
// a bottom bar of sort order, progress and buttons.
#include "summary/frmDataSummary.h"

#include "platform/Grid.h"
#include "platform/PictureBox.h"
#include "platform/Twips.h"
#include "core/KeepStrip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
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

#include <functional>

namespace {

// Builds the object name of a numbered control: "cmdCopy" and 1 give "cmdCopy(1)".
QString indexed(const char* name, int index) { return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index); }

// The parent owns the button, so callers may drop the pointer after connecting it. An empty tip
// sets none.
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

// The minimum size, given in twips, keeps a layout from squeezing the grid away when the window is
// small.
Grid* grid(QWidget* parent, const QString& name) {
  auto* g = new Grid(parent);
  g->setObjectName(name);
  g->setMinimumSize(twipsToPixelsX(1000), twipsToPixelsY(1000));
  return g;
}

// Shows the tip of a header column while the pointer rests on it.
class HeaderTips : public QObject {
 public:
  // Becomes a child of the header and is deleted with it, so the creator keeps no pointer. The
  // filter sits on the viewport, since that is the widget the pointer is over and which gets the
  // tool tip events.
  HeaderTips(QHeaderView* header, std::function<QString(int)> tip) : QObject(header), header_(header), tip_(std::move(tip)) {
    header->viewport()->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
    auto* help = static_cast<QHelpEvent*>(event);
    // Columns count from 1 for the tip function: the third header has logical index 2 and asks for
    // 3. Past the last section Qt returns -1, which becomes 0 and hides any tip.
    const int col = header_->logicalIndexAt(help->pos()) + 1;
    const QString text = col >= 1 ? tip_(col) : QString();
    if (text.isEmpty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), text, header_);
    // The event ends here, so the header's own tip handling does not run after it.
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
  // Owned by the watched widget and deleted with it. The action has to stay valid for that long.
  OnResize(QWidget* watched, std::function<void()> action) : QObject(watched), action_(std::move(action)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A burst of resize events leads to one action, because further events are passed over while
    // one is pending.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) && !pending_) {
      pending_ = true;
      QTimer::singleShot(0, this, [this] {
        // Cleared before the action runs, so a resize that arrives during the action queues
        // another run. As the timer's context is this object, nothing runs once it is deleted.
        pending_ = false;
        action_();
      });
    }
    // The event is only observed; the widget still handles it itself.
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> action_;
  bool pending_ = false;
};
}  // namespace

// Creates the five empty pages first and then fills each one by its Page value. The captions must
// therefore stay in the order of that enum, or a page's contents would land under another tab.
void frmDataSummary::buildControls() {
  auto* layout = new QVBoxLayout(this);
  // A child window of the main window's area is not held to its layout's minimum by Qt:
  // made smaller, the sort options and the step's caption would be squeezed into stubs.
  layout->setSizeConstraint(QLayout::SetMinimumSize);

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
  // The tabs take all the spare height; the progress row and the bottom bar keep their own.
  layout->addWidget(SSTab1, 1);

  buildBottomBar(layout);
  // Connected last: QTabWidget already emits currentChanged when its first tab is added, and
  // SSTab1_Click would then run before the controls exist.
  connect(SSTab1, &QTabWidget::currentChanged, this, &frmDataSummary::SSTab1_Click);
}

// Creates two rows: the progress frame goes straight into the window's layout, and the bar with
// sort options and buttons is added after it, so it ends up below.
void frmDataSummary::buildBottomBar(QVBoxLayout* layout) {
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
    // The index says which order was picked: 0 ascending, 1 descending, 2 default. The signal is
    // clicked, which setChecked does not emit, so preselecting the default below does not start a
    // sort.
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
  // A row of its own: a step's caption beside the sort options and the buttons would need
  // more than the window's width, and every text in the row would be cut. It keeps its room
  // while hidden, so the pages above do not jump as the steps come and go.
  QSizePolicy progressPolicy = frameProgress->sizePolicy();
  progressPolicy.setRetainSizeWhenHidden(true);
  frameProgress->setSizePolicy(progressPolicy);
  layout->addWidget(frameProgress);
  // Pushes the buttons to the right edge, away from the sort options.
  bottom->addStretch();

  const char* copyCaptions[] = {"Copy Grid", "Copy Image"};
  for (int i = 0; i < 2; ++i) {
    // No member keeps these two buttons; they are told apart by object name and by the index
    // handed to cmdCopy_Click, 0 for the grid and 1 for the image.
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
}

void frmDataSummary::buildSummaryPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  vaSpreadDataSummary = grid(page, QStringLiteral("vaSpreadDataSummary"));
  layout->addWidget(vaSpreadDataSummary);
  // Qt counts columns from 0, the window's own methods from 1, hence the col + 1. A double click
  // on any cell sorts by that cell's column.
  connect(vaSpreadDataSummary, &QTableWidget::cellDoubleClicked, this,
          [this](int, int col) { sortSummaryGrid(*vaSpreadDataSummary, col + 1); });
}

// Builds both correlation pages: index 0 for the inputs, 1 for the outputs. The same index selects
// the label, picture and jitter box in the member arrays, so the handlers connected here know
// which page they serve.
void frmDataSummary::buildCorrelationPage(QWidget* page, int index) {
  auto* layout = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  lblCorrelation[index] = label(page, indexed("lblCorrelation", index),
                                QStringLiteral("Linear Correlation Coefficient - R Squared"));
  left->addWidget(lblCorrelation[index]);
  Grid* g = grid(page, index == 0 ? QStringLiteral("vaSpreadINPS") : QStringLiteral("vaSpreadOUTS"));
  (index == 0 ? vaSpreadINPS : vaSpreadOUTS) = g;
  left->addWidget(g, 1);
  // Stretch 2 against 3: the grid side gets about two fifths of the width, the plot side three
  // fifths.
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

  // The row and fill methods take the tab's page number instead of the array index: 0 becomes
  // InputsPage (1) and 1 becomes OutputsPage (2).
  const int p = index + 1;
  // Rows are passed on counted from 1, so Qt's -1 for no current cell arrives as 0.
  connect(g, &QTableWidget::currentCellChanged, this,
          [this, p](int row, int, int oldRow, int) { rowChanged(p, row + 1, oldRow + 1); });
  // Needed besides the row change, because a click on the row that is already current changes no
  // cell and would otherwise go unnoticed.
  connect(g, &QTableWidget::cellClicked, this, [this, p](int row, int) { cellClicked(p, row + 1); });
  // The column is ignored: a double click anywhere refills the grid in the direction last chosen.
  connect(g, &QTableWidget::cellDoubleClicked, this, [this, p, g](int, int) { FillCorrelationGrid(*g, p, SortAscending); });
  connect(chkJitter[index], &QCheckBox::toggled, this, [this, index] { redrawPage(index); });
  // Press, move and release together form the drag on the plot. Only the position is handed on,
  // the two integer arguments being dropped.
  connect(picXY[index], &PictureBox::MouseDown, this,
          [this, index](int, int, double x, double y) { pictureMouseDown(index, x, y); });
  connect(picXY[index], &PictureBox::MouseMove, this,
          [this, index](int, int, double x, double y) { pictureMouseMove(index, x, y); });
  connect(picXY[index], &PictureBox::MouseUp, this,
          [this, index](int, int, double x, double y) { pictureMouseUp(index, x, y); });
}

// Lays out the field and zoom controls on top, the chart in the middle, and the grid with its bin
// count below. User actions here end in RefreshDistributionChart, which reads the lists and the
// grid again, so the handlers pass no drawing data along.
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
    // The range leaves one step either way from the resting 0, so the value tells just the
    // direction of the press.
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
    // Emitted for a choice by the user and not for setCurrentIndex, so code that moves the zoom
    // has to ask for the redraw itself.
    connect(combo, &QComboBox::activated, this, [this] { RefreshDistributionChart(); });
    connect(spin, &QSpinBox::valueChanged, this, [this, i, spin](int value) {
      if (value == 0) return;
      {
        // Set back before the step is taken, because the step draws and lets events run; a further
        // press at that time then starts from 0 again and counts as a new step.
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
    // There is nothing to draw before the set-up or without counted bins. A hidden picture is
    // skipped as well, since showing it raises the Show event that brings this action back.
    if (setUpDone_ && BinRowCount >= 2 && picDistributions->isVisible()) RefreshDistributionChart();
  });
  auto* bottom = new QHBoxLayout;
  vaSpreadDistributions = grid(page, QStringLiteral("vaSpreadDistributions"));
  bottom->addWidget(vaSpreadDistributions, 1);
  // Two signals feed the highlight: the current row gives a single bin, and the selection below
  // gives blocks of two rows or more.
  connect(vaSpreadDistributions, &QTableWidget::currentCellChanged, this,
          [this](int row, int, int oldRow, int) { distributionRowChanged(row + 1, oldRow + 1); });
  connect(vaSpreadDistributions, &QTableWidget::itemSelectionChanged, this,
          [this] { distributionSelectionChanged(); });
  auto* bins = new QVBoxLayout;
  bins->addWidget(label(page, QStringLiteral("lblBuckets"), QStringLiteral("Number of bins")));
  // Made directly and not through grid(), whose minimum height of 1000 twips would clash with the
  // maximum of 400 set below.
  vaSpreadDistBins = new Grid(page);
  vaSpreadDistBins->setObjectName(QStringLiteral("vaSpreadDistBins"));
  vaSpreadDistBins->setMaxCols(1);
  vaSpreadDistBins->setMaxRows(1);
  // Without headers the single cell looks like a plain entry field. Its text is set by
  // SetDefaultBinCount and read by ReadBinRowCount.
  vaSpreadDistBins->horizontalHeader()->setVisible(false);
  vaSpreadDistBins->verticalHeader()->setVisible(false);
  vaSpreadDistBins->setMaximumSize(twipsToPixelsX(1200), twipsToPixelsY(400));
  bins->addWidget(vaSpreadDistBins);
  QPushButton* recount = button(page, QStringLiteral("cmdDistributions"), QStringLiteral("Re Count"));
  // A new number in the cell has no effect until this button is pressed.
  connect(recount, &QPushButton::clicked, this, &frmDataSummary::cmdDistributions_Click);
  bins->addWidget(recount);
  bins->addWidget(label(page, QStringLiteral("lblInstructions"),
                        QStringLiteral("Highlight individual or blocks of rows to identify them on the distribution plot")));
  bins->addStretch();
  bottom->addLayout(bins);
  // The same stretch as the chart, so the two share the spare height equally.
  layout->addLayout(bottom, 1);
}

void frmDataSummary::buildImportantPage(QWidget* page) {
  auto* layout = new QVBoxLayout(page);
  vaSpreadGini = grid(page, QStringLiteral("vaSpreadGini"));
  layout->addWidget(vaSpreadGini, 1);
  // The header owns the helper. Tips are asked for at the moment they are shown, so they follow
  // the state GetPredictivePowerTip finds then.
  new HeaderTips(vaSpreadGini->horizontalHeader(), [this](int col) { return GetPredictivePowerTip(col); });
  connect(vaSpreadGini, &QTableWidget::cellDoubleClicked, this, [this](int, int col) {
    // Column 3 is sorted in place like the summary grid; for the others the table is filled again,
    // sorted by the clicked column. Index 4 from Qt, for instance, asks for sort column 5, with 1
    // or 0 for the direction.
    if (col + 1 == 3) sortSummaryGrid(*vaSpreadGini, 3);
    else FillGiniGrid(*vaSpreadGini, SortAscending ? 1 : 0, col + 1);
  });

  // The strip creates its own widgets; only the count field and the spin box are kept as members,
  // and the frame still has to be added to the layout here. Its buttons report their index to
  // cmdKeep_Click.
  const KeepStrip strip = buildKeepStrip(page, {}, [this](int index) { cmdKeep_Click(index); });
  txtKeep = strip.count;
  UpDownKeep = strip.spin;
  layout->addWidget(strip.frame);
}
