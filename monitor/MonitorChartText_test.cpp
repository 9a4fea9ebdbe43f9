// What the "Model Monitor" charts print, drawn headless on the credit demo table (Income
// as the score, grouped by Region): labels inside their frames and clear of the plot's
// data and captions, a key naming the lines, and y scales.
#include "monitor/ChartText.h"
#include "monitor/MonitorRules.h"
#include "monitor/MonitorWindowFixture_test.h"
#include "platform/Grid.h"
#include "platform/PictureBox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QListWidget>
#include <QRegularExpression>
#include <tuple>

namespace {

class ChartsOnCredit : public MonitorWindowOnCredit {
 protected:
  void click(const char* name) { child<QAbstractButton>(QString::fromLatin1(name))->click(); }
  void calculateIncomeByRegion() {
    for (const auto& [list, field, button] : {std::tuple{"lstScoreFields", "Income", "cmdAddScore"},
                                              std::tuple{"lstGroupFields", "Region", "cmdAddGroup"}}) {
      QListWidget* l = child<QListWidget>(QString::fromLatin1(list));
      l->clearSelection();
      l->findItems(QString::fromLatin1(field), Qt::MatchExactly).front()->setSelected(true);
      click(button);
    }
    click("cmdCalculate");
  }
  PictureBox* picture(const char* name) { return child<PictureBox>(QString::fromLatin1(name)); }
  // The plot's box in the picture's pixels.
  static QRectF plotBox(const PictureBox& pic, double left, double top, double right, double bottom) {
    return QRectF(pic.toPixels(left, top), pic.toPixels(right, bottom)).normalized();
  }
  static std::string where(const ChartText& t) {
    return "\"" + t.text.toStdString() + "\" at " + std::to_string(t.box.x()) + "," + std::to_string(t.box.y()) + " " +
           std::to_string(t.box.width()) + "x" + std::to_string(t.box.height());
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

TEST(MonitorLegendPlaces, BottomRightStaysInsideTheBox) {
  // A K-S box from -1 to 1 across, its bottom at 0; a legend 0.6 wide, 0.2 high (negative
  // heights along a y that grows upwards).
  const LegendPlace at = bottomRightPlace(-1, 1, 0, 0.6, -0.2);
  EXPECT_DOUBLE_EQ(at.left, 0.4);
  EXPECT_DOUBLE_EQ(at.top, 0.2);
  EXPECT_DOUBLE_EQ(bottomRightPlace(-1, 1, 0, 3, 0.2).left, -1) << "a legend wider than the box starts at its left";
}

}  // namespace
