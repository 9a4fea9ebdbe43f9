/*
 * Finds, replaces and splits at names that are not part of a longer one, so "Age" is not found in
 * "Age2" or "My_Age". The other functions walk the text through indexOfWholeName, and those that
 * build a result track in `done` how much of the source is already used.
 */
#include "converter/core/WholeName.h"

bool isNameCharacter(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

qsizetype indexOfWholeName(const QString& text, const QString& name, qsizetype from, Qt::CaseSensitivity cs) {
  // An empty name would match without moving on, and the loops that resume at `done` would never
  // end.
  if (name.isEmpty()) return -1;
  // Steps by one character, not by the name's length, since matches can overlap: in "ax.x.x" the
  // name "x.x" fails at 1 but is whole at 3.
  for (qsizetype at = text.indexOf(name, from, cs); at >= 0; at = text.indexOf(name, at + 1, cs)) {
    const bool startsWhole = at == 0 || !isNameCharacter(text[at - 1]);
    const qsizetype end = at + name.size();
    const bool endsWhole = end >= text.size() || !isNameCharacter(text[end]);
    if (startsWhole && endsWhole) return at;
  }
  return -1;
}

bool containsWholeName(const QString& text, const QString& name, Qt::CaseSensitivity cs) {
  return indexOfWholeName(text, name, 0, cs) >= 0;
}

// The name must still end whole, so a suffix that starts with a letter, digit or underscore never
// matches.
bool containsWholeNameFollowedBy(const QString& text, const QString& name, const QString& suffix) {
  for (qsizetype at = indexOfWholeName(text, name); at >= 0; at = indexOfWholeName(text, name, at + 1))
    if (QStringView(text).mid(at + name.size()).startsWith(suffix)) return true;
  return false;
}

QString replaceWholeName(const QString& text, const QString& name, const QString& replacement, Qt::CaseSensitivity cs) {
  QString out;
  qsizetype done = 0;
  // Resumes behind the match in the source text, so a replacement that contains the name is not
  // replaced again.
  for (qsizetype at = indexOfWholeName(text, name, 0, cs); at >= 0; at = indexOfWholeName(text, name, done, cs)) {
    out += QStringView(text).mid(done, at - done);
    out += replacement;
    done = at + name.size();
  }
  out += QStringView(text).mid(done);
  return out;
}

QString replaceWholeNameFollowedBy(const QString& text, const QString& name, const QString& suffix,
                                   const QString& replacement) {
  QString out;
  qsizetype done = 0;
  for (qsizetype at = indexOfWholeName(text, name); at >= 0; at = indexOfWholeName(text, name, at + 1)) {
    // Passes over a name inside a suffix already replaced: with name "x" and suffix ".x", the text
    // "x.x.x" gives the replacement followed by ".x".
    if (at < done || !QStringView(text).mid(at + name.size()).startsWith(suffix)) continue;
    out += QStringView(text).mid(done, at - done);
    out += replacement;
    done = at + name.size() + suffix.size();
  }
  out += QStringView(text).mid(done);
  return out;
}

// Gives one piece more than there are matches. Pieces may be empty, and without a match the whole
// text is the only piece.
QStringList splitAtWholeWord(const QString& text, const QString& word) {
  QStringList pieces;
  qsizetype done = 0;
  for (qsizetype at = indexOfWholeName(text, word); at >= 0; at = indexOfWholeName(text, word, done)) {
    pieces << text.mid(done, at - done);
    done = at + word.size();
  }
  pieces << text.mid(done);
  return pieces;
}
