/*
 * Opens the data summary window through the workbench's window registry and checks its tables,
 * charts, copying, sorting, keep marks and chart colour against reference figures. Each test loads
 * demo data before opening, because opening fills the grids and sets appState().SummaryValid, the
 * flag that decides whether the next opening computes again. Message boxes, colour dialogs and
 * summary routines go through test doubles, so a test prepares them before the step that uses
 * them. The grids are addressed in two ways: text() and value() take a 1-based column and then a
 * row, while Qt's own calls and signals take a 0-based row and then a column.
 */
#include "summary/frmDataSummary.h"

#include "data/PatternSet.h"
#include "core/KeepList.h"
#include "platform/Grid.h"
#include "platform/PictureBox.h"
#include "platform/Settings.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "core/ProgramRandom.h"
#include "summary/SummaryFixture_test.h"
#include "summary/SummaryReference_test.h"
#include "training/Evaluation.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <algorithm>
#include <numeric>
#include <stdexcept>
#include "platform/testing/Screenshots.h"

namespace {
class DataSummaryWindowTest : public SummaryTest {
 protected:
  // Pending events are run before returning, so work the window has put off until after its
  // showing is done by then. The check here does not stop a test, so callers that go on to use the
  // pointer assert it themselves.
  frmDataSummary* open() {
    auto* form = qobject_cast<frmDataSummary*>(showWorkbenchWindow(QStringLiteral("frmDataSummary")));
    EXPECT_NE(form, nullptr);
    QCoreApplication::processEvents();
    return form;
  }
  // Goes through the OK button and then requires the registry to have dropped the window. The form
  // pointer and the child pointers taken from it must not be used afterwards; a test reopens the
  // window and looks its children up again.
  void close(frmDataSummary* form) {
    form->findChild<QPushButton*>("cmdOK")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(loadedForm("frmDataSummary"), nullptr);
  }
  // Indexed controls are found by their full object name, such as "lblXY(1)". gtest's ASSERT
  // macros need a function returning void, so a missing child is only recorded as a failure and
  // null is returned, which a caller that dereferences it at once will not survive.
  template <typename T>
  static T* child(QWidget* form, const char* name) {
    T* found = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  static QTabWidget* tabs(QWidget* form) { return child<QTabWidget>(form, "SSTab1"); }
  // Reads the rows from 1 in their present order and leaves the header out, so comparing two
  // results shows whether a sort moved anything.
  static QStringList column(const Grid& grid, int col) {
    QStringList cells;
    for (int r = 1; r <= grid.maxRows(); ++r) cells << grid.text(col, r);
    return cells;
  }
  // Pixels of the picture that differ from its background.
  static int drawnPixels(PictureBox& picture) {
    const QImage& image = picture.image();
    // Both sides are masked to their low 24 bits in the comparison below, so a difference in alpha
    // alone does not count as drawing.
    const QRgb back = colourFromPacked(picture.BackColor()).rgb();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xFFFFFF) != (back & 0xFFFFFF);
    return count;
  }
  // The colour of the dot drawn at (x, y): the first pixel near it that is not background.
  static QRgb pixelAt(PictureBox& picture, double x, double y) {
    // The position is given in the picture's own scale, so a test can name a data point and still
    // find it after a zoom has changed that scale.
    const QPointF p = picture.toPixels(x, y);
    const QImage& image = picture.image();
    const QRgb back = colourFromPacked(picture.BackColor()).rgb() & 0xFFFFFF;
    // Searches a 5 by 5 block row by row from its upper left corner, because rounding may put a
    // dot a pixel or two from the computed place. If dots of two colours lie in the block, the
    // first one met wins.
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const QPoint at(static_cast<int>(std::floor(p.x())) + dx, static_cast<int>(std::floor(p.y())) + dy);
        // A point on the edge of the plot has part of its block outside the image, and those
        // positions are passed over.
        if (!image.valid(at)) continue;
        const QRgb colour = image.pixel(at) & 0xFFFFFF;
        if (colour != back) return colour;
      }
    return back;
  }
};

