// The result page's grids show their texts whole after a build with a validation share, at
// the workbench's normal size: the Gini legend on the chart and the lift table's headings.
#include "workbench/setup/WorkbenchFixture_test.h"

#include "platform/Grid.h"
#include "platform/testing/TextFit.h"
#include "workbench/setup/formRarorOze.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>

namespace {

// Headings and cells wider than their column, one line each.
QStringList cutGridTexts(const Grid* grid) {
  QStringList found;
  const QHeaderView* header = grid->horizontalHeader();
  const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
  for (int c = 0; c < grid->columnCount(); ++c) {
    if (grid->isColumnHidden(c) || grid->columnWidth(c) == 0) continue;
    const int width = grid->columnWidth(c);
    if (!header->isHidden() && !grid->colHeaderText(c + 1).trimmed().isEmpty() && header->sectionSizeHint(c) > width)
      found << QStringLiteral("%1 heading \"%2\": needs %3 px, column %4")
                   .arg(grid->objectName(), grid->colHeaderText(c + 1))
                   .arg(header->sectionSizeHint(c))
                   .arg(width);
    for (int r = 1; r <= grid->maxRows(); ++r) {
      const QString text = grid->displayText(c + 1, r);
      if (text.trimmed().isEmpty() || grid->isRowHidden(r - 1)) continue;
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

TEST_F(ResultTexts, TheGiniLegendAndTheLiftTableShowTheirTextsWhole) {
  loadDemoCredit({"Age", "DelinquentPayments", "LoanAmount"});
  main->menuItem(QStringLiteral("mnuLogistic"))->trigger();
  auto* w = qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("ClassifierForm")));
  ASSERT_NE(w, nullptr);
  auto* algorithm = w->findChild<QComboBox*>("cmbWhichLogisticAlgorithm");
  algorithm->setCurrentIndex(algorithm->findText("Iterative Least Squares"));
  w->findChild<QLineEdit*>("txtTestPercent")->setText("25");
  boxes.clear();
  w->findChild<QPushButton*>("cmdGo")->click();
  ASSERT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  ASSERT_EQ(w->ChartResults.ubound(), 2) << "a train and a validation set";
  auto* pages = w->findChild<QTabWidget*>("SSTab2");
  pages->setCurrentIndex(1);
  QCoreApplication::processEvents();

  QStringList cut;
  auto* legend = w->findChild<Grid*>("vaSpreadLegendROC");
  ASSERT_FALSE(legend->isHidden());
  ASSERT_GE(legend->maxRows(), 2);
  cut << cutGridTexts(legend);
  w->findChild<QRadioButton*>("optWhichROCPlot_1")->click();
  w->findChild<QRadioButton*>("optLiftData_1")->click();
  QCoreApplication::processEvents();
  auto* lift = w->findChild<Grid*>("vaGridLiftData");
  ASSERT_FALSE(lift->isHidden());
  ASSERT_GT(lift->maxRows(), 0);
  cut << cutGridTexts(lift);
  for (const QString& line : clippedTexts(w)) cut << "window: " + line;
  EXPECT_TRUE(cut.isEmpty()) << "\n  " << cut.join("\n  ").toStdString();
}

}  // namespace
