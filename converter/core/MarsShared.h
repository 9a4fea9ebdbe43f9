#pragma once
// What the MARS code takes from the converter: its one loaded model, save state and
// text helpers. Only the input names differ in form: MARS code keeps them as a 0-based list.
#include "converter/core/ConverterModel.h"
#include "converter/core/ConverterText.h"

#include <QStringList>

QStringList converterInputNames();
// Sets the common model's inputs; their seen ranges are 0, as a MARS model has none.
void setConverterInputNames(const QStringList& names);
