#pragma once
// Test support: Visual Basic scoring code read back without a VB engine. The text is cut
// into statements (a line ending in " _" continues on the next), each statement's
// continuations are counted, and the arithmetic assignments are run in order with VB's
// precedence (unary minus above * and /, then + and -) on doubles.
#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cmath>
#include <stdexcept>
#include <string>

namespace vbreadback {

struct Statement {
  QString text;           // the lines joined, continuations taken out
  int continuations = 0;  // how many " _" line ends it spans
};

inline QList<Statement> statementsOf(const QString& code) {
  QList<Statement> out;
  Statement current;
  bool open = false;
  for (const QString& raw : code.split(QStringLiteral("\r\n"))) {
    QString line = raw;
    const bool continues = line.endsWith(QStringLiteral(" _"));
    if (continues) line.chop(2);
    current.text += (open ? QStringLiteral(" ") : QString()) + line;
    if (continues) {
      ++current.continuations;
      open = true;
      continue;
    }
    out << current;
    current = Statement();
    open = false;
  }
  if (open) out << current;
  return out;
}

// Runs "name = expression" statements on the variables; names not yet set read as 0, as
// VB's fresh Doubles do. Functions: Tanh and myTanh (clamped as the generated ones are),
// Exp and Math.Exp. Other statements are skipped.
class Runner {
 public:
  QHash<QString, double> vars;

  void run(const QList<Statement>& statements) {
    for (const Statement& s : statements) {
      const QString t = s.text.trimmed();
      const qsizetype eq = t.indexOf(QLatin1Char('='));
      if (eq <= 0) continue;
      const QString name = t.left(eq).trimmed();
      static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
      if (!plainName.match(name).hasMatch()) continue;
      text_ = t.mid(eq + 1);
      at_ = 0;
      const double v = expression();
      skipBlanks();
      if (at_ != text_.size()) throw std::runtime_error("left over: " + text_.mid(at_).toStdString());
      vars[name] = v;
    }
  }

 private:
  QString text_;
  qsizetype at_ = 0;

  void skipBlanks() {
    while (at_ < text_.size() && text_[at_].isSpace()) ++at_;
  }
  bool take(QChar c) {
    skipBlanks();
    if (at_ < text_.size() && text_[at_] == c) {
      ++at_;
      return true;
    }
    return false;
  }
  double expression() {
    double v = term();
    for (;;) {
      if (take(QLatin1Char('+'))) v += term();
      else if (take(QLatin1Char('-'))) v -= term();
      else return v;
    }
  }
  double term() {
    double v = factor();
    for (;;) {
      if (take(QLatin1Char('*'))) v *= factor();
      else if (take(QLatin1Char('/'))) v /= factor();
      else return v;
    }
  }
  double factor() {
    if (take(QLatin1Char('-'))) return -factor();
    if (take(QLatin1Char('+'))) return factor();
    if (take(QLatin1Char('('))) {
      const double v = expression();
      if (!take(QLatin1Char(')'))) throw std::runtime_error("missing )");
      return v;
    }
    skipBlanks();
    const qsizetype start = at_;
    if (at_ < text_.size() && (text_[at_].isDigit() || text_[at_] == QLatin1Char('.'))) {
      while (at_ < text_.size() && (text_[at_].isDigit() || text_[at_] == QLatin1Char('.'))) ++at_;
      if (at_ < text_.size() && (text_[at_] == QLatin1Char('E') || text_[at_] == QLatin1Char('e'))) {
        ++at_;
        if (at_ < text_.size() && (text_[at_] == QLatin1Char('+') || text_[at_] == QLatin1Char('-'))) ++at_;
        while (at_ < text_.size() && text_[at_].isDigit()) ++at_;
      }
      bool ok = false;
      const double v = text_.mid(start, at_ - start).toDouble(&ok);
      if (!ok) throw std::runtime_error("bad number " + text_.mid(start, at_ - start).toStdString());
      return v;
    }
    while (at_ < text_.size() &&
           (text_[at_].isLetterOrNumber() || text_[at_] == QLatin1Char('_') || text_[at_] == QLatin1Char('.')))
      ++at_;
    const QString name = text_.mid(start, at_ - start);
    if (name.isEmpty()) throw std::runtime_error("unexpected text at " + text_.mid(at_).toStdString());
    if (take(QLatin1Char('('))) {
      const double x = expression();
      if (!take(QLatin1Char(')'))) throw std::runtime_error("missing ) after " + name.toStdString());
      const QString f = name.toLower();
      if (f == QLatin1String("tanh") || f == QLatin1String("mytanh")) return x > 20 ? 1 : x < -20 ? -1 : std::tanh(x);
      if (f == QLatin1String("exp") || f == QLatin1String("math.exp")) return std::exp(x);
      throw std::runtime_error("unknown function " + name.toStdString());
    }
    return vars.value(name, 0.0);
  }
};

// VB.NET's rule for a procedure called as a statement: its arguments stand in parentheses
// (error BC30800 otherwise). True for a statement that breaks it: one that is no
// declaration, block keyword, comment or assignment and has more than its name, or more
// than its name and one parenthesised argument list.
inline bool callWithoutParentheses(const QString& statement) {
  static const QStringList keywords = {
      "dim",    "private", "public", "friend", "protected", "shared", "static", "const", "function", "sub",
      "end",    "if",      "elseif", "else",   "return",    "call",   "exit",   "for",   "next",     "do",
      "loop",   "while",   "wend",   "select", "case",      "option", "imports", "module", "class",  "set",
      "let",    "redim",   "rem",    "try",    "catch",     "finally", "with",  "using", "namespace", "declare"};
  const QString t = statement.trimmed();
  if (t.isEmpty() || t.startsWith(QLatin1Char('\''))) return false;
  static const QRegularExpression head(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*"));
  const QRegularExpressionMatch m = head.match(t);
  if (!m.hasMatch()) return false;
  if (keywords.contains(m.captured(0).toLower())) return false;
  QString rest = t.mid(m.capturedLength()).trimmed();
  if (rest.isEmpty() || rest.startsWith(QLatin1Char('='))) return false;
  if (!rest.startsWith(QLatin1Char('('))) return true;
  // The argument list: the parenthesis that closes the first, outside strings.
  int depth = 0;
  bool inString = false;
  qsizetype k = 0;
  for (; k < rest.size(); ++k) {
    const QChar c = rest[k];
    if (c == QLatin1Char('"')) inString = !inString;
    if (inString) continue;
    if (c == QLatin1Char('(')) ++depth;
    if (c == QLatin1Char(')') && --depth == 0) break;
  }
  rest = rest.mid(k + 1).trimmed();
  return !(rest.isEmpty() || rest.startsWith(QLatin1Char('=')));
}

}  // namespace vbreadback
