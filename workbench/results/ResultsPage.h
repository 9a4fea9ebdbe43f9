#pragma once
// The chart controls of the workbench's results pages: the Gini/Lift choice and lift
// table, the probability chart's refresh, the ensemble Gini picture and the copy buttons.
#include <QString>

class Grid;
class formRarorOze;

// Adds the controls to the pages of SSTab2 and connects their handlers.
void buildResultChartControls(formRarorOze& w);
// Redraws the ROC or lift chart from the stored series.
void ReplotResultChart(formRarorOze& w);
void cmdReplotActPred_Click(formRarorOze& w);
void optWhichROCPlot_Click(formRarorOze& w, int index);
void optLiftData_Click(formRarorOze& w, int index);
// Makes the head row "Var = name" of the binning report grid the active, visible cell.
void scrollToVariableRow(Grid* grid, const QString& name);
// The rich text of a text box as RTF, for the clipboard and the reports.
QByteArray richTextAsRtf(const class QTextEdit* box);