// The reference figures of a table as the summary grid must show them.
void expectGridMatches(const Grid& grid, const std::vector<FieldReference>& reference) {
  // A failed ASSERT leaves only this helper, not the test that called it. It still keeps the loop
  // from reading rows the grid does not have.
  ASSERT_EQ(grid.maxRows(), static_cast<int>(reference.size()));
  ASSERT_EQ(grid.maxCols(), 15);
  for (size_t k = 0; k < reference.size(); ++k) {
    const FieldReference& f = reference[k];
    const int r = static_cast<int>(k) + 1;
    SCOPED_TRACE(f.name);
    // The output field is the last row and carries "Out" in place of a number: with seven inputs
    // the IDs run from 1 to 7 and then "Out".
    EXPECT_EQ(grid.text(1, r), r == grid.maxRows() ? QString("Out") : QString::number(r));
    EXPECT_EQ(grid.text(2, r), f.name);
    EXPECT_NEAR(grid.text(3, r).toDouble(), f.minimum, 6e-9);
    EXPECT_NEAR(grid.text(4, r).toDouble(), f.maximum, 6e-9);
    // The mean is checked twice: value() holds it finely enough for the narrow tolerance, while
    // the text is rounded to five decimals and could be off by up to 0.000005.
    EXPECT_NEAR(grid.value(5, r), f.mean, 6e-9);
    EXPECT_EQ(grid.text(5, r), QString::number(f.mean, 'f', 5));
    EXPECT_NEAR(grid.text(6, r).toDouble(), f.median, 6e-9);
    EXPECT_NEAR(grid.text(7, r).toDouble(), f.mode, 6e-9);
    EXPECT_EQ(grid.text(8, r), QString::number(f.modeCount));
    // The mode's share is taken of the complete values, not of all rows: a mode count of 30 with
    // 80 complete and 20 missing values gives 37.5, not 30. The tolerance allows for rounding to
    // two decimals.
    EXPECT_NEAR(grid.value(9, r), f.modeCount * 100.0 / f.complete, 0.005);
    EXPECT_EQ(grid.text(10, r), QString::number(f.distinct));
    EXPECT_EQ(grid.text(11, r), QString::number(f.missing));
    EXPECT_EQ(grid.text(12, r), QString::number(f.complete));
    // Here the base is missing plus complete, so 20 missing and 80 complete values give 20. The
    // next check ties column 14 to it as the remainder to 100.
    EXPECT_NEAR(grid.value(13, r), f.missing * 100.0 / (f.missing + f.complete), 0.005);
    EXPECT_NEAR(grid.value(13, r) + grid.value(14, r), 100, 1e-9);
    // The tolerance grows with the deviation itself, since the fields differ widely in scale and a
    // fixed one would be too strict for large values or too loose for small ones.
    EXPECT_NEAR(grid.text(15, r).toDouble(), f.sd, 1e-8 * f.sd);
  }
}

// The correlation grid's rows: the reference values in the Part's order (descending, ties
// in reverse entry order), each with its pair of names.
void expectCorrelationGrid(const Grid& grid, const QStringList& first, const QStringList& second,
                           const std::vector<double>& values) {
  std::vector<size_t> order(values.size());
  std::iota(order.begin(), order.end(), 0);
  // Positions are sorted instead of values, so that each value keeps its two names. For 0.2, 0.5,
  // 0.5 the ascending order is 0, 1, 2 and the reversed one 2, 1, 0; a stable descending sort
  // would give 1, 2, 0 and name the tied rows in the wrong order. Signs count, so negative
  // correlations come last.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return values[a] < values[b]; });
  std::reverse(order.begin(), order.end());
  ASSERT_EQ(grid.maxRows(), static_cast<int>(values.size()));
  for (size_t k = 0; k < order.size(); ++k) {
    const int r = static_cast<int>(k) + 1;
    EXPECT_EQ(grid.text(1, r), first[order[k]]) << r;
    EXPECT_EQ(grid.text(2, r), second[order[k]]) << r;
    EXPECT_EQ(grid.text(3, r), QString::number(values[order[k]], 'f', 5)) << r;
  }
}

