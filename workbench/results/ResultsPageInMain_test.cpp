// The result charts on the workbench window, worked by object name on the demo credit
// table: Gini and Lift, Chart and Data, typed bin counts and group percentages, refresh,
// every copy button, and pixels of the drawn charts.
#include "workbench/results/ResultsPage.h"

#include "workbench/setup/WorkbenchFixture_test.h"

#include "platform/Grid.h"
#include "platform/PictureBox.h"
#include "core/WindowRegistry.h"
#include "shell/frmMain.h"
#include "workbench/results/ResultCharts.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/ControlByName_test.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QStyle>
#include <QTextEdit>
#include "platform/testing/Demos.h"

namespace {
// The folder lies beside the one that holds the test program. mkpath also succeeds when the folder
// already exists, so each test can call this in any order.
void saveShot(PictureBox* picture, const QString& name) {
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
  QDir().mkpath(folder);
  picture->SavePicture(QDir(folder).filePath(name));
}

// A training set of 1,000 and a validation set of 400 cases: score j / n, class 1 with a
// chance that grows with the score (a fixed pattern, so the chart is the same each run).
ResultSet scoredSet(int n, int seed) {
  // Scores rise from 1/n to 1. With n = 1000 and seed 3, j = 500 gives 3959503 % 1000 = 503, and
  // 0.503 is not below 0.25, so class 0; j = 1000 gives 0.003, below 1, so class 1. 7919 shares no
  // factor with 1000, so 1,000 successive cases meet each remainder once.
  std::vector<double> scores, classes;
  for (int j = 1; j <= n; ++j) {
    const double p = static_cast<double>(j) / n;
    scores.push_back(p);
    classes.push_back(((j * 7919 + seed) % 1000) / 1000.0 < p * p ? 1 : 0);
  }
  return MakeResultSet(scores, classes);
}

// Every cell of the legend lies inside its view, wide enough for its whole text.
void expectWholeLegend(Grid& legend) {
  // Pending layout and resize events must run first, or the cell rectangles would be those of the
  // size before the redraw.
  QCoreApplication::processEvents();
  const QRect view = legend.viewport()->rect();
  // Qt's item delegate pads cell text by the focus frame margin plus one pixel on either side, so
  // the text needs this much beyond its own width.
  const int margins = 2 * (legend.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &legend) + 1);
  for (int r = 0; r < legend.rowCount(); ++r) {
    for (int c = 0; c < legend.columnCount(); ++c) {
      // The Qt model counts rows and columns from 0, Grid::text from 1 with the column first;
      // hence the + 1 and the swapped order below.
      const QRect cell = legend.visualRect(legend.model()->index(r, c));
      EXPECT_TRUE(view.contains(cell)) << "row " << r + 1 << " column " << c + 1 << " is cut off";
      EXPECT_GE(cell.width(), legend.fontMetrics().horizontalAdvance(legend.text(c + 1, r + 1)) + margins)
          << legend.text(c + 1, r + 1).toStdString() << " is cut short";
    }
  }
}

