#pragma once
// The per-variable transform code of a binned variable: its raw value mapped onto its bin
// profile (probability, log odds or odds), linear between the points, flat beyond them, the
// missing-value bin's value for a missing value, one value per category.
#include "platform/VbArray.h"

#include <QString>
#include <cstdint>
#include <functional>

enum class BinVariableKind { Continuous, NumericCategory, MarkerCategory };

// What the writers need to know of the variable beyond its points.
struct BinVariable {
  BinVariableKind kind = BinVariableKind::Continuous;
  std::function<QString(int)> categoryText;  // a marker's category number to its text
  bool isDate = false;                       // SQL compares a date field as a number
  QString varProbPrefix = QStringLiteral("Prob_");
  // A model's spline (its score's or a variable's): its levels rank the records, and ones apart
  // below the eighth decimal must stay apart, so every number keeps the digits that give it back.
  bool exactNumbers = false;
};

// The value in field units: scaleup's text read back when scaled, else the value.
double scaleBinValue(bool scaled, double value, int16_t field);

// SAS IF chain assigning VarProbPrefix & variable. scale outside 0..2 is set to 0. A
// failure shows "Error in Sub GenerateMIVprobsSAScode" with the description and gives "".
QString GenerateMIVprobsSAScode(const Array1<QString>& names, const QString& variable, const Array1<double>& values,
                                const Array1<double>& probs, bool scaled, double population, int16_t& scale,
                                const BinVariable& kind = {});

// One SQL select-list expression (CASE, or nested IIF for Access); brackets of codeFormat.
// A failure shows "Error in Sub generateMIVprobsSQLcode" with the description and gives "".
QString generateMIVprobsSQLcode(int32_t codeFormat, bool access, const Array1<QString>& names, const QString& variable,
                                const Array1<double>& values, const Array1<double>& probs, bool scaled, double population,
                                int16_t& scale, const BinVariable& kind = {});
