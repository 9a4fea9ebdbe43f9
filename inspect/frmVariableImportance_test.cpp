/*
 * Drives the importance window on a small model with three inputs and reads the results back from
 * its grid. The tests cover the finished table, the selection buttons, what a reload writes to the
 * settings, the refusal during training and the difference between first and later activations.
 * Several of them change program state that outlives the form, such as the settings and the
 * training flag.
 */
#include "inspect/frmVariableImportance.h"

#include "data/PatternSet.h"
#include "core/BatchRun.h"
#include "data/DataSelection.h"
#include "inspect/InspectFixture_test.h"
#include "core/KeepList.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "core/AppState.h"
#include "training/TrainingState.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
class ImportanceWindow : public InspectTest {
 protected:
  void SetUp() override {
    InspectTest::SetUp();
    // Three inputs and the full model make the 4 rows that the tests expect.
    buildSmallModel({.inputs = 3});
  }
  // The tick column from top to bottom, "1" for ticked and "0" for not.
  QStringList ticks(const Grid& grid) const {
    QStringList t;
    for (int r = 1; r <= grid.maxRows(); ++r) t << grid.text(1, r);
    return t;
  }
  void click(frmVariableImportance& form, const QString& name) {
    QPushButton* button = form.findChild<QPushButton*>(name);
    // A failed assertion leaves only this helper, which is enough to keep the null button from
    // being clicked.
    ASSERT_NE(button, nullptr) << name.toStdString();
    button->click();
  }
};
}  // namespace

// In1 carries the model, so it leads with a relative importance of 1.000 and the full bar of 51
// strokes, and it alone is ticked. The full model comes second with a correlation of 1.00000. No
// test patterns are evaluated, hence 6 columns.
TEST_F(ImportanceWindow, TableShowsRanksBarsAndTicks) {
  frmVariableImportance form;
  form.CalculateIt();
  Grid* grid = form.findChild<Grid*>("vaSpreadGridResults");
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(form.lastFinished());
  ASSERT_EQ(grid->maxCols(), 6);
  ASSERT_EQ(grid->maxRows(), 4);
  EXPECT_EQ(grid->text(3, 1), "In1");
  EXPECT_EQ(grid->text(2, 1), "1");
  EXPECT_EQ(grid->text(5, 1), "1.000");
  EXPECT_EQ(grid->text(6, 1), QString(51, '|'));
  EXPECT_EQ(grid->text(1, 1), "1");
  EXPECT_EQ(grid->text(3, 2), "Full Model");
  EXPECT_EQ(grid->text(4, 2), "1.00000");
  EXPECT_EQ(ticks(*grid), (QStringList{"1", "0", "0", "0"}));
  const QStringList lines = form.gridText().split("\r\n");
  // One header line and 4 rows, with no empty line after the last.
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], " Select \tRank\t Variable \t Scrambled Correlation \t Relative importance \tF");
  EXPECT_TRUE(lines[1].startsWith("1\t1\tIn1\t"));
  EXPECT_TRUE(lines[1].endsWith("\t1.000\t" + QString(51, '|')));
  EXPECT_FALSE(batchRun().ImportanceRunning);
  EXPECT_EQ(form.windowTitle(), "Variable Importance");
}

TEST_F(ImportanceWindow, SelectionButtonsNeverTickTheFullModel) {
  frmVariableImportance form;
  form.CalculateIt();
  Grid* grid = form.grid();
  QLineEdit* keep = form.findChild<QLineEdit*>("txtKeep");
  ASSERT_NE(keep, nullptr);
  // The cases run in order on one form, and the invert case depends on it: it starts from the
  // ticks 1, 0, 1, 0 of the case before and leaves only row 4.
  struct Case { const char* button; const char* keepText; QStringList ticks; };
  const Case cases[] = {
      {"cmdKeep(0)", "", {"1", "0", "1", "1"}},      // all but the Full Model (row 2)
      {"cmdKeep(1)", "", {"0", "0", "0", "0"}},
      {"cmdKeep(2)", "3", {"1", "0", "1", "0"}},     // top 3 rows, Full Model left out
      {"cmdKeep(4)", "", {"0", "0", "0", "1"}},      // invert
      {"cmdKeep(5)", "", {"1", "0", "0", "0"}},      // relative importance above 0.05
      {"cmdKeep(2)", "2.5", {"1", "0", "0", "0"}},   // halves to the even neighbour, as the data summary
      {"cmdKeep(2)", "0", {"0", "0", "0", "0"}},
      {"cmdKeep(2)", "99", {"1", "0", "1", "1"}},
  };
  // A typed 2.5 becomes 2, and as row 2 is the full model only row 1 is ticked. A typed 99 is held
  // to the 4 rows of the table.
  for (const Case& c : cases) {
    // An empty text means the button does not use the count, so the box is left alone.
    if (*c.keepText) keep->setText(c.keepText);
    click(form, c.button);
    EXPECT_EQ(ticks(*grid), c.ticks) << c.button << " " << c.keepText;
  }
  // Text that is no number is replaced by 1 in the box, and one row is ticked.
  keep->setText("abc");
  click(form, "cmdKeep(2)");
  EXPECT_EQ(keep->text(), "1");
  EXPECT_EQ(ticks(*grid), (QStringList{"1", "0", "0", "0"}));
  EXPECT_EQ(keepList().KeepGrid, grid);
  EXPECT_EQ(keepList().KeepColumn, 3);
  EXPECT_EQ(keepList().KeepCheckColumn, 1);
}