// Opens the classifier form by way of a real load of the demo table, then puts two fixed scored
// sets in place of its chart series. The tests click controls by object name and compare what the
// grids, pictures and clipboard hold with values worked out from those same sets.
class ResultsPage : public WorkbenchOnLoadedRecords {
 protected:
  void SetUp() override {
    WorkbenchOnLoadedRecords::SetUp();
    // The copy goes into the fixture's own folder because the table is opened from there by its
    // bare name. QFile::copy does not overwrite, so the name must still be free.
    ASSERT_TRUE(QFile::copy(demoFile("credit.csv"), dir.filePath("credit.csv")));
    open(QStringLiteral("credit.csv"));
    ASSERT_TRUE(commit(lists(QStringLiteral("credit.csv"), {"Age", "Income"}, QStringLiteral("Bad"))));
    ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
    // The form comes up through the menu, as for a user; the lookup by name below depends on this
    // step.
    main->menuItem(QStringLiteral("mnuLogistic"))->trigger();
    w = qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("ClassifierForm")));
    ASSERT_NE(w, nullptr);
    w->ShowResultsTab();
    // Indices run from 1: set 1 appears as the training series and set 2 as the validation series.
    // Their different sizes let the lift table's case counts tell them apart.
    w->ChartResults.redim(1, 2);
    w->ChartResults(1) = scoredSet(1000, 3);
    w->ChartResults(2) = scoredSet(400, 11);
    // Drops messages from the set-up, so that a test can demand that its own clicks showed none.
    boxes.clear();
  }
  template <typename T>
  T* get(const char* name) {
    // EXPECT and not ASSERT, since GoogleTest's fatal checks return without a value and so need a
    // void function.
    T* found = w->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // click() runs the connected handlers before it returns, so results can be read on the next
  // line. It does nothing on a disabled button.
  void click(const char* name) { get<QAbstractButton>(name)->click(); }
  // The index counts from 0. The tab is made visible before it is chosen, and the events are run
  // so that its pictures have their laid-out size before a test draws or measures.
  void page(int index) {
    control<QTabWidget>(*w, "SSTab2")->setTabVisible(index, true);
    control<QTabWidget>(*w, "SSTab2")->setCurrentIndex(index);
    QCoreApplication::processEvents();
  }
  // Null until SetUp has found the form; the checks there stop a test before its body could use
  // it.
  formRarorOze* w = nullptr;
};

TEST_F(ResultsPage, GiniChartFillsTheLegendAndCopiesTheWholePicture) {
  page(1);
  click("cmdReplotROC");
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  Grid* legend = control<Grid>(*w, "vaSpreadLegendROC");
  ASSERT_EQ(legend->maxRows(), 2);
  // The three headings are joined so that one comparison checks both their wording and their
  // order: Line, Gini, RMS.
  EXPECT_EQ(legend->colHeaderText(1) + legend->colHeaderText(2) + legend->colHeaderText(3), "LineGiniRMS");
  EXPECT_EQ(legend->text(1, 1), "Train");
  EXPECT_EQ(legend->text(1, 2), "Val");
  // The expected figures come from the same stored sets. The vector counts from 0 and the legend
  // rows from 1, so roc[1] belongs to row 2; column 2 is the Gini and column 3 the RMS, each with
  // three decimals.
  const std::vector<RocSeries> roc = rocCurves(w->ChartResults, 0, 1);
  EXPECT_EQ(legend->text(2, 1), QString::number(roc[0].gini, 'f', 3));
  EXPECT_EQ(legend->text(3, 2), QString::number(roc[1].rms, 'f', 3));
  EXPECT_EQ(legend->backColour(1, 1), QColor(255, 0, 0));
  EXPECT_EQ(legend->foreColour(1, 1), QColor(255, 255, 255));
  EXPECT_EQ(legend->backColour(1, 2), QColor(0, 0, 255));
  expectWholeLegend(*legend);
  EXPECT_LE(legend->geometry().right(), control<PictureBox>(*w, "picResults")->geometry().right()) << "the legend stays on the chart";
  saveShot(control<PictureBox>(*w, "picResults"), QStringLiteral("results_gini.png"));
  // The legend stands beside the frame, right of it, its top level with the frame's: clear
  // of the curves and of the Gini lines along the foot.
  PictureBox* pic = control<PictureBox>(*w, "picResults");
  // The two widgets need not share a parent, so the legend's corner goes through global
  // coordinates to become a pixel position on the picture.
  const QRect legendOnChart(pic->mapFromGlobal(legend->mapToGlobal(QPoint(0, 0))), legend->size());
  // In chart units the frame runs from 0 to 1 with y growing upward, so x above 1 is right of the
  // frame and y near 1 is level with its top.
  const QPointF topLeft = pic->toUser(legendOnChart.topLeft());
  EXPECT_GT(topLeft.x(), 1.0) << "right of the frame: " << topLeft.x();
  EXPECT_NEAR(topLeft.y(), 1.0, 0.02);
  for (const PictureBox::PrintedText& t : pic->printedTexts())
    EXPECT_FALSE(t.box.intersects(QRectF(legendOnChart))) << t.text.toStdString();

  // Legend unticked hides the grid; the chart stays.
  auto* legendBox = get<QCheckBox>("chkLegendROC");
  // The pixel where the frame ends while the legend has its room; it is the yardstick for both the
  // hidden and the restored state below.
  const double frameRight = pic->toPixels(1, 0).x();
  legendBox->click();
  EXPECT_TRUE(legend->isHidden());
  EXPECT_GT(pic->toPixels(1, 0).x(), frameRight + legend->width() / 2) << "the chart takes the legend's room back";
  legendBox->click();
  EXPECT_FALSE(legend->isHidden());
  // Ticking the box again must restore exactly the same scale, not just a similar one.
  EXPECT_DOUBLE_EQ(pic->toPixels(1, 0).x(), frameRight);

  // A covered chart still copies whole: the retained image, at the picture's size.
  QWidget cover(w);
  cover.setGeometry(control<PictureBox>(*w, "picResults")->geometry());
  cover.show();
  click("cmdCopyROC");
  const QImage copied = QApplication::clipboard()->image();
  EXPECT_EQ(copied.size(), control<PictureBox>(*w, "picResults")->image().size());
  // Both sides are brought to RGB32 because the clipboard may hand back another pixel format, and
  // QImage compares images of different formats as unequal.
  EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), control<PictureBox>(*w, "picResults")->image().convertToFormat(QImage::Format_RGB32));
}

