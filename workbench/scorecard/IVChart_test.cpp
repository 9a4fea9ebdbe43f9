// The bin profile chart read back by pixel.
#include "workbench/scorecard/IVChart.h"

#include "platform/PictureBox.h"
#include "platform/testing/Responders.h"
#include "workbench/scorecard/IVChartFixture_test.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class Chart : public IVChartFixture {
 protected:
  void SetUp() override {
    IVChartFixture::SetUp();
    pic.resize(300, 200);
  }
  void save(const char* name) {
    QDir().mkpath(QStringLiteral("../../build-test/screenshots"));
    pic.SavePicture(QStringLiteral("../../build-test/screenshots/") + QString::fromLatin1(name) + QStringLiteral(".png"));
  }
  PictureBox pic;
  ScopedMsgBoxResponder boxes;
};

TEST_F(Chart, FrameMissingDotAndLinesInTheirPlaces) {
  plotIVGraph(w, pic, QStringLiteral("v"), 1);
  save("iv_chart_probability");
  EXPECT_TRUE(boxes.shown().empty());
  // Axis -1..1 (the missing bin stays out), y 0.2..0.6; margins a tenth of each range.
  EXPECT_DOUBLE_EQ(w.profile.ProfileAxisMin, -1.0);
  EXPECT_DOUBLE_EQ(w.profile.ProfileAxisMax, 1.0);
  EXPECT_DOUBLE_EQ(pic.ScaleLeft(), -1.2);
  // The frame's edges, away from the points that lie on its corners.
  EXPECT_EQ(pic.Point(0.75, 0.2), RGB(100, 100, 100)) << "bottom edge";
  EXPECT_EQ(pic.Point(-0.5, 0.6), RGB(100, 100, 100)) << "top edge";
  EXPECT_EQ(pic.Point(-1.0, 0.2), RGB(0, 0, 200)) << "first point";
  EXPECT_EQ(pic.Point(1.1, 0.3), RGB(255, 0, 0)) << "missing bin half a margin right of the frame";
  EXPECT_EQ(pic.Point(-0.5, 0.35), RGB(0, 0, 200)) << "line from x -1 to x 0";
  EXPECT_NE(pic.Point(-1.5, 0.25), RGB(0, 0, 200)) << "no line to the missing bin";
  plotIVGraph(w, pic, QStringLiteral("v"), 3);
  save("iv_chart_woe");
  EXPECT_EQ(pic.Point(-0.5, 0.0), RGB(200, 200, 200)) << "zero line of the weight of evidence";
}

// The y scale's labels stand in the left margin, beside the frame's bottom and top (and at
// 0 for weights of evidence); without them the margin is blank.
TEST_F(Chart, YScaleLabelsStandInTheLeftMargin) {
  auto inkBeside = [this](double y) {
    const QPointF from = pic.toPixels(pic.ScaleLeft(), y), to = pic.toPixels(-1.0, y);
    const int half = pic.fontMetrics().height() / 2;
    int ink = 0;
    for (int py = int(from.y()) - half; py <= int(from.y()) + half; ++py)
      for (int px = std::max(0, int(from.x())); px < int(to.x()) - 1; ++px)
        if (qGray(pic.image().pixel(px, py)) < 160) ++ink;
    return ink;
  };
  plotIVGraph(w, pic, QStringLiteral("v"), 1);
  EXPECT_GT(inkBeside(0.6), 0) << "top of the range";
  EXPECT_GT(inkBeside(0.2), 0) << "bottom of the range";
  EXPECT_EQ(inkBeside(0.4), 0) << "nothing between";
  plotIVGraph(w, pic, QStringLiteral("v"), 3);
  EXPECT_GT(inkBeside(0.0), 0) << "zero of the weight of evidence";
}

TEST_F(Chart, UnableToPlotWhenTheRangesAreEmpty) {
  w.tables.IVProbMin = w.tables.IVProbMax;
  plotIVGraph(w, pic, QStringLiteral("v"), 2);
  save("iv_chart_unable");
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_DOUBLE_EQ(pic.ScaleLeft(), 12.0);
  EXPECT_EQ(pic.Point(1, 1), RGB(100, 100, 100));
  // An empty IV-contribution range alone also gives the picture, not an error box.
  SetUp();
  w.tables.IVContMax = w.tables.IVContMin = 0.0;
  plotIVGraph(w, pic, QStringLiteral("v"), 2);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_DOUBLE_EQ(pic.ScaleLeft(), 12.0);
}

