// The Inputs and Categorical pages, the selections file and the input shortcuts, worked by
// object name on tables loaded as the field-selection window loads them.
#include "workbench/setup/WorkbenchFixture_test.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/Grid.h"
#include "platform/Twips.h"
#include "platform/GridColumns.h"
#include "workbench/setup/WindowLayout.h"
#include "workbench/setup/formRarorOzeTabPages.h"
#include "platform/Settings.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "core/ProgramRandom.h"
#include "core/ProgramSettings.h"
#include "shell/frmMain.h"
#include "training/Evaluation.h"
#include "workbench/setup/DistinctTables.h"
#include "workbench/setup/SubPopFilter.h"
#include "workbench/setup/VariableSelectionsFile.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/WorkbenchParts.h"
#include "workbench/setup/formRarorOze.h"
#include "training/TrainingLoad.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include "platform/testing/Demos.h"

namespace {
const QColor kNavy(0, 0, 128);

// Rows count from 1, so 0 means that the name is not in the grid.
int rowOf(Grid* g, const QString& name) {
  for (int r = 1; r <= g->maxRows(); ++r)
    if (g->text(1, r) == name) return r;
  return 0;
}
// Both input lists hold a row for every variable, and hiding the row takes the variable out of
// that list. The shown rows are therefore the list's current members, in grid order.
QStringList shownNames(Grid* g) {
  QStringList names;
  for (int r = 1; r <= g->maxRows(); ++r)
    if (!g->isGridRowHidden(r)) names << g->text(1, r);
  return names;
}
// Includes the hidden rows, which is what a check of the sort order needs.
QStringList allNames(Grid* g) {
  QStringList names;
  for (int r = 1; r <= g->maxRows(); ++r) names << g->text(1, r);
  return names;
}

// A window of the workbench opened from the main window's menu on the loaded records.
class InputGrids : public WorkbenchOnLoadedRecords {
 protected:
  // Loads the table of the test's folder (copied there first when it is a demo).
  void loadTable(const QString& file, const QStringList& inputs, const QStringList& markers) {
    // A test that wrote its own file of this name, such as r.csv, keeps it; only a missing file is
    // copied from the demos.
    if (!QFile::exists(dir.filePath(file))) {
      ASSERT_TRUE(QFile::copy(demoFile(file), dir.filePath(file)));
    }
    // This is the inherited overload for a file name. Without the using-declaration below, the
    // open() for menu items would hide it.
    open(file);
    FieldSelectionLists l = lists(file, inputs, "Bad");
    l.markers = markers;
    ASSERT_TRUE(commit(l)) << boxes.prompts().join("|").toStdString();
    ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString() << " failed " << patternSet().LoadFailed << " records " << patternSet().PatternCount << " steps " << progress.steps.join("|").toStdString();
    // Drops the messages of the load, so that a test sees only those raised by its own steps.
    boxes.clear();
  }
  // Opens the window as a user would, through the menu, then looks up its grids by object name.
  // The four grid pointers are set only here, so select(), forced() and markerValueRows() need an
  // opened window.
  formRarorOze* open(const char* menuItem) {
    main->menuItem(QString::fromLatin1(menuItem))->trigger();
    auto* w = qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("ClassifierForm")));
    // A fatal assertion needs a function returning void, so this one only records the failure; the
    // callers assert on the returned pointer themselves.
    EXPECT_NE(w, nullptr) << boxes.prompts().join("|").toStdString();
    if (w) {
      include = w->findChild<Grid*>("vaSpreadInclude");
      excluded = w->findChild<Grid*>("vaSpreadExcluded");
      categorical = w->findChild<Grid*>("vaSpreadCategorical");
      values = w->findChild<Grid*>("vaSpreadMarkerValues");
    }
    return w;
  }
  using LoadFixture::open;
  // Clears the old selection first, so the names given are the whole selection. Each name has to
  // be in the grid, since rowOf() gives 0 for an unknown one.
  void select(Grid* g, const QStringList& names) {
    g->clearSelection();
    for (const QString& name : names) g->setRowSelected(rowOf(g, name), true);
  }
  // click() runs the button's handler at once, but does nothing on a disabled button, so the
  // button must be enabled for the press to count.
  void press(formRarorOze* w, const char* name) { w->findChild<QPushButton*>(name)->click(); }
  // A forced row shows three signs together in column 4: the tick, the lock and the navy
  // background. A row the user ticked has the tick alone and does not pass.
  bool forced(const QString& name) {
    const int r = rowOf(categorical, name);
    return categorical->isChecked(4, r) && categorical->isLocked(4, r) && categorical->backColour(4, r) == kNavy;
  }
  // Joins value, count and percentage of each row. The decimal comma of some locales becomes a
  // point, so the expected texts hold under either.
  QStringList markerValueRows() {
    QStringList rows;
    for (int r = 1; r <= values->maxRows(); ++r)
      rows << values->text(1, r) + "|" + values->text(2, r) + "|" + values->text(3, r).replace(',', '.');
    return rows;
  }

  Grid* include = nullptr;
  Grid* excluded = nullptr;
  Grid* categorical = nullptr;
  Grid* values = nullptr;
};