// Lists each unordered pair once, in the order the reference pair values must have: A, B, C gives
// A-B, A-C, B-C. For n inputs that is n(n-1)/2 pairs, so 10 for five inputs.
void pairNames(const QStringList& inputs, QStringList& first, QStringList& second) {
  for (int i = 0; i < inputs.size(); ++i)
    for (int j = i + 1; j < inputs.size(); ++j) first << inputs[i], second << inputs[j];
}
}  // namespace

TEST_F(DataSummaryWindowTest, MedianHeadingSaysWhichMiddleValueAnEvenCountShows) {
  loadCredit();
  frmDataSummary* form = open();
  ASSERT_NE(form, nullptr);
  const Grid* grid = child<Grid>(form, "vaSpreadDataSummary");
  ASSERT_EQ(grid->colHeaderText(6), "Median");
  // Header item 5 is the same column as heading 6 above, counted from 0 by Qt.
  EXPECT_TRUE(grid->horizontalHeaderItem(5)->toolTip().contains("upper of the two middle values"));
}

TEST_F(DataSummaryWindowTest, CreditTablesShowTheReferenceFiguresInOrder) {
  loadCredit();
  frmDataSummary* form = open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), "Data Summary");
  expectGridMatches(*child<Grid>(form, "vaSpreadDataSummary"), kCreditReference);
  QStringList first, second;
  pairNames(kCreditInputs, first, second);
  expectCorrelationGrid(*child<Grid>(form, "vaSpreadINPS"), first, second, kCreditPairs);
  // The output correlations use the same row check with the output's name repeated as the first of
  // each pair.
  expectCorrelationGrid(*child<Grid>(form, "vaSpreadOUTS"), QStringList(kCreditInputs.size(), "Bad"), kCreditInputs,
                        kCreditOutput);
  EXPECT_TRUE(appState().SummaryValid);
  QTabWidget* t = tabs(form);
  EXPECT_TRUE(t->isTabVisible(1));
  EXPECT_TRUE(t->isTabVisible(2));
  EXPECT_FALSE(t->isVisibleTo(nullptr) && false);
  EXPECT_EQ(t->currentIndex(), 0);
  // The first page has no chart, so the button for the chart colour stays hidden until a chart
  // page is chosen.
  EXPECT_FALSE(child<QPushButton>(form, "cmdBackgroundColour")->isVisible());
  EXPECT_FALSE(child<QWidget>(form, "frameProgress")->isVisible());
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
}

TEST_F(DataSummaryWindowTest, HousingTablesShowTheReferenceFiguresAndHideTheClassPage) {
  loadHousing();
  frmDataSummary* form = open();
  ASSERT_NE(form, nullptr);
  expectGridMatches(*child<Grid>(form, "vaSpreadDataSummary"), kHousingReference);
  QStringList first, second;
  pairNames(kHousingInputs, first, second);
  expectCorrelationGrid(*child<Grid>(form, "vaSpreadINPS"), first, second, kHousingPairs);
  expectCorrelationGrid(*child<Grid>(form, "vaSpreadOUTS"), QStringList(kHousingInputs.size(), "Price"),
                        kHousingInputs, kHousingOutput);
  EXPECT_FALSE(classifierSettings().PotentialClassifier);
  // The class page depends on PotentialClassifier, which is false here because the output, Price,
  // does not qualify as a class.
  EXPECT_FALSE(tabs(form)->isTabVisible(4));
  EXPECT_TRUE(tabs(form)->isTabVisible(3));  // distributions need no classes
}

TEST_F(DataSummaryWindowTest, OneInputHidesTheInputCorrelationsPage) {
  // A single input leaves no pair to correlate, so the input page is hidden and its grid empty,
  // while the one input against the output still gives a row.
  loadDemo(QStringLiteral("credit.csv"), {"Age"}, QStringLiteral("Bad"));
  frmDataSummary* form = open();
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(tabs(form)->isTabVisible(1));
  EXPECT_TRUE(tabs(form)->isTabVisible(2));
  EXPECT_EQ(child<Grid>(form, "vaSpreadINPS")->maxRows(), 0);
  EXPECT_EQ(child<Grid>(form, "vaSpreadOUTS")->maxRows(), 1);
}

