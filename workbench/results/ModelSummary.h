#pragma once
// The texts that open and frame a model report: the data summary of the build and the
// description of the least-squares logistic package.
// The window halves (what reads the filter's controls, what writes into the box) are in
// ReportWindow.cpp.
#include "workbench/setup/SubPopFilter.h"

#include <QString>
#include <cstdint>

class QTextDocument;
class QTextEdit;
class formRarorOze;
struct ClassifierState;

// Records, true and false records of the training set (set 1) or the validation set (any
// other set), from the record's per-record flags (column 1) and the loaded outputs.
void countSetClasses(const ClassifierState& state, int16_t set, int32_t& count, int32_t& trueCount,
                     int32_t& falseCount);
// The sub-population filter as its controls stand when the summary is written.
struct SummaryFilter {
  bool UseSubPop = false;
  bool IsValidation = false;  // the filtered records are the validation set
  SubPopJoin Join = SubPopJoin::Or;
  SubPopConditions Conditions;
};
// The summary under its heading: the source, table, target, filter and (for the scorecard
// builder and the variable ranker) the class table of the two sets. Throws where it cannot
// be completed.
QString modelDataSummaryText(const ClassifierState& state, const SummaryFilter& filter);
// Appends the bold "Data Summary" heading, then that summary. A failure part way leaves the
// heading alone.
void WriteModelDataSummary(QTextEdit* box, formRarorOze& w);
// Rewrites the Gini cells of the "Train" and "Val" rows of the scorecard builder's data
// summary in the document with TrainGini and ValidationGini: the summary heads the model
// report before the model exists, so its Ginis are known only when the build ends. False
// when the document holds no such summary.
bool UpdateModelSummaryGinis(QTextDocument* document, const ClassifierState& state);
bool UpdateModelSummaryGinis(QTextEdit* box, const ClassifierState& state);
// The fixed description of the least-squares package, lines joined by CR LF.
QString getIRLSDescription();
