#pragma once
// The variable selections file (".ksf1"): one line per input of the workbench, the name as
// shown, a TAB, "1" for a categorical variable or "0", CR LF. Written as UTF-8 without a
// byte-order mark; files of single-byte systems (not valid UTF-8) read as Windows-1252.
#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

struct SelectionLine {
  QString name;
  bool categorical = false;
};

// A name holding a line break cannot be carried by a line and is left out.
QString selectionsText(const QList<SelectionLine>& lines);

// The (name, flag) pairs of the text, in order. A line that ends with a TAB and "0" or "1"
// (blanks around the line removed) is a written one: the name is everything before that
// TAB, white space around it removed. Any other line splits at its TABs when its first
// TAB comes after the first character, else at its blanks in the same way, else it is
// skipped; the name is the first part, the flag the last, both trimmed; a line without a
// name is skipped. Lines end with CR LF (a bare LF counts too).
QList<std::pair<QString, QString>> parseSelectionsText(const QString& text);

QString decodeSelectionsBytes(const QByteArray& bytes);

// Writes to a temporary file renamed over path, so a failure leaves the old file whole;
// false with *error.
bool writeSelectionsTextFile(const QString& path, const QString& text, QString* error);
bool readSelectionsTextFile(const QString& path, QString* text, QString* error);
