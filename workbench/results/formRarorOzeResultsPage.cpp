// The results pages' chart controls and copy buttons, all of it window code (ResultsPage.h).
#include "workbench/results/ResultsPage.h"

#include "platform/Grid.h"
#include "platform/MsgBox.h"
#include "platform/PictureBox.h"
#include "platform/Twips.h"
#include "platform/office/RtfDocument.h"
#include "core/Workbench.h"
#include "workbench/results/ResultCharts.h"
#include "workbench/results/RunReports.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/formRarorOzeControls.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <exception>

namespace {
// Values are page positions in SSTab2, as resultsPageAt hands them to widget(). Moving or
// inserting a page means changing them here, or the controls land on another page.
enum ResultsTab { kTabComponents = 0, kTabGini = 1, kTabProbabilities = 2, kTabModel = 4, kTabImportance = 6, kTabGiniHistory = 7,
            kTabRanking = 8, kTabReport = 9, kTabTreeRings = 10 };

// The parent owns the new widget, and the position counts from the parent's corner. The object
// name matters beyond layout: namedChild looks controls up by it later.
template <typename T>
T* putOnResultsPage(QWidget* parent, const QString& name, int left, int top, int width, int height) {
  auto* w = new T(parent);
  w->setObjectName(name);
  w->setGeometry(twipsRect(left, top, width, height));
  return w;
}

QPushButton* pageButton(QWidget* parent, const char* name, const char* caption, int left, int top, int width = 1095) {
  auto* b = putOnResultsPage<QPushButton>(parent, QString::fromLatin1(name), left, top, width, 375);
  b->setText(QString::fromLatin1(caption));
  return b;
}

QWidget* resultsPageAt(formRarorOze& w, int index) { return controls(w).SSTab2->widget(index); }

// Gives null when no child has both this name and this type; the click handlers then go on without
// that control.
template <typename T>
T* namedChild(formRarorOze& w, const char* name) {
  return w.findChild<T*>(QString::fromLatin1(name));
}

// Plain text or rich text alone on the clipboard; false when it could not be put there.
bool copyMimeOnly(QMimeData* data) {
  // Takes over data on both paths: setMimeData hands it to the clipboard, and the catch block
  // frees it when the clipboard did not get it. The caller must neither use nor delete it
  // afterwards.
  try {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) throw std::runtime_error("The clipboard cannot be opened");
    clipboard->clear();
    clipboard->setMimeData(data);
    return true;
  } catch (const std::exception& e) {
    delete data;
    MsgBox(QString::fromUtf8(e.what()), vbOKOnly);
    return false;
  }
}

// isHidden asks whether the picture itself was hidden by the option buttons, not whether it is on
// screen, so the choice holds even while another page is in front.
void cmdCopyROC_Click(formRarorOze& w) {
  if (!controls(w).picResults->isHidden()) CopyPictureToClipboard(controls(w).picResults);
  else CopyGridToClipboard(controls(w).vaGridLiftData);
}

void cmdCopyModel_Click(formRarorOze& w) {
  auto* data = new QMimeData;
  data->setText(controls(w).txtModel->toPlainText());
  // The model's text takes the model out of the window, as its code or report does.
  if (copyMimeOnly(data)) w.ResultsUnsaved = false;
}

void cmdCopyReport_Click(formRarorOze& w) {
  auto* data = new QMimeData;
  // The same RTF goes out under both type names, since a receiving program may ask for either one.
  data->setData(QStringLiteral("text/rtf"), richTextAsRtf(controls(w).txtReportRTF));
  data->setData(QStringLiteral("application/rtf"), richTextAsRtf(controls(w).txtReportRTF));
  if (copyMimeOnly(data)) w.ResultsUnsaved = false;
}
}  // namespace

QByteArray richTextAsRtf(const QTextEdit* box) {
  QTextDocument empty;
  return rtfFromDocument(box ? *box->document() : empty);
}

void ReplotResultChart(formRarorOze& w) {
  Array1<double> gini, rms;
  PlotSNChart(w.ChartResults, controls(w).picResults, 0, 1, controls(w).vaSpreadLegendROC, gini, rms, w.ChartSeriesNames);
}

// Without the odds-count grid the percentage falls back to 5.
void cmdReplotActPred_Click(formRarorOze& w) {
  const int32_t percent = controls(w).vaSpreadOddsCount ? getGridInteger(*controls(w).vaSpreadOddsCount, 5, 1) : 5;
  PlotSNProbs(w.ChartResults, controls(w).picActPred, 0, 1, percent);
}

// Index 0 is Gini, which is shown as a chart whatever the Chart/Data pair says; index 1 is Lift,
// which follows that pair. With Lift and Data chosen, showChart is false: the grid appears, and
// the picture, the Legend box and the legend go. The replot comes last because the chart's layout
// depends on whether the legend is shown.
void optWhichROCPlot_Click(formRarorOze& w, int index) {
  auto* frameLift = namedChild<QGroupBox>(w, "frameLift");
  auto* legendBox = namedChild<QCheckBox>(w, "chkLegendROC");
  auto* chart = namedChild<QRadioButton>(w, "optLiftData_0");
  const bool showChart = index == 0 || !chart || chart->isChecked();
  if (frameLift) frameLift->setVisible(index != 0);
  controls(w).vaGridLiftData->setVisible(!showChart);
  controls(w).picResults->setVisible(showChart);
  if (legendBox) legendBox->setVisible(showChart);
  // The legend lies on the chart: it follows the chart and the Legend box.
  controls(w).vaSpreadLegendROC->setVisible(showChart && (!legendBox || legendBox->isChecked()));
  ReplotResultChart(w);
}

