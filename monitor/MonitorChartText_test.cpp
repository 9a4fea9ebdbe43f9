// What the "Model Monitor" charts print, drawn headless on the credit demo table (Income
// as the score, grouped by Region): labels inside their frames and clear of the plot's
// data and captions, a key naming the lines, and y scales.
#include "monitor/ChartText.h"
#include "monitor/MonitorRules.h"
#include "monitor/MonitorWindowFixture_test.h"
#include "platform/Grid.h"
#include "platform/PictureBox.h"
#include "platform/testing/ValueFit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <tuple>

namespace {

class ChartsOnCredit : public MonitorWindowOnCredit {
 protected:
  void click(const char* name) { child<QAbstractButton>(QString::fromLatin1(name))->click(); }
  void calculateIncomeByRegion(bool grouped = true) {
    for (const auto& [list, field, button] : {std::tuple{"lstScoreFields", "Income", "cmdAddScore"},
                                              std::tuple{"lstGroupFields", "Region", "cmdAddGroup"}}) {
      QListWidget* l = child<QListWidget>(QString::fromLatin1(list));
      l->clearSelection();
      l->findItems(QString::fromLatin1(field), Qt::MatchExactly).front()->setSelected(true);
      click(button);
    }
    if (!grouped) click("cmdNoGroup");
    click("cmdCalculate");
  }
  PictureBox* picture(const char* name) { return child<PictureBox>(QString::fromLatin1(name)); }
  // The plot's box in the picture's pixels.
  static QRectF plotBox(const PictureBox& pic, double left, double top, double right, double bottom) {
    return QRectF(pic.toPixels(left, top), pic.toPixels(right, bottom)).normalized();
  }
  static std::string where(const ChartText& t) {
    return QStringLiteral("\"%1\" at %2,%3 %4x%5")
        .arg(t.text)
        .arg(t.box.x())
        .arg(t.box.y())
        .arg(t.box.width())
        .arg(t.box.height())
        .toStdString();
  }
  // Every text within the picture.
  static void expectInFrame(const PictureBox& pic) {
    const QRectF frame(0, 0, pic.width(), pic.height());
    for (const ChartText& t : chartTexts(pic))
      EXPECT_TRUE(frame.contains(t.box)) << pic.objectName().toStdString() << ": " << where(t);
  }
  static const ChartText* find(const std::vector<ChartText>& texts, const QString& text) {
    for (const ChartText& t : texts)
      if (t.text == text) return &t;
    return nullptr;
  }
};

TEST_F(ChartsOnCredit, LiftValuesStayInsideThePlotAndOffTheAxisCaption) {
  calculateIncomeByRegion();
  PictureBox* lift = picture("picLift");
  const std::vector<ChartText> texts = chartTexts(*lift);
  const ChartText* bin = find(texts, "Bin");
  ASSERT_NE(bin, nullptr);
  const QRectF box = plotBox(*lift, 0, 1, 1, 0);
  const QRegularExpression counted(QStringLiteral("^\\d+\\([\\d,.]+\\)$"));
  int values = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (!counted.match(texts[i].text).hasMatch()) continue;
    ++values;
    ASSERT_LT(i + 1, texts.size());
    // The bin's count and, one line lower, its upper bound.
    for (const ChartText* t : {&texts[i], &texts[i + 1]}) {
      EXPECT_TRUE(box.contains(t->box)) << where(*t);
      EXPECT_FALSE(t->box.intersects(bin->box)) << where(*t);
    }
  }
  EXPECT_GE(values, 30) << "ten bins for each of the regions";
  expectInFrame(*lift);
}

// Neighbouring bins often lie at one height: a cohort's values are moved apart, not printed
// over each other, with one cohort and with one per region.
TEST_F(ChartsOnCredit, LiftValuesNeverCoverEachOther) {
  for (const bool grouped : {false, true}) {
    SCOPED_TRACE(grouped ? "by region" : "no grouping");
    calculateIncomeByRegion(grouped);
    PictureBox* lift = picture("picLift");
    const std::vector<ChartText> texts = chartTexts(*lift);
    const QRegularExpression counted(QStringLiteral("^\\d+\\([\\d,.]+\\)$"));
    std::vector<std::pair<QRectF, std::string>> blocks;
    for (size_t i = 0; i + 1 < texts.size(); ++i)
      if (counted.match(texts[i].text).hasMatch())
        blocks.emplace_back(texts[i].box.united(texts[i + 1].box), where(texts[i]) + " / " + where(texts[i + 1]));
    EXPECT_EQ(blocks.size(), grouped ? 40u : 10u) << "ten bins a cohort";
    // Each cohort's ten bins come in turn; four crowded curves may still share a spot.
    for (size_t i = 0; i < blocks.size(); ++i)
      for (size_t j = i + 1; j < blocks.size() && j / 10 == i / 10; ++j)
        EXPECT_FALSE(blocks[i].first.intersects(blocks[j].first)) << blocks[i].second << " and " << blocks[j].second;
  }
}