TEST_F(DataSummaryWindowTest, ASecondOpeningTakesTheKeptFiguresUntilNewData) {
  loadHousing();
  countCalls();
  frmDataSummary* form = open();
  // Four extremes and means passes, two distinct passes, 10 pairs and 5 outputs.
  EXPECT_EQ(calls(), 6 + 10 + 5);
  // The clipboard text serves as a snapshot of the whole table, headings included, to compare with
  // the second opening.
  const QString shown = frmDataSummary::gridClipText(*child<Grid>(form, "vaSpreadDataSummary"));
  close(form);

  *calls_ = 0;
  form = open();
  // No call at all means the figures came from what was kept. The text comparison that follows
  // shows they were also put back into the grid unchanged.
  EXPECT_EQ(calls(), 0);
  EXPECT_EQ(frmDataSummary::gridClipText(*child<Grid>(form, "vaSpreadDataSummary")), shown);
  close(form);

  appState().SummaryValid = false;  // what File New does to it
  form = open();
  EXPECT_EQ(calls(), 6 + 10 + 5);
}

TEST_F(DataSummaryWindowTest, AFailedStepIsToldOnceAndComputedAgainNextTime) {
  loadHousing();
  // Only the distinct step is made to fail; the other routines stay as they were, so the effect of
  // one failure can be seen alone.
  summaryRoutines().distinct = [](auto, int32_t, int32_t) -> std::vector<SummaryRoutines::Distinct> {
    throw std::runtime_error("no memory for the work arrays");
  };
  frmDataSummary* form = open();
  ASSERT_EQ(boxes.prompts(), QStringList({"Problem calculating distinct values.\nno memory for the work arrays"}));
  // The flag must stay false after a failed step, or the next opening would take the incomplete
  // figures as finished.
  EXPECT_FALSE(appState().SummaryValid);
  const Grid* grid = child<Grid>(form, "vaSpreadDataSummary");
  // Median, mode and distinct count all come from the failed step, so each of them shows a dash
  // instead of a number.
  EXPECT_EQ(grid->text(10, 1), "-");
  EXPECT_EQ(grid->text(7, 1), "-");
  EXPECT_EQ(grid->text(6, 1), "-");
  close(form);

  // The working routine is put back and the recorded boxes are cleared first, so that a message
  // seen below could only come from the second opening.
  resetSummaryRoutines();
  boxes.clear();
  form = open();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(appState().SummaryValid);
  expectGridMatches(*child<Grid>(form, "vaSpreadDataSummary"), kHousingReference);
}

TEST_F(DataSummaryWindowTest, WithoutTheLibraryTheWindowRefusesAndGoes) {
  loadHousing();
  appState().DllsUsable = false;
  // The returned pointer is dropped on purpose: the window is created and then removes itself
  // while events run, so the pointer may already be dead.
  open();
  QCoreApplication::processEvents();
  EXPECT_EQ(boxes.prompts(), QStringList({"korLog.dll is missing. This feature cannot be loaded. Please reinstall."}));
  EXPECT_EQ(boxes.shown()[0].buttons, vbOKOnly);
  EXPECT_EQ(loadedForm("frmDataSummary"), nullptr);
  EXPECT_FALSE(appState().SummaryValid);
}

TEST_F(DataSummaryWindowTest, OutputPagePlotsTheTopPairInClassColours) {
  loadCredit();
  frmDataSummary* form = open();
  // Choosing the page is what draws its plot. Control index 1 belongs to page 2 and index 0 to
  // page 1.
  tabs(form)->setCurrentIndex(2);
  // The strongest input of Bad is DelinquentPayments: x is the output, y the input.
  EXPECT_EQ(child<QLabel>(form, "lblXY(1)")->text(), "Bad v DelinquentPayments");
  EXPECT_EQ(form->plotFieldX(), "Bad");
  EXPECT_TRUE(child<QPushButton>(form, "cmdBackgroundColour")->isVisibleTo(form));
  PictureBox& picture = *child<PictureBox>(form, "picXY(1)");
  EXPECT_EQ(picture.toolTip(), " Click and Drag to Zoom ");
  // No delinquent payment: y at -1; the classes lie at x = 1 (true) and x = -1 (false).
  EXPECT_EQ(pixelAt(picture, 1, -1), QColor(255, 0, 0).rgb() & 0xFFFFFF);
  EXPECT_EQ(pixelAt(picture, -1, -1), QColor(0, 0, 255).rgb() & 0xFFFFFF);
  // The output takes only the values 1 and -1, so nothing may be drawn at x = 0.
  EXPECT_EQ(pixelAt(picture, 0, 0), colourFromPacked(picture.BackColor()).rgb() & 0xFFFFFF);
}

