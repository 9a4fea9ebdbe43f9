#pragma once
// A small recoded logistic model the code-writer tests share: Age (0 to 80, its missing
// values filled with 33) and one Region flag.
#include "workbench/codegen/CodeContext.h"
#include "workbench/codegen/CodeFormats.h"
#include "workbench/setup/Workbench.h"

inline CodeContext smallLogisticModel() {
  CodeContext c;
  c.Algorithm = kLogisticRegression;
  c.LogisticAlgorithm = 0;
  c.ModelName = "Korvalen_Logistic";
  c.OutputName = "Bad";
  c.InputNames = {"Age"};
  c.FieldMin.redim(1, 2);
  c.FieldMax.redim(1, 2);
  c.FieldMin(1) = 0;
  c.FieldMax(1) = 80;
  c.Recode = {{"Age_Missing", "Age", ".", "Age", ".", ""},
              {"Age", "Age", "AllRarorOze", "Age", "AllRarorOze", "33"},
              {"Region_East", "Region", "'East'", "Region", "'East'", ""}};
  c.ModelCoefficients.redim(0, 3);
  c.ModelCoefficients(0) = -0.5;
  c.ModelCoefficients(1) = 0.25;
  c.ModelCoefficients(2) = 1.5;
  c.ModelCoefficients(3) = -2e-5;
  c.Prefixes = SetOutputPrefixes(false);
  return c;
}
