#pragma once
// Everything the scoring-code writers read, copied out of the workbench window and the
// shared records before a generation, so that the writers are plain functions of it and
// tests can hand-build a model without a window.
#include "platform/VbArray.h"
#include "workbench/codegen/CodeFormats.h"
#include "workbench/codegen/ScorecardModel.h"
#include "workbench/codegen/TransformCode.h"
#include "workbench/setup/SubPopFilter.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

struct RecodeRow {
  QString Name, Source, Value, CodeField, CodeValue, Median;
};

// The sub-population filter as the last count left it.
struct FilterCodeInput {
  bool UseSubPop = false;
  SubPopConditions Conditions;
  SubPopJoin Join = SubPopJoin::Or;
  bool SubPopIsValidation = false;
};

// One entry of the ranker's profile list: its bin profile (normalised values) and kind.
struct RankerVariable {
  QString Name;
  bool Included = true;  // still in the input list
  Array1<double> Values, Probs;
  BinVariable Kind;
};

struct CodeContext {
  int32_t Algorithm = 0;              // an AlgorithmKind
  int32_t LogisticAlgorithm = -1;     // 0 BFGS, 1 backprop, 2 least squares, -1 none chosen
  QString ModelName, View, OutputName;
  QStringList InputNames;
  Array1<double> FieldMin, FieldMax;  // 1..columns, input j (from 0) at j + 1
  std::vector<RecodeRow> Recode;      // row i of the table at index i - 1
  double FlagTrueValue = 1.0, FlagFalseValue = 0.0;
  Array1<double> ModelCoefficients;   // from 0
  Array2<double> HiddenWeights;       // (0..rows, 1..hidden units)
  Array1<double> OutputWeights;       // (0..hidden units)
  bool EnsembleMode = false;
  int32_t EnsembleMember = 0;
  QString PrimaryKeyName;
  OutputPrefixes Prefixes;
  FilterCodeInput Filter;
  // Fields whose values are texts (markers that hold more than numbers): their literals
  // are quoted and their missing values tested with MISSING().
  QSet<QString> TextFields;
  // Fields the data layer reads as dates (their values are day numbers in the workbench).
  QSet<QString> DateFields;
  // Keeps the primary key the user typed for the efficient SQL form on the window.
  std::function<void(const QString&)> KeepPrimaryKey;
  // The SQL Server form once the window has asked for it: builds reuse the answer instead
  // of asking again. The key is empty for the nested form.
  bool SqlServerFormAsked = false;
  bool SqlServerEfficient = false;
  std::function<void(bool efficient, const QString& key)> KeepSqlServerForm;
  // The SVM's statements that compute f; empty until saved SVM models can be read.
  std::function<QString()> SvmSasCode;
  // The SVM's Visual Basic statements that declare and compute f; empty until saved SVM
  // models can be read.
  std::function<QString()> SvmVbCode;
  // The window's stored scorecard and its variables (from 1, weight i in ModelCoefficients(i)).
  ScorecardModel Scorecard;
  QStringList ScorecardVars;
  // The ranker's profile list in list order, and the names that number its fields (from 0).
  std::vector<RankerVariable> RankerVariables;
  Array1<QString> RankerNames;
};
