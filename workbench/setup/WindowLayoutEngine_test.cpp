/*
 * Checks the layout arithmetic, the half-to-even rounding, the keep-list rule and the tree's
 * variable list against hand-worked values, without opening a window. The lookup tables are local
 * arrays filled from index 1 and passed straight in, so no test relies on state left by another.
 */
#include "workbench/setup/WindowLayout.h"

#include "workbench/setup/InputShortcuts.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {
// Worked by hand from the layout rules: (9735 - 3 x 480) / 2 = 4147.5, to the even 4148;
// the value rings at 4148 + 2 x 480 = 5108; the gap 5108 - (480 + 4148) = 480 in three.
TEST(TreePage, RingsAndNodeStrengthPicturesShareThePage) {
  const TreePageLayout t = treePageLayout(9735, 4455, {480, 600, 4095, 3375}, 1095, {4560, 120, 255, 375}, 735);
  EXPECT_EQ(t.rings, (TwipsRect{480, 600, 4148, 2975}));  // 4455 - (600 + 480 + 400)
  EXPECT_EQ(t.ringsValues, (TwipsRect{5108, 600, 4148, 2975}));
  EXPECT_EQ(t.rules, t.ringsValues);
  EXPECT_EQ(t.comboLeft, 5108 + 4148 - 1095);
  EXPECT_EQ(t.strength[0], (TwipsRect{4628, 600, 160, 2975}));
  EXPECT_EQ(t.strength[1], (TwipsRect{4788, 600, 160, 2975}));
  EXPECT_EQ(t.strength[2], (TwipsRect{4948, 600, 160, 2975}));
  EXPECT_EQ(t.upDown, (TwipsRect{4628, 120, 480, 375}));
  EXPECT_EQ(t.liftLeft, 4628 + 480 + 100);
  EXPECT_EQ(t.liftTop, 120);
  EXPECT_EQ(t.gaugeTop, 600 + 2975 + 20);
  // The halves are integer divisions: 160 / 2 = 80, but 735 / 2 drops its remainder to 367.
  EXPECT_EQ(t.gaugeLeft, 4788 + 80 - 367);
}

// The width works out at (2000 - 1440) / 2 = 280 and the height at 1500 - 1480 = 20, so both rise
// to 1000. The value rings then end at 2960, past the page's 2000: the minimum wins over fitting.
TEST(TreePage, SmallPagesKeepTheMinimums) {
  const TreePageLayout t = treePageLayout(2000, 1500, {480, 600, 4095, 3375}, 1095, {4560, 120, 255, 375}, 735);
  EXPECT_EQ(t.rings.width, 1000);
  EXPECT_EQ(t.rings.height, 1000);
  EXPECT_EQ(t.ringsValues.left, 1000 + 960);
}

// Both neighbouring halves land on 4148; rounding half up would give 4148 and 4149.
TEST(TreePage, HalvesRoundToTheEvenNeighbour) {
  EXPECT_EQ(roundHalfEven(4147.5), 4148);
  EXPECT_EQ(roundHalfEven(4148.5), 4148);
  EXPECT_EQ(roundHalfEven(-0.5), 0);
}

TEST(MainTabs, FollowTheWindowDownToTheirMinimums) {
  struct Case { QSize inner, tabs; };
  // The last three cases straddle the limits: 1399 - 300 = 1099 is raised to 1100, 1400 gives
  // exactly 1100, and 1401 is the first width to exceed it; the heights do the same around 2210.
  for (const Case& c : {Case{{10980, 7470}, {10680, 5970}}, Case{{1399, 2209}, {1100, 710}}, Case{{300, 100}, {1100, 710}},
                        Case{{1400, 2210}, {1100, 710}}, Case{{1401, 2211}, {1101, 711}}})
    EXPECT_EQ(mainTabsSize(c.inner), c.tabs) << c.inner.width() << " x " << c.inner.height();
  EXPECT_EQ(fittedHeight(5000, 960, 200, 1000), 3840);
  EXPECT_EQ(fittedHeight(1500, 960, 200, 1000), 1000);
}

// Ticked names are matched with recoded names, and the row's source leads back to the field. A
// field without a row is not kept even when its own name is ticked.
TEST(KeepList, AFieldStaysWhenItOrAnyOfItsRecodedVariablesIsListed) {
  Array1<QString> names, sources;
  names.redim(1, 5);
  sources.redim(1, 5);
  const char* rows[][2] = {{"Age", "Age"}, {"Residence_1", "Residence"}, {"Residence_2", "Residence"},
                           {"Residence_M", "Residence"}, {"Income", "Income"}};
  for (int r = 1; r <= 5; ++r) names(r) = rows[r - 1][0], sources(r) = rows[r - 1][1];
  struct Case { const char* field; QStringList keep; bool stays; };
  const Case cases[] = {
      {"Residence", {"Residence_M"}, true},   // its missing flag
      {"Residence", {"Residence_2"}, true},   // one category
      {"Residence", {"Residence"}, true},     // the field itself
      {"Residence", {"Age"}, false},
      {"Age", {"Age", "Income"}, true},
      {"Region", {"Region"}, false},          // no recode row: added after the build
      {"Income", {"", ""}, false},            // nothing ticked
  };
  for (const Case& c : cases) EXPECT_EQ(fieldStaysInput(c.field, names, sources, c.keep), c.stays) << c.field;
  // Arrays never sized hold no row, so a listed field is still not kept.
  EXPECT_FALSE(fieldStaysInput("Age", Array1<QString>(), Array1<QString>(), {"Age"}));
}

// Each rule is a comma-separated path of node numbers, and the variable is the node text before
// the colon. Nodes 2 and 3 both give Age once. The expected list leads with an empty name,
// although the blank node 4 comes third on its path.
TEST(TreeVariables, EachOnceInOrderOfFirstUse) {
  Array1<QString> rules, nodes;
  rules.redim(1, 3);
  rules(1) = "1,2,4";
  rules(2) = "1,2,5";
  rules(3) = "1,3";
  nodes.redim(1, 5);
  nodes(1) = "Income: <= 30000";
  nodes(2) = "Age: 18 - 25";
  nodes(3) = "Age: > 25";
  nodes(4) = "";
  nodes(5) = "Residence:Owner";
  const QStringList names = treeVariableNames(rules, nodes);
  EXPECT_EQ(names, (QStringList{"", "Income", "Age", "Residence"}));
  EXPECT_EQ(treeVariablesText(names, true), "\t\n\tIncome\n\tAge\n\tResidence");
  EXPECT_TRUE(treeVariablesText(names, false).startsWith(
      "To filter the input list to these variables, press the VAR button and then press 'Q' without 'clicking' "
      "anywhere else first\n\t\n\tIncome"));
  // Only nodes 1 to 5 exist, so a path through 9 must throw rather than be skipped.
  rules(3) = "1,9";
  EXPECT_THROW(treeVariableNames(rules, nodes), std::out_of_range);
  EXPECT_THROW(treeVariableNames(Array1<QString>(), nodes), std::out_of_range) << "no tree grown yet";
}
}  // namespace
