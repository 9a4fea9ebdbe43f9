/*
 * Checks the distribution graph through its shared state, its pixels and the files it writes. The
 * fixture resets the global objects, installs a recording user interface with a real picture box
 * and loads small sets of ages, which load scales as the program stores them. Tests then either
 * call MakeDistTable and GetDistBinRange directly or choose a list entry and plot. For the data
 * file tests, onPlot must be set to PlotDistribution, because CreateDistributionDataFile reaches
 * the drawing through the user interface.
 */
#include "training/graphs/DistributionGraph.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/PictureBox.h"
#include "platform/testing/FullDisk.h"
#include "platform/testing/Responders.h"
#include "training/Evaluation.h"
#include "training/GraphState.h"
#include "training/TrainingState.h"
#include "training/TrainingUi.h"
#include "training/graphs/Plotters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <vector>

namespace {

// One input (field range 0..100) and a two-class output; values given in field units.
struct DistFixture : ::testing::Test {
  RecordingTrainingUi ui;
  PictureBox pic;

  // The graph reads and writes global objects, so each test resets them to keep values of an
  // earlier one from leaking in.
  void SetUp() override {
    resetPatternSet();
    resetEvaluation();
    resetClassifierSettings();
    resetTrainingState();
    resetGraphState();
    resetDataSelection();
    setTrainingUi(&ui);
    pic.resize(500, 400);
    // Sets the coordinates the drawing assumes: x runs from 0 to 10 and y upwards from -0.15 to
    // 1.15, which leaves margins around the plot area of 1 to 9 by 0 to 1.
    pic.Scale(0, 1.15, 10, -0.15);
    ui.pictures[QStringLiteral("Pic10")] = &pic;
    dataSelection().InputNames = QStringList{QStringLiteral("age")};
    dataSelection().OutputName = QStringLiteral("bad");
    // The order matters: the first entry is taken as the error, the last as the modelled output,
    // and entry 2 equals the BiasIndex that load sets.
    ui.setItems(QStringLiteral("lstWhatDistribution"),
                {QStringLiteral("Error"), QStringLiteral("age"), QStringLiteral("bad"), QStringLiteral("modelled_bad")});
    // Four bins over an age range of 0 to 100 are 25 years wide, which the expected numbers below
    // rely on.
    ui.setText(QStringLiteral("txtColumns"), QStringLiteral("4"));
    ui.setText(QStringLiteral("cmbDistBinRange(0)"), QStringLiteral("1"));
    ui.setText(QStringLiteral("cmbDistBinRange(1)"), QStringLiteral("4"));
  }
  // The interface is a member of the fixture, so the global pointer to it must be dropped before
  // the fixture goes.
  void TearDown() override { setTrainingUi(nullptr); }

  // ages in field units, classes true/false, errors per pattern.
  void load(const std::vector<double>& ages, const std::vector<bool>& classes, const std::vector<double>& errors = {}) {
    PatternSet& p = patternSet();
    const int n = static_cast<int>(ages.size());
    p.PatternCount = n;
    p.NumInputs = 1;
    // Column 1 is the age; the field range of the output is looked up under NumColumns, here 2.
    p.NumColumns = 2;
    p.BiasIndex = 2;
    p.InputData.redim(1, n, 1, 2);
    p.OutputData.redim(1, n);
    p.IsExcluded.redim(1, n);
    p.FieldMin.redim(1, 2);
    p.FieldMax.redim(1, 2);
    p.FieldMin(1) = 0;
    p.FieldMax(1) = 100;
    p.FieldMin(2) = 0;
    p.FieldMax(2) = 1;
    Evaluation& e = evaluation();
    e.PatternErrors.redim(1, n);
    e.ModelOutputs.redim(1, n);
    for (int i = 1; i <= n; ++i) {
      const double a = ages[i - 1];
      // The missing marker is stored unscaled, because the table recognises it by exact
      // comparison. An age of 25 is stored as -0.5.
      p.InputData(i, 1) = a == kMissingValue ? a : scaleToUnit(a, 0, 100);
      p.InputData(i, 2) = 1.0;
      // The sign of the output is what decides the class when patterns are counted.
      p.OutputData(i) = classes[i - 1] ? 1.0 : -1.0;
      e.PatternErrors(i) = errors.empty() ? 0.0 : errors[i - 1];
    }
    // The zoom covers all loaded patterns; those outside it would not be counted.
    graphState().ZoomFrom = 1;
    graphState().ZoomTo = n;
    graphState().TrueColour = QBColor(12);
    graphState().FalseColour = QBColor(9);
  }

