// The scorecard builder's code writer: a variable's profile through the transform writers
// in the builder's scale with its population, its kind from the window; the score as a
// plain number on its own values.
#include "workbench/codegen/ScorecardTransformWriter.h"

#include "data/PatternSet.h"

#include <gtest/gtest.h>

namespace transformwriter_test {

BinProfile profileOf(std::initializer_list<double> x, std::initializer_list<double> p) {
  BinProfile b;
  b.ProfileX.redim(1, static_cast<int64_t>(x.size()));
  b.ProfileProb.redim(1, static_cast<int64_t>(p.size()));
  int64_t i = 1;
  for (double v : x) b.ProfileX(i++) = v;
  i = 1;
  for (double v : p) b.ProfileProb(i++) = v;
  return b;
}

TEST(TransformCodeWriter, VariablesTakeTheirKindAndTheScoreStaysPlain) {
  const PatternSet kept = patternSet();
  patternSet().FieldMin.redim(1, 1);
  patternSet().FieldMax.redim(1, 1);
  patternSet().FieldMin(1) = 0;
  patternSet().FieldMax(1) = 4;
  int asked = 0;
  TransformCodeWriter writer([&asked](const QString& name) {
    ++asked;
    BinVariable v;
    v.varProbPrefix = "P_";
    if (name == "Cards") v.kind = BinVariableKind::NumericCategory;
    return v;
  });
  Array1<QString> names(0, 0);
  names(0) = "Cards";
  Array1<VbBool> flags(1, 1);
  const BinProfile cards = profileOf({-1, 0, 1}, {0.2, 0.3, 0.5});
  const QString sas = writer.GenerateMIVprobsSAScode(0, flags, names, "Cards", cards, true, -1.5, 1);
  EXPECT_TRUE(sas.startsWith(" /* LOG ODDS Cards */\r\n /* categorical variable */\r\n IF Cards = 0 THEN P_Cards = -1.38629436;ELSE"))
      << sas.toStdString();
  EXPECT_TRUE(sas.endsWith("\r\n P_Cards = P_Cards + 1.5;")) << "the population, its sign turned by the clean-up";
  const QString sql = writer.generateMIVprobsSQLcode(3, false, 0, flags, names, "Cards", cards, true, -1.5, 1);
  EXPECT_TRUE(sql.contains("\tWHEN `Cards` = 4 THEN 0.00000000 + 1.5")) << sql.toStdString();
  // The score: its own values, continuous even under a categorical name.
  names(0) = "Cards";
  const QString score = writer.GenerateMIVprobsSAScode(0, flags, names, "Cards", profileOf({-3, 1}, {0.1, 0.6}), false, 0, 0);
  EXPECT_EQ(score, " /* PROBABILITY Cards */\r\n IF Cards < -3 THEN P_Cards = 0.10000000;ELSE\r\n"
                   " IF Cards < 1 THEN P_Cards = 0.10000000 + ((Cards + 3) * 0.125);ELSE\r\n IF Cards >= 1 THEN P_Cards = 0.60000000;");
  EXPECT_GT(asked, 0);
  patternSet() = kept;
}

}  // namespace transformwriter_test