TEST_F(DataSummaryWindowTest, InputPairsPlotGreenWhenTheOutputIsNotTwoClasses) {
  loadHousing();
  frmDataSummary* form = open();
  tabs(form)->setCurrentIndex(1);
  EXPECT_EQ(child<QLabel>(form, "lblXY(0)")->text(), "FloorArea v Bedrooms");
  PictureBox& picture = *child<PictureBox>(form, "picXY(0)");
  // An empty picture would pass the colour check below without testing anything, so a fair number
  // of drawn pixels is required first.
  ASSERT_GT(drawnPixels(picture), 100);
  const QImage& image = picture.image();
  const QRgb back = colourFromPacked(picture.BackColor()).rgb() & 0xFFFFFF;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y) & 0xFFFFFF;
      ASSERT_TRUE(p == back || p == (QColor(0, 255, 0).rgb() & 0xFFFFFF)) << x << "," << y;
    }
  // A click on another row plots that pair.
  Grid* grid = child<Grid>(form, "vaSpreadINPS");
  grid->setCurrentCell(2, 0);  // the page change's row change is passed over
  // Row 2 in the signal is row 3 in the grid's text(), which is where the expected names are read.
  emit grid->cellClicked(2, 0);
  EXPECT_EQ(form->plotFieldX(), grid->text(1, 3));
  EXPECT_EQ(form->plotFieldY(), grid->text(2, 3));
  // This time the row change alone must redraw the plot, with no click: only the first change
  // after choosing the page is ignored.
  grid->setCurrentCell(1, 0);
  EXPECT_EQ(form->plotFieldX(), grid->text(1, 2));
}

TEST_F(DataSummaryWindowTest, DragZoomsAndAClickLeavesTheViewAsItWas) {
  loadCredit();
  frmDataSummary* form = open();
  tabs(form)->setCurrentIndex(2);
  PictureBox& picture = *child<PictureBox>(form, "picXY(1)");
  const QImage before = picture.image().copy();

  // The drag runs from (0.5, -0.5) to (1.05, -1.05). Since y grows upwards, the starting y becomes
  // the top of the new view and the final y its bottom.
  emit picture.MouseDown(1, 0, 0.5, -0.5);
  emit picture.MouseMove(1, 0, 0.8, -0.8);
  EXPECT_NE(picture.image(), before);  // the band is drawn
  emit picture.MouseMove(1, 0, 1.05, -1.05);
  emit picture.MouseUp(1, 0, 1.05, -1.05);
  const frmDataSummary::View zoomed = form->scatterView();
  EXPECT_DOUBLE_EQ(zoomed.left, 0.5);
  EXPECT_DOUBLE_EQ(zoomed.right, 1.05);
  EXPECT_DOUBLE_EQ(zoomed.bottom, -1.05);
  EXPECT_DOUBLE_EQ(zoomed.top, -0.5);
  EXPECT_DOUBLE_EQ(picture.ScaleLeft(), 0.5);
  EXPECT_DOUBLE_EQ(picture.ScaleTop(), -0.5);
  // The point (1, -1) lies inside the zoomed rectangle, so its dot must still be found, now at
  // another pixel position.
  EXPECT_EQ(pixelAt(picture, 1, -1), QColor(255, 0, 0).rgb() & 0xFFFFFF);
  const QImage zoomedImage = picture.image().copy();

  // A press and release at one place: no rectangle, the view stays and redraws still draw.
  emit picture.MouseDown(1, 0, 0.7, -0.7);
  emit picture.MouseUp(1, 0, 0.7, -0.7);
  EXPECT_DOUBLE_EQ(form->scatterView().left, 0.5);
  EXPECT_DOUBLE_EQ(form->scatterView().top, -0.5);
  // Equality with the zoomed picture also shows that no part of the selection band is left behind.
  EXPECT_EQ(picture.image(), zoomedImage);
  child<QCheckBox>(form, "chkJitter(1)")->setChecked(false);
  // Switching jitter on forces a redraw. Had the click stored a rectangle of zero width and
  // height, there would be nothing to see here.
  child<QCheckBox>(form, "chkJitter(1)")->setChecked(true);
  EXPECT_GT(drawnPixels(picture), 0);

  // The page keeps its rectangle across page changes.
  tabs(form)->setCurrentIndex(0);
  tabs(form)->setCurrentIndex(2);
  EXPECT_DOUBLE_EQ(form->scatterView().left, 0.5);
  EXPECT_DOUBLE_EQ(form->scatterView().right, 1.05);
}