TEST_F(ResultsPage, LiftChartTableBinsAndCopy) {
  page(1);
  click("optWhichROCPlot_1");
  EXPECT_FALSE(get<QGroupBox>("frameLift")->isHidden());
  EXPECT_FALSE(control<PictureBox>(*w, "picResults")->isHidden());
  EXPECT_TRUE(control<Grid>(*w, "vaGridLiftData")->isHidden());
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  expectWholeLegend(*control<Grid>(*w, "vaSpreadLegendROC"));
  // Ten bins of the design, two sets: 2 x 10 + 3 rows.
  EXPECT_EQ(control<Grid>(*w, "vaGridLiftData")->maxRows(), 23);
  // The first set has its title in row 1 and its ten bins in rows 2 to 11; row 12 lies between,
  // and the second title stands in row 13 with bins in rows 14 to 23. Row 2, column 2 is the first
  // bin's case count: 1000 / 10 = 100.
  EXPECT_EQ(control<Grid>(*w, "vaGridLiftData")->text(1, 1), "Train");
  EXPECT_EQ(control<Grid>(*w, "vaGridLiftData")->text(1, 13), "Validation");
  EXPECT_EQ(control<Grid>(*w, "vaGridLiftData")->text(2, 2), "100");
  saveShot(control<PictureBox>(*w, "picResults"), QStringLiteral("results_lift.png"));

  // The Data choice swaps the picture and its legend box for the table. The same copy button then
  // puts the table on the clipboard, as tab-separated text and as HTML, in place of the image.
  click("optLiftData_1");
  EXPECT_TRUE(control<PictureBox>(*w, "picResults")->isHidden());
  EXPECT_TRUE(get<QCheckBox>("chkLegendROC")->isHidden());
  EXPECT_FALSE(control<Grid>(*w, "vaGridLiftData")->isHidden());
  click("cmdCopyROC");
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->text().startsWith("Bin\tCases\tClass 1\tClass 2\tBin Lift\t")) << data->text().toStdString();
  EXPECT_TRUE(data->html().contains("<th>Cumulative Lift</th>"));

  // Text in the bin count: the message, then 20 bins.
  click("optLiftData_0");
  // The count is read when the chart is redrawn, so the typed text has no effect until the click.
  // The fallback of 20 bins gives 2 x 20 + 3 = 43 rows.
  get<Grid>("vaSpreadLiftBins")->setText(1, 1, "many");
  click("cmdReplotROC");
  EXPECT_TRUE(boxes.anyContains("error in getNumberOfBins"));
  EXPECT_EQ(control<Grid>(*w, "vaGridLiftData")->maxRows(), 2 * 20 + 3);
  EXPECT_EQ(get<Grid>("vaSpreadLiftBins")->text(1, 1), "20") << "the box shows the count drawn";
  boxes.clear();
  // Zero is refused like text. The messages were cleared just before, so the one expected here
  // must come from this entry.
  get<Grid>("vaSpreadLiftBins")->setText(1, 1, "0");
  click("cmdReplotROC");
  EXPECT_TRUE(boxes.anyContains("error in getNumberOfBins"));
  EXPECT_EQ(get<Grid>("vaSpreadLiftBins")->text(1, 1), "20");
  // The count shown is read again without a word.
  boxes.clear();
  click("cmdReplotROC");
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();

  // Back to Gini hides the lift controls.
  click("optWhichROCPlot_0");
  EXPECT_TRUE(get<QGroupBox>("frameLift")->isHidden());
  EXPECT_TRUE(control<Grid>(*w, "vaGridLiftData")->isHidden());
}

