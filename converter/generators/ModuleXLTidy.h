#pragma once
// The texts both prediction workbooks share: the macro that prepares a user's raw data for
// the cell function, and the instruction sheet's text; and the pieces of each workbook's
// macro module around the Visual Basic sections. No files, no spreadsheet program.
#include "converter/generators/VbProject.h"

#include <QString>
#include <QStringList>

// A name the macro language accepts as an identifier: every character other than a letter,
// a digit or "_" becomes "_", and a leading digit or "_" gets an "A" in front. The cleaned name is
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

// The network module's pieces: the entry cells' place, the cell function F (a classifier's
// takes a second argument, 1 for the class, else the strength) with ReadInputValues, and
// the range warnings (the output's only without a classifier).
QString SheetConstantsText();
QString CellFunctionText(const QString& functionName, bool classifier);
QString RangeWarningsText(bool classifier);

// The MARS module's head comment and its cell function with ReadInputValues and the null test.
QString MarsModuleHeaderText(const QString& modelFilePath, const VbTextContext& c);
QString MarsCellFunctionText(const QString& functionName);