// Value counts of demos/credit.csv from pandas 1.5 (Debian's python3-pandas), run by
// /usr/bin/python3:
//   d = pd.read_csv('demos/credit.csv')
//   d[c].nunique(dropna=False)                                    # a missing value is one value
//   d[c].value_counts(dropna=False).sort_index(na_position='first')  # inputs: ascending, missing first
//   t = pd.read_csv('demos/credit.csv', keep_default_na=False, dtype=str)
//   list(dict.fromkeys(t[c])), t[c].value_counts()                # texts: in order of first appearance
TEST_F(InputGrids, CreditDistinctColumnAndValueCountsAgreeWithPandas) {
  // Set before the table is loaded and the window opens. With a limit of 40, the 63 distinct ages
  // are shown as -1, while the 38 values of YearsAtAddress are shown as they are.
  SaveSetting("Settings", "ClassLimit", "40");
  loadTable("credit.csv", {"Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards", "LoanAmount"},
            {"Residence", "Employment", "Region"});
  formRarorOze* w = open("mnuLogistic");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  const struct { const char* name; int distinct; double missing; } reference[] = {
      {"Age", 63, 0}, {"Income", 8704, 4.13}, {"YearsAtAddress", 38, 2.97}, {"DelinquentPayments", 7, 0},
      {"CreditCards", 7, 0}, {"LoanAmount", 391, 0}, {"Residence", 4, 0}, {"Employment", 4, 0}, {"Region", 4, 0}};
  ASSERT_EQ(categorical->maxRows(), 9);
  for (const auto& ref : reference) {
    const int r = rowOf(categorical, ref.name);
    ASSERT_GT(r, 0) << ref.name;
    EXPECT_EQ(categorical->text(5, r), QString::number(ref.distinct > 40 ? -1 : ref.distinct)) << ref.name;
    // The reference is a percentage of the 10000 records: 297 missing years make 2.97. Residence
    // has 0 here although 216 of its texts are empty, because an empty text is a category of its
    // own and not a missing value.
    EXPECT_NEAR(categorical->value(3, r), ref.missing, 1e-9) << ref.name;
    EXPECT_EQ(getFieldDistinctCount(ref.name), ref.distinct > 40 ? -1 : ref.distinct) << ref.name;
  }
  EXPECT_EQ(getFieldDistinctCount("ShoeSize"), 0) << "not loaded";

  // Markers start excluded, in bold, and the text fields are forced categorical.
  EXPECT_EQ(shownNames(include),
            (QStringList{"Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards", "LoanAmount"}));
  EXPECT_EQ(shownNames(excluded), (QStringList{"Residence", "Employment", "Region"}));
  for (const char* marker : {"Residence", "Employment", "Region"}) {
    // A marker is bold in both lists, because its row exists in both and only one of the two is
    // visible.
    EXPECT_TRUE(include->isCellBold(1, rowOf(include, marker))) << marker;
    EXPECT_TRUE(excluded->isCellBold(1, rowOf(excluded, marker))) << marker;
    EXPECT_TRUE(forced(marker)) << marker;
  }
  EXPECT_FALSE(include->isCellBold(1, rowOf(include, "Age")));
  EXPECT_EQ(include->colHeaderText(1), "Selected");
  EXPECT_EQ(excluded->colHeaderText(1), "Excluded");
  EXPECT_EQ(categorical->colHeaderText(1), "Variable");
  // Two conditions apply: the variable must be an input and must have at most 40 distinct values.
  // Age, Income and LoanAmount fail the second, the three excluded markers the first.
  EXPECT_EQ(shownNames(categorical), (QStringList{"YearsAtAddress", "DelinquentPayments", "CreditCards"}));
  EXPECT_EQ(w->findChild<QLabel*>("lblIncludeCount")->text(), "6");
  EXPECT_EQ(w->findChild<QLabel*>("lblExcludeCount")->text(), "3");
  EXPECT_EQ(w->findChild<QLabel*>("lblCategorical")->text(),
            "Variables with more than 40 distinct values cannot be used as categorical variables.");

  // Show: the input's values ascending, "Missing" first.
  EXPECT_TRUE(values->isHidden());
  // Raises the signal of the Show button, which sits in column 6; the arguments are column, then
  // row.
  emit categorical->buttonClicked(6, rowOf(categorical, "YearsAtAddress"));
  ASSERT_FALSE(values->isHidden());
  EXPECT_FALSE(w->findChild<QPushButton*>("cmdCopyCatDist")->isHidden());
  const QStringList years = markerValueRows();
  ASSERT_EQ(years.size(), 38);
  EXPECT_EQ(years[0], "Missing|297|2.97");
  EXPECT_EQ(years[1], "0|1375|13.75");
  EXPECT_EQ(years[2], "1|1608|16.08");
  // Index 0 is "Missing" and index 1 the value 0, so index 36 is the value 35. No record has 36,
  // which makes 37 the last entry.
  EXPECT_EQ(years[36], "35|3|0.03");
  EXPECT_EQ(years[37], "37|3|0.03");
  EXPECT_EQ(values->colHeaderText(1), "YearsAtAddress");
  emit categorical->buttonClicked(6, rowOf(categorical, "DelinquentPayments"));
  EXPECT_EQ(markerValueRows(), (QStringList{"0|7160|71.60", "1|2012|20.12", "2|590|5.90", "3|163|1.63", "4|59|0.59",
                                            "5|9|0.09", "6|7|0.07"}));
  w->findChild<QPushButton*>("cmdCopyCatDist")->click();
  // Cells are separated by TAB and rows end in CR LF. The comparison stops at "71", before the
  // decimal sign, which may differ between locales.
  EXPECT_TRUE(QGuiApplication::clipboard()->text().startsWith("DelinquentPayments\tCount\t%\r\n0\t7160\t71"));

  // A marker taken in: its texts in order of first appearance, the empty text one of them.
  select(excluded, {"Residence"});
  press(w, "cmdAdd");
  ASSERT_TRUE(shownNames(categorical).contains("Residence"));
  EXPECT_TRUE(forced("Residence"));
  EXPECT_TRUE(values->isHidden()) << "a move hides the value counts";
  emit categorical->buttonClicked(6, rowOf(categorical, "Residence"));
  EXPECT_EQ(markerValueRows(), (QStringList{"Owner|5182|51.82", "Parents|1044|10.44", "Tenant|3558|35.58", "|216|2.16"}));
  EXPECT_TRUE(w->isMarkerCategorical("Residence"));
  EXPECT_TRUE(w->isAnyMarkerCategorical());
  EXPECT_FALSE(w->isMarkerCategorical("Employment")) << "ticked but not an input";
  // Category numbers start at 1 and follow the order of first appearance: Owner is 1, Parents 2.
  EXPECT_EQ(w->getMarkerCategoryText(2, "Residence"), "Parents");
  // Age is an input and no marker, so it has no category texts and the call answers with a
  // placeholder.
  EXPECT_EQ(w->getMarkerCategoryText(1, "Age"), "??");
  EXPECT_TRUE(w->isInputIncluded("Residence"));
  EXPECT_FALSE(w->isInputIncluded("Region"));
  // An unknown name counts as included, so a true result does not prove that the field exists.
  EXPECT_TRUE(w->isInputIncluded("NoSuchField"));
}

// A text field as R's write.csv writes it: an unquoted NA is a missing text, which the load
// reads as an empty cell and the grid counts with the empty text, not as a category "NA";
// the quoted "NA" is the text NA.
TEST_F(InputGrids, AnUnquotedNaOfATextFieldCountsWithTheEmptyTextAndAQuotedOneAsItsText) {
  SaveSetting("Settings", "ClassLimit", "40");
  // R 4.2.2: write.csv(data.frame(age = c(31, 35, 45, 27, 50, 38, 41, 29),
  //   race = c("white", NA, "black", "NA", NA, "white", "black", "white"),
  //   Bad = c(1, 0, 1, 0, 1, 0, 1, 0)), "r.csv", row.names = FALSE)
  writeFile("r.csv", "\"age\",\"race\",\"Bad\"\n31,\"white\",1\n35,NA,0\n45,\"black\",1\n27,\"NA\",0\n50,NA,1\n"
                     "38,\"white\",0\n41,\"black\",1\n29,\"white\",0\n");
  loadTable("r.csv", {"age"}, {"race"});
  formRarorOze* w = open("mnuLogistic");
  ASSERT_NE(w, nullptr);
  select(excluded, {"race"});
  press(w, "cmdAdd");
  ASSERT_TRUE(shownNames(categorical).contains("race"));
  // The four are white, black, the empty text and the text NA. The two unquoted NA cells share the
  // empty text.
  EXPECT_EQ(categorical->text(5, rowOf(categorical, "race")), "4");
  emit categorical->buttonClicked(6, rowOf(categorical, "race"));
  EXPECT_EQ(markerValueRows(), (QStringList{"white|3|37.50", "|2|25.00", "black|2|25.00", "NA|1|12.50"}));
}

// The small fixture: a two-valued input, one value plus missing (which a load refuses as
// constant, so the records are set as a load would leave them), a many-valued input, a
// text field, a numbers-only text field, a text field over the limit of 5, and a text
// field of the same name as an input.
class SmallGrids : public InputGrids {
 protected:
  // The limit and the records must be in place before the window opens, because its grids are
  // filled from them. A fatal failure here makes the test framework skip the test body.
  void SetUp() override {
    InputGrids::SetUp();
    SaveSetting("Settings", "ClassLimit", "5");
    fill();
    w = open("mnuLogistic");
    ASSERT_NE(w, nullptr);
  }
  // Writes straight into the shared selection, pattern set and settings, as a load would. The
  // counts and the column numbering come before the arrays are dimensioned, and the record loop
  // then fills those arrays.
  static void fill() {
    const double two[] = {0, 1, 0, 1, 0, 1, 0, 1};
    // Records 2 and 5 are missing and the rest hold 5. That makes two distinct values with the
    // missing one counted, and 25 percent missing.
    const double oneMiss[] = {5, kMissingValue, 5, 5, kMissingValue, 5, 5, 5};
    const char* colour[] = {"red", "green", "blue", "red", "green", "blue", "red", "green"};
    // Every text here is a number, which is why this field is not forced categorical although it
    // is a text field.
    const char* code[] = {"10", "20", "30", "10", "20", "30", "10", "20"};
    // Six different texts, one more than the limit of 5.
    const char* many[] = {"a", "b", "c", "d", "e", "f", "a", "b"};
    DataSelection& s = dataSelection();
    s.InputNames = QStringList{"Two", "OneMiss", "Num"};
    // The Last... fields hold the index of the last entry, counted from 0, so three inputs give 2
    // and four markers give 3.
    s.LastInputIndex = 2;
    s.OutputName = "Bad";
    // Num appears here as well as among the inputs, to show that a shared name is listed once.
    s.MarkerNames = QStringList{"Colour", "Code", "Many", "Num"};
    s.LastMarkerIndex = 3;
    PatternSet& p = patternSet();
    p.NumInputs = 3;
    p.PatternCount = 8;
    installLoadJob(&trainingLoadJob());
    SetColumnNumbering();
    appState().NewNetwork = true;
    ASSERT_TRUE(dimensionPatternArrays(nullptr));
    p.FieldMin(1) = 0, p.FieldMax(1) = 1;
    p.FieldMin(2) = 5, p.FieldMax(2) = 5;
    p.FieldMin(3) = 1, p.FieldMax(3) = 8;
    p.FieldMin(4) = 0, p.FieldMax(4) = 1;
    p.MissingByInput.redim(1, 3);
    p.MissingByInput(2) = 2;
    for (int r = 1; r <= 8; ++r) {
      // Maps the field's range to -1..1: a 0 is stored as -1 and a 1 as 1. For Num, record 1
      // becomes -1 and record 8 becomes 1.
      p.InputData(r, 1) = scaleToUnit(two[r - 1], 0, 1);
      // Minimum and maximum are both 5, so there is no range to scale by and 0.0 is stored
      // directly. A missing value keeps its marker unscaled.
      p.InputData(r, 2) = oneMiss[r - 1] == kMissingValue ? kMissingValue : 0.0;
      p.InputData(r, 3) = scaleToUnit(r, 1, 8);
      // The constant column next to the inputs.
      p.InputData(r, p.BiasIndex) = 1.0;
      // Odd records get 1 and even ones -1; the recoding tests rely on this alternation.
      p.OutputData(r) = r % 2 ? 1 : -1;
      // Markers are numbered from 0 in the second index, whereas the input columns beside them
      // start at 1.
      p.MarkerValues(r, 0) = colour[r - 1];
      p.MarkerValues(r, 1) = code[r - 1];
      p.MarkerValues(r, 2) = many[r - 1];
      p.MarkerValues(r, 3) = QString::number(r);
    }
    // Both take the last index, not the count: 3 for four markers, 2 for three inputs.
    ResetMarkerFlags(3);
    ResetDistinctCaches(2);
    appState().CurrentView = QStringLiteral("Train");
    classifierSettings().PotentialClassifier = true;
  }
  formRarorOze* w = nullptr;
};

