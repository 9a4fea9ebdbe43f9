// The distribution table window, opened from the training window's "Data" button.
#include "summary/frmDistData.h"

#include "training/GraphState.h"
#include "platform/FlexGrid.h"
#include "platform/MsgBox.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "platform/Twips.h"
#include "platform/MsgBox.h"
#include "core/WindowRegistry.h"
#include "summary/SummaryFixture_test.h"
#include "training/Evaluation.h"
#include "training/frmTrain.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include "platform/testing/Screenshots.h"

namespace {
// All but one of the tests below reach the table through openFromTraining, so the grid they read
// was filled from a graph the training window has just drawn. The remaining one writes the shared
// table itself and shows the window by name.
class DistDataTest : public SummaryTest {
 protected:
  // Both windows go before the base fixture is torn down, the table window ahead of the one that
  // opened it. A window left loaded would still be found by loadedForm in the next test.
  void TearDown() override {
    unloadForm(QStringLiteral("frmDistData"));
    unloadForm(QStringLiteral("frmTrain"));
    SummaryTest::TearDown();
  }
  // The training window on the DIST graph of the given list entry, then its "Data" button.
  frmDistData* openFromTraining(int entry) {
    auto* train = qobject_cast<frmTrain*>(showWorkbenchWindow(QStringLiteral("frmTrain")));
    EXPECT_NE(train, nullptr);
    // gtest's ASSERT macros cannot be used in a function that returns a value, so the failure is
    // recorded above and null is returned; callers assert on the pointer.
    if (!train) return nullptr;
    train->optGraph[9]->click();
    train->lstWhatDistribution->setCurrentIndex(entry);
    // Qt emits activated for a choice made by the user and not for setCurrentIndex, so the signal
    // is raised by hand to make the list entry take effect.
    emit train->lstWhatDistribution->activated(entry);
    QCoreApplication::processEvents();
    train->cmdShowDistData->click();
    QCoreApplication::processEvents();
    // Null when the button opened no window under that name, which the callers turn into a test
    // failure.
    return qobject_cast<frmDistData*>(loadedForm(QStringLiteral("frmDistData")));
  }
  static QStringList headers(const FlexGrid& g) {
    QStringList h;
    for (int c = 0; c < g.cols(); ++c) h << g.textMatrix(0, c);
    return h;
  }
  // Both rows are inclusive, and row 0 is the header. The old selection is cleared first because
  // setRangeSelected adds to it, and a leftover column would change the tip.
  static void selectColumn(FlexGrid& g, int col, int row1, int row2) {
    g.clearSelection();
    g.setRangeSelected(QTableWidgetSelectionRange(row1, col, row2, col), true);
    QCoreApplication::processEvents();
  }
  // The file read back by R 4.2: read.table(path, sep = delimiter, skip = 1, header = TRUE,
  // check.names = FALSE), the names and then every value with 17 significant digits, TAB separated.
  static QStringList readByR(const QString& path, const QString& delimiter) {
    // The path and the delimiter travel as command arguments, read by commandArgs(TRUE), so
    // neither needs quoting inside the R expression.
    QProcess r;
    r.start(QStringLiteral("Rscript"),
            {QStringLiteral("-e"),
             QStringLiteral("a <- commandArgs(TRUE); x <- read.table(a[1], sep = a[2], skip = 1, header = TRUE, "
                            "check.names = FALSE); cat(paste(names(x), collapse = '\\t'), '\\n', sep = ''); "
                            "cat(apply(as.matrix(x), 1, function(v) paste(sprintf('%.17g', v), collapse = '\\t')), "
                            "sep = '\\n')"),
             path, delimiter});
    // A missing Rscript or a run of over a minute gives an empty list, which the caller's line
    // count check then reports.
    if (!r.waitForFinished(60000)) return {};
    return QString::fromUtf8(r.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
};
}  // namespace

TEST_F(DistDataTest, CreditShowsFourteenColumnsSortsSumsAndCopies) {
  loadCredit();
  frmDistData* w = openFromTraining(1);  // Age
  ASSERT_NE(w, nullptr) << boxes.prompts().join("|").toStdString();
  EXPECT_EQ(w->windowTitle(), "Data Distribution");
  ASSERT_TRUE(classifierSettings().Classifier);
  FlexGrid& g = *w->findChild<FlexGrid*>("MSFlexGrid1");
  // The first index of the table is the measure and the second the bin, both counted from 1. This
  // is a reference to the shared state, not a snapshot.
  const Array2<double>& t = graphState().DistTable;
  const int bins = static_cast<int>(t.ubound(2));
  ASSERT_GT(bins, 5);
  ASSERT_EQ(g.rows(), bins + 1);
  ASSERT_EQ(g.cols(), 14);
  EXPECT_EQ(headers(g), (QStringList{"Bin", "Total Count", "Class 1 Count", "Class 0 Count", "From (>=)", "To (<)",
                                     "Bin Center", "%Total", "%Class1", "%Class0", "Class1 gain", "Class0 gain",
                                     "P(Class1)", "P(Class0)"}));
  int total = 0;
  for (int r = 1; r <= bins; ++r) {
    EXPECT_EQ(g.textMatrix(r, 0), QString::number(r));
    const int count = g.textMatrix(r, 1).toInt();
    EXPECT_EQ(count, g.textMatrix(r, 2).toInt() + g.textMatrix(r, 3).toInt()) << r;
    total += count;
    // A cell shows two decimals, so it may differ from the table by half a unit of the second one;
    // the tiny extra term absorbs binary rounding.
    EXPECT_NEAR(g.textMatrix(r, 4).toDouble(), t(4, r), 0.005 + 1e-12);
    // The share is class 1 count over total count, as 3 of 4 gives 0.75. An empty bin would divide
    // by zero, so its cell has to be blank.
    if (count > 0) EXPECT_NEAR(g.textMatrix(r, 12).toDouble(), t(2, r) / t(1, r), 0.005 + 1e-12);
    else EXPECT_EQ(g.textMatrix(r, 12), "");
  }
  EXPECT_GT(total, 5000);

  // The %Total cells of every bin add up to 100, within the rounding of their two decimals.
  selectColumn(g, 7, 1, bins);
  const QString tip = g.toolTip();
  ASSERT_TRUE(tip.startsWith(" Sum = ")) << tip.toStdString();
  // Each cell is off by at most 0.005, so the allowance grows with the number of bins: 20 bins may
  // miss 100 by 0.1. The prefix is 7 characters long, hence mid(7).
  EXPECT_NEAR(tip.mid(7).toDouble(), 100, 0.005 * bins);
  // Formatting the parsed number again must give the same text, which pins the sum to exactly
  // three decimals.
  EXPECT_EQ(tip.mid(7), QString::number(tip.mid(7).toDouble(), 'f', 3));
  g.clearSelection();
  g.setRangeSelected(QTableWidgetSelectionRange(1, 1, 3, 2), true);  // two columns
  EXPECT_EQ(g.toolTip(), "");
  selectColumn(g, 7, 0, 3);  // the header is not a number
  EXPECT_EQ(g.toolTip(), "");

  // Three clicks on one header: ascending (red), descending (blue), bin order (plain).
  const QColor plainBack = g.fixedBackColour(), plainFore = g.fixedForeColour();
  // Cells are compared as numbers, since as text "10" would sort before "9". The header row is
  // left out, and a blank cell would read as 0.
  auto column = [&](int c) {
    std::vector<double> v;
    for (int r = 1; r <= bins; ++r) v.push_back(g.textMatrix(r, c).toDouble());
    return v;
  };
  // The arguments are button, row and column. Emitting the signal directly needs no pixel
  // position, and the grid is sorted by the time the call returns.
  emit g.mouseDown(Qt::LeftButton, 0, 1);
  std::vector<double> counts = column(1);
  EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
  EXPECT_EQ(g.cellBackColour(0, 1), QColor(255, 0, 0));
  EXPECT_EQ(g.cellForeColour(0, 1), QColor(200, 200, 0));
  EXPECT_EQ(w->sortState(), 1);
  emit g.mouseDown(Qt::LeftButton, 0, 1);
  counts = column(1);
  // Reverse iterators walk the column from the bottom up, so ascending in that direction means
  // descending on screen.
  EXPECT_TRUE(std::is_sorted(counts.rbegin(), counts.rend()));
  EXPECT_EQ(g.cellBackColour(0, 1), QColor(0, 0, 255));
  EXPECT_EQ(w->sortState(), 2);
  emit g.mouseDown(Qt::LeftButton, 0, 1);
  for (int r = 1; r <= bins; ++r) EXPECT_EQ(g.textMatrix(r, 0), QString::number(r));
  EXPECT_EQ(g.cellBackColour(0, 1), plainBack);
  EXPECT_EQ(g.cellForeColour(0, 1), plainFore);
  EXPECT_EQ(w->sortState(), 0);
  // Another column: ascending at once, and the last one's header plain again.
  emit g.mouseDown(Qt::LeftButton, 0, 7);
  emit g.mouseDown(Qt::LeftButton, 0, 4);
  EXPECT_EQ(g.cellBackColour(0, 4), QColor(255, 0, 0));
  EXPECT_EQ(g.cellBackColour(0, 7), plainBack);
  for (int i = 0; i < 3; ++i) emit g.mouseDown(Qt::LeftButton, 0, 0);  // the bin column, round to bin order
  for (int r = 1; r <= bins; ++r) EXPECT_EQ(g.textMatrix(r, 0), QString::number(r));

  // Copy: the whole grid, TAB between cells.
  w->findChild<QPushButton*>("cmdCopyDistGrid")->click();
  const QString clip = QGuiApplication::clipboard()->text();
  // The corners run from the header row to the last bin and over columns 0 to 13, so the copy
  // includes the headers and does not depend on the selection.
  EXPECT_EQ(clip, g.clipOf(0, 0, bins, 13));
  EXPECT_TRUE(clip.startsWith("Bin\tTotal Count\tClass 1 Count"));
  w->findChild<QPushButton*>("cmdClose")->click();
  QCoreApplication::processEvents();
  EXPECT_EQ(loadedForm("frmDistData"), nullptr);
}

TEST_F(DistDataTest, AFilePerDelimiterReadsBackInRAsTheGrid) {
  loadCredit();
  frmDistData* w = openFromTraining(2);  // Income, missing in places
  ASSERT_NE(w, nullptr);
  FlexGrid& g = *w->findChild<FlexGrid*>("MSFlexGrid1");
  const int bins = g.rows() - 1;
  struct Case {
    int option;
    const char* typed;  // for "Other"
    const char* delimiter;
  };
  const Case cases[] = {{0, "", ","}, {1, "", ";"}, {2, "", "\t"}, {3, "|", "|"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    // Prompts pile up over the passes; without this, the success message of an earlier delimiter
    // would satisfy the check below.
    boxes.clear();
    w->findChild<QRadioButton*>(QString("optDelimeter(%1)").arg(c.option))->click();
    if (c.option == 3) w->findChild<QLineEdit*>("txtDelimeter")->setText(c.typed);
    // The shared delimiter has to follow the option and the typed text at once, before the file
    // button is pressed.
    EXPECT_EQ(graphState().DistDelimiter, QString::fromLatin1(c.delimiter));
    const QString path = dir.filePath(QString("dist%1.TXT").arg(c.option));
    // The answer and the path are queued ahead of the click, because the click handler asks for
    // both before it returns.
    boxes.answer(vbYes);
    dialogs.choose(path);
    w->findChild<QPushButton*>("btnCreateErrDistOutputFile")->click();
    EXPECT_TRUE(boxes.prompts().contains("File Created OK!   ")) << boxes.prompts().join("|").toStdString();
    EXPECT_FALSE(graphState().DistRefresh);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // This title line is why readByR skips one line. The file is opened without text mode, so the
    // carriage returns stay visible here.
    EXPECT_TRUE(bytes.startsWith("Data distribution for Income\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    const QStringList lines = readByR(path, QString::fromLatin1(c.delimiter));
    ASSERT_EQ(lines.size(), bins + 1) << lines.join("\n").toStdString();
    // The file has its own column names, and it ends after twelve columns: the grid's two P
    // columns are not in it.
    EXPECT_EQ(lines[0], "Bin\tTotalCount\tClass1Count\tClass2Count\tFrom_(>=)\tTo_(<)\tBin_Centre\t%_Total\t"
                        "%_Class1\t%_Class2\tclass1_Index\tclass2_Index");
    for (int r = 1; r <= bins; ++r) {
      const QStringList v = lines[r].split('\t');
      ASSERT_EQ(v.size(), 12);
      for (int m = 0; m <= 11; ++m) {
        const double value = v[m].toDouble();
        // Bin number and counts are whole and must match exactly. The other columns are rounded in
        // the grid but not in the file, so 12.3456 may stand beside 12.35.
        EXPECT_NEAR(g.textMatrix(r, m).toDouble(), value, (m <= 3 ? 0 : 0.005) + 1e-9) << r << " " << m;
      }
    }
  }
  // The last pass leaves its choice in the settings: the option's index, and the typed character
  // under a key of its own.
  EXPECT_EQ(GetSetting("Dist", "Delimeter"), "3");
  EXPECT_EQ(GetSetting("Dist", "Delimeter1"), "|");

  // A "." delimiter is refused and the earlier file stays as it was; No writes nothing.
  const QString path = dir.filePath("dist3.TXT");
  QFile before(path);
  ASSERT_TRUE(before.open(QIODevice::ReadOnly));
  const QByteArray kept = before.readAll();
  // Closed before the click, so an open handle cannot be the reason the file stays unchanged.
  before.close();
  // Option 3 is still selected from the loop, so the typed text is the delimiter in force.
  w->findChild<QLineEdit*>("txtDelimeter")->setText(".");
  boxes.clear();
  boxes.answer(vbYes);
  dialogs.choose(path);
  w->findChild<QPushButton*>("btnCreateErrDistOutputFile")->click();
  EXPECT_FALSE(boxes.prompts().contains("File Created OK!   "));
  EXPECT_FALSE(graphState().DistRefresh);
  QFile after(path);
  ASSERT_TRUE(after.open(QIODevice::ReadOnly));
  EXPECT_EQ(after.readAll(), kept);
  boxes.clear();
  boxes.answer(vbNo);
  w->findChild<QPushButton*>("btnCreateErrDistOutputFile")->click();
  // Comparing the whole list shows that No ends the matter at the first question, with no further
  // message.
  EXPECT_EQ(boxes.prompts(), QStringList{"Create data file of this plot?"});
  EXPECT_FALSE(graphState().DistRefresh);
}

TEST_F(DistDataTest, HousingShowsFiveColumns) {
  loadHousing();
  frmDistData* w = openFromTraining(1);
  ASSERT_NE(w, nullptr) << boxes.prompts().join("|").toStdString();
  FlexGrid& g = *w->findChild<FlexGrid*>("MSFlexGrid1");
  ASSERT_EQ(g.cols(), 5);
  EXPECT_EQ(headers(g), (QStringList{"Bin", "Total Count", "From (>=)", "To (<)", "Bin Center"}));
  const Array2<double>& t = graphState().DistTable;
  int total = 0;
  for (int r = 1; r < g.rows(); ++r) {
    // Grid columns and table measures do not run in step here: with the class columns gone, grid
    // column 4 holds measure 6, the bin center.
    EXPECT_EQ(g.textMatrix(r, 1).toDouble(), t(1, r));
    // The narrower tolerance expects three decimals in this grid, against two in the classifier's.
    EXPECT_NEAR(g.textMatrix(r, 4).toDouble(), t(6, r), 0.0005 + 1e-9);
    total += g.textMatrix(r, 1).toInt();
  }
  EXPECT_GT(total, 1000);
  // A window 1000 twips wide or less keeps its grid's size.
  const QSize before = g.maximumSize();
  w->resize(twipsToPixelsX(900), twipsToPixelsY(3000));
  QCoreApplication::processEvents();
  EXPECT_EQ(g.maximumSize(), before);
}

TEST_F(DistDataTest, AnEmptyBinLeavesItsClassSharesEmptyAndNoTableClosesTheWindow) {
  Array2<double>& t = graphState().DistTable;
  // Eleven measures by two bins. Bin 2 gets only its bounds and center below; its counts stay as
  // redim leaves them, and the checks rely on that being 0.
  t.redim(1, 11, 1, 2);
  // Total 4, split 3 and 1, for the bin from 0 to 1 with center 0.5. The shares must then come out
  // as 3/4 and 1/4.
  const double bin1[] = {4, 3, 1, 0, 1, 0.5, 100, 100, 100, 1, 1};
  for (int m = 1; m <= 11; ++m) t(m, 1) = bin1[m - 1];
  t(4, 2) = 1;
  t(5, 2) = 2;
  t(6, 2) = 1.5;
  // No data set is loaded in this test, so the flag that brings in the class columns is set by
  // hand.
  classifierSettings().Classifier = true;
  showWorkbenchWindowModal("frmDistData");
  auto* w = qobject_cast<frmDistData*>(loadedForm("frmDistData"));
  ASSERT_NE(w, nullptr);
  FlexGrid& g = *w->findChild<FlexGrid*>("MSFlexGrid1");
  EXPECT_EQ(g.textMatrix(1, 12), "0.75");
  EXPECT_EQ(g.textMatrix(1, 13), "0.25");
  // An empty bin still shows its count as 0; only the shares derived from it are blank.
  EXPECT_EQ(g.textMatrix(2, 1), "0");
  EXPECT_EQ(g.textMatrix(2, 12), "");
  EXPECT_EQ(g.textMatrix(2, 13), "");
  // One blank cell in the selection is enough to suppress the sum. Row 1 alone gives it, with
  // three decimals although the cell shows two.
  selectColumn(g, 12, 1, 2);
  EXPECT_EQ(g.toolTip(), "");
  selectColumn(g, 12, 1, 1);
  EXPECT_EQ(g.toolTip(), " Sum = 0.750");
  unloadForm("frmDistData");

  // Assigning through the reference empties the shared table itself, which is the state the window
  // meets when no distribution has been drawn.
  t = Array2<double>();
  showWorkbenchWindowModal("frmDistData");
  QCoreApplication::processEvents();
  EXPECT_EQ(loadedForm("frmDistData"), nullptr);
  // The window has to go quietly: no message box may have appeared.
  EXPECT_TRUE(boxes.shown().empty());
}

// Renders the window to a PNG file in $KOR_SCREENSHOT_DIR (when set) for a person to look at.
TEST_F(DistDataTest, Screenshot) {
  const ScreenshotFolder folder;
  loadCredit();
  frmDistData* w = openFromTraining(1);
  ASSERT_NE(w, nullptr);
  // An explicit size keeps the picture's dimensions independent of the window's default.
  w->resize(1000, 600);
  QCoreApplication::processEvents();
  EXPECT_TRUE(folder.save(w, "distdata.png"));
}