// A larger window draws its charts again in their new size, as Refresh would draw them there.
TEST_F(ResultsPage, ChartsFollowTheWindowSize) {
  // lift names the option to click first and is null for the probability chart, which has no Gini
  // or Lift choice.
  struct Case { int page; const char* lift; const char* refresh; PictureBox* picture; };
  for (const Case& c : {Case{1, "optWhichROCPlot_0", "cmdReplotROC", control<PictureBox>(*w, "picResults")},
                        Case{1, "optWhichROCPlot_1", "cmdReplotROC", control<PictureBox>(*w, "picResults")},
                        Case{2, nullptr, "cmdReplotActPred", control<PictureBox>(*w, "picActPred")}}) {
    const std::string name = std::string(c.refresh) + (c.lift ? std::string(" ") + c.lift : std::string());
    page(c.page);
    if (c.lift) click(c.lift);
    click(c.refresh);
    const QSize before = c.picture->image().size();
    // When the form sits inside a parent widget it is the parent that must grow, with the form
    // following it; otherwise the form itself is resized.
    QWidget* frame = w->parentWidget() ? w->parentWidget() : w;
    frame->resize(frame->size() + QSize(240, 160));
    QCoreApplication::processEvents();
    // A deep copy, taken before the refresh below, so that the later drawing cannot change what it
    // is compared with.
    const QImage resized = c.picture->image().copy();
    EXPECT_EQ(resized.size(), c.picture->size()) << name;
    EXPECT_GT(resized.width(), before.width()) << name;
    EXPECT_GT(resized.height(), before.height()) << name;
    click(c.refresh);
    // Equal in every pixel: redrawing on a resize must give the same chart as a refresh at that
    // size, not a stretched copy of the smaller one.
    EXPECT_TRUE(resized == c.picture->image()) << name << ": the chart as Refresh draws it at this size";
    EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
    // Back to the starting size, so that each case grows the window from the same point.
    frame->resize(frame->size() - QSize(240, 160));
    QCoreApplication::processEvents();
  }
}

TEST_F(ResultsPage, TooPerfectLiftStillReturnsTheGini) {
  page(1);
  click("optWhichROCPlot_1");
  // A single bin brings up the message that no lift can be plotted; the Ginis and RMS values must
  // still come back to the caller.
  get<Grid>("vaSpreadLiftBins")->setText(1, 1, "1");
  boxes.clear();
  Array1<double> gini, rms;
  // Called directly, since the buttons give no access to the two output arrays. The expected
  // message shows that the lift choice made above is in force here.
  PlotSNChart(w->ChartResults, control<PictureBox>(*w, "picResults"), 0, 1, control<Grid>(*w, "vaSpreadLegendROC"), gini, rms);
  EXPECT_TRUE(boxes.anyContains("Too perfect to plot lift!"));
  const std::vector<RocSeries> roc = rocCurves(w->ChartResults, 0, 1);
  // Fatal, because the lines below read element 2 of an array that would otherwise be too short.
  ASSERT_EQ(gini.ubound(), 2);
  EXPECT_DOUBLE_EQ(gini(1), roc[0].gini);
  EXPECT_DOUBLE_EQ(gini(2), roc[1].gini);
  EXPECT_DOUBLE_EQ(rms(2), roc[1].rms);
  // Rules out a match of two zeros; the scored sets rise with their class, so their Gini cannot be
  // zero.
  EXPECT_NE(gini(1), 0.0);
}