// One value bin besides the missing one: the x range is a point.
TEST_F(Chart, UnableToPlotASinglePoint) {
  for (Array3<double>* table : {&w.tables.IVBinsUp, &w.tables.IVBinsDown})
    for (int s = 3; s <= 4; ++s)
      for (int k = 1; k <= 9; ++k) (*table)(k, s, 1) = -99;
  for (int16_t kind = 1; kind <= 3; ++kind) {
    pic.Cls();
    plotIVGraph(w, pic, QStringLiteral("v"), kind);
    EXPECT_TRUE(boxes.shown().empty()) << kind;
    EXPECT_DOUBLE_EQ(pic.ScaleLeft(), 12.0) << kind;
    EXPECT_EQ(pic.Point(1, 1), RGB(100, 100, 100)) << kind;
    EXPECT_EQ(pic.Point(11, 11), RGB(100, 100, 100)) << kind;
  }
  save("iv_chart_single_point");
}

TEST_F(Chart, BlankNameDrawsNothing) {
  plotIVGraph(w, pic, QStringLiteral("v"), 1);
  const QImage before = pic.image();
  plotIVGraph(w, pic, QStringLiteral("  "), 1);
  EXPECT_EQ(pic.image(), before);
}

// A numeric input in a small picture, with ranges whose ticks are long: a minimum that is zero
// to rounding and one of several decimals. No text runs into another or out of the picture.
TEST_F(Chart, TicksReadToTheScalesResolutionAndRunIntoNoOtherText) {
  w.categorical.clear();
  w.tables.IVContMin = -1.42e-05;
  w.tables.IVContMax = 0.0423;
  w.tables.IVProbMin = 0.00567;
  w.tables.IVProbMax = 0.0931;
  w.tables.IVWOEMin = -0.000123;
  w.tables.IVWOEMax = 1.75;
  for (const QSize size : {QSize(300, 200), QSize(160, 110)}) {
    pic.resize(size);
    for (int16_t kind = 1; kind <= 3; ++kind) {
      plotIVGraph(w, pic, QStringLiteral("v"), kind);
      save(("iv_chart_ticks_" + std::to_string(kind) + "_" + std::to_string(size.width())).c_str());
      const auto& texts = pic.printedTexts();
      ASSERT_GE(texts.size(), 5u) << "ticks, title and the x axis' two labels";
      const QRectF picture(0, 0, size.width(), size.height());
      for (size_t i = 0; i < texts.size(); ++i) {
        const std::string where = QStringLiteral("kind %1, %2 px: \"%3\"").arg(kind).arg(size.width()).arg(texts[i].text).toStdString();
        EXPECT_FALSE(texts[i].text.contains(QRegularExpression(QStringLiteral("\\de[-+]\\d")))) << where;
        EXPECT_GE(texts[i].box.left(), picture.left() - 0.5) << where;
        for (size_t j = i + 1; j < texts.size(); ++j)
          EXPECT_FALSE(texts[i].box.intersects(texts[j].box)) << where << " runs into \"" << texts[j].text.toStdString() << '"';
      }
    }
  }
  plotIVGraph(w, pic, QStringLiteral("v"), 2);
  QStringList shown;
  for (const auto& t : pic.printedTexts()) shown << t.text;
  EXPECT_TRUE(shown.contains(QStringLiteral("0"))) << shown.join(QStringLiteral(" | ")).toStdString();
}

TEST(ChartLabels, TicksKeepThreeFiguresOfTheSpan) {
  const struct {
    double value, span;
    const char* shown;
  } cases[] = {
      {-1.42e-05, 0.0423, "0"},   {0.00567, 0.0874, "0.0057"}, {0.0931, 0.0874, "0.0931"}, {0.6, 0.4, "0.6"},
      {0.2, 0.4, "0.2"},          {-0.96, 1.68, "-0.96"},     {1250, 3000, "1250"},       {0, 1, "0"},
      {-0.0004, 1.5, "0"},        {7.125, 0, "7.125"},
  };
  for (const auto& c : cases) EXPECT_EQ(chartTickLabel(c.value, c.span), QString::fromLatin1(c.shown)) << c.value;
}

TEST(ChartLabels, EndLabelFormats) {
  EXPECT_EQ(chartEndLabel(0.5, false), QStringLiteral("0.500"));
  EXPECT_EQ(chartEndLabel(3.2, false), QStringLiteral("3.200"));
  EXPECT_EQ(chartEndLabel(10, true), QStringLiteral("10"));
  EXPECT_EQ(chartEndLabel(2000, true), QStringLiteral("2,000"));
}

}  // namespace
