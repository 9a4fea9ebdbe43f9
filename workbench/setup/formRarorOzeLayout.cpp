// The workbench window's layout: the tab controls follow the window, the large grids,
// pictures and text boxes fill their pages, the small controls keep their places. Each
// page's controls are children of their page, so a page that is not showing hides them
// without being moved aside.
#include "platform/EditFit.h"
#include "platform/Grid.h"
#include "platform/PictureBox.h"
#include "platform/RichText.h"
#include "platform/Twips.h"
#include "workbench/setup/WindowLayout.h"
#include "workbench/setup/formRarorOzeTabPages.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/WorkbenchParts.h"
#include "workbench/setup/formRarorOze.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextEdit>
#include <algorithm>

namespace {
constexpr int kResultsPage = 4;

TwipsRect twipsOf(const QWidget* w) {
  return {pixelsToTwipsX(w->x()), pixelsToTwipsY(w->y()), pixelsToTwipsX(w->width()), pixelsToTwipsY(w->height())};
}
void place(QWidget* w, const TwipsRect& r) { w->setGeometry(twipsRect(r.left, r.top, r.width, r.height)); }
void setHeight(QWidget* w, int height) { w->resize(w->width(), twipsToPixelsY(height)); }
void setWidth(QWidget* w, int width) { w->resize(twipsToPixelsX(width), w->height()); }
QSize twipsSize(QSize pixels) { return {pixelsToTwipsX(pixels.width()), pixelsToTwipsY(pixels.height())}; }
QSize pixelSize(QSize twips) { return {twipsToPixelsX(twips.width()), twipsToPixelsY(twips.height())}; }
}  // namespace