// Index 0 shows the chart and 1 the data. Visibility changes here, but nothing is drawn again. The
// legend returns with the chart only if its box is still ticked.
void optLiftData_Click(formRarorOze& w, int index) {
  auto* legendBox = namedChild<QCheckBox>(w, "chkLegendROC");
  const bool chart = index == 0;
  if (legendBox) legendBox->setVisible(chart);
  controls(w).picResults->setVisible(chart);
  controls(w).vaSpreadLegendROC->setVisible(chart && (!legendBox || legendBox->isChecked()));
  controls(w).vaGridLiftData->setVisible(!chart);
  if (!chart) controls(w).vaGridLiftData->raise();
}

// Looks for the first row whose column 1 ends in an equals sign followed by the name: "V3 = Age"
// matches "Age". The text is cut at the last equals sign and trimmed, the name is not, and letter
// case counts. Without a match the grid stays where it was.
void scrollToVariableRow(Grid* grid, const QString& name) {
  if (!grid) return;
  for (int r = 1; r <= grid->maxRows(); ++r) {
    const QString text = grid->text(1, r);
    const int at = text.lastIndexOf(QLatin1Char('='));
    if (at < 0 || text.mid(at + 1).trimmed() != name) continue;
    // text() counts rows and columns from 1, but setCurrentCell and item() count from 0: a match
    // in row 3 selects cell (2, 0).
    grid->setCurrentCell(r - 1, 0);
    if (QTableWidgetItem* item = grid->item(r - 1, 0)) grid->scrollToItem(item, QAbstractItemView::PositionAtTop);
    return;
  }
}

