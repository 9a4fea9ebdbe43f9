// The importance table and the keep rule on hand-worked drops.
#include "workbench/scorecard/Importance.h"

#include "platform/Grid.h"
#include "platform/testing/Responders.h"
#include "workbench/setup/Workbench.h"

#include <QCoreApplication>
#include <QDir>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// Copies a list into an array that starts at 1, the lower bound the importance functions demand.
template <typename T>
Array1<T> from1(const std::vector<T>& values) {
  Array1<T> a(1, static_cast<int64_t>(values.size()));
  int64_t i = 1;
  for (const T& v : values) a(i++) = v;
  return a;
}

Array1<QString> names(std::initializer_list<const char*> list) {
  Array1<QString> a(1, static_cast<int64_t>(list.size()));
  int64_t i = 1;
  for (const char* n : list) a(i++) = QString::fromLatin1(n);
  return a;
}

// Reads the list keepImportantOnly left in the workbench, in stored order. After a run that kept
// nothing it holds one empty name, not zero names.
QStringList keptNames() {
  QStringList kept;
  const Array1<QString>& k = workbench().KeepVarNames;
  for (int64_t i = k.lbound(); i <= k.ubound(); ++i) kept << k(i);
  return kept;
}

// n = 50 d / D rounded half to even, then n + 1 bars: 12.5 gives 12, 37.5 gives 38.
TEST(ImportanceBar, LengthFromTheShareOfTheLargestDrop) {
  // 0.015625 of 0.5 is 1.5625 fiftieths, rounded to 2, so 3 bars. The tiny drop rounds to 0 and
  // still shows one bar, which sets it apart from no drop. Two negative values would divide to a
  // positive share, so those rows check that the signs are tested before the division.
  const struct { double drop, largest; int length; } cases[] = {
      {0.2, 0.2, 51}, {0.1, 0.2, 26},  {0.25, 1, 13}, {0.75, 1, 39},  {0.015625, 0.5, 3},
      {0, 0.2, 0},    {-0.1, 0.2, 0},  {0.1, 0, 0},   {-0.1, -0.2, 0}, {-0.3, -0.2, 0},
      {1e-9, 1, 1},
  };
  for (const auto& c : cases) {
    const QString bar = importanceBar(c.drop, c.largest);
    EXPECT_EQ(bar.size(), c.length) << c.drop << " of " << c.largest;
    EXPECT_EQ(bar, QString(c.length, QLatin1Char('|')));
  }
}

// Fills a real grid for three variables with the base Ginis fixed at 0.5 for training and 0.45 for
// validation, so each test chooses only the scrambled values.
class ImportanceGrid : public ::testing::Test {
 protected:
  void fill(const Array1<double>& train, const Array1<double>& validation, bool showValidation) {
    fillImportanceGrid(grid, names({"A", "B", "C"}), 0.5, train, 0.45, validation, showValidation, &keep);
  }
  ScopedMsgBoxResponder boxes;
  Grid grid;
  QSpinBox keep;
};

TEST_F(ImportanceGrid, RowsByTrainingDropWithBarsAndTicks) {
  // Starts well above the number of variables, so the maximum of 3 checked below can only come
  // from the fill.
  keep.setMaximum(99);
  grid.resize(640, 200);
  // Training drops are 0.1, 0.2 and -0.05, so the order is B, A, C. Validation drops are 0.1, 0.05
  // and 0, so there A has the full bar and B half of it, although B stands first.
  fill(from1(std::vector<double>{0.4, 0.3, 0.55}), from1(std::vector<double>{0.35, 0.40, 0.45}), true);
  EXPECT_TRUE(boxes.shown().empty());
  ASSERT_EQ(grid.maxRows(), 3);
  ASSERT_EQ(grid.maxCols(), 4);
  const char* headings[] = {"Variable", "Training data", "Validation data", "Keep"};
  for (int c = 1; c <= 4; ++c) EXPECT_EQ(grid.colHeaderText(c), headings[c - 1]);
  const struct { const char* name; int train, validation; } rows[] = {{"B", 51, 26}, {"A", 26, 51}, {"C", 0, 0}};
  for (int r = 1; r <= 3; ++r) {
    EXPECT_EQ(grid.text(1, r), rows[r - 1].name) << r;
    EXPECT_EQ(grid.text(2, r).size(), rows[r - 1].train) << r;
    EXPECT_EQ(grid.text(3, r).size(), rows[r - 1].validation) << r;
    EXPECT_EQ(grid.cellType(4, r), Grid::CheckBox) << r;
    EXPECT_TRUE(grid.isChecked(4, r)) << r;
  }
  EXPECT_GT(grid.colWidthPixels(3), 0);
  EXPECT_GT(grid.colWidthPixels(2), grid.colWidthPixels(1));
  EXPECT_EQ(keep.maximum(), 3);
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
  QDir().mkpath(folder);
  // The picture is for looking at; no check depends on it.
  grid.grab().save(QDir(folder).filePath(QStringLiteral("vaSpreadImportance.png")));

  // Without validation records the column is there but hidden; a refill shows it again.
  fill(from1(std::vector<double>{0.4, 0.3, 0.55}), from1(std::vector<double>{0.4, 0.3, 0.55}), false);
  EXPECT_EQ(grid.maxCols(), 4);
  EXPECT_EQ(grid.colWidthPixels(3), 0);
  // The hidden column is still filled: B's validation drop of 0.15 is the largest of its column
  // and gets the full 51 bars.
  EXPECT_EQ(grid.text(3, 1).size(), 51);
  fill(from1(std::vector<double>{0.4, 0.3, 0.55}), from1(std::vector<double>{0.35, 0.40, 0.45}), true);
  EXPECT_GT(grid.colWidthPixels(3), 0);
}

