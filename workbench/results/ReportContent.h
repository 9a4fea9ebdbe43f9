#pragma once
// What the information-value report holds, worked out once for every report format: the
// bin tables' labels and cells, where a variable's bins end, which variables are detailed,
// how a bin table is split, the chosen sections and the summary charts. What reads a control
// (a variable's categorical tick, the profile list, the charts) is in ReportWindow.cpp.
#include "platform/VbArray.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

class QImage;
struct IVPartitionSums;
class formRarorOze;
struct ClassifierState;

// Label of statistic 1..11 ("?" for any other); categorical variables have ID/Value/"".
QString getRowTableHeading(int32_t statistic, bool categorical);
// One cell of the bin table of the variable at that position of the record's bin tables;
// "Error in Sub getRowTableVal" and "" on a failure. A categorical marker's bins are its
// categories, named by categoryText.
QString getRowTableVal(const ClassifierState& state, bool categorical, const std::function<QString(int)>& categoryText,
                       int32_t bin, int32_t statistic, int32_t position);
// The same for the named variable, categorical as the window's categorical grid ticks it.
QString getRowTableVal(formRarorOze& w, int32_t bin, int32_t statistic, int32_t position, const QString& name);
// One bin table of the variable at that position: statistics 1..11, each row its label
// then the cells of bins first..last - 1 (a span of binTableSpans).
std::vector<QStringList> binTableRows(const ClassifierState& state, bool categorical,
                                      const std::function<QString(int)>& categoryText, int32_t position,
                                      int32_t first, int32_t last);
// The first bin row whose probability is -99; 0 with no such row.
int32_t getBinTableEnd(const Array3<double>& table, int32_t position);

// Positions of the detailed variables: the first `top` named positions whose name is selected.
std::vector<int32_t> detailedPositions(const Array1<QString>& names, const QStringList& selected, int32_t top);
// The column positions of each bin table of a variable with bin-table end n: {first, last}
// per table (position 1 the label column); empty when a note replaces the tables (n > 22).
std::vector<std::pair<int32_t, int32_t>> binTableSpans(int32_t n);
// "Rank = p<TAB> IV = 0.000<TAB> Variable = name".
QString variableHeaderLine(int32_t position, double iv, const QString& name);
// What the IV in that line is the mean of, when the bins tabled under it (from the lowest
// value up) do not add up to it at three decimals; empty when they do.
QString ivMeanLine(double iv, const IVPartitionSums& sums);
// Asks "Include top x? - x = 1 to N"; false on an empty answer, "Invalid number" when the
// answer is no number or its whole part lies outside 1..N.
bool getTopVariableCount(int32_t selectedCount, int32_t& count);

// What every report writer shares: whether section box i was ticked, the variables the build
// selected, and the four summary charts drawn in turn (ROC, lift, probability, Gini history),
// each handed to copy as the report should show it.
bool isReportSectionChosen(int index);
QStringList reportSelectedVariables(formRarorOze& w);
void copySummaryCharts(formRarorOze& w, const std::function<void(const QImage&)>& copy);
