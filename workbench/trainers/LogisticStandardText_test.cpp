// The hand-worked pieces of the least-squares fit's report: split counts, the verdict
// bounds and the fault texts.
#include "workbench/setup/Workbench.h"
#include "workbench/trainers/Trainers.h"

#include <gtest/gtest.h>

namespace {
TEST(LogisticReport, TrainingCountRoundsHalvesToEven) {
  struct Case { int32_t patterns, trainPercent, expected; };
  for (const Case& c : {Case{1000, 75, 750}, Case{10, 85, 8} /* 8.5 -> 8 */, Case{10, 95, 10} /* 9.5 -> 10 */,
                        Case{7, 100, 7}, Case{3, 50, 2} /* 1.5 -> 2 */, Case{5, 50, 2} /* 2.5 -> 2 */})
    EXPECT_EQ(TrainingCount(c.patterns, c.trainPercent), c.expected) << c.patterns << " at " << c.trainPercent;
}

TEST(LogisticReport, VerdictBoundsBelongToReasonable) {
  struct Case { double train, valid; const char* verdict; };
  for (const Case& c : {Case{0.15, 0.0, "Reasonable generalisation properties"},
                        Case{0.0, 0.05, "Reasonable generalisation properties"},
                        Case{0.5, 0.5, "Excellent generalisation properties"},
                        Case{0.6, 0.5625, "Excellent generalisation properties"},
                        Case{0.75, 0.5, "** Warning - suspicious generalisation properties"},
                        Case{0.25, 0.5, "** Warning - suspicious generalisation properties"}})
    EXPECT_EQ(GeneralisationVerdict(c.train, c.valid).toStdString(), c.verdict) << c.train << " " << c.valid;
}

TEST(LogisticReport, FaultTextsNameTheFault) {
  resetWorkbench();
  workbench().RecodeName.redim(1, 2);
  workbench().RecodeName(1) = QStringLiteral("Age");
  workbench().RecodeName(2) = QStringLiteral("Income");
  struct Case { int32_t fault, variable; const char* text; };
  for (const Case& c : {Case{1, 0, "Error number 1\r\n Too few training patterns"},
                        Case{3, 0, "Error number 3\r\n data values < 0"},
                        Case{5, 2, "Error number 5\r\n constant input: Income"},
                        Case{5, 9, "Error number 5"},  // no such variable: the line is left out
                        Case{8, 0, "Error number 8\r\n failure to converge in 20 iterations"},
                        Case{9, 0, "Error number 9\r\n Unable to converge deviance"},
                        Case{99, 0, "Error number 99\r\n Logistic routine returning non numeric values"},
                        Case{42, 1, "Error number 42"}})
    EXPECT_EQ(LogisticFaultText(c.fault, c.variable, {false, false}).toStdString(), c.text) << c.fault;
  resetWorkbench();
}
}  // namespace