TEST_F(ImportanceGrid, NoDropAtAllSaysEachCanBeRemovedAndShowsNoBars) {
  // The training drops are 0, 0 and -0.1. The largest is exactly 0, which is what brings up the
  // message.
  fill(from1(std::vector<double>{0.5, 0.5, 0.6}), from1(std::vector<double>{0.45, 0.45, 0.45}), true);
  ASSERT_EQ(boxes.prompts(), QStringList{"Each of these varibles can be independently removed without effecting the "
                                         "model performance."});
  EXPECT_EQ(boxes.shown().front().title, "Importance Calculation");
  EXPECT_EQ(boxes.shown().front().buttons, vbInformation);
  for (int r = 1; r <= 3; ++r) EXPECT_TRUE(grid.text(2, r).isEmpty()) << r;

  // Every drop negative: empty bars, no message.
  boxes.clear();
  // The largest training drop is now -0.05. That is not 0, so the message stays away, and a
  // largest drop below 0 leaves every bar of its column empty.
  fill(from1(std::vector<double>{0.6, 0.7, 0.55}), from1(std::vector<double>{0.5, 0.5, 0.5}), true);
  EXPECT_TRUE(boxes.shown().empty());
  for (int r = 1; r <= 3; ++r) EXPECT_TRUE(grid.text(2, r).isEmpty() && grid.text(3, r).isEmpty()) << r;
}

TEST_F(ImportanceGrid, ArraysOfOtherBoundsAreAnErrorNotACrash) {
  // Two names meet a single training value. The mismatch has to end in one message box, with no
  // exception leaving the call.
  fillImportanceGrid(grid, names({"A", "B"}), 0.5, from1(std::vector<double>{0.1}), 0.5, from1(std::vector<double>{0.1, 0.2}), true, &keep);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.prompts().front().startsWith("Error in Sub fillImportanceGrid\n"));
}

// Runs keepImportantOnly against the shared workbench, which is reset before and after each test
// because the kept names are written there.
class KeepRule : public ::testing::Test {
 protected:
  void SetUp() override {
    resetWorkbench();
    boxes.clear();
  }
  void TearDown() override { resetWorkbench(); }
  ScopedMsgBoxResponder boxes;
  // Both start at values the function never assigns: removed must be overwritten even when nothing
  // goes, while a 7 left in runsSinceDrop proves that no variable was dropped.
  int32_t removed = -1;
  int32_t runsSinceDrop = 7;
};