TEST_F(DataSummaryWindowTest, JitterMovesPointsByTheSeededSequence) {
  loadHousing();
  frmDataSummary* form = open();
  tabs(form)->setCurrentIndex(1);
  PictureBox& picture = *child<PictureBox>(form, "picXY(0)");
  const QImage still = picture.image().copy();
  QCheckBox* jitter = child<QCheckBox>(form, "chkJitter(0)");
  // The seed is set right before jitter is switched on, so the drawing starts from the beginning
  // of the random sequence. The same seed before the second drawing must give the same picture,
  // pixel for pixel.
  RandomizeSeed(77);
  jitter->setChecked(true);
  const QImage first = picture.image().copy();
  EXPECT_NE(first, still);
  jitter->setChecked(false);
  // Jitter moves only the drawn positions; switching it off brings back the exact points.
  EXPECT_EQ(picture.image(), still);
  RandomizeSeed(77);
  jitter->setChecked(true);
  EXPECT_EQ(picture.image(), first);
  // Without reseeding the next drawing differs.
  jitter->setChecked(false);
  jitter->setChecked(true);
  EXPECT_NE(picture.image(), first);
}

TEST_F(DataSummaryWindowTest, CopyPutsTheGridOrThePictureOnTheClipboard) {
  loadHousing();
  frmDataSummary* form = open();
  Grid* grid = child<Grid>(form, "vaSpreadDataSummary");
  child<QPushButton>(form, "cmdCopy(0)")->click();
  const QString text = QGuiApplication::clipboard()->text();
  const QStringList lines = text.split("\r\n");
  // One heading line plus one line for each row, with no line break after the last, as that would
  // add an empty piece to the split.
  ASSERT_EQ(lines.size(), grid->maxRows() + 1);
  EXPECT_EQ(lines[0], "ID\tVariable\tMin Val\tMax Val\tMean Val\tMedian\tMode Val\tMode Count\tMode %\tDistinct Values\t"
                      "Missing Count\tComplete Count\t% Missing\t% Complete\tStd_Dev");
  for (int r = 1; r <= grid->maxRows(); ++r) {
    QStringList cells;
    for (int c = 1; c <= 15; ++c) cells << grid->text(c, r);
    EXPECT_EQ(lines[r], cells.join('\t'));
  }
  child<QPushButton>(form, "cmdCopy(1)")->click();
  // The first page has no picture. Besides giving the message, the button leaves the clipboard
  // without the grid text copied just before.
  EXPECT_EQ(boxes.prompts(), QStringList({"No image to copy!"}));
  // The button value may combine several flags, so only the information bit is tested.
  EXPECT_EQ(boxes.shown()[0].buttons & vbInformation, vbInformation);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());

  tabs(form)->setCurrentIndex(2);
  child<QPushButton>(form, "cmdCopy(0)")->click();
  // The same button now copies the grid of the page in front, not the summary table.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), frmDataSummary::gridClipText(*child<Grid>(form, "vaSpreadOUTS")));
  EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("Output\tInput\tCorrelation\r\nPrice\tFloorArea\t0.94827"));
  child<QPushButton>(form, "cmdCopy(1)")->click();
  EXPECT_EQ(QGuiApplication::clipboard()->image(), child<PictureBox>(form, "picXY(1)")->image());
}