  void choose(int entry) { ui.setListIndex(QStringLiteral("lstWhatDistribution"), entry); }
  long colourAt(double x, double y) { return pic.Point(x, y); }
  // Any pixel of the colour within a few pixels of the point.
  bool colourNear(double x, double y, long colour, int pixels = 4) {
    // Searches a small square, since the outline of a circle need not pass through the exact pixel
    // of its centre. Positions outside the image are skipped.
    const QImage& image = pic.image();
    const QPointF c = pic.toPixels(x, y);
    const QColor wanted = colourFromPacked(colour);
    for (int dx = -pixels; dx <= pixels; ++dx)
      for (int dy = -pixels; dy <= pixels; ++dy) {
        const QPoint at(static_cast<int>(c.x()) + dx, static_cast<int>(c.y()) + dy);
        if (image.rect().contains(at) && image.pixelColor(at).rgb() == wanted.rgb()) return true;
      }
    return false;
  }
};

TEST_F(DistFixture, ValuesGoToTheBinWhoseLowerEdgeTheyReach) {
  // Bins of 25 years: an age on an edge belongs to the upper bin, the top of the range to
  // the last bin, a missing age to none and is not counted.
  load({0, 24.9, 25, 50, 99, 100, kMissingValue}, {true, false, true, true, false, false, true});
  // The count starts at zero because MakeDistTable adds to it. The range is given in scaled units:
  // from -1 in steps of 0.5, which is 25 years.
  int32_t count = 0;
  MakeDistTable(1, false, false, count, 4, -1.0, 0.5, true, false, false);
  const Array2<double>& t = graphState().DistTable;
  EXPECT_EQ(count, 6);
  struct Row { double total, c1, c0, from, to; };
  // Bin 1 holds the ages 0 and 24.9, bin 2 the age 25, bin 3 the age 50, and bin 4 both 99 and
  // 100.
  const Row expected[4] = {{2, 1, 1, 0, 25}, {1, 1, 0, 25, 50}, {1, 1, 0, 50, 75}, {2, 0, 2, 75, 100}};
  for (int b = 1; b <= 4; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(t(1, b), expected[b - 1].total);
    EXPECT_EQ(t(2, b), expected[b - 1].c1);
    EXPECT_EQ(t(3, b), expected[b - 1].c0);
    EXPECT_DOUBLE_EQ(t(4, b), expected[b - 1].from);
    EXPECT_DOUBLE_EQ(t(5, b), expected[b - 1].to);
    EXPECT_DOUBLE_EQ(t(6, b), (expected[b - 1].from + expected[b - 1].to) / 2);
  }
  // Shares: 6 patterns, 3 of class 1, 3 of class 0.
  EXPECT_DOUBLE_EQ(t(7, 1), 2.0 / 6 * 100);
  // The missing age belongs to a class 1 pattern and is left out here too, so the class total is 3
  // and not 4.
  EXPECT_DOUBLE_EQ(t(8, 2), 1.0 / 3 * 100);
  EXPECT_DOUBLE_EQ(t(9, 4), 2.0 / 3 * 100);
  // The index of bin 2 is its class 1 share over its share of all patterns, 33.3 / 16.7 = 2.
  EXPECT_DOUBLE_EQ(t(10, 2), (100.0 / 3) / (100.0 / 6));
  EXPECT_DOUBLE_EQ(t(11, 3), 0.0);
}

TEST_F(DistFixture, ExcludedPatternsAndValuesBelowTheRange) {
  load({10, 60, 90}, {true, true, false}, {-0.5, 0.2, 0.7});
  // The excluded pattern is the age 60, so leaving it out gives 2 patterns and taking it in gives
  // 3.
  patternSet().IsExcluded(2) = vbTrue;
  struct Case { bool isError; bool includeExcluded; int32_t count; double total; };
  // The error never takes an excluded pattern; an input does when asked to.
  for (auto c : {Case{false, false, 2, 2}, Case{false, true, 3, 3}, Case{true, true, 2, 1}}) {
    int32_t count = 0;
    // For the error the range 0..1 leaves the error -0.5 below every bin: counted, not binned.
    if (c.isError) MakeDistTable(1, true, false, count, 2, 0.0, 0.5, false, false, c.includeExcluded);
    else MakeDistTable(1, false, false, count, 2, -1.0, 1.0, false, false, c.includeExcluded);
    // Summing the bins separately from count exposes the difference: of the errors -0.5 and 0.7
    // both are counted, but just 0.7 lands in a bin.
    double total = 0;
    for (int b = 1; b <= 2; ++b) total += graphState().DistTable(1, b);
    EXPECT_EQ(count, c.count) << c.isError << c.includeExcluded;
    EXPECT_EQ(total, c.total) << c.isError << c.includeExcluded;
  }
}

TEST_F(DistFixture, BinRangeIsRepairedOrShowsAllBins) {
  struct Case { const char* from; const char* to; int32_t first, last; const char* box0; const char* box1; };
  // With ten bins the rows cover a valid range, a number too low, one too high, a reversed pair,
  // an equal pair, and texts that are not numbers. The last two columns are what the boxes must
  // show afterwards.
  const Case cases[] = {
      {"3", "7", 3, 7, "3", "7"},    {"0", "7", 1, 7, "1", "7"},   {"3", "12", 3, 10, "3", "10"},
      {"7", "3", 3, 7, "3", "7"},    {"4", "4", 1, 10, "1", "10"}, {"abc", "4", 1, 10, "1", "10"},
      {"", "", 1, 10, "1", "10"},
  };
  for (const Case& c : cases) {
    ui.setText(QStringLiteral("cmbDistBinRange(0)"), QString::fromLatin1(c.from));
    ui.setText(QStringLiteral("cmbDistBinRange(1)"), QString::fromLatin1(c.to));
    // Starting from -1, which is no valid bin, makes a result that was not set stand out.
    int32_t first = -1, last = -1;
    GetDistBinRange(first, last, 10);
    EXPECT_EQ(first, c.first) << c.from << ".." << c.to;
    EXPECT_EQ(last, c.last) << c.from << ".." << c.to;
    EXPECT_EQ(ui.text(QStringLiteral("cmbDistBinRange(0)")), QString::fromLatin1(c.box0)) << c.from;
    EXPECT_EQ(ui.text(QStringLiteral("cmbDistBinRange(1)")), QString::fromLatin1(c.box1)) << c.to;
  }
}

TEST_F(DistFixture, BarsAreAsHighAsTheirCounts) {
  // Counts 1, 2, 3, 4 over the four bins: bar b reaches b / 4 of the full height.
  load({10, 30, 35, 60, 61, 62, 80, 85, 90, 95}, std::vector<bool>(10, true));
  choose(1);
  PlotDistribution();
  // The tallest bin holds four patterns, the ages from 80 to 95.
  EXPECT_EQ(graphState().DistBinCount, 4);
  EXPECT_TRUE(ui.isVisible(QStringLiteral("chkIncludeOmittedPatterns")));
  const long green = QBColor(2), white = QBColor(15);
  for (int b = 1; b <= 4; ++b) {
    const double x = 1 + (b - 1) * 2 + 1;  // middle of the bar
    const double h = b / 4.0;
    // Sampling 0.05 below and above the expected top pins the bar's height from both sides. Bin 2
    // should end at 0.5, so 0.45 is green and 0.55 is white.
    EXPECT_EQ(colourAt(x, h - 0.05), green) << "bin " << b;
    // Bin 4 fills the whole height, so there is no part of the plot area above it to test.
    if (b < 4) {
      EXPECT_EQ(colourAt(x, h + 0.05), white) << "bin " << b;
    }
  }
  // The range read-out edges are in field units.
  EXPECT_DOUBLE_EQ(graphState().DistLow, 0.0);
  EXPECT_DOUBLE_EQ(graphState().DistHigh, 100.0);
  // Setting this environment variable keeps the picture as a file for looking at; without it
  // nothing is saved.
  const QString out = QString::fromLocal8Bit(qgetenv("KOR_PROGRAM_DIR"));
  if (!out.isEmpty()) pic.SavePicture(QDir(out).filePath(QStringLiteral("../graph-dist.png")));
}

TEST_F(DistFixture, DrawingOptionsReuseTheTableUntilTheCountChanges) {
  load({10, 30, 60, 90}, {true, false, true, false});
  choose(1);
  PlotDistribution();
  // Bin 1 holds just the age 10 at this point.
  EXPECT_EQ(graphState().DistTable(1, 1), 1);
  // New data, but a drawing-only option set DistChanged: the old table is drawn.
  patternSet().InputData(2, 1) = scaleToUnit(5, 0, 100);
  graphState().DistChanged = true;
  PlotDistribution();
  EXPECT_EQ(graphState().DistTable(1, 1), 1);
  // With the flag cleared the table is rebuilt: the second pattern has moved from age 30 to 5, so
  // bin 1 now holds two.
  graphState().DistChanged = false;
  PlotDistribution();
  EXPECT_EQ(graphState().DistTable(1, 1), 2);
}

TEST_F(DistFixture, RefusalsNameWhatIsMissing) {
  struct Case { const char* name; bool classifier; int entry; bool histogram; int16_t allOrClass; const char* message; };
  // The first case fails while counting, as every age is made missing. The second gets past that
  // and fails when the class shares are formed, because all three patterns are in class 1.
  const Case cases[] = {
      {"nothing in range", false, 1, false, 1, "There is no data in the current zoom range"},
      {"no class-0 pattern", true, 1, true, 2, "There is no data within this range for one of the classes!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh responder for each case keeps the check for exactly one message box independent of
    // the case before.
    ScopedMsgBoxResponder boxes;
    load({10, 30, 60}, {true, true, true});
    if (std::string(c.name) == "nothing in range")
      for (int i = 1; i <= 3; ++i) patternSet().InputData(i, 1) = kMissingValue;
    classifierSettings().Classifier = c.classifier;
    graphState().ALLorClass = c.allOrClass;
    ui.setChecked(QStringLiteral("chkHistogram"), c.histogram);
    choose(c.entry);
    PlotDistribution();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, QString::fromLatin1(c.message));
  }
}

TEST_F(DistFixture, ClassifierErrorShowsOnlyTheExplanation) {
  ScopedMsgBoxResponder boxes;
  load({10, 30}, {true, false});
  classifierSettings().Classifier = true;
  choose(0);
  PlotDistribution();
  // The explanation is printed into the picture, so no message box may appear.
  EXPECT_TRUE(boxes.shown().empty());
  for (const char* c : {"frameALLorClass", "txtXPosOfMouse", "txtYposofmouse", "txtBin", "chkIncludeOmittedPatterns"})
    EXPECT_FALSE(ui.isVisible(QString::fromLatin1(c))) << c;
  // The default of true makes the check fail if the button's state was not recorded at all.
  EXPECT_FALSE(ui.toolbarEnabled.value(QStringLiteral("excel"), true));
}

TEST_F(DistFixture, DuringTrainingOnlyTheErrorAndTheModelOutputAreDrawn) {
  load({10, 30}, {true, false});
  trainingState().TrainingStopped = false;
  ui.setItems(QStringLiteral("lstWhatDistribution"),
              {QStringLiteral("Error"), QStringLiteral("age"), QStringLiteral("bad"), QStringLiteral("modelled_bad")});
  // Entry 1 is an input, neither first nor last in the list, so plotting returns before a table is
  // made.
  choose(1);
  PlotDistribution();
  EXPECT_TRUE(graphState().DistTable.empty());
}

TEST_F(DistFixture, ClassShareOverlayDrawsPointsInGreen) {
  // Class 1 in bins 1-2, class 0 in bins 3-4 (shares per class): class 1 chosen, ratio
  // points at 1 over the first two bins and 0 over the last two.
  load({10, 30, 60, 90}, {true, true, false, false});
  // A classifier is needed for the class counts to be filled; the histogram option then turns them
  // into shares of 0.5 for each occupied bin.
  classifierSettings().Classifier = true;
  graphState().ALLorClass = 2;
  graphState().HistRatio = true;
  ui.setChecked(QStringLiteral("chkHistogram"), true);
  ui.setChecked(QStringLiteral("chkHistRatio"), true);
  // A significance of 0 puts the limit for thin bins at zero, so no point is hidden for having too
  // few patterns.
  ui.setText(QStringLiteral("txtSplineSignificance"), QStringLiteral("0"));
  choose(1);
  PlotDistribution();
  // Four bins are 2 wide, so their centres are at x = 2, 4, 6 and 8. In bin 1 the heights are 1
  // and 0, giving a ratio of 1 / (1 + 0) = 1.
  EXPECT_TRUE(colourNear(2, 1.0, QBColor(2)));   // the first bin's point at share 1
  EXPECT_TRUE(colourNear(8, 0.0, QBColor(2)));   // the last bin's at 0
  EXPECT_FALSE(colourNear(4, 0.5, QBColor(2)));  // ratio only: no bars
  // A bar of class 1 would be in the true colour and would cover this place.
  EXPECT_FALSE(colourNear(2, 0.5, QBColor(12)));
}

TEST_F(DistFixture, DataFileUsesDotsAndIsReplacedOnlyWhenWritten) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("dist.txt"));
  load({10, 30, 60, 90}, {true, false, true, false});
  // A potential classifier gets the class columns in the file, while the graph is otherwise drawn
  // as usual.
  classifierSettings().PotentialClassifier = true;
  choose(1);
  // Lets the plotGraph call of CreateDistributionDataFile draw at once, as it expects.
  ui.onPlot = [] { PlotDistribution(); };
  {
    ScopedMsgBoxResponder boxes;
    ASSERT_TRUE(CreateDistributionDataFile(path, QStringLiteral(";")));
    EXPECT_EQ(boxes.prompts(), QStringList{QStringLiteral("File Created OK!   ")});
  }
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
  f.close();
  // The title, the heading and four bins make six lines; the final line break adds an empty piece
  // after the split.
  ASSERT_GE(lines.size(), 6);
  EXPECT_EQ(lines[0], QStringLiteral("Data distribution for age"));
  EXPECT_EQ(lines[1], QStringLiteral("Bin;TotalCount;Class1Count;Class2Count;From_(>=);To_(<);Bin_Centre;%_Total;"
                                     "%_Class1;%_Class2;class1_Index;class2_Index"));
  // Bin 1 holds the age 10 of class 1: one of four patterns is 25%, one of two in its class is
  // 50%, and 50 / 25 gives the index 2.
  EXPECT_EQ(lines[2], QStringLiteral("1;1;1;0;0;25;12.5;25;50;0;2;0"));
  EXPECT_FALSE(graphState().DistRefresh);

  struct Refusal { const char* name; QString path; QString delimiter; };
  // The first two cases stop at the delimiter check. The third has an acceptable delimiter, so its
  // refusal comes from opening the file.
  const Refusal refusals[] = {
      {"dot delimiter", path, QStringLiteral(".")},
      {"empty delimiter", path, QString()},
      {"folder missing", dir.filePath(QStringLiteral("no/such/dist.txt")), QStringLiteral(",")},
  };
  for (const Refusal& r : refusals) {
    ScopedMsgBoxResponder boxes;
    EXPECT_FALSE(CreateDistributionDataFile(r.path, r.delimiter)) << r.name;
    ASSERT_EQ(boxes.shown().size(), 1u) << r.name;
    EXPECT_FALSE(boxes.anyContains(QStringLiteral("File Created OK!"))) << r.name;
  }
  // Nothing to write (every value missing): the earlier file stays as it was.
  for (int i = 1; i <= 4; ++i) patternSet().InputData(i, 1) = kMissingValue;
  {
    ScopedMsgBoxResponder boxes;
    EXPECT_FALSE(CreateDistributionDataFile(path, QStringLiteral(";")));
    // Just the absence of the success message is checked, since the drawing may show a message of
    // its own before the writer does.
    EXPECT_FALSE(boxes.anyContains(QStringLiteral("File Created OK!")));
  }
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(f.readAll()).startsWith(QStringLiteral("Data distribution for age")));
}