TEST_F(SmallGrids, CandidatesForcedRowsAndTheDistinctRule) {
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  // A marker that is also an input is listed once, as the input.
  EXPECT_EQ(allNames(include), (QStringList{"Two", "OneMiss", "Num", "Colour", "Code", "Many"}));
  EXPECT_EQ(categorical->text(5, rowOf(categorical, "Two")), "2");
  EXPECT_EQ(categorical->text(5, rowOf(categorical, "OneMiss")), "2") << "missing counts as a value";
  // Num has eight values, above the limit of 5, and -1 stands for any count over the limit.
  EXPECT_EQ(categorical->text(5, rowOf(categorical, "Num")), "-1");
  EXPECT_EQ(categorical->text(5, rowOf(categorical, "Colour")), "3");
  EXPECT_EQ(categorical->text(5, rowOf(categorical, "Code")), "3");
  EXPECT_EQ(categorical->text(5, rowOf(categorical, "Many")), "-1");
  // A variable with two distinct values is forced categorical, and a missing value counts as one
  // of the two, so OneMiss is forced as well.
  EXPECT_TRUE(forced("Two"));
  EXPECT_TRUE(forced("OneMiss"));
  EXPECT_TRUE(forced("Colour")) << "a text field";
  EXPECT_FALSE(categorical->isChecked(4, rowOf(categorical, "Code"))) << "numbers only";
  EXPECT_FALSE(categorical->isLocked(4, rowOf(categorical, "Code")));
  EXPECT_EQ(shownNames(categorical), (QStringList{"Two", "OneMiss"}));
  EXPECT_EQ(categorical->colHeaderText(4), "Categorical");
  EXPECT_EQ(categorical->buttonText(6, 1), "Show");
  EXPECT_EQ(categorical->buttonText(7, 1), "Remove");

  // Taking every marker in: the one over the limit leaves the inputs again.
  select(excluded, {"Colour", "Code", "Many"});
  // Lowered by hand so that the next check can show that the move itself sets it. The flag tells
  // RecodeForBuild() that the matrix no longer fits the inputs.
  w->RecodeStale = false;
  press(w, "cmdAdd");
  EXPECT_TRUE(w->RecodeStale);
  EXPECT_EQ(shownNames(include), (QStringList{"Two", "OneMiss", "Num", "Colour", "Code"}));
  EXPECT_EQ(shownNames(excluded), (QStringList{"Many"}));
  EXPECT_EQ(shownNames(categorical), (QStringList{"Two", "OneMiss", "Colour", "Code"}));

  // Lowering the limit hides and unticks candidates above it; forced rows stay ticked.
  categorical->setChecked(4, rowOf(categorical, "Code"), true);
  auto* spin = w->findChild<QSpinBox*>("UpDownDistinctLimit");
  // Colour and Code have three texts each, so a limit of 2 puts both over it. Two and OneMiss have
  // exactly 2 and stay, since the limit itself is still allowed.
  spin->setValue(2);
  EXPECT_EQ(w->findChild<QLineEdit*>("txtDistinctLimit")->text(), "2");
  EXPECT_EQ(shownNames(categorical), (QStringList{"Two", "OneMiss"}));
  EXPECT_FALSE(categorical->isChecked(4, rowOf(categorical, "Code")));
  EXPECT_TRUE(categorical->isChecked(4, rowOf(categorical, "Colour"))) << "forced ticks stay";
  EXPECT_EQ(shownNames(include), (QStringList{"Two", "OneMiss", "Num"})) << "markers over the limit leave";
  // A typed limit that is no whole number counts as the window's limit.
  w->findChild<QLineEdit*>("txtDistinctLimit")->setText("x");
  w->UpdateCategoricalCandidates();
  EXPECT_EQ(shownNames(categorical), (QStringList{"Two", "OneMiss"})) << "the markers stay out until added";
  // With "x" typed, the limit is the window's 5 again. Code, with three texts, can come back in;
  // under the 2 set before, it would be turned out at once.
  select(excluded, {"Code"});
  press(w, "cmdAdd");
  EXPECT_EQ(shownNames(categorical), (QStringList{"Two", "OneMiss", "Code"}));

  // None and All.
  press(w, "cmdSelectAll");
  for (const char* name : {"Two", "OneMiss", "Code"}) EXPECT_TRUE(categorical->isChecked(4, rowOf(categorical, name)));
  // Clears only the free ticks. Code loses its tick, while the locked row Two keeps it.
  press(w, "cmdSelectNone");
  EXPECT_FALSE(categorical->isChecked(4, rowOf(categorical, "Code")));
  EXPECT_TRUE(categorical->isChecked(4, rowOf(categorical, "Two")));
  // A forced tick cannot be taken off.
  EXPECT_TRUE(categorical->isLocked(4, rowOf(categorical, "Two")));
}

TEST_F(SmallGrids, MovesSelectTheNextRowAndKeepTheListsApart) {
  // Nothing selected: nothing changes.
  include->clearSelection();
  // Reset first, so that a press without a selection can be seen to leave it alone.
  w->RecodeStale = false;
  press(w, "cmdRemove");
  EXPECT_FALSE(w->RecodeStale);
  EXPECT_EQ(shownNames(include), (QStringList{"Two", "OneMiss", "Num"}));

  // The last visible row: the nearest visible row above it is selected next.
  select(include, {"Num"});
  press(w, "cmdRemove");
  EXPECT_EQ(include->selectedRowNumbers(), (QList<int>{rowOf(include, "OneMiss")}));
  // No new selection is made: the press acts on the row that the previous removal left selected.
  // Three presses thus empty the list from the bottom up.
  press(w, "cmdRemove");
  EXPECT_EQ(include->selectedRowNumbers(), (QList<int>{rowOf(include, "Two")}));
  press(w, "cmdRemove");
  EXPECT_TRUE(shownNames(include).isEmpty());
  EXPECT_TRUE(include->selectedRowNumbers().isEmpty());
  // With no input left, the build button and the second page are both switched off; adding inputs
  // enables the button again.
  EXPECT_FALSE(w->findChild<QPushButton*>("cmdGo")->isEnabled());
  EXPECT_FALSE(w->findChild<QTabWidget*>("SSTab1")->isTabEnabled(1));
  EXPECT_TRUE(w->findChild<QCheckBox*>("chkManualPSpline")->isHidden()) << "fewer than two inputs";
  // Otherwise the next visible row below the last one moved.
  select(excluded, {"Two"});
  press(w, "cmdAdd");
  // In the excluded list, OneMiss is the next visible row after Two, so repeated presses walk down
  // that list.
  EXPECT_EQ(excluded->selectedRowNumbers(), (QList<int>{rowOf(excluded, "OneMiss")}));
  press(w, "cmdAdd");
  EXPECT_EQ(excluded->selectedRowNumbers(), (QList<int>{rowOf(excluded, "Num")}));
  EXPECT_TRUE(w->findChild<QPushButton*>("cmdGo")->isEnabled());
  EXPECT_FALSE(w->findChild<QCheckBox*>("chkManualPSpline")->isHidden()) << "two inputs";
  // Each variable is in exactly one list.
  for (int r = 1; r <= include->maxRows(); ++r) EXPECT_NE(include->isGridRowHidden(r), excluded->isGridRowHidden(r)) << r;
  EXPECT_EQ(w->findChild<QLabel*>("lblIncludeCount")->text(), "2");
  EXPECT_EQ(w->findChild<QLabel*>("lblExcludeCount")->text(), "4");
  EXPECT_NEAR(include->value(3, rowOf(include, "OneMiss")), 25.0, 1e-9) << "2 of 8 records missing";

  // Remove on the categorical grid takes the variable out.
  emit categorical->buttonClicked(7, rowOf(categorical, "Two"));
  EXPECT_FALSE(w->isInputIncluded("Two"));
}

