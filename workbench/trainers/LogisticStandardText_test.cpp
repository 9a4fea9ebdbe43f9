// The fault texts of the least-squares fit.
#include "workbench/setup/Workbench.h"
#include "workbench/trainers/Trainers.h"

#include <gtest/gtest.h>

namespace {
TEST(LogisticReport, FaultTextsNameTheFault) {
  resetWorkbench();
  // The names are indexed by variable number from 1, so fault 5 with variable 2 must read
  // "constant input: Income", while variable 9 has no entry here.
  workbench().RecodeName.redim(1, 2);
  workbench().RecodeName(1) = QStringLiteral("Age");
  workbench().RecodeName(2) = QStringLiteral("Income");
  struct Case { int32_t fault, variable; const char* text; };
  // Whole strings are compared, so the CRLF and the space after it count. Fault 42 expects the
  // number line alone, even though its variable 1 has a name.
  for (const Case& c : {Case{1, 0, "Error number 1\r\n Too few training patterns"},
                        Case{3, 0, "Error number 3\r\n data values < 0"},
                        Case{5, 2, "Error number 5\r\n constant input: Income"},
                        Case{5, 9, "Error number 5"},  // no such variable: the line is left out
                        Case{8, 0, "Error number 8\r\n failure to converge in 20 iterations"},
                        Case{9, 0, "Error number 9\r\n Unable to converge deviance"},
                        Case{99, 0, "Error number 99\r\n Logistic routine returning non numeric values"},
                        Case{42, 1, "Error number 42"}})
    EXPECT_EQ(LogisticFaultText(c.fault, c.variable, {false, false}).toStdString(), c.text) << c.fault;
  // The workbench state outlives the test, so the two names are cleared for whatever runs next.
  resetWorkbench();
}
}  // namespace
