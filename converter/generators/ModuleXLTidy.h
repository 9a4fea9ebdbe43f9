#pragma once
// The texts both prediction workbooks share: the macro that prepares a user's raw data for
// the cell function, and the instruction sheet's text. No files, no spreadsheet program.
#include <QString>
#include <QStringList>

// A name the macro language accepts as an identifier: every character other than a letter,
// a digit or "_" becomes "_", and a leading digit gets an "A" in front. The cleaned name is
// stored back and returned.
QString CleanMacroName(QString& name);

// The public macro PrepareDataForPredictions and its private procedures, each line preceded
// by CR LF. count is the inputs plus the output; functionName is cleaned in place;
// inputNames are the model's inputs in order (numbered from 1). A network classifier
// (classifier set, kindWord not "MARS") gets the class and strength columns.
QString PrepareDataMacroText(int count, QString& functionName, const QStringList& inputNames, const QString& outputName,
                             const QString& kindWord, bool classifier);

// The header text PrepareDataForPredictions writes over the columns it deletes: one that no
// required name equals in any letter case.
QString UnrequiredColumnFlag(const QStringList& requiredNames);

// The instruction sheet's nine lines joined by line feeds.
QString InstructionSheetText();