void formRarorOze::LayoutControls() {
  auto* tabs1 = static_cast<TabPages*>(SSTab1);
  auto* tabs2 = static_cast<TabPages*>(SSTab2);
  // Drawing waits until every control has its place.
  setUpdatesEnabled(false);
  const QSize tabs1Size = mainTabsSize(twipsSize(size()));
  SSTab1->resize(pixelSize(tabs1Size));
  const QSize page1 = twipsSize(tabs1->pageSize(SSTab1->size()));
  const bool resultsShowing = SSTab1->currentIndex() == kResultsPage;
  if (resultsShowing) {
    const TwipsRect at = twipsOf(SSTab2);
    SSTab2->resize(pixelSize({page1.width() - at.left - 100, page1.height() - at.top - 100}));
  }
  const int H1 = page1.height(), W1 = page1.width();
  const QSize page2 = twipsSize(tabs2->pageSize(SSTab2->size()));
  const int H2 = page2.height(), W2 = page2.width();

  // The progress counter shows record numbers and iteration counts of any size, wider than
  // its design's two digits.
  keepTextWhole(txtProgress);
  // The ensemble's merge key stands on a row of its own under the table name, in the tall
  // frame's spare room: beside the table name its box had no room for a key's name (the
  // default "PrimaryKey" included) before the frame's edge.
  auto* keyLabel = frameMaxLogisticIterations->findChild<QLabel*>(QStringLiteral("lblPrimaryKey"));
  auto* keyBox = frameMaxLogisticIterations->findChild<QLineEdit*>(QStringLiteral("txtPrimaryKey"));
  auto* tableBox = frameMaxLogisticIterations->findChild<QLineEdit*>(QStringLiteral("txtEnsembleTableName"));
  if (keyLabel && keyBox && tableBox) {
    keyLabel->move(twipsToPixelsX(120), twipsToPixelsY(3270));
    keyBox->move(tableBox->x(), twipsToPixelsY(3240));
    keepTextWhole(keyBox);
    keepTextWhole(tableBox);
  }

  for (Grid* g : {vaSpreadInclude, vaSpreadExcluded, vaSpreadCategorical, vaSpreadMarkerValues})
    setHeight(g, fittedHeight(H1, twipsOf(g).top, 200, 1000));
  const TwipsRect values = twipsOf(vaSpreadMarkerValues);
  vaSpreadMarkerValues->move(twipsToPixelsX(std::max(W1 - 200 - values.width, 3135)), vaSpreadMarkerValues->y());
  const int valuesLeft = twipsOf(vaSpreadMarkerValues).left;
  setWidth(vaSpreadCategorical, std::max(valuesLeft - twipsOf(vaSpreadCategorical).left - 200, 6495));

  if (resultsShowing) {
    placeChartedScoreCaption(W2);
    for (QWidget* w : std::initializer_list<QWidget*>{picResults, picActPred, txtReportRTF, txtConversion, txtModel}) {
      const TwipsRect r = twipsOf(w);
      place(w, {r.left, r.top, std::max(W2 - r.left - 200, 1000), std::max(H2 - r.top - 400, 500)});
      if (w == picResults) {
        const TwipsRect chart = twipsOf(picResults);
        // The legend stands beside the chart's frame: the chart places it when it is drawn
        // again at its new size.
        place(vaGridLiftData, {chart.left, twipsOf(vaGridLiftData).top, chart.width, chart.height});
      }
    }
    for (Grid* g : {vaSpreadIVRanking, vaSpreadImportance}) setHeight(g, fittedHeight(H2, twipsOf(g).top, 400, 1000));
    // The training and validation bars show whole where the page has room for them: the grid
    // grows from its design width to its columns' (a wider one, as "maximise size" left it,
    // stays).
    {
      const QHeaderView* rows = vaSpreadImportance->verticalHeader();
      int columns = 2 * vaSpreadImportance->frameWidth() + (rows->isHidden() ? 0 : rows->width()) +
                    vaSpreadImportance->verticalScrollBar()->sizeHint().width();
      for (int c = 0; c < vaSpreadImportance->columnCount(); ++c) columns += vaSpreadImportance->columnWidth(c);
      const int room = twipsToPixelsX(W2 - twipsOf(vaSpreadImportance).left - 200);
      if (vaSpreadImportance->width() < std::min(columns, room))
        vaSpreadImportance->resize(std::min(columns, room), vaSpreadImportance->height());
    }
    for (Grid* g : {vaSpreadRecodedData, vaSpreadGiniHistory}) {
      const TwipsRect r = twipsOf(g);
      place(g, {r.left, r.top, std::max(W2 - r.left - 200, 1000), fittedHeight(H2, r.top, 400, 1000)});
    }
    const TreePageLayout tree = treePageLayout(W2, H2, twipsOf(PicTreeRings), twipsOf(cmbTreeCodeFormat).width,
                                               twipsOf(UpDown_Tree), twipsOf(lblGauge).width);
    place(PicTreeRings, tree.rings);
    place(PicTreeRingsVal, tree.ringsValues);
    place(rtfBoxTreeRules, tree.rules);
    cmbTreeCodeFormat->move(twipsToPixelsX(tree.comboLeft), cmbTreeCodeFormat->y());
    for (int i = 0; i < 3; ++i) place(picTree_NodeStrength[i], tree.strength[i]);
    place(UpDown_Tree, tree.upDown);
    txtLiftDisplay->move(twipsToPixelsX(tree.liftLeft), twipsToPixelsY(tree.liftTop));
    lblGauge->move(twipsToPixelsX(tree.gaugeLeft), twipsToPixelsY(tree.gaugeTop));
    // The pruning spinner shows its highest level whole, with "Prune" after it.
    UpDown_TreePruning->resize(std::max(twipsToPixelsX(735), UpDown_TreePruning->minimumSizeHint().width()),
                               UpDown_TreePruning->height());
    if (auto* prune = UpDown_TreePruning->parentWidget()->findChild<QLabel*>(QStringLiteral("lblTreePrune")))
      prune->move(UpDown_TreePruning->geometry().right() + 1 + twipsToPixelsX(45), prune->y());
    if (workbench().AlgorithmCode == kDecisionTree && !LayoutGuard) workbenchParts().RefreshTreeDisplay(*this);
  }
  setUpdatesEnabled(true);
  repaint();
  QCoreApplication::processEvents();
}

void formRarorOze::placeChartedScoreCaption(int pageWidth) {
  // The Gini page's row of options and buttons ends with the lift frame's foot.
  constexpr int kButtonRowBottom = 660, kChartTop = 720;
  auto* caption = picResults->parentWidget()->findChild<QLabel*>(QStringLiteral("lblChartedScore"));
  int chartTop = kChartTop;
  if (caption && !caption->isHidden()) {
    // A scorecard's line saying which score the charts show stands between the buttons and
    // the chart, wrapped to the chart's width, and the chart starts below it.
    caption->setWordWrap(true);
    const int width = twipsToPixelsX(std::max(pageWidth - twipsOf(picResults).left - 200, 1000));
    caption->setGeometry(picResults->x(), twipsToPixelsY(kButtonRowBottom + 30), width, caption->heightForWidth(width));
    chartTop = pixelsToTwipsY(caption->geometry().bottom() + 1) + 60;
  }
  for (QWidget* w : std::initializer_list<QWidget*>{picResults, vaGridLiftData}) {
    const TwipsRect r = twipsOf(w);
    place(w, {r.left, chartTop, r.width, r.height});
  }
}

void formRarorOze::FitImportanceGrid() {
  for (int col : {1, 2}) vaSpreadImportance->fitColumnToText(col, 1.05);
  const int pageWidth = pixelsToTwipsX(static_cast<TabPages*>(SSTab2)->pageSize(SSTab2->size()).width());
  setWidth(vaSpreadImportance, pageWidth - twipsOf(vaSpreadImportance).left - 200);
}