// Call once per window, after its tab pages and the members of controls(w) exist. The widgets are
// created first and connected at the end, because some handlers capture them. A second call would
// add a second set under the same names.
void buildResultChartControls(formRarorOze& w) {
  QWidget* gini = resultsPageAt(w, kTabGini);
  QRadioButton* which[2];
  const char* choices[] = {"Gini", "Lift"};
  for (int i = 0; i < 2; ++i) {
    which[i] = putOnResultsPage<QRadioButton>(gini, QStringLiteral("optWhichROCPlot_%1").arg(i), 480 + i * 840, 240, 795, 255);
    which[i]->setText(QString::fromLatin1(choices[i]));
  }
  // Setting the check does not emit clicked, so no handler runs here. The starting states must
  // therefore agree among themselves: Gini chosen, Lift frame hidden, Legend ticked.
  which[0]->setChecked(true);
  auto* frameLift = putOnResultsPage<QGroupBox>(gini, QStringLiteral("frameLift"), 2280, 60, 3255, 600);
  frameLift->setTitle(QString());
  QRadioButton* liftData[2];
  const char* views[] = {"Chart", "Data"};
  for (int i = 0; i < 2; ++i) {
    // Radio buttons exclude one another among siblings. With the frame as parent, Chart/Data forms
    // a pair of its own and does not clear Gini/Lift.
    liftData[i] = putOnResultsPage<QRadioButton>(frameLift, QStringLiteral("optLiftData_%1").arg(i), 120 + i * 840, 210, 795, 255);
    liftData[i]->setText(QString::fromLatin1(views[i]));
  }
  liftData[0]->setChecked(true);
  auto* binsLabel = putOnResultsPage<QLabel>(frameLift, QStringLiteral("lblLiftBins"), 1860, 240, 735, 255);
  binsLabel->setText(QStringLiteral("Lift Bins"));
  // A grid of one cell serves as the entry box for the lift bins: headers and scroll bars are off
  // and the cell is stretched to fill it, starting at 10.
  auto* bins = putOnResultsPage<Grid>(frameLift, QStringLiteral("vaSpreadLiftBins"), 2640, 195, 495, 285);
  bins->setMaxCols(1);
  bins->setMaxRows(1);
  bins->horizontalHeader()->hide();
  bins->verticalHeader()->hide();
  bins->horizontalHeader()->setStretchLastSection(true);
  bins->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  bins->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  bins->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  bins->setText(1, 1, QStringLiteral("10"));
  frameLift->hide();
  auto* legendBox = putOnResultsPage<QCheckBox>(gini, QStringLiteral("chkLegendROC"), 5640, 240, 915, 255);
  legendBox->setText(QStringLiteral("Legend"));
  legendBox->setChecked(true);
  QPushButton* replotROC = pageButton(gini, "cmdReplotROC", "Refresh", 6600, 180, 975);
  QPushButton* copyROC = pageButton(gini, "cmdCopyROC", "Copy", 7680, 180, 975);
  // A widget made later lies above its earlier siblings, so the legend is raised once the page's
  // new controls are there.
  controls(w).vaSpreadLegendROC->raise();
  KeepTabStopsFitted(controls(w).txtModel);

  QWidget* probabilities = resultsPageAt(w, kTabProbabilities);
  QPushButton* replotActPred = pageButton(probabilities, "cmdReplotActPred", "Refresh", 4200, 180, 975);
  QPushButton* copyProbs = pageButton(probabilities, "cmdCopyProbs", "Copy", 5280, 180, 975);

  QWidget* components = resultsPageAt(w, kTabComponents);
  QPushButton* copyPic = pageButton(components, "cmdCopyPic", "Copy Image", 240, 540);
  QPushButton* copyGrid = pageButton(components, "cmdCopy", "Copy Grid", 4800, 540);
  QPushButton* copyModel = pageButton(resultsPageAt(w, kTabModel), "cmdCopyModel", "Copy", 480, 240, 975);
  QPushButton* copyImportance = pageButton(resultsPageAt(w, kTabImportance), "cmdCopyImportance", "Copy Grid", 3600, 360);
  QPushButton* copyRanking = pageButton(resultsPageAt(w, kTabRanking), "cmdCopyivranking", "Copy Grid", 3600, 360);
  QPushButton* copyReport = pageButton(resultsPageAt(w, kTabReport), "cmdCopyReport", "Copy", 480, 240, 975);
  QPushButton* copyTree = pageButton(resultsPageAt(w, kTabTreeRings), "cmdCopyTree", "copy", 1320, 120, 735);

  QWidget* history = resultsPageAt(w, kTabGiniHistory);
  // The Gini-progress chart of the scorecard builder draws on the same picture.
  auto* picGinis = history->findChild<PictureBox*>(QStringLiteral("picGinis"));
  // Made only when the page has none yet; two pictures of the same name could leave the chart and
  // the Copy Image button on different ones.
  if (!picGinis) picGinis = putOnResultsPage<PictureBox>(history, QStringLiteral("picGinis"), 240, 720, 5520, 3135);
  QPushButton* copyHistory = pageButton(history, "cmdCopyGiniHistory", "Copy Grid", 5880, 240);
  QPushButton* historyImage = pageButton(history, "cmdGiniHistoryImage", "Copy Image", 240, 240);

  // The window is also the context object of each connection, so Qt drops the handlers when the
  // window is destroyed.
  formRarorOze* form = &w;
  for (int i = 0; i < 2; ++i) {
    QObject::connect(which[i], &QRadioButton::clicked, form, [form, i] { optWhichROCPlot_Click(*form, i); });
    QObject::connect(liftData[i], &QRadioButton::clicked, form, [form, i] { optLiftData_Click(*form, i); });
  }
  // The chart gives a shown legend its room beside the frame, and takes it back.
  QObject::connect(legendBox, &QCheckBox::clicked, form, [form, legendBox] {
    // No look at Chart/Data is needed: the Legend box is hidden while the data grid shows, so a
    // click on it means that the chart is up.
    controls(*form).vaSpreadLegendROC->setVisible(legendBox->isChecked());
    ReplotResultChart(*form);
  });
  QObject::connect(replotROC, &QPushButton::clicked, form, [form] { ReplotResultChart(*form); });
  QObject::connect(replotActPred, &QPushButton::clicked, form, [form] { cmdReplotActPred_Click(*form); });
  QObject::connect(copyROC, &QPushButton::clicked, form, [form] { cmdCopyROC_Click(*form); });
  QObject::connect(copyProbs, &QPushButton::clicked, form, [form] { CopyPictureToClipboard(controls(*form).picActPred); });
  QObject::connect(copyPic, &QPushButton::clicked, form, [form] { CopyPictureToClipboard(controls(*form).picProbDist); });
  QObject::connect(copyGrid, &QPushButton::clicked, form, [form] { CopyGridToClipboard(controls(*form).vaSpreadRecodedData); });
  QObject::connect(copyModel, &QPushButton::clicked, form, [form] { cmdCopyModel_Click(*form); });
  QObject::connect(copyImportance, &QPushButton::clicked, form,
                   [form] { CopyGridToClipboard(controls(*form).vaSpreadImportance); });
  QObject::connect(copyRanking, &QPushButton::clicked, form, [form] {
    CopyGridToClipboard(controls(*form).vaSpreadIVRanking);
    // The ranking is the variable ranker's whole result.
    if (form->algorithm() == kVariableRanker) form->ResultsUnsaved = false;
  });
  QObject::connect(copyReport, &QPushButton::clicked, form, [form] { cmdCopyReport_Click(*form); });
  QObject::connect(copyTree, &QPushButton::clicked, form, [form] { CopyPictureToClipboard(controls(*form).PicTreeRings); });
  QObject::connect(copyHistory, &QPushButton::clicked, form,
                   [form] { CopyGridToClipboard(controls(*form).vaSpreadGiniHistory); });
  QObject::connect(historyImage, &QPushButton::clicked, form, [form, picGinis] { CopyPictureToClipboard(picGinis); });
}
