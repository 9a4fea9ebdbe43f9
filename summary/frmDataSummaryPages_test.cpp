// The distributions page (bins grid, bin count, chart, zoom) and the predictive power page
// of the data summary window, on the demo credit table.
#include "summary/frmDataSummary.h"

#include "data/PatternSet.h"
#include "platform/Grid.h"
#include "platform/PictureBox.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "summary/SummaryFixture_test.h"
#include "summary/SummaryReference_test.h"
#include "training/Evaluation.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <map>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <cmath>

namespace {
class SummaryPagesTest : public SummaryTest {
 protected:
  frmDataSummary* open() {
    auto* form = qobject_cast<frmDataSummary*>(showWorkbenchWindow(QStringLiteral("frmDataSummary")));
    EXPECT_NE(form, nullptr);
    QCoreApplication::processEvents();
    return form;
  }
  void close(frmDataSummary* form) {
    form->findChild<QPushButton*>("cmdOK")->click();
    QCoreApplication::processEvents();
  }
  template <typename T>
  static T* child(QWidget* form, const char* name) {
    T* found = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // The colour in the middle of bar r of the chart (bins from..to), or the background.
  static QRgb barColour(PictureBox& picture, int r, int from, int to, double height) {
    const double w = 10.0 / (to - from + 1);
    const QPointF p = picture.toPixels(0.01 + (r - from) * w + w / 2, height / 2);
    return picture.image().pixel(static_cast<int>(p.x()), static_cast<int>(p.y())) & 0xFFFFFF;
  }
  static QRgb rgb(int r, int g, int b) { return QColor(r, g, b).rgb() & 0xFFFFFF; }
};

// Reference: R 4.2 on demos/credit.csv, 10 bins of each field (b = 11):
//   x <- a[!is.na(a)]; bounds <- min(x) + (0:(b - 1)) * (max(x) - min(x)) / (b - 1)
//   c(tabulate(findInterval(x, bounds, rightmost.closed = TRUE), b - 1), sum(is.na(a)))
struct BinReference {
  const char* name;
  std::vector<int> counts;  // 10 bins, then the missing values
};
const BinReference kCreditBins[] = {
    {"Age", {1048, 1237, 1714, 2016, 1745, 1347, 576, 229, 63, 25, 0}},
    {"Income", {4075, 4053, 1134, 248, 59, 13, 4, 0, 0, 1, 413}},
    {"YearsAtAddress", {4978, 2429, 1201, 514, 314, 162, 48, 36, 11, 10, 297}},
    {"DelinquentPayments", {7160, 2012, 0, 590, 0, 163, 59, 0, 9, 7, 0}},
    {"CreditCards", {868, 1805, 0, 2826, 0, 1803, 927, 0, 918, 853, 0}},
    {"LoanAmount", {}},  // multiples of 100 lie on its edges (3900 apart): see the edge fixture
    {"ShoeSize", {6, 48, 318, 1242, 2471, 3073, 1975, 714, 137, 16, 0}},
    {"Bad", {8330, 0, 0, 0, 0, 0, 0, 0, 0, 1670, 0}},
};
}  // namespace

TEST_F(SummaryPagesTest, DistributionGridCountsEqualR) {
  loadCredit();
  frmDataSummary* form = open();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(child<QTabWidget>(form, "SSTab1")->isTabVisible(3));
  Grid& g = *child<Grid>(form, "vaSpreadDistributions");
  EXPECT_EQ(child<Grid>(form, "vaSpreadDistBins")->text(1, 1), "10");
  ASSERT_EQ(form->binRowCount(), 11);
  ASSERT_EQ(g.maxRows(), 11);
  ASSERT_EQ(g.maxCols(), 32);
  for (int f = 1; f <= 8; ++f) {
    const BinReference& ref = kCreditBins[f - 1];
    SCOPED_TRACE(ref.name);
    if (ref.counts.empty()) continue;
    EXPECT_EQ(g.colHeaderText(4 * f - 3), "From");
    EXPECT_EQ(g.colHeaderText(4 * f - 2), "To less than");
    EXPECT_EQ(g.colHeaderText(4 * f - 1), QString("Count of ") + ref.name);
    EXPECT_EQ(g.colHeaderText(4 * f), QString("% of ") + ref.name);
    double percent = 0;
    for (int r = 1; r <= 11; ++r) {
      EXPECT_EQ(g.text(4 * f - 1, r), QString::number(ref.counts[r - 1])) << r;
      EXPECT_EQ(g.text(4 * f, r), QString::number(ref.counts[r - 1] * 100.0 / 10000, 'f', 2)) << r;
      percent += g.text(4 * f, r).toDouble();
    }
    EXPECT_NEAR(percent, 100, 0.06);
    EXPECT_EQ(g.text(4 * f - 3, 11), "Missing");
    EXPECT_EQ(g.text(4 * f - 2, 11), "");
  }
  // Age 18..80: bins of 6.2 from 18; the last shown bound lies above 80.
  EXPECT_EQ(g.text(1, 1), "18");
  EXPECT_EQ(g.text(2, 1), "24.2");
  EXPECT_EQ(g.text(1, 10), "73.8");
  EXPECT_EQ(g.text(2, 10), "80.31");
}

TEST_F(SummaryPagesTest, ReCountRoundsHalvesToEvenAndRefusesBadCounts) {
  loadCredit();
  frmDataSummary* form = open();
  ASSERT_NE(form, nullptr);
  Grid& bins = *child<Grid>(form, "vaSpreadDistBins");
  Grid& g = *child<Grid>(form, "vaSpreadDistributions");
  QPushButton* recount = child<QPushButton>(form, "cmdDistributions");
  auto* zoomTo = child<QComboBox>(form, "cmbZoomTo");
  struct Case {
    const char* typed;
    int rows;         // BinRowCount after the press
    bool refused;
  };
  const Case cases[] = {{"9.5", 10, false}, {"10.5", 12, false}, {"abc", 12, true}, {"0", 12, true},
                        {"5001", 12, true}, {"-2", 12, true},   {"4", 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    boxes.clear();
    bins.setText(1, 1, QString::fromLatin1(c.typed));
    recount->click();
    EXPECT_EQ(form->binRowCount(), c.rows);
    EXPECT_EQ(g.maxRows(), c.rows);
    EXPECT_EQ(zoomTo->count(), c.rows);
    EXPECT_EQ(zoomTo->currentText(), QString::number(c.rows));
    EXPECT_EQ(boxes.shown().size(), c.refused ? 1u : 0u);
    if (c.refused) { EXPECT_EQ(bins.text(1, 1), QString::number(c.rows - 1)); }  // the old count put back
  }
  // An unchanged count leaves the grid as it is.
  g.setText(3, 1, "changed");
  bins.setText(1, 1, "4");
  recount->click();
  EXPECT_EQ(g.text(3, 1), "changed");
}

TEST_F(SummaryPagesTest, ChartColoursHighlightZoomAndSteps) {
  loadCredit();
  frmDataSummary* form = open();
  ASSERT_NE(form, nullptr);
  child<QTabWidget>(form, "SSTab1")->setCurrentIndex(3);
  QCoreApplication::processEvents();
  PictureBox& pic = *child<PictureBox>(form, "picDistributions");
  Grid& g = *child<Grid>(form, "vaSpreadDistributions");
  auto* from = child<QComboBox>(form, "cmbZoomFrom");
  auto* to = child<QComboBox>(form, "cmbZoomTo");
  auto* field = child<QComboBox>(form, "cmbDistributions");
  ASSERT_EQ(field->count(), 8);
  EXPECT_EQ(field->itemText(7), "Bad");
  // Income: 40.75, 40.53, 11.34 ... 4.13 missing. Only its four columns are shown.
  field->setCurrentIndex(1);
  emit field->activated(1);
  for (int c = 1; c <= g.maxCols(); ++c) EXPECT_EQ(g.colWidthPixels(c) > 0, c >= 5 && c <= 8) << c;
  const double top = 41;  // the tallest bar, rounded
  EXPECT_EQ(barColour(pic, 1, 1, 11, 1.0), rgb(0, 0, 200));
  EXPECT_EQ(barColour(pic, 11, 1, 11, 4 / top), rgb(200, 0, 0));  // the missing values
  // Rows 2 to 4 selected: those bars green.
  g.setRangeSelected(QTableWidgetSelectionRange(1, 4, 3, 4), true);
  QCoreApplication::processEvents();
  EXPECT_EQ(form->highlightedBins(), std::make_pair(2, 4));
  EXPECT_EQ(barColour(pic, 2, 1, 11, 41 / top), rgb(0, 200, 0));
  EXPECT_EQ(barColour(pic, 4, 1, 11, 2 / top), rgb(0, 200, 0));
  EXPECT_EQ(barColour(pic, 1, 1, 11, 1.0), rgb(0, 0, 200));
  EXPECT_EQ(barColour(pic, 11, 1, 11, 4 / top), rgb(200, 0, 0));

  // Zoom to one bin (bin 3, still highlighted): a bar 10 units wide.
  from->setCurrentIndex(2);
  emit from->activated(2);
  to->setCurrentIndex(2);
  emit to->activated(2);
  EXPECT_EQ(barColour(pic, 3, 3, 3, 1.0), rgb(0, 200, 0));
  const QPointF left = pic.toPixels(0.3, 0.5), right = pic.toPixels(9.7, 0.5);
  EXPECT_EQ(pic.image().pixel(left.toPoint()) & 0xFFFFFF, rgb(0, 200, 0));
  EXPECT_EQ(pic.image().pixel(right.toPoint()) & 0xFFFFFF, rgb(0, 200, 0));
  // From above To draws the bins between them: 3 (11.34%, the tallest) to 7.
  from->setCurrentIndex(6);
  emit from->activated(6);
  EXPECT_EQ(barColour(pic, 3, 3, 7, 1.0), rgb(0, 200, 0));
  EXPECT_EQ(barColour(pic, 5, 3, 7, 1 / 11.0), rgb(0, 0, 200));

  // Steps: down from the first item keeps it; beyond the last changes nothing.
  child<QPushButton>(form, "cmdZoomMAX(0)")->click();
  EXPECT_EQ(from->currentIndex(), 0);
  child<QSpinBox>(form, "UpDownZoom(0)")->stepDown();
  EXPECT_EQ(from->currentIndex(), 0);
  child<QSpinBox>(form, "UpDownZoom(0)")->stepUp();
  EXPECT_EQ(from->currentIndex(), 1);
  child<QPushButton>(form, "cmdZoomMAX(1)")->click();
  EXPECT_EQ(to->currentIndex(), 10);
  child<QSpinBox>(form, "UpDownZoom(1)")->stepUp();
  EXPECT_EQ(to->currentIndex(), 10);
  child<QSpinBox>(form, "UpDownZoom(1)")->stepDown();
  EXPECT_EQ(to->currentIndex(), 9);
  EXPECT_EQ(child<QSpinBox>(form, "UpDownZoom(1)")->value(), 0);

  // Another field resets the zoom and the highlight; the same field changes nothing.
  field->setCurrentIndex(0);
  emit field->activated(0);
  EXPECT_EQ(from->currentIndex(), 0);
  EXPECT_EQ(to->currentIndex(), 10);
  EXPECT_EQ(form->highlightedBins(), std::make_pair(-2, -2));
}

namespace {
// Reference: R 4.2 on demos/credit.csv (commands in PredictivePower_test.cpp): Gini, K-S,
// split and purity per input in input order; the correlation and category count are the
// summary's own references (SummaryReference_test.h).
const double kGini[] = {0.14580191357980321, 0.083625603335942822, 0.1092128230333208, 0.31079756453479601,
                        0.077488624192191935, 0.11870858523049943, 0.0089434336608894549};
const double kKs[] = {0.10507220852412819, 0.068087376884983536, 0.090043423272791925, 0.28158808433553062,
                      0.087292881224346072, 0.088696077233288553, 0.020782684331217501};
const double kSplit[] = {36, 28127, 6, 0, 3, 21200, 39.5};
const double kPurity[] = {0.45170083170691838, 0.92823373688458433, 0.44789428183629409, 0.49117186518704414,
                          0.44814557975429997, 0.46753471030078397, 0.45356112557773259};
QString three(double v) { return QString::number(v, 'f', 3); }
}  // namespace

TEST_F(SummaryPagesTest, PredictivePowerPageEqualsRInInformationValueOrder) {
  loadCredit();
  frmDataSummary* form = open();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(child<QTabWidget>(form, "SSTab1")->isTabVisible(4));
  Grid& g = *child<Grid>(form, "vaSpreadGini");
  ASSERT_EQ(g.maxRows(), 7);
  ASSERT_EQ(g.maxCols(), 12);
  EXPECT_EQ(g.colHeaderText(3), "  Input    ");
  EXPECT_EQ(g.colHeaderText(5), "  Gini     ");
  EXPECT_EQ(g.colHeaderText(12), "10% Lift2");
  double lastIv = 1e300;
  for (int r = 1; r <= 7; ++r) {
    const int id = g.text(1, r).toInt();
    ASSERT_GE(id, 1);
    ASSERT_LE(id, 7);
    SCOPED_TRACE(kCreditInputs[id - 1].toStdString());
    EXPECT_EQ(g.text(3, r), kCreditInputs[id - 1]);
    EXPECT_EQ(g.text(2, r), "1");
    EXPECT_EQ(g.cellType(2, r), Grid::CheckBox);
    EXPECT_EQ(g.text(5, r), three(kGini[id - 1]));
    EXPECT_EQ(g.text(6, r), three(kKs[id - 1]));
    EXPECT_NEAR(g.value(7, r), kSplit[id - 1], 5e-4);
    EXPECT_EQ(g.text(8, r), three(kCreditOutput[id - 1]));
    EXPECT_EQ(g.text(9, r), QString::number(kCreditReference[id - 1].distinct));
    EXPECT_EQ(g.text(10, r), three(kPurity[id - 1]));
    const double iv = g.value(4, r);
    EXPECT_LE(iv, lastIv);  // descending information value at first
    lastIv = iv;
  }
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
}

TEST_F(SummaryPagesTest, SortsKeepEachInputsTickAndReverseTiesWhenDescending) {
  loadCredit();
  frmDataSummary* form = open();
  ASSERT_NE(form, nullptr);
  Grid& g = *child<Grid>(form, "vaSpreadGini");
  // Untick DelinquentPayments (4) and ShoeSize (7).
  for (int r = 1; r <= 7; ++r)
    if (g.text(1, r) == "4" || g.text(1, r) == "7") g.setText(2, r, "0");
  auto ticks = [&] {
    std::map<int, QString> t;
    for (int r = 1; r <= 7; ++r) t[g.text(1, r).toInt()] = g.text(2, r);
    return t;
  };
  const auto before = ticks();
  for (int col = 1; col <= 12; ++col) {
    for (int ascending : {1, 0}) {
      SCOPED_TRACE(testing::Message() << "column " << col << (ascending ? " ascending" : " descending"));
      form->FillGiniGrid(g, ascending, col);
      EXPECT_EQ(ticks(), before);
      if (col == 3) continue;
      for (int r = 2; r <= 7; ++r) {
        const double a = g.value(col, r - 1), b = g.value(col, r);
        if (ascending) EXPECT_LE(a, b);
        else EXPECT_GE(a, b);
        // Equal keys: input order ascending, reversed descending.
        if (a == b) {
          if (ascending) EXPECT_LT(g.text(1, r - 1).toInt(), g.text(1, r).toInt());
          else EXPECT_GT(g.text(1, r - 1).toInt(), g.text(1, r).toInt());
        }
      }
    }
  }
  // By Keep: the unticked two together at the top when ascending, ID order among them.
  form->FillGiniGrid(g, 1, 2);
  EXPECT_EQ(g.text(1, 1), "4");
  EXPECT_EQ(g.text(1, 2), "7");
  // By ID descending, then the double click on a column (default: descending).
  form->FillGiniGrid(g, 0, 1);
  EXPECT_EQ(g.text(1, 1), "7");
  emit g.cellDoubleClicked(0, 4);  // Gini column
  for (int r = 2; r <= 7; ++r) EXPECT_GE(g.value(5, r - 1), g.value(5, r));
  EXPECT_EQ(ticks(), before);
  // Keep buttons on the table as sorted: "Select none", then top 3.
  child<QPushButton>(form, "cmdKeep(1)")->click();
  for (int r = 1; r <= 7; ++r) EXPECT_EQ(g.text(2, r), "0");
  form->findChild<QLineEdit*>("txtKeep")->setText("3");
  child<QPushButton>(form, "cmdKeep(2)")->click();
  for (int r = 1; r <= 7; ++r) EXPECT_EQ(g.text(2, r), r <= 3 ? "1" : "0") << r;
  child<QPushButton>(form, "cmdKeep(4)")->click();
  for (int r = 1; r <= 7; ++r) EXPECT_EQ(g.text(2, r), r <= 3 ? "0" : "1") << r;
  // Reopening keeps the figures (no recomputation) and starts every input ticked.
  close(form);
  form = open();
  Grid& again = *child<Grid>(form, "vaSpreadGini");
  for (int r = 1; r <= 7; ++r) EXPECT_EQ(again.text(2, r), "1");
}