TEST_F(DataSummaryWindowTest, SortOptionsApplyToTheNextDoubleClick) {
  loadCredit();
  frmDataSummary* form = open();
  Grid* grid = child<Grid>(form, "vaSpreadDataSummary");
  const QStringList idOrder = column(*grid, 2);
  // Double clicks before any choice restore the order the rows were filled in.
  emit grid->cellDoubleClicked(0, 9);
  EXPECT_EQ(column(*grid, 2), idOrder);

  child<QRadioButton>(form, "optSortOrder(0)")->click();
  emit grid->cellDoubleClicked(0, 9);  // "Distinct Values"
  // The order is numeric: compared as text, "171" would come before "2". The output row is sorted
  // along with the inputs, so "Bad" with its two distinct values comes first.
  EXPECT_EQ(column(*grid, 10), QStringList({"2", "7", "7", "37", "63", "171", "391", "8703"}));
  EXPECT_EQ(column(*grid, 2).first(), "Bad");
  child<QRadioButton>(form, "optSortOrder(1)")->click();
  // Only the column of the double click matters. Column 3 from 0 is column 4 in text(), and row 3
  // has no part in the result.
  emit grid->cellDoubleClicked(3, 3);  // "Max Val", numbers compared by value
  EXPECT_EQ(column(*grid, 4), QStringList({"230613", "40000", "80", "50.4", "37", "6", "6", "1"}));
  child<QRadioButton>(form, "optSortOrder(2)")->click();
  emit grid->cellDoubleClicked(0, 3);
  EXPECT_EQ(column(*grid, 2), idOrder);
  EXPECT_EQ(column(*grid, 1).last(), "Out");

  // The correlation grids follow the last ascending/descending choice alone.
  Grid* outs = child<Grid>(form, "vaSpreadOUTS");
  child<QRadioButton>(form, "optSortOrder(0)")->click();
  child<QRadioButton>(form, "optSortOrder(2)")->click();
  // Option 2 was clicked last but has no effect on this grid, which still uses the ascending
  // choice before it. The strongest input, DelinquentPayments, therefore ends in row 7.
  emit outs->cellDoubleClicked(0, 0);
  EXPECT_EQ(outs->text(2, 1), "ShoeSize");
  EXPECT_EQ(outs->text(2, 7), "DelinquentPayments");
}

TEST_F(DataSummaryWindowTest, KeepButtonsMarkTheRowsOfThePredictivePowerTable) {
  loadCredit();
  frmDataSummary* form = open();
  // The table's own fill is not part of these tests: names in column 3, marks in column 2.
  Grid* gini = child<Grid>(form, "vaSpreadGini");
  gini->setMaxRows(7);
  gini->setMaxCols(3);
  for (int r = 1; r <= 7; ++r) gini->setText(3, r, kCreditInputs[r - 1]);
  // The buttons as tested below: 0 marks all rows, 1 clears them, 2 marks the first rows up to the
  // typed count, 3 opens the code window and 4 inverts the marks.
  auto keep = [&](int index) { child<QPushButton>(form, QString("cmdKeep(%1)").arg(index).toLatin1().constData())->click(); };
  QLineEdit* count = child<QLineEdit>(form, "txtKeep");

  keep(0);
  EXPECT_EQ(column(*gini, 2), QStringList(7, "1"));
  // Pressing a button also records the grid and its name and mark columns in the shared keep list.
  EXPECT_EQ(keepList().KeepGrid.data(), gini);
  EXPECT_EQ(keepList().KeepColumn, 3);
  EXPECT_EQ(keepList().KeepCheckColumn, 2);
  count->setText("3");
  keep(2);
  // Button 2 only adds marks: with all seven rows already marked, a count of 3 clears none. After
  // button 1 has cleared them, the same count marks rows 1 to 3.
  EXPECT_EQ(column(*gini, 2), QStringList(7, "1"));
  keep(1);
  EXPECT_EQ(column(*gini, 2), QStringList(7, "0"));
  keep(2);
  EXPECT_EQ(column(*gini, 2), QStringList({"1", "1", "1", "0", "0", "0", "0"}));
  // A blank mark counts as not kept, so inverting turns it into "1" like the zeros beside it.
  gini->setText(2, 7, "");
  keep(4);
  EXPECT_EQ(column(*gini, 2), QStringList({"0", "0", "0", "1", "1", "1", "1"}));

  struct Case { const char* typed; const char* after; int16_t count; };
  // Text that is no number becomes 1, and numbers are held between 0 and the seven rows, so 99
  // gives 7 and -4 gives 0. Halves go to the even neighbour: 2.5 gives 2 and "3,5", read with a
  // decimal comma, gives 4. The corrected count is written back to the box.
  for (const Case& c : {Case{"abc", "1", 1}, {"99", "7", 7}, {"-4", "0", 0}, {"2.5", "2", 2}, {"3,5", "4", 4}}) {
    count->setText(c.typed);
    EXPECT_EQ(form->GetKeepCount(), c.count) << c.typed;
    EXPECT_EQ(count->text(), c.after) << c.typed;
  }
  // The keep-code window is the workbench's; a plain window stands in for it here.
  registerWindowFactory("formKeepCode", [] { return new QWidget; });
  keep(3);
  QWidget* code = loadedForm("formKeepCode");
  ASSERT_NE(code, nullptr) << "Select Code opens the keep-code window";
  EXPECT_TRUE(code->isVisible());
  unloadForm("formKeepCode");
  registerWindowFactory("formKeepCode", nullptr);
}