TEST_F(ResultsPage, ProbabilityChartReadsTheGroupPercentage) {
  page(2);
  struct Case { const char* typed; const char* shown; };
  // Halves round to the even neighbour: 7.5 becomes 8 and 6.5 becomes 6. Text, zero, a negative
  // and a value far too large all fall back to 5, which the box then shows. Unlike the bin count,
  // this raises no message.
  for (const Case& c : {Case{"7.5", "8"}, Case{"6.5", "6"}, Case{"text", "5"}, Case{"0", "5"}, Case{"-3", "5"},
                        Case{"70000", "5"}}) {
    control<Grid>(*w, "vaSpreadOddsCount")->setText(1, 1, c.typed);
    click("cmdReplotActPred");
    EXPECT_EQ(control<Grid>(*w, "vaSpreadOddsCount")->text(1, 1), c.shown) << c.typed;
  }
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  saveShot(control<PictureBox>(*w, "picActPred"), QStringLiteral("results_probabilities.png"));
  // Training red and validation blue are both on the chart.
  const QImage image = control<PictureBox>(*w, "picActPred")->image().convertToFormat(QImage::Format_RGB32);
  int red = 0, blue = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      // pixel() on an RGB32 image reports full opacity, as qRgb does, so the plain comparison
      // works; each match adds 1. Blended edge pixels do not count, and the threshold of 20 keeps
      // a few stray pixels from passing.
      red += image.pixel(x, y) == qRgb(255, 0, 0);
      blue += image.pixel(x, y) == qRgb(0, 0, 255);
    }
  EXPECT_GT(red, 20);
  EXPECT_GT(blue, 20);
  click("cmdCopyProbs");
  EXPECT_EQ(QApplication::clipboard()->image().size(), control<PictureBox>(*w, "picActPred")->image().size());
}

TEST_F(ResultsPage, NoSeriesDrawsAnEmptyFrameWithoutAMessage) {
  // An empty array of sets must be handled by both charts: the legend loses its rows, while the
  // frame is still drawn.
  w->ChartResults = ResultSets();
  page(1);
  click("cmdReplotROC");
  EXPECT_EQ(control<Grid>(*w, "vaSpreadLegendROC")->maxRows(), 0);
  page(2);
  click("cmdReplotActPred");
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  // The frame's corner is black.
  EXPECT_EQ(control<PictureBox>(*w, "picActPred")->Point(0, 0), 0);
}

