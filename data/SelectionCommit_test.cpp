/*
 * Runs the commit of the window's lists against the shared data selection and pattern set, then
 * the recovery that follows a load stopped by unusable fields. Commit cases fill a
 * FieldSelectionLists, call SetCriteria and compare the text forms, the arrays and the load query
 * left behind. Recovery cases write a small table, open it, commit and load it so that the failure
 * leaves its marks in patternSet(), and only then call setfocustododgyfield with a fake view. That
 * order matters, because the recovery is given nothing but the view and takes the rest from shared
 * state.
 */
#include "data/SelectionCommit.h"

#include "data/Connect.h"
#include "data/DataSelection.h"
#include "data/LoadFixture_test.h"
#include "data/PatternSet.h"
#include "platform/Settings.h"
#include "core/Workbench.h"

namespace {

class SelectionCommit : public DataLoadFixture {};

TEST_F(SelectionCommit, RefusesWithoutInputsOrOutputAndChangesNothing) {
  struct Case { QStringList inputs, outputs; const char* message; };
  const Case cases[] = {{{}, {}, "You must have inputs and an output !!!"},
                        {{}, {"y"}, "You must have inputs !!!"},
                        {{"a"}, {}, "You must have an output !!!"}};
  // A sentinel: a refused commit that still copied the table name would leave "t.csv" here.
  dataSelection().View = "before";
  for (const Case& c : cases) {
    boxes.clear();
    FieldSelectionLists l = lists("t.csv", c.inputs, "");
    l.outputs = c.outputs;
    EXPECT_FALSE(SetCriteria(l));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].kind, MsgBoxRequest::OKNotice);
    EXPECT_EQ(boxes.shown()[0].prompt, c.message);
  }
  EXPECT_EQ(dataSelection().View, "before");
}

TEST_F(SelectionCommit, TextFormsAgreeWithTheirArrays) {
  // The prefix between the first two stars is cut to get the column name, so "*ld3*Sales" gives
  // "Sales", while the later star in "*ra12*Unit*Price" belongs to the name and stays.
  FieldSelectionLists l = lists("t.csv", {"a", "*ld3*Sales", "*ra12*Unit*Price"}, "y");
  l.markers = {"id", "region"};
  l.orderBy = {"A"};
  l.ascending = false;
  l.qualifierConditions = {"age!!SH!!>=!!FH!!65", "income!!SH!!IS NULL!!FH!!"};
  l.qualifierLabels = {"age >= 65", "income IS NULL"};
  l.loadExcludedCheck = 1;
  dataSelection().SampleSize = 50;
  dataSelection().RandomSampling = true;
  dataSelection().Sampling = true;
  ASSERT_TRUE(SetCriteria(l));
  const DataSelection& s = dataSelection();
  EXPECT_EQ(s.View, "t.csv");
  EXPECT_EQ(s.LastInputIndex, 2);
  EXPECT_EQ(s.InputsText, "a;*ld3*Sales;*ra12*Unit*Price");
  EXPECT_EQ(s.InputColumns, QStringList({"a", "Sales", "Unit*Price"}));
  EXPECT_EQ(s.OutputName, "y");
  // A last index like the others, despite its name: two conditions give 1 and an empty list gives
  // -1.
  EXPECT_EQ(s.Qualifiercount, 1);
  EXPECT_EQ(s.QualifiersText, "age!!SH!!>=!!FH!!65;income!!SH!!IS NULL!!FH!!");
  EXPECT_EQ(s.QualifierLabelsText, "age >= 65;income IS NULL");
  EXPECT_EQ(s.LastMarkerIndex, 1);
  EXPECT_EQ(s.MarkersText, "id;region");
  EXPECT_EQ(s.LastOrderByIndex, 0);
  // The direction follows the order fields after a semicolon; with no order field it stands alone,
  // as "True" in the next test.
  EXPECT_EQ(s.OrderByText, "A;False");
  EXPECT_EQ(s.SamplingText, "50;True;True");
  EXPECT_EQ(s.LoadExcludedText, "1");
  EXPECT_TRUE(s.LoadExcluded);
  // The query reads the fields behind the lag inputs.
  EXPECT_TRUE(patternSet().LoadQuery.startsWith("SELECT [a], [Sales], [Unit*Price], [y], [id] , [region] "));
  EXPECT_TRUE(patternSet().LoadQuery.contains("AS [Omit]"));
  EXPECT_EQ(workbench().NumericDistinctCount.size(), 3);
  EXPECT_EQ(workbench().NumericDistinctCount.lbound(), 0);
  EXPECT_FALSE(workbench().NumericDistinctReady);
}

