/*
 * Finds the quoted parts of generated code in one pass from left to right and rewrites what lies
 * between them. A table of quotes and comment markers is chosen per language; at each position the
 * scan first tries a comment, then an opening quote, and jumps to the end of whichever it finds. A
 * quote inside a comment therefore opens nothing, and a comment marker inside a literal hides
 * nothing. The replacing function copies the ranges found unchanged and edits each gap by itself.
 */
#include "platform/CodeQuoting.h"

namespace {

struct Quote {
  char16_t open, close;
  bool backslash;  // a backslash takes the next character into the literal
};

// Everything is off by default, so a language that sets nothing has no quotes and no comments.
struct Rules {
  std::vector<Quote> quotes;
  std::vector<QString> lineComments;
  bool dashesNeedBlank = false;   // MySQL: "--" opens a comment only before a blank
  bool blockComments = false;     // /* ... */
  bool blockEndsAtLineEnd = false;  // SPSS: an unclosed /* ends with its line
  bool starLines = false;         // a line whose first non-blank is * is a comment
};

Rules rulesOf(CodeQuoting language) {
  Rules r;
  switch (language) {
    case CodeQuoting::Plain:
      break;
    case CodeQuoting::Sql:
      // No backslash escapes here: 'it\' is a whole literal. For [x]]y] the closing bracket is the
      // one that is doubled; an opening one inside has no effect.
      r.quotes = {{u'\'', u'\'', false}, {u'"', u'"', false}, {u'[', u']', false}, {u'`', u'`', false}};
      r.lineComments = {QStringLiteral("--")};
      r.blockComments = true;
      break;
    case CodeQuoting::MySql:
      // The backslash escapes in strings but not in names between backticks, so `a\` ends at its
      // second backtick.
      r.quotes = {{u'\'', u'\'', true}, {u'"', u'"', true}, {u'`', u'`', false}};
      r.lineComments = {QStringLiteral("--"), QStringLiteral("#")};
      r.dashesNeedBlank = true;
      r.blockComments = true;
      break;
    case CodeQuoting::Sas:
      r.quotes = {{u'\'', u'\'', false}, {u'"', u'"', false}};
      r.blockComments = true;
      break;
    case CodeQuoting::Spss:
      r.quotes = {{u'\'', u'\'', false}, {u'"', u'"', false}};
      r.blockComments = r.blockEndsAtLineEnd = r.starLines = true;
      break;
    case CodeQuoting::Vb:
      r.quotes = {{u'"', u'"', false}};
      r.lineComments = {QStringLiteral("'")};
      break;
    case CodeQuoting::CFamily:
    case CodeQuoting::Php:
      r.quotes = {{u'"', u'"', true}, {u'\'', u'\'', true}};
      r.lineComments = {QStringLiteral("//")};
      if (language == CodeQuoting::Php) r.lineComments.push_back(QStringLiteral("#"));
      r.blockComments = true;
      break;
    case CodeQuoting::Fortran:
      r.quotes = {{u'\'', u'\'', false}, {u'"', u'"', false}};
      r.lineComments = {QStringLiteral("!")};
      break;
    case CodeQuoting::Stata:
      r.quotes = {{u'"', u'"', false}};
      r.lineComments = {QStringLiteral("//")};
      r.blockComments = r.starLines = true;
      break;
  }
  return r;
}

// Gives the position of the line break itself, or the text's size on the last line, so the break
// stays outside the comment.
qsizetype lineEnd(const QString& text, qsizetype from) {
  qsizetype i = from;
  while (i < text.size() && text[i] != QLatin1Char('\r') && text[i] != QLatin1Char('\n')) ++i;
  return i;
}

// Looks back over blanks and tabs, so an indented * opens a comment line, while in "y = 2 * 'c'"
// the 2 is met first and the * is an operator.
bool startsLine(const QString& text, qsizetype at) {
  for (qsizetype i = at - 1; i >= 0; --i) {
    if (text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n')) return true;
    if (text[i] != QLatin1Char(' ') && text[i] != QLatin1Char('\t')) return false;
  }
  return true;
}

// The end of a comment starting at `at`, or -1 when none starts there.
qsizetype commentEnd(const QString& text, qsizetype at, const Rules& r) {
  if (r.blockComments && QStringView(text).mid(at).startsWith(u"/*")) {
    const qsizetype close = text.indexOf(QStringLiteral("*/"), at + 2);
    qsizetype end = close < 0 ? text.size() : close + 2;
    if (r.blockEndsAtLineEnd) end = std::min(end, lineEnd(text, at));
    return end;
  }
  for (const QString& marker : r.lineComments) {
    if (!QStringView(text).mid(at).startsWith(marker)) continue;
    if (r.dashesNeedBlank && marker == QLatin1String("--")) {
      const qsizetype next = at + 2;
      // "--1" is no comment here, but "--" before a line break or at the very end of the text is
      // one.
      if (next < text.size() && !text[next].isSpace()) continue;
    }
    return lineEnd(text, at);
  }
  if (r.starLines && text[at] == QLatin1Char('*') && startsLine(text, at)) return lineEnd(text, at);
  return -1;
}

// The end of the literal opened at `at` by q: past its closing quote, a doubled closing
// quote (or an escaped character) staying inside.
qsizetype literalEnd(const QString& text, qsizetype at, const Quote& q) {
  // Starts past the opening quote, which would otherwise be taken for the closing one where both
  // are the same character.
  qsizetype i = at + 1;
  while (i < text.size()) {
    const char16_t c = text[i].unicode();
    if (q.backslash && c == u'\\') {
      // A backslash at the very end of the text moves i past the size; the loop then stops and the
      // literal ends with the text.
      i += 2;
      continue;
    }
    if (c == q.close) {
      // In 'it''s' the two quotes in the middle are skipped together and the last one, with no
      // twin after it, closes.
      if (i + 1 < text.size() && text[i + 1].unicode() == q.close) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  return text.size();
}

}  // namespace

std::vector<std::pair<qsizetype, qsizetype>> quotedRanges(const QString& text, CodeQuoting language) {
  const Rules r = rulesOf(language);
  std::vector<std::pair<qsizetype, qsizetype>> ranges;
  qsizetype i = 0;
  while (i < text.size()) {
    // Comments must be tried before quotes: in Vb the ' that opens a comment is a string quote in
    // other languages.
    const qsizetype comment = commentEnd(text, i, r);
    if (comment >= 0) {
      // The position has to grow in every round, or the loop would not end.
      i = std::max(comment, i + 1);
      continue;
    }
    const Quote* opened = nullptr;
    for (const Quote& q : r.quotes)
      if (text[i].unicode() == q.open) opened = &q;
    if (!opened) {
      ++i;
      continue;
    }
    const qsizetype end = std::min(literalEnd(text, i, *opened), text.size());
    ranges.emplace_back(i, end);
    i = end;
  }
  return ranges;
}

QString replaceOutsideQuotes(const QString& text, CodeQuoting language,
                             std::initializer_list<std::pair<QString, QString>> replacements) {
  // The pairs run in the order given and see each other's results: "x - -5" with "- -" to " + "
  // gives "x  + 5", and a later pair can shrink the double blank. Each part is treated alone, so a
  // match cannot reach across a quoted part.
  auto tidy = [&replacements](QString part) {
    for (const auto& [from, to] : replacements) part.replace(from, to);
    return part;
  };
  QString out;
  out.reserve(text.size());
  qsizetype at = 0;
  // The ranges are positions in the original text, which stays untouched while out grows. Comments
  // lie in the gaps and are rewritten like code.
  for (const auto& [start, end] : quotedRanges(text, language)) {
    out += tidy(text.mid(at, start - at));
    out += QStringView(text).mid(start, end - start);
    at = end;
  }
  // The rest after the last quoted part, or the whole text when nothing is quoted.
  out += tidy(text.mid(at));
  return out;
}