// Base 0.5; names A B C D. Drops by hand; the ranking is ascending scrambled Gini.
TEST_F(KeepRule, CasesWorkedByHand) {
  struct Case {
    const char* what;
    bool useFlags;
    std::vector<VbBool> flags;
    std::vector<double> scrambled;
    double threshold;
    bool changed;
    int32_t removed;
    QStringList keep;  // as written: least important first
    bool dropped;      // runsSinceDrop reset
  };
  const VbBool T = true, F = false;
  const Case cases[] = {
      // Drops .2 .1 0 .05: C ends the walk at threshold 0.
      {"threshold 0", false, {F, F, F, F}, {0.3, 0.4, 0.5, 0.45}, 0, true, 1, {"D", "B", "A"}, true},
      // The trailing flagged run C D counts as no drop, the walk ends at C.
      {"trailing flagged run", false, {F, F, T, T}, {0.3, 0.4, 0.45, 0.45}, 0, true, 2, {"B", "A"}, true},
      // Flags at positions 1 and 2 keep their drops; with useFlags they are left out.
      {"flagged first two", true, {T, T, F, F}, {0.3, 0.4, 0.5, 0.45}, 0, true, 3, {"D"}, true},
      // A flagged C before an unflagged D keeps its measured drop.
      {"flag not trailing", false, {F, F, T, F}, {0.3, 0.4, 0.35, 0.45}, 0, false, 0, {"D", "B", "C", "A"}, false},
      // All kept, D moved from 4 to 1: more than (4 \ 10) + 1 places.
      {"moved far", false, {F, F, F, F}, {0.45, 0.4, 0.35, 0.3}, 0, true, 0, {"A", "B", "C", "D"}, false},
      // All kept, each within one place.
      {"nearly same order", false, {F, F, F, F}, {0.4, 0.3, 0.45, 0.46}, 0, false, 0, {"D", "C", "A", "B"}, false},
      // Shares 1, .5, .25, 0 against threshold 0.3.
      {"threshold 0.3", false, {F, F, F, F}, {0.3, 0.4, 0.5, 0.45}, 0.3, true, 2, {"B", "A"}, true},
  };
  for (const Case& c : cases) {
    // Called again for each case, so that names kept by the previous case cannot pass for this
    // one's answer.
    SetUp();
    removed = -1;
    runsSinceDrop = 7;
    Array1<double> scrambled = from1(c.scrambled);
    // Kept for the last check of the loop: the function lifts the Ginis of a trailing flagged run
    // to the base, and that must happen in its own copy.
    const Array1<double> measured = scrambled;
    EXPECT_EQ(keepImportantOnly(c.useFlags, from1(c.flags), names({"A", "B", "C", "D"}), 0.5, scrambled, removed,
                                c.threshold, runsSinceDrop),
              c.changed)
        << c.what;
    EXPECT_EQ(removed, c.removed) << c.what;
    EXPECT_EQ(keptNames(), c.keep) << c.what;
    EXPECT_EQ(runsSinceDrop, c.dropped ? 0 : 7) << c.what;
    EXPECT_TRUE(boxes.shown().empty()) << c.what;
    for (int64_t i = 1; i <= 4; ++i) EXPECT_EQ(scrambled(i), measured(i)) << c.what << ": the caller's Ginis stay";
  }
}

// Ten variables: the tolerance is (10 \ 10) + 1 = 2 places.
TEST_F(KeepRule, PositionToleranceGrowsWithTheModel) {
  // The Ginis rise from 0.11 to 0.20, so before the swap each variable's rank equals its position.
  // Swapping the first with another moves just those two, each by the same distance.
  auto run = [&](int64_t swapWith) {
    Array1<double> scrambled(1, 10);
    for (int64_t v = 1; v <= 10; ++v) scrambled(v) = 0.1 + 0.01 * static_cast<double>(v);
    std::swap(scrambled(1), scrambled(swapWith));
    Array1<VbBool> flags(1, 10);
    Array1<QString> n(1, 10);
    for (int64_t v = 1; v <= 10; ++v) n(v) = QStringLiteral("V%1").arg(v);
    return keepImportantOnly(false, flags, n, 0.5, scrambled, removed, 0, runsSinceDrop);
  };
  // V3 comes to rank 1 and V1 to rank 3, both exactly 2 places away and so within the tolerance.
  // Swapping with V4 moves them 3 places, one too many.
  EXPECT_FALSE(run(3));
  EXPECT_TRUE(run(4));
  // A change of order alone counts as changed, although all ten variables are kept.
  EXPECT_EQ(removed, 0);
}

TEST_F(KeepRule, NothingToKeepAnswersFalseSoTheModelStands) {
  // No drop at all.
  EXPECT_FALSE(keepImportantOnly(false, from1(std::vector<VbBool>{false, false, false}), names({"A", "B", "C"}), 0.5,
                                 from1(std::vector<double>{0.5, 0.5, 0.5}), removed, 0, runsSinceDrop));
  // The first box comes from the largest drop being 0, which skips the walk; the second follows
  // because the kept list is then empty.
  EXPECT_EQ(boxes.prompts(), QStringList({"All equal!", "non added!"}));
  EXPECT_EQ(boxes.shown()[0].buttons, vbOKOnly);
  EXPECT_EQ(boxes.shown()[1].buttons & vbCritical, vbCritical);
  EXPECT_EQ(keptNames(), QStringList{""});

  // The most important variable itself at the threshold.
  boxes.clear();
  // A's share of the largest drop is exactly 1. A variable must be above the threshold to stay, so
  // with a threshold of 1.0 the walk ends at the very first one.
  EXPECT_FALSE(keepImportantOnly(false, from1(std::vector<VbBool>{false, false, false}), names({"A", "B", "C"}), 0.5,
                                 from1(std::vector<double>{0.3, 0.4, 0.5}), removed, 1.0, runsSinceDrop));
  EXPECT_EQ(boxes.prompts(), QStringList{"non added!"});
  EXPECT_EQ(removed, 0);
}

}  // namespace
