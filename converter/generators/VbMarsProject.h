#pragma once
// The loaded MARS model as a Visual Basic 6 form: its description, comment block,
// declarations, basis functions with missing values, display and event procedures. The
// project and workspace files are the network project's.
#include "converter/core/ConverterModel.h"
#include "converter/core/ModuleMars.h"
#include "converter/generators/VbProject.h"

#include <QString>
#include <QStringList>

QString fVBfrmLookMARS(const ConverterNetwork& n, const MarsModel& m);
QString fVBAboutMARS(const ConverterNetwork& n, const VbTextContext& c);
QString fVBDataDefsMARS(const ConverterNetwork& n, const MarsModel& m);
// One entry per definition: missing-value tests turned into tests of inpValRepresentsNull;
// empty where a flag function names no input.
QStringList ReplaceNullTestsMARS(const MarsModel& m, const QStringList& inputNames);
// The line without its final ";" (line changes too), input names as inpval(j), and a
// category comparison made 1 or 0. Names are replaced whole only.
QString ReplaceInputNamesMARS(QString& line, const QStringList& inputNames);
QString fVBCalcBasisFuncionsMARS(const MarsModel& m, const QStringList& inputNames);
QString fVBDisplayMARS(const QString& outputName);
QString fWriteRepresentsNull();
QString fVBfrmCodeMARS(const ConverterNetwork& n, const MarsModel& m, const VbTextContext& c);
// The whole form file: every section followed by CR LF.
QString MarsVbFormFileText(const ConverterNetwork& n, const MarsModel& m, const VbTextContext& c);
