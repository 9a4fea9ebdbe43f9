#pragma once
// The read-only, fixed-pitch boxes in which the converter windows show generated code.
// Their text is CR LF, as it is saved and copied; the widget keeps one break per line.
#include <QString>

class QPlainTextEdit;
class QWidget;

QPlainTextEdit* makeCodeBox(QWidget* parent, const char* objectName);
void setCodeBoxText(QPlainTextEdit* box, QString crlfText);
QString codeBoxText(const QPlainTextEdit* box);