// The Gini, population and K-S charts label their grid lines: 20% to 80% up the side, and
// across the bottom of the Gini charts where the axis caption leaves room; no scale label
// covers another text.
TEST_F(ChartsOnCredit, GiniAndKSChartsLabelTheirGridLines) {
  calculateIncomeByRegion();
  const QStringList scale{"20%", "40%", "60%", "80%"};
  for (const auto& [name, left, right] : {std::tuple{"picROC", 0.0, 1.0}, std::tuple{"picROCPop", 0.0, 1.0},
                                          std::tuple{"PicSep", -1.0, 1.0}}) {
    SCOPED_TRACE(name);
    PictureBox* pic = picture(name);
    const std::vector<ChartText> texts = chartTexts(*pic);
    const QRectF box = plotBox(*pic, left, 1, right, 0);
    QStringList up, across;
    for (const ChartText& t : texts) {
      if (!scale.contains(t.text)) continue;
      const double value = t.text.chopped(1).toDouble() / 100;
      if (t.box.right() <= box.left()) {
        up << t.text;
        EXPECT_NEAR(t.box.center().y(), pic->toPixels(left, value).y(), 1.5) << where(t);
      } else if (t.box.top() >= box.bottom() - 1) {
        across << t.text;
        EXPECT_NEAR(t.box.center().x(), pic->toPixels(value, 0).x(), 1.5) << where(t);
      }
    }
    up.removeDuplicates();
    // On the K-S chart the prescribed class captions stand at the middle of the side.
    if (QLatin1String(name) == QLatin1String("PicSep")) {
      EXPECT_TRUE(up.contains("20%") && up.contains("80%")) << up.join(' ').toStdString();
    } else {
      EXPECT_EQ(up, scale);
    }
    if (QLatin1String(name) != QLatin1String("PicSep")) {
      EXPECT_TRUE(across.contains("20%") && across.contains("80%")) << across.join(' ').toStdString();
    }
    for (size_t i = 0; i < texts.size(); ++i)
      for (size_t j = i + 1; j < texts.size(); ++j)
        if (scale.contains(texts[i].text) || scale.contains(texts[j].text)) {
          EXPECT_FALSE(texts[i].box.intersects(texts[j].box)) << where(texts[i]) << " and " << where(texts[j]);
        }
    expectInFrame(*pic);
  }
}