// Reload writes the whole last data set, this window's table with its ticked inputs: another
// workbench sharing the settings may have saved its own table there meanwhile.
TEST_F(ImportanceWindow, ReloadSavesThisDataSetWholeWithTheTickedInputs) {
  DataSelection& s = dataSelection();
  s.View = "credit.csv";
  s.DataSource = "/data/credit.csv";
  s.QualifiersText.clear();
  s.SamplingText = "0;False;False";
  frmVariableImportance form;
  form.show();
  form.CalculateIt();
  // Four rows take in the full model, yet only the three inputs may appear in the text.
  form.SetSelection(true, 4);
  EXPECT_EQ(form.SelectedInputsText(), "In1;In2;In3;");
  form.SetSelection(true, 1);
  // Keys and values alternate, which is why the loop below moves on by two. They play the part of
  // the other workbench's data set.
  const QStringList other = {"Table", "housing.csv", "Database", "/data/housing.csv", "Qualifiers1", "Rooms > 3",
                             "Sampling", "500;True;True", "NumInputs", "7"};
  for (int i = 0; i < other.size(); i += 2) SaveSetting("LastDataSet", other[i], other[i + 1]);
  QPushButton* reload = form.findChild<QPushButton*>("cmdReloadData");
  ASSERT_NE(reload, nullptr);
  QTest::mouseClick(reload, Qt::LeftButton);
  QCoreApplication::processEvents();
  struct Case { const char* key; const char* value; };
  // NumInputs holds the index of the last input counted from 0, so a single ticked input is stored
  // as 0. The other keys show that nothing of the housing data is left.
  for (auto [key, value] : {Case{"Table", "credit.csv"}, {"Database", "/data/credit.csv"}, {"Inputs", "In1;"},
                            {"NumInputs", "0"}, {"Output", "Out"}, {"Qualifiers1", ""}, {"Sampling", "0;False;False"}})
    EXPECT_EQ(GetSetting("LastDataSet", key, "unset"), value) << key;
}

TEST_F(ImportanceWindow, RefusedWhileTrainingRuns) {
  trainingState().TrainingStopped = false;
  frmVariableImportance form;
  form.CalculateIt();
  EXPECT_EQ(boxes.prompts(), QStringList{"The network is currently being trained - stop the training to continue."});
  // The refusal comes before the grid is laid out, so there are no rows at all.
  EXPECT_EQ(form.grid()->maxRows(), 0);
  // A refused activation must not count as the first one. It brings up the message again, so the
  // prompts are compared before it.
  form.Form_Activate();
  EXPECT_FALSE(openForms().ImportanceOpen);
  // The training state is shared, so it is put back for the tests that follow.
  trainingState().TrainingStopped = true;
}

TEST_F(ImportanceWindow, FirstActivationCalculatesLaterOnesWarn) {
  frmVariableImportance form;
  form.Form_Activate();
  EXPECT_TRUE(openForms().ImportanceOpen);
  EXPECT_EQ(appState().CurrentView, "VariableImportance");
  EXPECT_EQ(form.grid()->maxRows(), 4);
  // Serves as a marker: a new calculation would overwrite the name, so finding it again proves
  // that none took place.
  form.grid()->setText(3, 1, "changed");
  form.Form_Activate();
  EXPECT_EQ(form.grid()->text(3, 1), "changed");  // the old table is kept
  QLabel* warning = form.findChild<QLabel*>("lblWarning");
  ASSERT_NE(warning, nullptr);
  EXPECT_TRUE(warning->text().contains("WARNING - if you have re-trained then press the 'Recalculate' button"));
}