TEST_F(ResultsPage, TextAndGridCopyButtons) {
  control<QTextEdit>(*w, "txtModel")->setPlainText("Gini 0.512\nRMS 0.3");
  click("cmdCopyModel");
  EXPECT_EQ(QApplication::clipboard()->text(), "Gini 0.512\nRMS 0.3");

  // The coloured word checks that formatting survives the conversion: #ff0000 must turn up in the
  // RTF as the entry red 255, green 0, blue 0.
  control<QTextEdit>(*w, "txtReportRTF")->setHtml("<b>Report</b> of <span style='color:#ff0000'>Bad</span>");
  click("cmdCopyReport");
  const QMimeData* rich = QApplication::clipboard()->mimeData();
  ASSERT_NE(rich, nullptr);
  const QByteArray rtf = rich->data("text/rtf");
  EXPECT_TRUE(rtf.startsWith("{\\rtf1")) << rtf.toStdString();
  EXPECT_TRUE(rtf.contains("Report")) << rtf.toStdString();
  EXPECT_TRUE(rtf.contains("\\red255\\green0\\blue0")) << rtf.toStdString();

  struct Case { const char* button; Grid* grid; };
  for (const Case& c : {Case{"cmdCopy", control<Grid>(*w, "vaSpreadRecodedData")}, Case{"cmdCopyImportance", control<Grid>(*w, "vaSpreadImportance")},
                        Case{"cmdCopyivranking", control<Grid>(*w, "vaSpreadIVRanking")}, Case{"cmdCopyGiniHistory", control<Grid>(*w, "vaSpreadGiniHistory")},
                        Case{"cmdCopyCatDist", control<Grid>(*w, "vaSpreadMarkerValues")}}) {
    // Each grid is cut to two by two with text on one diagonal. The empty cells must keep their
    // tab, giving "A<B", tab, line end, then tab, "7", line end; the "<" must stay bare in the
    // text and be escaped in the HTML.
    c.grid->setMaxCols(2);
    c.grid->setMaxRows(2);
    c.grid->setColHeaderText(1, "Name");
    c.grid->setColHeaderText(2, "Value");
    c.grid->setText(1, 1, "A<B");
    c.grid->setText(2, 2, "7");
    click(c.button);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr) << c.button;
    EXPECT_EQ(data->text(), "Name\tValue\r\nA<B\t\r\n\t7\r\n") << c.button;
    EXPECT_TRUE(data->html().contains("<td>A&lt;B</td>")) << c.button;
    // One range means the block is selected as a whole rather than cell by cell.
    EXPECT_EQ(c.grid->selectedRanges().size(), 1) << "the block stays selected";
  }
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
}

TEST_F(ResultsPage, PictureCopyButtonsAndTheEnsembleBars) {
  auto* picGinis = get<PictureBox>("picGinis");
  page(7);
  Array1<double> ginis(1, 12);
  // The values cycle between 0.40 and 0.44, so the bars differ in height; the last, i = 12, is
  // 0.42.
  for (int64_t i = 1; i <= 12; ++i) ginis(i) = 0.4 + 0.01 * static_cast<double>(i % 5);
  PlotGiniEnsembleDistribution(picGinis, ginis, Array1<QString>());
  saveShot(picGinis, QStringLiteral("results_ensemble_ginis.png"));
  // The last bar (the rank average) is RGB(50, 50, 200); the first member's grey.
  const double width = 10.0 / 12;
  // Twelve bars share a width of 10 units, starting at 0.01. The last begins at 0.01 + 11 x
  // 0.8333, so its middle is about 9.593; the first bar's is about 0.427. Sampling low, at height
  // 0.05, hits short bars too.
  const double lastMiddle = 0.01 + 11 * width + width / 2;
  EXPECT_EQ(picGinis->Point(lastMiddle, 0.05), RGB(50, 50, 200));
  EXPECT_EQ(picGinis->Point(0.01 + width / 2, 0.05), RGB(200, 200, 200));

  // Two close Ginis: the bars start at 0.975288 (the lower less a fifth of the gap), so the
  // axis beside them reads that at their foot and 0.97548 at the top, in steps of 0.000048
  // (worked by hand), each label level with its tick.
  Array1<double> close(1, 2);
  // The gap is 0.00016 and a fifth of it 0.000032, so the axis covers 0.000192 from foot to top;
  // four steps of 0.000048 make five labels.
  close(1) = 0.97532;
  close(2) = 0.97548;
  PlotGiniEnsembleDistribution(picGinis, close, Array1<QString>());
  const QStringList labels = {"0.975288", "0.975336", "0.975384", "0.975432", "0.975480"};
  QStringList printed;
  for (const PictureBox::PrintedText& t : picGinis->printedTexts()) printed << t.text;
  // Compares order as well as wording: labels are printed from the foot upward, and no other text
  // may be on the picture.
  EXPECT_EQ(printed, labels);
  // Bounded by both counts, so a wrong number of labels fails the comparison above without reading
  // past the end here.
  for (size_t k = 0; k < picGinis->printedTexts().size() && k < 5; ++k) {
    const double tickY = picGinis->toPixels(0, static_cast<double>(k) / 4).y();
    EXPECT_NEAR(picGinis->printedTexts()[k].box.center().y(), tickY, 1.5) << k;
    EXPECT_GE(picGinis->printedTexts()[k].box.left(), 0) << "inside the picture";
  }
  // The lower bar stands a sixth as high as the higher: the axis tells why.
  EXPECT_NE(picGinis->Point(0.01 + 5.0 / 2, 1.0 / 6 - 0.02), RGB(255, 255, 255));
  EXPECT_EQ(picGinis->Point(0.01 + 5.0 / 2, 1.0 / 6 + 0.02), RGB(255, 255, 255));
  for (const char* button : {"cmdGiniHistoryImage", "cmdCopyPic", "cmdCopyTree"}) {
    // Cleared for each button, so an image left by the previous one cannot pass for this one's.
    QApplication::clipboard()->clear();
    click(button);
    EXPECT_FALSE(QApplication::clipboard()->image().isNull()) << button;
  }
}