// A legend at the window's starting size shows every cohort's row and every column whole,
// with no scroll bar to reach them.
TEST_F(ChartsOnCredit, LegendsShowAllTheirRowsAndColumnsWithoutScrolling) {
  form->show();
  calculateIncomeByRegion();
  for (const char* box : {"chkLegend", "chkLegendSep", "chkLegendLift", "chkLegendOdds", "chkLegendLogOdds", "chkLegendDist"})
    click(box);
  QCoreApplication::processEvents();
  for (const auto& [name, page] : {std::pair{"vaSpreadLegend", 1}, {"vaSpreadLegendSep", 2},
                                    {"vaSpreadLegendOdds(1)", 3}, {"vaSpreadLegendLogOdds", 4}, {"vaSpreadLegendDist", 5},
                                    {"vaSpreadLegendLift", 6}}) {
    SCOPED_TRACE(name);
    child<QTabWidget>("SSTab1")->setCurrentIndex(page);
    QCoreApplication::processEvents();
    Grid* legend = child<Grid>(QString::fromLatin1(name));
    ASSERT_TRUE(legend->isVisible());
    ASSERT_GE(legend->maxRows(), 4) << "a row for each region";
    EXPECT_EQ(legend->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(legend->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(clippedCells(QStringLiteral("formScorecard"), legend), QStringList());
    EXPECT_TRUE(legend->parentWidget()->rect().contains(legend->geometry()));
  }
}

TEST_F(ChartsOnCredit, TheKSLegendLeavesTheCurvesInView) {
  calculateIncomeByRegion();
  child<QCheckBox>("chkLegendSep")->setChecked(true);
  PictureBox* sep = picture("PicSep");
  Grid* legend = child<Grid>("vaSpreadLegendSep");
  ASSERT_TRUE(legend->isVisibleTo(sep));
  const QRect covered = legend->geometry() & sep->rect();
  ASSERT_FALSE(covered.isEmpty());
  // Nothing in a cohort's colour (the curves) under the legend, nor any text.
  const QImage image = sep->image();
  int curvePixels = 0;
  for (int y = covered.top(); y <= covered.bottom(); ++y)
    for (int x = covered.left(); x <= covered.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.red() != c.green() || c.green() != c.blue()) ++curvePixels;
    }
  EXPECT_EQ(curvePixels, 0);
  for (const ChartText& t : chartTexts(*sep)) EXPECT_FALSE(t.box.intersects(covered)) << where(t);
  expectInFrame(*sep);
  // Its place lies within the plot's box, in its bottom right corner.
  EXPECT_TRUE(plotBox(*sep, -1, 1, 1, 0).contains(QRectF(legend->geometry()).adjusted(0, 0, -1, -1)));
}

TEST_F(ChartsOnCredit, ScoreDistributionsHaveAYScaleAndAKeyNamingTheClasses) {
  calculateIncomeByRegion();
  PictureBox* dist = picture("PicScoreDist");
  const QRectF box = plotBox(*dist, -1, 1, 1, 0);
  auto yLabels = [&](const std::vector<ChartText>& texts) {
    QStringList left;
    for (const ChartText& t : texts)
      if (t.box.right() <= box.left() && t.box.top() < box.bottom() && t.box.bottom() > box.top()) left << t.text;
    return left;
  };
  EXPECT_EQ(yLabels(chartTexts(*dist)), (QStringList{"0", "0.5", "1"}));
  EXPECT_NE(find(chartTexts(*dist), "all records"), nullptr);

  click("chkDistByGoodBad(0)");  // split by target
  click("chkDistByGoodBad(1)");
  click("chkDistByGoodBad(2)");  // with the share of the upper value
  const std::vector<ChartText> texts = chartTexts(*dist);
  EXPECT_EQ(yLabels(texts), (QStringList{"0", "0.5", "1"}));
  const QString bad = child<QComboBox>("cmbGBText(0)")->currentText().trimmed();
  const QString good = child<QComboBox>("cmbGBText(1)")->currentText().trimmed();
  ASSERT_FALSE(bad.isEmpty());
  for (const QString& name : {bad, good, QStringLiteral("share of ") + bad})
    EXPECT_NE(find(texts, name), nullptr) << name.toStdString();
  // No text on another or on the plot.
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_FALSE(texts[i].box.intersects(box)) << where(texts[i]);
    for (size_t j = i + 1; j < texts.size(); ++j)
      EXPECT_FALSE(texts[i].box.intersects(texts[j].box)) << where(texts[i]) << " and " << where(texts[j]);
  }
  expectInFrame(*dist);
}

// Class texts of a few words make the key longer than the line under the plot: it is shared
// with the title's line and no entry runs off the picture.
TEST_F(ChartsOnCredit, ALongScoreDistributionKeyStaysInsideThePicture) {
  calculateIncomeByRegion();
  child<QComboBox>("cmbGBText(0)")->setEditText(QStringLiteral("defaulted on the loan"));
  child<QComboBox>("cmbGBText(1)")->setEditText(QStringLiteral("repaid the loan"));
  click("chkDistByGoodBad(0)");
  click("chkDistByGoodBad(1)");
  click("chkDistByGoodBad(2)");
  PictureBox* dist = picture("PicScoreDist");
  const std::vector<ChartText> texts = chartTexts(*dist);
  for (const QString& name : {QStringLiteral("defaulted on the loan"), QStringLiteral("repaid the loan"),
                              QStringLiteral("share of defaulted on the loan")})
    EXPECT_NE(find(texts, name), nullptr) << name.toStdString();
  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t j = i + 1; j < texts.size(); ++j)
      EXPECT_FALSE(texts[i].box.intersects(texts[j].box)) << where(texts[i]) << " and " << where(texts[j]);
  expectInFrame(*dist);
}

TEST(MonitorLegendPlaces, BottomRightStaysInsideTheBox) {
  // A K-S box from -1 to 1 across, its bottom at 0; a legend 0.6 wide, 0.2 high (negative
  // heights along a y that grows upwards).
  const LegendPlace at = bottomRightPlace(-1, 1, 0, 0.6, -0.2);
  EXPECT_DOUBLE_EQ(at.left, 0.4);
  EXPECT_DOUBLE_EQ(at.top, 0.2);
  EXPECT_DOUBLE_EQ(bottomRightPlace(-1, 1, 0, 3, 0.2).left, -1) << "a legend wider than the box starts at its left";
}

}  // namespace
