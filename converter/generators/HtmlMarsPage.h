#pragma once
// The MARS calculator page: each basis function and the model equation in the page's
// script, one box per input, and a Predict button.
#include "converter/core/ModuleMars.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// Input names are 1-based in the page, in the order of `inputs`.
QString CategoricalBasisLine(const QString& definition, const QString& inputName, int inputNumber);
QStringList PrepareBasisFunctionLines(const MarsModel& model);
QString BasisLineToScript(const QString& prepared, const QStringList& inputs);
QString CalcMarsScript(const MarsModel& model, bool allowMissing);
QString InpValRepresentsNullScript();
QString InpValIsAFlagScript();
QString MarsInputFormHtml(const MarsModel& model);
QString MarsModelNotesHtml(const MarsModel& model, const QString& modelFilePath, const QDateTime& now);

QString MarsPageText(const MarsModel& model, bool allowMissing, const QString& modelFilePath, const QDateTime& now);
// False with the path and the reason; no half page left behind.
bool WriteMarsPage(const MarsModel& model, bool allowMissing, const QString& modelFilePath, const QString& path,
                   QString* error);
