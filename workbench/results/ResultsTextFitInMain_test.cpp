// The result page's grids show their texts whole after a build with a validation share, at
// the workbench's normal size: the Gini legend on the chart and the lift table's headings.
#include "workbench/setup/WorkbenchFixture_test.h"

#include "platform/Grid.h"
#include "platform/PictureBox.h"
#include "platform/testing/Screenshots.h"
#include "platform/testing/TextFit.h"
#include "workbench/setup/formRarorOze.h"

#include <QAction>
#include <functional>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTest>

namespace {

// Headings and cells wider than their column, one line each.
QStringList cutGridTexts(const Grid* grid) {
  QStringList found;
  const QHeaderView* header = grid->horizontalHeader();
  // The style's focus margin plus one pixel is kept free on both sides of a cell's text. With a
  // style margin of 2 that makes 2 * (2 + 1) = 6 px, so a text 50 px wide needs a column of 56.
  const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
  // Qt's own column calls count from 0, while the grid's heading and text calls count from 1,
  // hence c here and c + 1 there. Rows below run from 1, so the hidden-row query takes r - 1.
  for (int c = 0; c < grid->columnCount(); ++c) {
    // A column that is hidden or has no width shows nothing, so its texts must not be reported as
    // cut.
    if (grid->isColumnHidden(c) || grid->columnWidth(c) == 0) continue;
    const int width = grid->columnWidth(c);
    // The heading's size hint already includes the header's own margins, so it is compared with
    // the width as it stands. A heading exactly as wide as its column passes.
    if (!header->isHidden() && !grid->colHeaderText(c + 1).trimmed().isEmpty() && header->sectionSizeHint(c) > width)
      found << QStringLiteral("%1 heading \"%2\": needs %3 px, column %4")
                   .arg(grid->objectName(), grid->colHeaderText(c + 1))
                   .arg(header->sectionSizeHint(c))
                   .arg(width);
    for (int r = 1; r <= grid->maxRows(); ++r) {
      const QString text = grid->displayText(c + 1, r);
      if (text.trimmed().isEmpty() || grid->isRowHidden(r - 1)) continue;
      // Cells are measured in the grid's own font, on one line.
      const int needed = grid->fontMetrics().horizontalAdvance(text) + margins;
      if (needed > width)
        found << QStringLiteral("%1 cell (%2,%3) \"%4\": needs %5 px, column %6")
                     .arg(grid->objectName())
                     .arg(r)
                     .arg(c + 1)
                     .arg(text)
                     .arg(needed)
                     .arg(width);
    }
  }
  return found;
}

class ResultTexts : public WorkbenchOnLoadedRecords {};

// Builds a logistic model with a 25 percent validation share, then measures the legend on the Gini
// view and the table on the lift view. Findings gather in one list, so a failure names each cut
// text and not just the first.
TEST_F(ResultTexts, TheGiniLegendAndTheLiftTableShowTheirTextsWhole) {
  loadDemoCredit({"Age", "DelinquentPayments", "LoanAmount"});
  main->menuItem(QStringLiteral("mnuLogistic"))->trigger();
  auto* w = qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("ClassifierForm")));
  ASSERT_NE(w, nullptr);
  auto* algorithm = w->findChild<QComboBox*>("cmbWhichLogisticAlgorithm");
  algorithm->setCurrentIndex(algorithm->findText("Iterative Least Squares"));
  w->findChild<QLineEdit*>("txtTestPercent")->setText("25");
  // Emptied just before the build, so that a box seen afterwards was raised by the build itself.
  boxes.clear();
  w->findChild<QPushButton*>("cmdGo")->click();
  ASSERT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  // Results count from 1: 1 is the training set and 2 the validation set, which exists only
  // because of the share entered above.
  ASSERT_EQ(w->ChartResults.ubound(), 2) << "a train and a validation set";
  auto* pages = w->findChild<QTabWidget*>("SSTab2");
  pages->setCurrentIndex(1);
  // Pending layout and paint events are handled before any width is measured.
  QCoreApplication::processEvents();

  QStringList cut;
  auto* legend = w->findChild<Grid*>("vaSpreadLegendROC");
  ASSERT_FALSE(legend->isHidden());
  ASSERT_GE(legend->maxRows(), 2);
  cut << cutGridTexts(legend);
  w->findChild<QRadioButton*>("optWhichROCPlot_1")->click();
  // The lift data is chosen after the lift plot, and the events are run again, before the table is
  // expected to be on show.
  w->findChild<QRadioButton*>("optLiftData_1")->click();
  QCoreApplication::processEvents();
  auto* lift = w->findChild<Grid*>("vaGridLiftData");
  ASSERT_FALSE(lift->isHidden());
  ASSERT_GT(lift->maxRows(), 0);
  cut << cutGridTexts(lift);
  // This looks at the window as it stands now, with the lift view up, and adds its clipped texts
  // to the findings from the two grids.
  for (const QString& line : clippedTexts(w)) cut << "window: " + line;
  EXPECT_TRUE(cut.isEmpty()) << "\n  " << cut.join("\n  ").toStdString();
}