TEST_F(ResultsPage, ScrollToVariableRowFindsTheBlockHead) {
  Grid* g = control<Grid>(*w, "vaSpreadRecodedData");
  g->setMaxCols(1);
  g->setMaxRows(40);
  g->setText(1, 3, "Var = Age");
  // The extra blanks must not prevent a match, while the lower-case name in row 30 counts as a
  // different variable. Grid rows count from 1 and currentRow from 0, so row 20 is reported as 19.
  g->setText(1, 20, "Var =  Income ");
  g->setText(1, 30, "Var = income");
  scrollToVariableRow(g, "Income");
  EXPECT_EQ(g->currentRow(), 19);
  scrollToVariableRow(g, "Missing");
  EXPECT_EQ(g->currentRow(), 19) << "no match leaves the grid as it was";
  // A search that ignored case would stop at row 20 again; landing on 29 proves the exact match.
  scrollToVariableRow(g, "income");
  EXPECT_EQ(g->currentRow(), 29);
}

// Pixels of charts drawn on a picture box of their own.
TEST(ResultChartPixels, FrameDiagonalCurveDashedLineAndDots) {
  // Catches the message boxes raised below, so that none waits for a user.
  ScopedMsgBoxResponder boxes;
  PictureBox pic;
  pic.resize(480, 360);
  ResultSets perfect(1, 1);
  // Every class 1 case scores above every class 0 case, which gives a Gini of exactly 1 and a
  // curve that climbs the left edge before it turns along the top.
  perfect(1) = MakeResultSet(std::vector<double>{0.1, 0.2, 0.3, 0.7, 0.8, 0.9}, std::vector<double>{0, 0, 0, 1, 1, 1});
  Array1<double> gini, rms;
  PlotSNROC(perfect, &pic, 0, 1, nullptr, gini, rms);
  EXPECT_EQ(gini(1), 1.0);
  EXPECT_EQ(pic.Point(0.2, 0), 0) << "frame";
  EXPECT_EQ(pic.Point(0.5, 0.5), 0) << "diagonal";
  EXPECT_EQ(pic.Point(0, 0.5), RGB(255, 0, 0)) << "the curve up the left edge";
  EXPECT_EQ(pic.Point(0.5, 1), RGB(255, 0, 0)) << "and along the top";
  // A point below the diagonal and off every line shows that the background stays white.
  EXPECT_EQ(pic.Point(0.7, 0.3), RGB(255, 255, 255));

  // Lift: class 1 in the top half of 100 cases, 10 bins (a missing bin grid reads 20).
  ResultSets half(1, 1);
  std::vector<double> s, y;
  for (int j = 1; j <= 100; ++j) {
    s.push_back(j);
    // Scores 61 to 100 are class 1, 40 of the 100 cases. In 20 bins of 5, the top 8 hold nothing
    // else, so their lift is 1 / 0.4 = 2.5. With 2.5 at the top of the chart, lift 1 lies at 1 /
    // 2.5 = 0.4.
    y.push_back(j > 60 ? 1 : 0);
  }
  half(1) = MakeResultSet(s, y);
  PlotSNDecileLift(half, &pic, 0, 1, nullptr, gini, rms);
  EXPECT_TRUE(boxes.anyContains("error in getNumberOfBins"));
  // Lifts 2.5 (top 8 bins of 5) and 0: lift 1 at height 0.4; the dashed line is grey in
  // places and white between dashes.
  int grey = 0, gaps = 0;
  // Walks along the line in 0.005 steps, clear of both frame sides. A solid line would leave no
  // gaps and a missing one no grey, so both counts must pass 20.
  for (double x = 0.05; x < 0.95; x += 0.005) {
    const long c = pic.Point(x, 0.4);
    grey += c == RGB(100, 100, 100);
    gaps += c == RGB(255, 255, 255);
  }
  EXPECT_GT(grey, 20);
  EXPECT_GT(gaps, 20);
  // Dots of width 4 at the bin points: the pixel beside the centre is in the dot.
  const QPointF centre = pic.toPixels(2.0 / 20, 1.0);
  const QImage image = pic.image().convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(image.pixel(static_cast<int>(centre.x()) + 1, static_cast<int>(centre.y()) + 1), qRgb(255, 0, 0));
  // Four pixels across and three down is outside a dot of width 4 and below the level line that
  // joins the top bins, so red here would mean too large a dot.
  EXPECT_NE(image.pixel(static_cast<int>(centre.x()) + 4, static_cast<int>(centre.y()) + 3), qRgb(255, 0, 0));
}
}  // namespace