TEST_F(SmallGrids, SelectedAndDistinctSortOnlyTheCategoricalGrid) {
  select(excluded, {"Colour", "Code"});
  press(w, "cmdAdd");
  // Remembers the default order, to which the lists must return after the sorts below.
  const QStringList inputOrder = allNames(include);
  w->findChild<QRadioButton*>("optSort_1")->click();  // Z - A
  // The sort moves hidden rows too, and all three grids follow it, so a row number means the same
  // variable in each of them.
  EXPECT_EQ(allNames(include), (QStringList{"Two", "OneMiss", "Num", "Many", "Colour", "Code"}));
  EXPECT_EQ(allNames(excluded), allNames(include));
  EXPECT_EQ(allNames(categorical), allNames(include));
  EXPECT_EQ(shownNames(include), (QStringList{"Two", "OneMiss", "Num", "Colour", "Code"})) << "hidden rows stay hidden";
  w->findChild<QRadioButton*>("optSort_4")->click();  // Distinct, ascending
  EXPECT_EQ(allNames(include), inputOrder) << "the input lists go back to their own order";
  // Num and Many come first because their -1 for "over the limit" sorts below the real counts.
  // Equal counts keep the default order: Two before OneMiss at 2, Colour before Code at 3.
  EXPECT_EQ(allNames(categorical), (QStringList{"Num", "Many", "Two", "OneMiss", "Colour", "Code"}));
  w->findChild<QRadioButton*>("optSort_3")->click();  // Selected first
  // The first three rows are the ticked ones, in default order. All three are forced, so they are
  // ticked without any click.
  EXPECT_EQ(allNames(categorical).mid(0, 3), (QStringList{"Two", "OneMiss", "Colour"}));
  EXPECT_EQ(allNames(include), inputOrder);
  // The lists keep working while the categorical grid is sorted apart.
  select(include, {"Code"});
  // Row numbers now differ between the lists and the categorical grid, so the move has to find the
  // variable by its name in each grid.
  press(w, "cmdRemove");
  EXPECT_FALSE(w->isInputIncluded("Code"));
  EXPECT_FALSE(shownNames(categorical).contains("Code"));
  EXPECT_TRUE(shownNames(excluded).contains("Code"));
  w->findChild<QRadioButton*>("optSort_2")->click();
  EXPECT_EQ(allNames(categorical), inputOrder);
}

TEST_F(SmallGrids, ShowWithNoCountedRecordsShowsNothingAndABadCountSaysSo) {
  Workbench& bench = workbench();
  const int r = rowOf(categorical, "Two");
  // Clears the counts of both distinct values of the first input, number 0, so that there is no
  // record left to show.
  for (int k = 1; k <= 2; ++k) bench.NumericDistinctFreq(k, 0) = 0;
  emit categorical->buttonClicked(6, r);
  EXPECT_TRUE(values->isHidden());
  EXPECT_TRUE(boxes.shown().empty());
  // Asked directly for a field with no values at all, the method reports an error, unlike the
  // silent case above.
  w->DisplayMarkerValues("Two", 0);
  ASSERT_EQ(boxes.prompts().size(), 1u);
  EXPECT_TRUE(boxes.prompts()[0].startsWith("Error in sub DisplayMarkerValues\n"));
}

// Reads a saved file back byte for byte with Debian's Python.
QByteArray pythonReadsBack(const QString& path) {
  // Splits the raw bytes at CR LF and TAB outside the program, so the file format is checked
  // without the program's own reader.
  QProcess python;
  python.start("/usr/bin/python3",
               {"-c", "import sys; d=open(sys.argv[1],'rb').read(); "
                      "print(repr([l.split(b'\\t') for l in d.split(b'\\r\\n')]))",
                path});
  EXPECT_TRUE(python.waitForFinished(20000));
  return python.readAllStandardOutput().trimmed();
}

TEST_F(SmallGrids, SavedSelectionsReloadInputsAndTicks) {
  ScopedFileDialogResponder dialogs;
  select(excluded, {"Colour", "Code"});
  press(w, "cmdAdd");
  // Code is not forced, so its flag in the file can come only from this tick.
  categorical->setChecked(4, rowOf(categorical, "Code"), true);
  w->findChild<QRadioButton*>("optSort_0")->click();  // A - Z: the saved order follows it
  const QString path = dir.filePath("chosen.ksf1");
  // Sets the answer for the next file dialog, so no real dialog waits for a user.
  dialogs.choose(path);
  press(w, "cmdSaveSelections");
  ASSERT_EQ(boxes.prompts(), QStringList{"Selections Saved OK"});
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].kind, FileDialogRequest::Save);
  EXPECT_EQ(dialogs.shown()[0].filter, "Korvalen Selections File (*.ksf1)");
  EXPECT_EQ(GetSetting("Directories", "Last"), QDir(dir.path()).absolutePath()) << "the shared folder by default";
  // Only inputs are written, so Many is absent. The flag is 1 for a ticked row and 0 otherwise.
  // The last empty entry comes from the CR LF that ends the final line.
  EXPECT_EQ(pythonReadsBack(path),
            "[[b'Code', b'1'], [b'Colour', b'1'], [b'Num', b'0'], [b'OneMiss', b'1'], [b'Two', b'1'], [b'']]");

  // Everything changed, then loaded back.
  select(include, {"Code", "Colour", "Two"});
  press(w, "cmdRemove");
  w->findChild<QRadioButton*>("optSort_2")->click();
  dialogs.choose(path);
  boxes.clear();
  press(w, "cmdLoadSelections");
  EXPECT_TRUE(boxes.shown().empty());
  // The file was saved A to Z, but loading only decides which rows are shown and does not reorder
  // the grid.
  EXPECT_EQ(shownNames(include), (QStringList{"Two", "OneMiss", "Num", "Colour", "Code"})) << "the grid's own order";
  EXPECT_TRUE(categorical->isChecked(4, rowOf(categorical, "Code")));
  EXPECT_EQ(dialogs.shown()[1].kind, FileDialogRequest::Open);

  // Cancelling ends the action silently.
  boxes.clear();
  // No file was chosen beforehand, so the dialog counts as cancelled.
  press(w, "cmdSaveSelections");
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(SmallGrids, FilesWrittenElsewhereLoadByTheRules) {
  ScopedFileDialogResponder dialogs;
  struct Case {
    const char* what;
    QByteArray bytes;
    QStringList inputs;
    QStringList ticked;
  };
  // A load replaces the whole input list, so the cases can run one after another without a reset;
  // the empty file leaves no input at all. In the first case Two is flagged 0 but stays ticked,
  // since it is forced.
  const Case cases[] = {
      {"blank instead of TAB, mixed case, padded", "  cOdE 1\r\n two\t0\r\n", {"Two", "Code"}, {"Two", "Code"}},
      {"a name twice: the later flag", "Code\t1\r\nCode\t0\r\n", {"Code"}, {}},
      {"a forced field flagged 0 stays ticked", "OneMiss\t0\r\n", {"OneMiss"}, {"OneMiss"}},
      {"the flag must be exactly 1", "Code\tyes\r\nNum\t 1 \r\n", {"Num", "Code"}, {}},
      {"over the limit stays out; unknown names ignored", "Many\t1\r\nNoSuch\t1\r\nNum\t0\r\n", {"Num"}, {}},
      {"an empty file", "", {}, {}},
      {"lines without a flag are skipped", "Code\r\n\tTwo\r\nNum\t0", {"Num"}, {}},
  };
  for (const Case& c : cases) {
    const QString path = writeFile("python.ksf1", c.bytes);
    dialogs.choose(path);
    boxes.clear();
    press(w, "cmdLoadSelections");
    EXPECT_TRUE(boxes.shown().empty()) << c.what;
    QStringList inputs = shownNames(include);
    // Both sides are sorted, because the grid order does not matter here, only which fields are
    // in.
    inputs.sort();
    QStringList wanted = c.inputs;
    wanted.sort();
    EXPECT_EQ(inputs, wanted) << c.what;
    QStringList ticked;
    for (const QString& name : inputs)
      if (w->CategoricalFlagText(name) == "1") ticked << name;
    QStringList wantedTicks = c.ticked;
    wantedTicks.sort();
    ticked.sort();
    EXPECT_EQ(ticked, wantedTicks) << c.what;
  }
}