// The legend beside the chart, never over its frame and what is drawn inside it, nor over a
// caption printed beside the frame ("Bin" under the lift chart).
QStringList legendOverChart(const QString& where, const Grid* legend, PictureBox* picture) {
  QStringList found;
  // QRect::right() is the last pixel inside, so on a page 800 px wide a legend ending at 799 still
  // fits and one ending at 800 is past the edge. Legend and page width are in the same coordinates
  // because geometry is relative to the parent.
  if (const QWidget* page = legend->parentWidget(); !legend->isHidden() && legend->geometry().right() >= page->width())
    found << QStringLiteral("%1: the legend runs to %2 px, past the page's %3").arg(where).arg(legend->geometry().right()).arg(page->width());
  // The plot is the unit square of the picture's scale, whose y grows upwards: (0, 1) is its top
  // left corner and (1, 0) its bottom right. Rounding goes outwards, so a pixel partly in the plot
  // counts as plot.
  const QRect plot = QRectF(picture->toPixels(0, 1), picture->toPixels(1, 0)).toAlignedRect();
  // An empty answer means nothing is covered.
  if (const QString line = areaCoveredBy(legend, picture, plot, QStringLiteral("the plot")); !line.isEmpty())
    found << where + ": " + line;
  // Printed texts are tested one by one because a caption can lie outside the plot's rectangle.
  for (const PictureBox::PrintedText& t : picture->printedTexts())
    if (const QString line = areaCoveredBy(legend, picture, t.box.toAlignedRect(), "\"" + t.text + "\""); !line.isEmpty())
      found << where + ": " + line;
  return found;
}

// Each kind of classifier built from its Options page, as a person starts it there, then its
// Gini and lift charts on the results page: the legend stands clear of the plot, and the
// page's texts (a scorecard's line saying which score is charted) show whole.
TEST_F(ResultTexts, TheChartLegendStandsClearOfThePlotAfterEachKindOfBuild) {
  loadDemoCredit({"Age", "DelinquentPayments", "LoanAmount"});
  // Each case names the menu item that opens the builder, a label for messages and picture files,
  // and the settings to make before the build.
  struct Case {
    const char* item;
    const char* name;
    std::function<void(formRarorOze*)> options;
  };
  const auto logistic = [](formRarorOze* w) {
    auto* algorithm = w->findChild<QComboBox*>("cmbWhichLogisticAlgorithm");
    algorithm->setCurrentIndex(algorithm->findText("Iterative Least Squares"));
  };
  const Case cases[] = {
      {"mnuLogistic", "logistic", logistic},
      {"mnuLogistic", "ensemble", [](formRarorOze* w) {
         // A simulated click goes through the box's mouse handling, so a box that is disabled
         // would stay unticked, which setChecked would hide.
         QTest::mouseClick(w->findChild<QCheckBox*>("chkBuildEnsemble"), Qt::LeftButton);
         w->findChild<Grid*>("vaNumberEnsembleModels")->setText(1, 1, "5");
       }},
      {"mnuMIVBuilder", "scorecard", [](formRarorOze*) {}},
  };
  ScreenshotFolder shots;
  QStringList found;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    main->menuItem(QString::fromLatin1(c.item))->trigger();
    auto* w = qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("ClassifierForm")));
    ASSERT_NE(w, nullptr);
    auto* pages = w->findChild<QTabWidget*>("SSTab1");
    // The Options page is brought up and laid out first, because the clicks that follow are aimed
    // at controls as they stand on screen.
    pages->setCurrentIndex(2);
    QCoreApplication::processEvents();
    c.options(w);
    w->findChild<QLineEdit*>("txtTestPercent")->setText("25");
    boxes.clear();
    QTest::mouseClick(w->findChild<QPushButton*>("cmdGo"), Qt::LeftButton);
    QCoreApplication::processEvents();
    // At least two results are asked for, training and validation, and more are accepted. A build
    // that stopped shows its prompts in the message.
    ASSERT_GE(w->ChartResults.ubound(), 2) << boxes.prompts().join("|").toStdString();
    // An ensemble's legend names each model and each way of combining them.
    if (QLatin1String(c.name) == QLatin1String("ensemble")) {
      ASSERT_TRUE(w->EnsembleCodeReady);
    }
    auto* results = w->findChild<QTabWidget*>("SSTab2");
    results->setCurrentIndex(1);
    QCoreApplication::processEvents();
    auto* legend = w->findChild<Grid*>("vaSpreadLegendROC");
    auto* picture = w->findChild<PictureBox*>("picResults");
    ASSERT_FALSE(legend->isHidden());
    // The same legend and picture are checked twice, here for the Gini chart and again after the
    // lift option has been clicked, since the plot and its captions may lie differently in each
    // view.
    found << legendOverChart(QStringLiteral("%1 Gini").arg(c.name), legend, picture);
    for (const QString& line : clippedTexts(w)) found << QStringLiteral("%1 Gini page: ").arg(c.name) + line;
    EXPECT_TRUE(shots.save(results->currentWidget(), QStringLiteral("legend_%1_gini.png").arg(c.name)));
    QTest::mouseClick(w->findChild<QRadioButton*>("optWhichROCPlot_1"), Qt::LeftButton);
    QCoreApplication::processEvents();
    found << legendOverChart(QStringLiteral("%1 lift").arg(c.name), legend, picture);
    for (const QString& line : clippedTexts(w)) found << QStringLiteral("%1 lift page: ").arg(c.name) + line;
    EXPECT_TRUE(shots.save(results->currentWidget(), QStringLiteral("legend_%1_lift.png").arg(c.name)));
    boxes.clear();
    w->findChild<QPushButton*>("cmdOK")->click();
    // Objects released with deleteLater are not reliably deleted by processEvents outside an event
    // loop, so their deletion is forced here. Each round looks its window up under the same name,
    // and an old one must not be found in place of the new.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_TRUE(found.isEmpty()) << "\n  " << found.join("\n  ").toStdString();
}