TEST_F(DistFixture, ExportCoversEveryBinWhateverTheRangeShown) {
  load({10, 30, 60, 90}, {true, false, true, false});
  classifierSettings().PotentialClassifier = true;
  graphState().XLExportMode = true;
  // Bins 2 and 3 are shown, while the export must still hold all four.
  ui.setText(QStringLiteral("cmbDistBinRange(0)"), QStringLiteral("2"));
  ui.setText(QStringLiteral("cmbDistBinRange(1)"), QStringLiteral("3"));
  choose(1);
  PlotDistribution();
  const Array2<QVariant>& x = graphState().XLExportData;
  ASSERT_EQ(x.ubound(1), 6);
  // Row 0 holds the headings, so an upper bound of 4 means four bins.
  ASSERT_EQ(x.ubound(2), 4);
  EXPECT_EQ(x(3, 0).toString(), QStringLiteral("age_Centre"));
  // Bin 4 lies outside the shown range and still has its edges of 75 and 100 in field units.
  EXPECT_DOUBLE_EQ(x(1, 4).toDouble(), 75.0);
  EXPECT_DOUBLE_EQ(x(2, 4).toDouble(), 100.0);
  EXPECT_DOUBLE_EQ(x(4, 1).toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(x(5, 1).toDouble(), 1.0);
  // The age 30 in bin 2 belongs to the false class. The histogram option is off, so these are
  // counts and not shares.
  EXPECT_DOUBLE_EQ(x(6, 2).toDouble(), 1.0);
  EXPECT_EQ(graphState().DistFirstBin, 2);
  EXPECT_EQ(graphState().DistLastBin, 3);
}

}  // namespace