TEST_F(SmallGrids, ASaveReplacesTheWholeFileAndAFailedOneSaysWhy) {
  ScopedFileDialogResponder dialogs;
  // Much longer than the new content, so a save that only overwrote the beginning would leave old
  // lines behind.
  const QString path = writeFile("kept.ksf1", "Older\t0\r\nLonger\t0\r\nContent\t0\r\nThan\t0\r\nNow\t0\r\n");
  // Leaves Two as the only input; being forced, it is written with flag 1.
  select(include, {"OneMiss", "Num"});
  press(w, "cmdRemove");
  dialogs.choose(path);
  press(w, "cmdSaveSelections");
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), "Two\t1\r\n") << "nothing of the old file is left behind";
  saved.close();

  boxes.clear();
  // The folders do not exist, so the file cannot be created.
  dialogs.choose(dir.filePath("no/such/folder/x.ksf1"));
  press(w, "cmdSaveSelections");
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.prompts()[0].startsWith("Cannot create ")) << boxes.prompts()[0].toStdString();
  EXPECT_EQ(boxes.shown()[0].buttons, vbOKOnly);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), "Two\t1\r\n");
}

// Counts the tree redraws the layout asks for.
class CountingParts : public WorkbenchParts {
 public:
  void RefreshTreeDisplay(formRarorOze&) override { ++redraws; }
  int redraws = 0;
};

// At 96 dots per inch one pixel is 15 twips, so the tolerances of 15 and 30 in the layout tests
// allow for one or two pixels of rounding.
int twipsHeight(QWidget* w) { return pixelsToTwipsY(w->height()); }
int twipsWidth(QWidget* w) { return pixelsToTwipsX(w->width()); }
void resizeTwips(QWidget* w, int width, int height) {
  w->resize(twipsToPixelsX(width), twipsToPixelsY(height));
  // Lets the pending events run, so that the layout has followed the new size before anything is
  // measured.
  QCoreApplication::processEvents();
}

TEST_F(SmallGrids, LayoutFollowsTheWindowDownToItsMinimums) {
  auto* tabs = w->findChild<QTabWidget*>("SSTab1");
  // The tabs are 300 narrower and 1500 lower than the window, which would give 700 by 0 here. The
  // minimums of 1100 by 710 apply instead, and each grid keeps a height of 1000.
  resizeTwips(w, 1000, 1500);
  EXPECT_NEAR(twipsWidth(tabs), 1100, 15);
  EXPECT_NEAR(twipsHeight(tabs), 710, 15);
  for (Grid* g : {include, excluded, categorical, values}) EXPECT_NEAR(twipsHeight(g), 1000, 15) << g->objectName().toStdString();
  EXPECT_GE(values->x(), 0);

  // Large enough for the plain rule: 12000 - 300 = 11700 and 9000 - 1500 = 7500.
  resizeTwips(w, 12000, 9000);
  EXPECT_NEAR(twipsWidth(tabs), 11700, 15);
  EXPECT_NEAR(twipsHeight(tabs), 7500, 15);
  // The grids of both pages reach to 200 above the page's foot, whichever page shows.
  ASSERT_EQ(tabs->currentIndex(), 0);
  QWidget* page = categorical->parentWidget();
  // The room inside a page is the tab widget less its bar and frame. It is asked for rather than
  // assumed, because it depends on the style.
  const int pageHeight = pixelsToTwipsY(static_cast<TabPages*>(tabs)->pageSize(tabs->size()).height());
  // The grid starts 960 below the page's top and ends 200 above its foot; the input lists start
  // higher, at 720.
  EXPECT_NEAR(twipsHeight(categorical), pageHeight - 960 - 200, 30);
  EXPECT_NEAR(twipsHeight(include), pageHeight - 720 - 200, 30);
  // The marker grid hugs the page's right edge; the categorical grid fills the room up to it.
  const int pageWidth = pixelsToTwipsX(static_cast<TabPages*>(tabs)->pageSize(tabs->size()).width());
  const int valuesLeft = pixelsToTwipsX(values->x());
  EXPECT_NEAR(valuesLeft + twipsWidth(values), pageWidth - 200, 30);
  EXPECT_NEAR(pixelsToTwipsX(categorical->x()) + twipsWidth(categorical), valuesLeft - 200, 30);
  (void)page;

  // Widening, then a resize: the categorical grid gets the layout's width again.
  w->findChild<QPushButton*>("cmdWiden")->click();
  EXPECT_LT(twipsWidth(categorical), 6495) << "fitted to its few short columns";
  resizeTwips(w, 12300, 9000);
  const int movedLeft = pixelsToTwipsX(values->x());
  // The grid starts at 240 and is never narrower than 6495. When the marker grid stands too far
  // left for that, the minimum wins over the gap of 200.
  EXPECT_NEAR(pixelsToTwipsX(categorical->x()) + twipsWidth(categorical), std::max(movedLeft - 200, 240 + 6495), 30);
}

TEST_F(SmallGrids, TheTreePageIsLaidOutWhileTheResultsShowAndRedrawnOnlyForTheTree) {
  auto parts = std::make_unique<CountingParts>();
  // Keeps a plain pointer for reading the counter, because ownership passes to the workbench on
  // the next line.
  CountingParts* counting = parts.get();
  setWorkbenchParts(std::move(parts));
  auto* tabs = w->findChild<QTabWidget*>("SSTab1");
  auto* results = w->findChild<QTabWidget*>("SSTab2");
  auto* rings = w->findChild<QWidget*>("PicTreeRings");
  auto* ringValues = w->findChild<QWidget*>("PicTreeRingsVal");
  const int before = rings->width();
  resizeTwips(w, 14000, 9000);
  EXPECT_EQ(rings->width(), before) << "the results pages are sized only while they show";
  w->ShowResultsTab();
  results->setCurrentIndex(1);  // Gini: the tree page is not showing
  resizeTwips(w, 14400, 9000);
  const int page2Width = pixelsToTwipsX(static_cast<TabPages*>(results)->pageSize(results->size()).width());
  // Two equal pictures share the page with three gaps of 480: left, between and right. The second
  // one therefore starts at 480 + width + 480, which is the width plus 960.
  EXPECT_NEAR(twipsWidth(rings), (page2Width - 3 * 480) / 2, 30);
  EXPECT_NEAR(pixelsToTwipsX(ringValues->x()), twipsWidth(rings) + 960, 30);
  EXPECT_EQ(counting->redraws, 0) << "the algorithm is not the tree";
  workbench().AlgorithmCode = kDecisionTree;
  resizeTwips(w, 13500, 9000);
  // The resize asks for exactly one redraw now that the algorithm is the decision tree. The
  // selected results page did not change, so the algorithm alone makes the difference.
  EXPECT_EQ(counting->redraws, 1);
  // While this is set, LayoutControls() must not redraw the tree, even though the algorithm would
  // call for it.
  w->LayoutGuard = true;
  w->LayoutControls();
  EXPECT_EQ(counting->redraws, 1) << "not while the window makes itself visible";
  w->LayoutGuard = false;
  (void)tabs;
  // Takes the counting parts out again so that later tests do not meet them. The plain pointer
  // must not be used after this.
  setWorkbenchParts(nullptr);
}

