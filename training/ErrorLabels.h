#pragma once
// The training window's read-outs of the last evaluation: errors or costs, pattern
// counts, the class breakdown, and the epochs of the last improvements.
#include <QString>

void display_errors();
void ShowLastImprovement();

// A number with a fixed count of decimals and the user's decimal separator, as labels
// show them ("0.00" patterns and the like).
QString labelNumber(double value, int decimals);

// Forgets that the one-class warning was shown (a new data set, tests).
void resetErrorLabelMessages();