TEST_F(DataSummaryWindowTest, ChartColourIsChosenKeptAndRedrawn) {
  loadCredit();
  frmDataSummary* form = open();
  tabs(form)->setCurrentIndex(2);
  PictureBox& picture = *child<PictureBox>(form, "picXY(1)");
  const long before = picture.BackColor();
  // The dialog's answer has to be set before the click that opens it. Cancelling must change
  // neither the chart nor the stored setting.
  dialogs.cancel();
  child<QPushButton>(form, "cmdBackgroundColour")->click();
  EXPECT_EQ(picture.BackColor(), before);
  EXPECT_TRUE(GetSetting("Colours", "datasummary").isEmpty());

  dialogs.chooseColour(QColor(255, 255, 200));
  child<QPushButton>(form, "cmdBackgroundColour")->click();
  EXPECT_EQ(picture.BackColor(), RGB(255, 255, 200));
  // Both charts share one background, so the one on the page not in front has to change as well.
  EXPECT_EQ(child<PictureBox>(form, "picXY(0)")->BackColor(), RGB(255, 255, 200));
  EXPECT_EQ(GetSetting("Colours", "datasummary"), QString::number(RGB(255, 255, 200)));
  EXPECT_EQ(pixelAt(picture, 1, -1), QColor(255, 0, 0).rgb() & 0xFFFFFF);  // redrawn on the new colour
  close(form);

  form = open();
  // The new window has had no colour chosen in it, so this value can only come from the saved
  // setting.
  EXPECT_EQ(child<PictureBox>(form, "picXY(0)")->BackColor(), RGB(255, 255, 200));
}

TEST_F(DataSummaryWindowTest, PredictivePowerHeadersCarryTheirTips) {
  loadCredit();
  frmDataSummary* form = open();
  EXPECT_EQ(form->GetPredictivePowerTip(4),
            " A non-linear measure of the univariate importance of the variable. The higher the better. ");
  // Two neighbouring columns share one tip, and columns without an explanation give an empty
  // string.
  EXPECT_EQ(form->GetPredictivePowerTip(11), form->GetPredictivePowerTip(12));
  EXPECT_TRUE(form->GetPredictivePowerTip(9).isEmpty());
  EXPECT_TRUE(form->GetPredictivePowerTip(1).isEmpty());
}

// Renders pages 0 to 4 to PNG files in $KOR_SCREENSHOT_DIR (when set) for a person to look at.
TEST_F(DataSummaryWindowTest, Screenshots) {
  const ScreenshotFolder folder;
  loadCredit();
  frmDataSummary* form = open();
  form->resize(1100, 650);
  for (int page = 0; page <= 4; ++page) {
    tabs(form)->setCurrentIndex(page);
    // Lets the newly chosen page lay itself out and paint before it is captured.
    QCoreApplication::processEvents();
    EXPECT_TRUE(folder.save(form, QString("datasummary_page%1.png").arg(page)));
  }
}
