#pragma once
// Text boxes whose text the program fills (a name taken from the model, a number from the
// data): the box is kept wide enough to show that text whole.
class QLineEdit;
class QString;

// Widens the box to its text now and whenever its text changes; it never becomes narrower
// than it was made, so a short text keeps the box's designed width. A second call for the
// same box does nothing.
void keepTextWhole(QLineEdit* edit);

// The width the box needs to show its current text, or `shown`, whole.
int widthForText(const QLineEdit* edit);
int widthForText(const QLineEdit* edit, const QString& shown);
