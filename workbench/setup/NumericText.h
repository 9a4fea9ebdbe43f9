#pragma once
// Whether a typed or stored text is a number, as the workbench's checks ask it.
#include <QString>

// Blanks around it allowed; "." or the user's decimal separator; no other characters.
bool IsNumericText(const QString& text);
// The number of such a text, 0 when it is none.
double NumericTextValue(const QString& text);

// Halves go to the even neighbour.
int roundHalfEven(double value);