TEST_F(SelectionCommit, NoOrderNoConditionsAndATickWithoutConditions) {
  // Planted to tell an untouched array from a cleared one. Since the commit leaves it in place, a
  // reader must go by Qualifiercount and not by the array's size.
  dataSelection().Qualifiers = {"kept!!SH!! =!!FH!!1"};
  FieldSelectionLists l = lists("t.csv", {"a"}, "y");
  l.loadExcludedCheck = 1;
  ASSERT_TRUE(SetCriteria(l));
  const DataSelection& s = dataSelection();
  EXPECT_EQ(s.OrderByText, "True");
  EXPECT_EQ(s.LastOrderByIndex, -1);
  EXPECT_EQ(s.Qualifiercount, -1);
  EXPECT_EQ(s.QualifiersText, "");
  EXPECT_EQ(s.Qualifiers, QStringList{"kept!!SH!! =!!FH!!1"});  // left as it was, not read
  // The text form keeps the tick itself, while the flag also needs a condition, so "1" and false
  // stand side by side here.
  EXPECT_EQ(s.LoadExcludedText, "1");
  EXPECT_FALSE(s.LoadExcluded);
  EXPECT_EQ(s.SamplingText, "-1;False;False");
  EXPECT_EQ(patternSet().LoadQuery, "SELECT [a], [y] FROM [t.csv]");
}

TEST_F(SelectionCommit, SasSourceKeepsMarkerNamesButLoadsNone) {
  connectionState().IsSASSource = true;
  FieldSelectionLists l = lists("lib.t", {"a"}, "y");
  l.markers = {"id"};
  ASSERT_TRUE(SetCriteria(l));
  EXPECT_EQ(dataSelection().MarkersText, "id");
  // The text keeps the marker's name while -1 stands for no markers to load, so neither value can
  // be derived from the other for such a source.
  EXPECT_EQ(dataSelection().LastMarkerIndex, -1);
  EXPECT_FALSE(patternSet().LoadQuery.contains("[id]"));
}

// The field-selection window's lists as the recovery sees them.
class FakeLists : public UnusableFieldsView {
 public:
  // Inside the initializer's parentheses the name means the parameter, outside them the member, so
  // the argument is moved into the field.
  explicit FakeLists(QStringList inputs) : inputs(std::move(inputs)) {}
  void clearHighlights() override { highlighted.clear(); outputHighlighted = false; }
  void highlightOutput() override { outputHighlighted = true; }
  void highlightInput(int listIndex) override { highlighted << listIndex; }
  void removeHighlightedInputs() override {
    // Highest index first, because removeAt moves the later items down: with 1 and 2 highlighted,
    // removing 1 first would leave two items and put index 2 out of range.
    std::sort(highlighted.rbegin(), highlighted.rend());
    for (int i : highlighted) inputs.removeAt(i);
    highlighted.clear();
  }
  int inputCount() const override { return static_cast<int>(inputs.size()); }
  void reload() override {
    ++reloads;
    // Sampled during the call, since the flag is down again by the time the recovery returns.
    reloadingDuringReload = patternSet().ReloadingAfterRemoval;
  }
  QStringList inputs;
  QList<int> highlighted;
  bool outputHighlighted = false;
  int reloads = 0;
  bool reloadingDuringReload = false;
};