namespace {
TEST(ResultChartLegend, SevenSeriesNamesColoursAndAOneClassSeries) {
  ScopedMsgBoxResponder boxes;
  Grid legend;
  PictureBox pic;
  pic.resize(300, 200);
  ResultSets sets(1, 7);
  for (int64_t s = 1; s <= 7; ++s) {
    std::vector<double> scores, classes;
    for (int j = 1; j <= 40; ++j) {
      scores.push_back(j / 40.0);
      // Series 3 gets class 0 throughout. For the others s + 2 is no multiple of 5, so the
      // remainders run evenly through 0 to 4 and two cases in five, 16 of 40, are class 1.
      classes.push_back(s == 3 ? 0 : (j * (s + 2)) % 5 < 2 ? 1 : 0);
    }
    sets(s) = MakeResultSet(scores, classes);
  }
  Array1<double> gini, rms;
  // Shown before the chart fills it, so that the grid has a real layout when the cell rectangles
  // are measured.
  legend.show();
  PlotSNROC(sets, &pic, 0, 1, &legend, gini, rms);
  ASSERT_EQ(legend.maxRows(), 7);
  expectWholeLegend(legend);
  // With seven sets the last two rows are named as averages and the first five are numbered.
  const char* names[] = {"M 1", "M 2", "M 3", "M 4", "M 5", "M Ave", "R Ave"};
  const QColor colours[] = {{255, 0, 0}, {0, 0, 255}, {0, 128, 0}, {128, 0, 128}, {0, 0, 0}, {0, 255, 255}, {0, 0, 128}};
  for (int s = 1; s <= 7; ++s) {
    EXPECT_EQ(legend.text(1, s), names[s - 1]) << s;
    EXPECT_EQ(legend.backColour(1, s), colours[s - 1]) << s;
  }
  EXPECT_EQ(legend.text(2, 3), "n/a") << "one class: no Gini to show";
  // The legend replaces the marker value by words, but callers that read the array still receive
  // -1 for a series with one class.
  EXPECT_EQ(gini(3), -1.0) << "while the builders still get -1";
  // The last row shows dashes in place of an RMS, while the row before it shows its figure.
  EXPECT_EQ(legend.text(3, 7), "----");
  EXPECT_EQ(legend.text(3, 6), QString::number(rms(6), 'f', 3));
  EXPECT_TRUE(boxes.shown().empty());
}
}  // namespace
