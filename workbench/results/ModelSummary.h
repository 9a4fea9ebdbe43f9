#pragma once
// The texts that open and frame a model report: the data summary of the build and the
// description of the least-squares logistic package.
#include <QString>
#include <cstdint>

class QTextEdit;
class formRarorOze;

// Records, true and false records of the training set (set 1) or the validation set (any
// other set), from the window's per-record flags (column 1) and the loaded outputs.
void countSetClasses(const formRarorOze& w, int16_t set, int32_t& count, int32_t& trueCount, int32_t& falseCount);
// Appends the bold "Data Summary" heading, then the source, table, target, filter and (for
// the scorecard builder and the variable ranker) the class table of the two sets. A failure
// part way leaves the heading alone.
void WriteModelDataSummary(QTextEdit* box, formRarorOze& w);
// Rewrites the Gini cells of the "Train" and "Val" rows of the scorecard builder's data
// summary in the box with TrainGini and ValidationGini: the summary heads the model report
// before the model exists, so its Ginis are known only when the build ends. False when the
// box holds no such summary.
bool UpdateModelSummaryGinis(QTextEdit* box, const formRarorOze& w);
// The fixed description of the least-squares package, lines joined by CR LF.
QString getIRLSDescription();