TEST_F(SelectionCommit, UnusableInputsAreRemovedAndReloadedOnlyOnYes) {
  // b holds no value, c only text: both named in one question.
  writeFile("u.csv", "a,b,c,y\n1,,x,0\n2,,x,1\n");
  open("u.csv");
  ASSERT_TRUE(commit(lists("u.csv", {"a", "b", "c"}, "y")));
  EXPECT_FALSE(load());
  // The slot is c's place counted from 1, the value its list index counted from 0, which is the 2
  // expected among the highlighted items below.
  patternSet().NonNumericColumnIndex(3) = 2;  // as the reader marks a text column
  patternSet().UselessColumnIndex(3) = -99;

  // No comes first and must leave the marks of the failed load in place, because the Yes pass
  // relies on them without loading again.
  for (int answer : {vbNo, vbYes}) {
    boxes.clear();
    boxes.answer(answer);
    FakeLists view({"a", "b", "c"});
    setfocustododgyfield(view);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].title, "Useless data!");
    EXPECT_EQ(boxes.shown()[0].prompt,
              "The following fields will be removed from the model as they contain no data or values that are all "
              "the same or they contain text data:\nb, c\nProceed without this data?");
    if (answer == vbNo) {
      EXPECT_EQ(view.inputs, QStringList({"a", "b", "c"}));
      EXPECT_EQ(view.highlighted, QList<int>({1, 2}));
      EXPECT_EQ(view.reloads, 0);
    } else {
      EXPECT_EQ(view.inputs, QStringList{"a"});
      EXPECT_EQ(view.reloads, 1);
      EXPECT_TRUE(view.reloadingDuringReload);
      // The fake's reload loads nothing, so it is the recovery itself that has lowered the flag.
      EXPECT_FALSE(patternSet().ReloadingAfterRemoval);
    }
  }
}

TEST_F(SelectionCommit, UnusableOutputIsOnlyHighlighted) {
  // y is 5 in both rows, so the load stops on the output, which the recovery cannot offer to
  // remove.
  writeFile("o.csv", "a,y\n1,5\n2,5\n");
  open("o.csv");
  ASSERT_TRUE(commit(lists("o.csv", {"a"}, "y")));
  EXPECT_FALSE(load());
  // Drops the messages of the failed load, so that the check for no boxes speaks for the recovery
  // alone.
  boxes.clear();
  FakeLists view({"a"});
  setfocustododgyfield(view);
  EXPECT_TRUE(view.outputHighlighted);
  EXPECT_TRUE(view.highlighted.isEmpty());
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(SelectionCommit, ReloadAfterRemovalTakesTheRangesKeptFromTheFailedLoad) {
  writeFile("r.csv", "a,b,y\n1,,0\n3,,1\n");
  open("r.csv");
  ASSERT_TRUE(commit(lists("r.csv", {"a", "b"}, "y")));
  // The failure on the empty column b is wanted: this query fills the cache of ranges, with 1 to 3
  // for a.
  EXPECT_FALSE(load());
  // The table changes behind the workbench's back; the reload still scales with the ranges
  // of the first query (the cache), not a new one.
  writeFile("r.csv", "a,b,y\n1,,0\n2,,1\n");
  open("r.csv");
  ASSERT_TRUE(commit(lists("r.csv", {"a"}, "y")));
  patternSet().ReloadingAfterRemoval = true;
  ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
  EXPECT_FALSE(patternSet().ReloadingAfterRemoval);
  EXPECT_EQ(patternSet().FieldMax(1), 3.0);
  // Under the kept range of 1 to 3 the 2 in the second row lies midway and scales to 0; a new
  // range of 1 to 2 would put it at the upper end.
  EXPECT_DOUBLE_EQ(patternSet().InputData(2, 1), 0.0);

  // A field the cache never saw fails the load with its message.
  writeFile("r.csv", "a,b,y,z\n1,,0,4\n2,,1,5\n");
  open("r.csv");
  ASSERT_TRUE(commit(lists("r.csv", {"z"}, "y")));
  // Raised again because the successful load above lowered it.
  patternSet().ReloadingAfterRemoval = true;
  boxes.clear();
  EXPECT_FALSE(load());
  EXPECT_EQ(boxes.prompts(), QStringList{"Critical error in MaxMinPrevious"});
}

TEST_F(SelectionCommit, SaveCurrentSelectionsWritesTheLastDataSet) {
  dataSelection().DataSource = "/d/t.csv";
  ASSERT_TRUE(SetCriteria(lists("t.csv", {"a", "b"}, "y")));
  SaveCurrentSelections(false);
  EXPECT_EQ(GetSetting("LastDataSet", "Inputs"), "a;b");
  // The last input index, not a count: two inputs are stored as 1.
  EXPECT_EQ(GetSetting("LastDataSet", "NumInputs"), "1");
  EXPECT_EQ(GetSetting("LastDataSet", "Table"), "t.csv");
}

}  // namespace