// Every shown control of the two input pages inside its page, at two window sizes; with
// KOR_SCREENSHOT_DIR set, the pictures are saved there to be looked at.
TEST_F(SmallGrids, BothInputPagesKeepTheirControlsInside) {
  select(excluded, {"Colour", "Code"});
  press(w, "cmdAdd");
  // Brings up the value counts, so that their grid and copy button are measured along with the
  // other controls.
  emit categorical->buttonClicked(6, rowOf(categorical, "Colour"));
  auto* tabs = w->findChild<QTabWidget*>("SSTab1");
  const QString folder = qEnvironmentVariable("KOR_SCREENSHOT_DIR");
  const QSize sizes[] = {{10980, 7470}, {15000, 10000}};
  for (const QSize& size : sizes) {
    resizeTwips(w, size.width(), size.height());
    for (int page : {0, 1}) {
      tabs->setCurrentIndex(page);
      QCoreApplication::processEvents();
      QWidget* pageWidget = tabs->widget(page);
      for (QWidget* child : pageWidget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child->isHidden()) continue;
        // A child's geometry is given in its parent's coordinates, so only direct children of the
        // page can be compared with the page's own rectangle.
        EXPECT_TRUE(pageWidget->rect().contains(child->geometry()))
            << child->objectName().toStdString() << " on page " << page << " at " << size.width();
      }
      if (!folder.isEmpty()) {
        EXPECT_TRUE(w->grab().save(QDir(folder).filePath(QString("inputs_page%1_%2.png").arg(page).arg(size.width()))));
      }
    }
  }
}

TEST_F(SmallGrids, SelectTopAndToInputsKeepTheTickedFields) {
  // The result grids as the builders leave them (filled by hand here).
  Grid* importance = w->findChild<Grid*>("vaSpreadImportance");
  Grid* ranking = w->findChild<Grid*>("vaSpreadIVRanking");
  importance->setMaxCols(4);
  importance->setMaxRows(3);
  // The tick column is 4 in this grid and 6 in the ranking; the variable names stand in columns 1
  // and 5.
  SetColCheckBox(4, *importance, 2);
  const char* recoded[] = {"Colour_2", "Two", "Num"};
  for (int r = 1; r <= 3; ++r) importance->setText(1, r, recoded[r - 1]);
  ranking->setMaxCols(6);
  ranking->setMaxRows(3);
  SetColCheckBox(6, *ranking, 2);
  const char* ranked[] = {"Num", "OneMiss", "Two"};
  for (int r = 1; r <= 3; ++r) ranking->setText(5, r, ranked[r - 1]);
  Workbench& bench = workbench();
  // Pairs each recoded name with its source field. Both Colour flags lead back to Colour, so
  // ticking either of them is enough to keep the field.
  const char* table[][2] = {{"Two", "Two"}, {"OneMiss", "OneMiss"}, {"Num", "Num"}, {"Colour_1", "Colour"},
                            {"Colour_2", "Colour"}, {"Code", "Code"}};
  bench.RecodeName.redim(1, 6);
  bench.RecodeSource.redim(1, 6);
  for (int r = 1; r <= 6; ++r) bench.RecodeName(r) = table[r - 1][0], bench.RecodeSource(r) = table[r - 1][1];
  select(excluded, {"Colour", "Code"});
  press(w, "cmdAdd");

  // Select Top: index 0 the ranking, index 1 the importance grid.
  struct Case { int index; const char* n; QStringList ticks; };
  // Each click sets every tick anew: after "9" has ticked all three rows, "0" and "x" clear them.
  // A number above the row count simply ticks all rows.
  for (const Case& c : {Case{1, "2", {"1", "1", "0"}}, Case{1, "9", {"1", "1", "1"}}, Case{1, "0", {"0", "0", "0"}},
                        Case{1, "x", {"0", "0", "0"}}, Case{0, "1", {"1", "0", "0"}}}) {
    w->findChild<QLineEdit*>(QString("txtKeep_%1").arg(c.index))->setText(c.n);
    w->findChild<QPushButton*>(QString("cmdSelectTop_%1").arg(c.index))->click();
    Grid* g = c.index == 0 ? ranking : importance;
    const int keepCol = c.index == 0 ? 6 : 4;
    QStringList ticks;
    for (int r = 1; r <= 3; ++r) ticks << g->text(keepCol, r);
    EXPECT_EQ(ticks, c.ticks) << c.index << " " << c.n;
  }
  // To Inputs, index 0 the importance grid: a ticked category flag keeps its field.
  importance->setChecked(4, 1, true);
  importance->setChecked(4, 2, true);
  importance->setChecked(4, 3, false);
  // Starts on the second page, so that the jump back to the inputs can be seen.
  w->findChild<QTabWidget*>("SSTab1")->setCurrentIndex(1);
  w->findChild<QPushButton*>("cmdImportanceToInputs_0")->click();
  // Colour_2 leads back to Colour and Two to itself. Num is unticked, and OneMiss and Code are not
  // in the grid, so all three leave.
  EXPECT_EQ(shownNames(include), (QStringList{"Two", "Colour"}));
  EXPECT_EQ(w->findChild<QTabWidget*>("SSTab1")->currentIndex(), 0);
  // Index 1 the ranking; a field without a recode row leaves.
  select(excluded, {"Num", "OneMiss"});
  // Brings back the two fields that are ticked in the ranking next; Two, unticked there, and
  // Colour, not listed there, must leave.
  press(w, "cmdAdd");
  ranking->setChecked(6, 1, true);
  ranking->setChecked(6, 2, true);
  ranking->setChecked(6, 3, false);
  w->findChild<QPushButton*>("cmdImportanceToInputs_1")->click();
  EXPECT_EQ(shownNames(include), (QStringList{"OneMiss", "Num"}));
  // Nothing ticked: every field leaves.
  ranking->setChecked(6, 1, false);
  ranking->setChecked(6, 2, false);
  w->findChild<QPushButton*>("cmdImportanceToInputs_1")->click();
  EXPECT_TRUE(shownNames(include).isEmpty());
  // No recode table yet: the inputs stay and the user is told.
  select(excluded, {"Two"});
  press(w, "cmdAdd");
  // Without the recode table, a recoded name cannot be traced to its field, so the action stops
  // before it touches the inputs.
  bench.RecodeName.erase();
  bench.RecodeSource.erase();
  boxes.clear();
  w->findChild<QPushButton*>("cmdImportanceToInputs_0")->click();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.prompts()[0].startsWith("error in sub ImportanceToInputs\n"));
  EXPECT_EQ(boxes.shown()[0].buttons, vbCritical);
  EXPECT_EQ(shownNames(include), (QStringList{"Two"}));
}