// The importance of each input after a build with a validation share: the training and
// validation bars stand inside the grid, each cell whole.
TEST_F(ResultTexts, TheImportanceBarsStandInsideTheirGrid) {
  loadDemoCredit({"Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards", "LoanAmount", "ShoeSize"});
  main->menuItem(QStringLiteral("mnuLogistic"))->trigger();
  auto* w = qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("ClassifierForm")));
  ASSERT_NE(w, nullptr);
  auto* pages = w->findChild<QTabWidget*>("SSTab1");
  pages->setCurrentIndex(2);
  QCoreApplication::processEvents();
  // A click toggles, so the box is clicked only when it is ticked; the build then runs with it
  // off.
  if (auto* removal = w->findChild<QCheckBox*>("chkManualPSpline"); removal->isChecked())
    QTest::mouseClick(removal, Qt::LeftButton);
  auto* calculate = w->findChild<QCheckBox*>("chkCalculateVariableImportance");
  if (!calculate->isChecked()) QTest::mouseClick(calculate, Qt::LeftButton);
  // Confirms that the click took effect before time is spent on a build without importances.
  ASSERT_TRUE(calculate->isChecked());
  w->findChild<QLineEdit*>("txtTestPercent")->setText("25");
  boxes.clear();
  QTest::mouseClick(w->findChild<QPushButton*>("cmdGo"), Qt::LeftButton);
  QCoreApplication::processEvents();
  auto* results = w->findChild<QTabWidget*>("SSTab2");
  // The importance page has to be visible after the build; if it is not, the prompts raised
  // meanwhile are printed.
  ASSERT_TRUE(results->isTabVisible(6)) << boxes.prompts().join("|").toStdString();
  results->setCurrentIndex(6);
  QCoreApplication::processEvents();
  auto* grid = w->findChild<Grid*>("vaSpreadImportance");
  ASSERT_GT(grid->maxRows(), 0);
  ScreenshotFolder shots;
  EXPECT_TRUE(shots.save(results->currentWidget(), QStringLiteral("importance_bars.png")));
  // The page has room for every column: none is left for the scroll bar to bring in.
  QStringList found = cellsPastEdge(grid, true);
  found << cutGridTexts(grid);
  EXPECT_TRUE(found.isEmpty()) << "\n  " << found.join("\n  ").toStdString();
}

}  // namespace
