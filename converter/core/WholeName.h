#pragma once
// Finding and replacing names only where they stand whole: X1 is not inside X10 or AX1,
// and "OR" splits a condition only as a word. Every name search of the generators that
// write MARS models goes through here.
#include <QString>
#include <QStringList>

// True for the characters that can be part of a name (letters, digits, "_").
bool isNameCharacter(QChar c);
// Position of the first whole occurrence of name at or after from, or -1.
qsizetype indexOfWholeName(const QString& text, const QString& name, qsizetype from = 0,
                           Qt::CaseSensitivity cs = Qt::CaseSensitive);
bool containsWholeName(const QString& text, const QString& name, Qt::CaseSensitivity cs = Qt::CaseSensitive);
// Whole name followed directly by suffix (as "SEX" followed by " =").
bool containsWholeNameFollowedBy(const QString& text, const QString& name, const QString& suffix);
// Every whole occurrence replaced, left to right; the replacement is not searched again.
QString replaceWholeName(const QString& text, const QString& name, const QString& replacement,
                         Qt::CaseSensitivity cs = Qt::CaseSensitive);
// Every whole name followed directly by suffix replaced, name and suffix together, left to
// right; the replacement is not searched again.
QString replaceWholeNameFollowedBy(const QString& text, const QString& name, const QString& suffix,
                                   const QString& replacement);
// The text split at each whole word (e.g. "OR"), the word itself dropped.
QStringList splitAtWholeWord(const QString& text, const QString& word);