TEST_F(SmallGrids, TreeVariablesListAndFilterOnQ) {
  auto* rules = w->findChild<QTextEdit*>("rtfBoxTreeRules");
  auto* button = w->findChild<QPushButton*>("cmdTreeVars");
  button->click();
  EXPECT_EQ(rules->toPlainText(), "????") << "no tree grown yet";
  w->TreeRules.redim(1, 2);
  // Each rule lists the numbers of its nodes, which index the descriptions below; node 1 belongs
  // to both rules.
  w->TreeRules(1) = "1,2";
  w->TreeRules(2) = "1,3";
  w->TreeNodeDescriptions.redim(1, 3);
  // The field name is the part before the colon.
  w->TreeNodeDescriptions(1) = "Two: = 1";
  w->TreeNodeDescriptions(2) = "";
  w->TreeNodeDescriptions(3) = "Num: > 4";
  Workbench& bench = workbench();
  bench.RecodeName.redim(1, 3);
  bench.RecodeSource.redim(1, 3);
  const char* fields[] = {"Two", "OneMiss", "Num"};
  for (int r = 1; r <= 3; ++r) bench.RecodeName(r) = bench.RecodeSource(r) = fields[r - 1];
  button->click();
  // Two is listed once although both rules pass through node 1. The empty description of node 2
  // still gives a line holding only a TAB.
  EXPECT_TRUE(rules->toPlainText().endsWith("first\n\t\n\tTwo\n\tNum"));
  EXPECT_EQ(shownNames(include).size(), 3) << "listing alone filters nothing";
  // sendEvent() delivers the key at once, so the lists can be checked right after it. Keys other
  // than Q must not filter.
  QKeyEvent other(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
  QApplication::sendEvent(button, &other);
  EXPECT_EQ(shownNames(include).size(), 3);
  QKeyEvent q(QEvent::KeyPress, Qt::Key_Q, Qt::NoModifier, "q");
  QApplication::sendEvent(button, &q);
  // OneMiss occurs in no rule and leaves; Two and Num stay.
  EXPECT_EQ(shownNames(include), (QStringList{"Two", "Num"}));
  EXPECT_EQ(rules->toPlainText(), "\t\n\tTwo\n\tNum");
}

// One text per recode row: name, value and median. The median array may end before the name array,
// so its bound is checked and an absent median reads as empty.
QStringList recodeRows() {
  const Workbench& w = workbench();
  QStringList rows;
  for (int64_t r = 1; r <= w.RecodeName.ubound(); ++r) {
    const QString median = r <= w.RecodeMedian.ubound() ? w.RecodeMedian(r) : QString();
    rows << w.RecodeName(r) + "|" + w.RecodeValue(r) + "|" + median;
  }
  return rows;
}

// Medians of the non-missing values, the upper of the two middle ones for an even count:
// numpy.sort(d[c].dropna())[k // 2] on demos/credit.csv (Debian's python3-numpy).
TEST_F(InputGrids, RecodeTableOfTheCreditTable) {
  SaveSetting("Settings", "ClassLimit", "40");
  loadTable("credit.csv", {"Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards", "LoanAmount"},
            {"Residence", "Employment", "Region"});
  formRarorOze* w = open("mnuLogistic");
  ASSERT_NE(w, nullptr);
  select(excluded, {"Residence"});
  press(w, "cmdAdd");
  select(include, {"Age", "LoanAmount"});
  press(w, "cmdRemove");
  categorical->setChecked(4, rowOf(categorical, "YearsAtAddress"), true);
  categorical->setChecked(4, rowOf(categorical, "CreditCards"), true);
  w->findChild<QRadioButton*>("optSort_1")->click();  // the build goes back to the default order
  // Income gives a missing flag and its value (2), YearsAtAddress 38 - 1 categories,
  // DelinquentPayments one continuous row, CreditCards 7 - 1 and Residence 4 - 1. With true, the
  // last category of each field gets no row; that makes 49.
  ASSERT_EQ(w->BuildRecodeTable(true), 2 + 37 + 1 + 6 + 3);
  const QStringList rows = recodeRows();
  EXPECT_EQ(rows[0], "Income_Missing|.|");
  // A continuous input carries its median, while flag rows leave it empty.
  EXPECT_EQ(rows[1], "Income|AllRarorOze|33142");
  EXPECT_EQ(rows[2], "YearsAtAddress_Missing|.|") << "the missing value sorts first";
  EXPECT_EQ(rows[3], "YearsAtAddress_0|0|");
  EXPECT_EQ(rows[38], "YearsAtAddress_35|35|") << "37, the largest, gets no row";
  // Seven distinct values would allow it to be categorical, but it is not ticked and so stays one
  // continuous row.
  EXPECT_EQ(rows[39], "DelinquentPayments|AllRarorOze|0");
  EXPECT_EQ(rows[40], "CreditCards_0|0|");
  EXPECT_EQ(rows[45], "CreditCards_5|5|");
  // The empty text appears last among the residences, so it is the category without a row.
  EXPECT_EQ(rows.mid(46), (QStringList{"Residence_Owner|'Owner'|", "Residence_Parents|'Parents'|",
                                       "Residence_Tenant|'Tenant'|"}));
  const Workbench& bench = workbench();
  // Row 1 comes from Income, input number 2. Row 47 is Residence_Owner: its marker number 0 stands
  // under index 2, and the -1 under index 1 says that no input belongs to it.
  EXPECT_EQ(bench.RecodeIndex(1, 1), 2);
  EXPECT_EQ(bench.RecodeIndex(2, 47), 0);
  EXPECT_EQ(bench.RecodeIndex(1, 47), -1);
  EXPECT_TRUE(bench.InputHasMissing(3)) << "expanded into categories";
  EXPECT_FALSE(bench.InputHasMissing(2)) << "missing values, but continuous";
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  // Data recoding keeps the last category.
  EXPECT_EQ(w->BuildRecodeTable(false), 2 + 38 + 1 + 7 + 4);
  // One more row each for YearsAtAddress, CreditCards and Residence makes 52 instead of 49.
  EXPECT_EQ(recodeRows().back(), "Residence_|''|") << "the empty text is a category of its own";
}

TEST_F(SmallGrids, RecodeTableOfTheFixture) {
  select(excluded, {"Colour", "Code"});
  press(w, "cmdAdd");
  w->findChild<QRadioButton*>("optCoding_1")->click();
  // Three continuous inputs and two of the three colours make five. Code adds no row, only the
  // message checked below.
  ASSERT_EQ(w->BuildRecodeTable(true), 5);
  // Two values (one of them missing) stay one continuous row, without a missing flag.
  EXPECT_EQ(recodeRows(), (QStringList{"Two|AllRarorOze|1", "OneMiss|AllRarorOze|5", "Num|AllRarorOze|5",
                                       "Colour_red|'red'|", "Colour_green|'green'|"}));
  // The second coding option sets the two flag values to -1 and 1.
  EXPECT_EQ(w->FlagFalseValue, -1.0);
  EXPECT_EQ(w->FlagTrueValue, 1.0);
  ASSERT_EQ(boxes.prompts().size(), 1u) << "the numbers-only text field";
  EXPECT_TRUE(boxes.prompts()[0].startsWith("The field Code is either defined as a text field"));
  EXPECT_TRUE(boxes.prompts()[0].endsWith("not an 'input'.Please correct these issues to deal with this field correctly."));
  // Nothing to recode.
  boxes.clear();
  // The inputs are removed one by one by name; the second page is then selected so that the return
  // to the first can be seen.
  for (const char* name : {"Two", "OneMiss", "Num", "Colour", "Code"}) w->RemoveInputByName(name);
  w->findChild<QTabWidget*>("SSTab1")->setCurrentIndex(1);
  EXPECT_EQ(w->BuildRecodeTable(true), 0);
  EXPECT_EQ(boxes.prompts(), QStringList{"Please select some inputs !"});
  EXPECT_EQ(boxes.shown()[0].buttons, vbExclamation);
  EXPECT_EQ(w->findChild<QTabWidget*>("SSTab1")->currentIndex(), 0);
}

// Hand-worked from the fixture: Two scales 0/1 to -1/1, OneMiss has one value (0 on the
// scale, its median for the missing records), Num 1..8 to -1..1, Colour_red a flag.
TEST_F(SmallGrids, RecodedMatrixOfTheFixtureWithAndWithoutTheLibrary) {
  select(excluded, {"Colour"});
  press(w, "cmdAdd");
  w->VariableCount = w->BuildRecodeTable(true);
  ASSERT_EQ(w->VariableCount, 5);
  // The flags are indexed by record and then by sub-population, of which there is one here.
  w->SubPopTrainFlags.redim(1, 8, 1, 1);
  w->SubPopTestFlags.redim(1, 8, 1, 1);
  // Records 1 to 6 train and record 8 tests, so 7 is in neither part. Record 2 drops out below
  // because its output is missing, which leaves six rows.
  for (int r = 1; r <= 8; ++r) w->SubPopTrainFlags(r, 1) = r <= 6 ? 1 : 0;
  w->SubPopTestFlags(8, 1) = 1;  // the test part joins the rows
  patternSet().OutputData(2) = kMissingValue;
  patternSet().IsMissingOutput(2) = vbTrue;
  w->RecodeStale = true;
  w->buildProgress().restart();
  w->RecodeForBuild(1, true, 0.0, 1.0, 0.0, 1.0);
  ASSERT_EQ(w->PatternTotal, 6) << "records 1, 3, 4, 5, 6 and 8";
  EXPECT_FALSE(w->RecodeStale);
  // Maps each matrix row to its record, since the skipped records close up: row 6 is record 8.
  const int records[] = {1, 3, 4, 5, 6, 8};
  const char* colours[] = {"red", "green", "blue", "red", "green", "blue", "red", "green"};
  for (int row = 1; row <= 6; ++row) {
    const int r = records[row - 1];
    EXPECT_DOUBLE_EQ(w->BuildMatrix(row, 1), r % 2 ? -1.0 : 1.0) << r;
    // Record 5 is missing and gets the scaled median, which is also 0, so all rows agree.
    EXPECT_DOUBLE_EQ(w->BuildMatrix(row, 2), 0.0) << r;
    // Record 3 gives 2 * 2 / 7 - 1, about -0.43, and record 8 gives 1.
    EXPECT_NEAR(w->BuildMatrix(row, 3), 2.0 * (r - 1) / 7 - 1, 1e-12) << r;
    EXPECT_DOUBLE_EQ(w->BuildMatrix(row, 4), QString(colours[r - 1]) == "red" ? 1.0 : 0.0) << r;
    EXPECT_DOUBLE_EQ(w->BuildMatrix(row, 5), QString(colours[r - 1]) == "green" ? 1.0 : 0.0) << r;
    EXPECT_DOUBLE_EQ(w->BuildMatrix(row, 6), 1.0) << "the constant column";
    // The outputs of 1 and -1 become 1 and 0.
    EXPECT_DOUBLE_EQ(w->BuildTargets(row), r % 2 ? 1.0 : 0.0) << r;
  }
  // Not stale: nothing is done again.
  w->BuildMatrix(1, 1) = 99;
  // The 99 survives only if this call leaves the matrix as it is, which it does because the stale
  // flag was cleared by the first build.
  w->RecodeForBuild(1, true, 0.0, 1.0, 0.0, 1.0);
  EXPECT_EQ(w->BuildMatrix(1, 1), 99);
  // Without the library: flags of -1 and 1, the outputs unchanged, and still stale.
  appState().DllsUsable = false;
  w->RecodeStale = true;
  w->RecodeForBuild(1, false, 0.0, 1.0, 0.0, 1.0);
  // Put back right after the call, because the setting is shared by the whole program.
  appState().DllsUsable = true;
  ASSERT_EQ(w->PatternTotal, 6);
  // Five variables and no constant column, against six columns with the library.
  EXPECT_EQ(w->BuildMatrix.ubound(2), 5);
  EXPECT_DOUBLE_EQ(w->BuildMatrix(1, 4), 1.0);
  // Row 2 is record 3, which is blue, so its red flag is false. Its output stays 1, while row 3,
  // record 4, keeps -1.
  EXPECT_DOUBLE_EQ(w->BuildMatrix(2, 4), -1.0);
  EXPECT_DOUBLE_EQ(w->BuildTargets(2), 1.0);
  EXPECT_DOUBLE_EQ(w->BuildTargets(3), -1.0);
  EXPECT_TRUE(w->RecodeStale);
}

TEST_F(SmallGrids, RandomRemovalKeepsTheMatrixAndTableInStep) {
  select(excluded, {"Colour"});
  press(w, "cmdAdd");
  // With false every category keeps its row: three inputs and three colours make six.
  w->VariableCount = w->BuildRecodeTable(false);
  ASSERT_EQ(w->VariableCount, 6);
  w->SubPopTrainFlags.redim(1, 8, 1, 1);
  w->SubPopTestFlags.redim(1, 8, 1, 1);
  for (int r = 1; r <= 8; ++r) w->SubPopTrainFlags(r, 1) = 1;
  w->RecodeStale = true;
  w->buildProgress().restart();
  w->RecodeForBuild(1, false, 0.0, 1.0, 0.0, 1.0);
  // A copy to compare with and to restore from, because each removal shrinks the window's own
  // matrix.
  const Array2<double> before = w->BuildMatrix;
  QStringList names;
  for (int v = 1; v <= 6; ++v) names << workbench().RecodeName(v);
  EXPECT_TRUE(w->RemoveRandomVariables(0.0));
  EXPECT_EQ(w->VariableCount, 6) << "a share of 0 changes nothing";
  for (uint64_t seed : {1u, 7u, 2026u}) {
    RandomizeSeed(seed);
    w->VariableCount = 6;
    w->BuildMatrix = before;
    // The previous round also shortened the recode table, so both table and matrix are restored
    // before the next seed.
    w->VariableCount = w->BuildRecodeTable(false);
    w->RemovedVariablesText.clear();
    // A share this high can easily remove all six variables, which is what makes the lowering of
    // the share matter.
    ASSERT_TRUE(w->RemoveRandomVariables(0.99)) << seed;
    ASSERT_GE(w->VariableCount, 1) << "the share is lowered until a variable is left";
    EXPECT_EQ(w->BuildMatrix.ubound(2), w->VariableCount);
    EXPECT_EQ(workbench().RecodeName.size(), w->VariableCount);
    EXPECT_TRUE(w->RecodeStale);
    // Each kept column is its variable's column as recoded, in table order.
    int at = 0;
    for (int v = 1; v <= w->VariableCount; ++v) {
      // The search starts behind the previous match, so it also proves that the order is kept.
      // Adding 1 turns the list position into a column number, and a name not found gives 0.
      at = static_cast<int>(names.indexOf(workbench().RecodeName(v), at)) + 1;
      ASSERT_GT(at, 0) << seed;
      for (int r = 1; r <= 8; ++r) EXPECT_EQ(w->BuildMatrix(r, v), before(r, at)) << seed << " " << v;
    }
    // Each removed variable adds one line to the text.
    EXPECT_EQ(w->RemovedVariablesText.count("\r\n"), 6 - w->VariableCount) << seed;
  }
  // With no variable to begin with, drawing again could never leave one, so the method must give
  // up at once.
  w->VariableCount = 0;
  EXPECT_FALSE(w->RemoveRandomVariables(0.5)) << "nothing to keep, and no endless redraw";
}

TEST_F(SmallGrids, TextFieldsBecomeCategoryNumbersForTheBinningLearners) {
  Workbench& bench = workbench();
  // Names start at 0 but data columns at 1, so name i belongs to column i + 1. BIAS stands right
  // after the inputs and is overwritten by the first text field.
  bench.RecodedVarNames.redim(0, 3);
  const char* names[] = {"Two", "OneMiss", "Num", "BIAS"};
  for (int i = 0; i < 4; ++i) bench.RecodedVarNames(i) = names[i];
  ASSERT_TRUE(w->RecodeTextFields());
  // Colour and Code have three texts; Many is over the limit (-1); Num is an input.
  ASSERT_EQ(bench.RecodedData.ubound(2), 3 + 2);
  EXPECT_EQ(bench.RecodedVarNames(3), "Colour");
  EXPECT_EQ(bench.RecodedVarNames(4), "Code");
  EXPECT_EQ(bench.RecodedVarNames(5), "") << "one spare entry";
  // Numbered by first appearance: red 1, green 2, blue 3. The codes 10, 20 and 30 repeat in the
  // same rhythm, so one list serves both columns.
  const int colour[] = {1, 2, 3, 1, 2, 3, 1, 2};
  for (int r = 1; r <= 8; ++r) {
    EXPECT_EQ(bench.RecodedData(r, 4), colour[r - 1]) << r;
    EXPECT_EQ(bench.RecodedData(r, 5), colour[r - 1]) << r;
    // The input columns are carried over as stored, still on their scaled range.
    EXPECT_DOUBLE_EQ(bench.RecodedData(r, 3), patternSet().InputData(r, 3)) << r;
  }
}

TEST(SelectionsText, DecodesUtf8AndOlderSingleByteFiles) {
  // The literal is split before the e because a hexadecimal escape takes in every hex digit that
  // follows. The last test literal with a byte-order mark is split before Age for the same reason.
  EXPECT_EQ(decodeSelectionsBytes("Gr\xc3\xb6\xc3\x9f" "e\t1\r\n"), QString::fromUtf8("Größe\t1\r\n"));
  // Windows-1252: 0xF6 is o-umlaut, 0x80 the euro sign.
  EXPECT_EQ(decodeSelectionsBytes("Gr\xf6" "\x80\t0\r\n"), QString::fromUtf8("Grö€\t0\r\n"));
  EXPECT_EQ(decodeSelectionsBytes("\xef\xbb\xbf" "Age\t1"), "Age\t1") << "a byte-order mark is not part of the name";
  // The leading blank of a name is written unchanged.
  EXPECT_EQ(selectionsText({{" Age", true}, {"Income", false}}), " Age\t1\r\nIncome\t0\r\n");
  // Parts are separated by blanks or TABs, and those between the first and the last are ignored. A
  // line with fewer than two parts, such as the blank one or "solo", gives no pair.
  const auto pairs = parseSelectionsText("a b c\r\nx\ty\tz\r\n \r\nsolo\r\n");
  ASSERT_EQ(pairs.size(), 2);
  EXPECT_EQ(pairs[0], (std::pair<QString, QString>{"a", "c"})) << "the flag is the last part";
  EXPECT_EQ(pairs[1], (std::pair<QString, QString>{"x", "z"}));
}

}  // namespace