TEST_F(DistFixture, DataFileOnAFullDiskKeepsTheOldFileAndSaysWhy) {
  FullDisk disk;
  // The test is skipped, with the reason given, where the small disk cannot be set up.
  if (!disk.ready()) GTEST_SKIP() << disk.why().toStdString();
  load({10, 30, 60, 90}, {true, false, true, false});
  classifierSettings().PotentialClassifier = true;
  choose(1);
  ui.onPlot = [] { PlotDistribution(); };
  // The old file has to be there before the disk is filled, since there would be no room for it
  // afterwards.
  ASSERT_TRUE(disk.put("dist.txt", "old table"));
  ASSERT_TRUE(disk.fill());
  ScopedMsgBoxResponder boxes;
  EXPECT_FALSE(CreateDistributionDataFile(disk.filePath("dist.txt"), QStringLiteral(";")));
  // The drawing itself succeeds, so the write failure is the one message, and it must carry the
  // system's reason.
  EXPECT_EQ(boxes.prompts(), QStringList{"Cannot write the file " + disk.filePath("dist.txt") + ": No space left on device"});
  EXPECT_EQ(disk.read("dist.txt"), "old table");
  // No partly written or temporary file may remain beside the old one.
  EXPECT_EQ(disk.names(), QStringList{"dist.txt"});
}
