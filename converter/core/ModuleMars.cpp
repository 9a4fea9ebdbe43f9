/*
 * Reads MARS rules text into a MarsModel and gives the generators the queries and text cuts they
 * need. ParseMarsLines finds three blocks in order, the BF definitions, the equation and the MODEL
 * statement, and checks each with a small tokenizer and reader that admit only a fixed grammar.
 * The basis function names must be collected before that check, because it tells parents from
 * inputs by them. The inputs and their categorical flags are then drawn from the checked
 * definitions. The helpers at the end work on the stored strings, not on tokens.
 */
#include "converter/core/ModuleMars.h"

#include "converter/core/ConverterModel.h"
#include "converter/core/WholeName.h"
#include "platform/MsgBox.h"

#include <QFile>
#include <QTextStream>
#include <optional>

MarsState& marsState() {
  // Built at the first call and shared from then on; callers get a reference and can change it.
  static MarsState state;
  return state;
}

void resetMarsState() {
  // Puts every field back to its default. The converter's flag is cleared with it, so that it does
  // not announce a model that is gone.
  marsState() = MarsState{};
  converterNetwork().MarsLoaded = false;
}

namespace {

const QString kCannotRead = QStringLiteral("Cannot Read Data\r\n\r\nAre you using valid MARS functions?");

// ---- the shapes a rules text may have ----

struct Token {
  enum Type { Name, Number, Text, Symbol, End } type = End;
  QString text;
};

// Names, numbers, double-quoted texts ("" inside for a quote) and one-character symbols;
// nullopt for anything else.
std::optional<std::vector<Token>> tokenize(const QString& s) {
  std::vector<Token> out;
  qsizetype i = 0;
  // An index past the end counts as no digit, so the code below may look ahead without a range
  // check of its own.
  auto isDigit = [&](qsizetype k) { return k < s.size() && s[k] >= QLatin1Char('0') && s[k] <= QLatin1Char('9'); };
  while (i < s.size()) {
    const QChar c = s[i];
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
      ++i;
    } else if (c.isLetter() || c == QLatin1Char('_')) {
      // isNameCharacter has to accept whatever may start a name, or i would stay put and the outer
      // loop would not end.
      const qsizetype start = i;
      while (i < s.size() && isNameCharacter(s[i])) ++i;
      out.push_back({Token::Name, s.mid(start, i - start)});
    } else if (isDigit(i) || (c == QLatin1Char('.') && isDigit(i + 1))) {
      // A "." opens a number only if a digit follows: ".5" is a number, while the "." in "( X2 =
      // .)" goes to the symbols below and stands for a missing value.
      const qsizetype start = i;
      while (isDigit(i)) ++i;
      if (i < s.size() && s[i] == QLatin1Char('.')) {
        ++i;
        while (isDigit(i)) ++i;
      }
      if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        // The exponent needs a digit: "2e-3" passes, "2e" and "2e-" are refused. k looks ahead,
        // and i moves only once a digit is certain.
        qsizetype k = i + 1;
        if (k < s.size() && (s[k] == QLatin1Char('+') || s[k] == QLatin1Char('-'))) ++k;
        if (!isDigit(k)) return std::nullopt;
        i = k;
        while (isDigit(i)) ++i;
      }
      // Refuses a number that runs straight into a name, such as 2X.
      if (i < s.size() && isNameCharacter(s[i])) return std::nullopt;
      out.push_back({Token::Number, s.mid(start, i - start)});
    } else if (c == QLatin1Char('"')) {
      QString text;
      ++i;
      for (;;) {
        if (i >= s.size()) return std::nullopt;
        if (s[i] == QLatin1Char('"')) {
          if (i + 1 < s.size() && s[i + 1] == QLatin1Char('"')) {
            text += QLatin1Char('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        // A control character ends the attempt, so a quoted text cannot carry a line break into
        // the generated code.
        if (s[i] < QLatin1Char(' ')) return std::nullopt;
        text += s[i++];
      }
      out.push_back({Token::Text, text});
    } else if (QStringLiteral("()=,+-*>.;").contains(c)) {
      out.push_back({Token::Symbol, QString(c)});
      ++i;
    } else {
      return std::nullopt;
    }
  }
  // The list is never empty, because of this End token; Reader::peek relies on that.
  out.push_back({Token::End, {}});
  return out;
}

// Walks the tokens with a single position. A method moves on when the current token fits and
// otherwise leaves it for the next alternative, except that number() may already have taken a "-".
class Reader {
 public:
  explicit Reader(std::vector<Token> t) : tokens_(std::move(t)) {}
  // An index beyond the list is held at the final End token. No method steps over End, so pos_
  // stays within the list.
  const Token& peek(size_t ahead = 0) const { return tokens_[std::min(pos_ + ahead, tokens_.size() - 1)]; }
  bool symbol(const char* s) {
    // The type is compared too, so a quoted text "*" is not taken for the operator.
    if (peek().type == Token::Symbol && peek().text == QLatin1String(s)) return ++pos_, true;
    return false;
  }
  bool word(const char* w) {
    if (peek().type == Token::Name && peek().text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return ++pos_, true;
    return false;
  }
  std::optional<QString> name() {
    if (peek().type != Token::Name) return std::nullopt;
    return tokens_[pos_++].text;
  }
  bool number() {
    symbol("-");
    if (peek().type != Token::Number) return false;
    return ++pos_, true;
  }
  bool text() {
    if (peek().type != Token::Text) return false;
    return ++pos_, true;
  }
  bool atEnd() const { return peek().type == Token::End; }

 private:
  std::vector<Token> tokens_;
  size_t pos_ = 0;
};

// The inputs a definition names, in order; nullopt when it is none of the five kinds:
//   max(0, X - c) / max(0, c - X)            hinge and its mirror
//   ( X = v OR X = w ... )                   category list (numbers or quoted texts)
//   ( X > . ) / ( X = . )                    present and absent flags
// each optionally followed by "* BFn" parent products.
std::optional<QStringList> definitionInputs(const QString& definition, const QStringList& bfNames) {
  auto tokens = tokenize(definition);
  if (!tokens) return std::nullopt;
  Reader r(std::move(*tokens));
  QStringList inputs;
  if (!r.name() || !r.symbol("=")) return std::nullopt;
  // An input may not bear the name of a basis function, whatever the case of its letters, so
  // max(0, BF1 - 2) is refused.
  auto input = [&]() -> bool {
    const auto n = r.name();
    if (!n || bfNames.contains(*n, Qt::CaseInsensitive)) return false;
    inputs << *n;
    return true;
  };
  if (r.word("max")) {
    if (!r.symbol("(") || !r.number() || !r.symbol(",")) return std::nullopt;
    // The token after the comma decides: a name means X - c, or X + c for a negative knot;
    // otherwise c - X is expected.
    if (r.peek().type == Token::Name) {
      if (!input() || !(r.symbol("-") || r.symbol("+")) || !r.number()) return std::nullopt;
    } else {
      if (!r.number() || !r.symbol("-") || !input()) return std::nullopt;
    }
    if (!r.symbol(")")) return std::nullopt;
  } else if (r.symbol("(")) {
    if (!input()) return std::nullopt;
    if (r.symbol(">")) {
      if (!r.symbol(".")) return std::nullopt;
    } else if (!r.symbol("=")) {
      return std::nullopt;
    } else if (!r.symbol(".")) {
      if (!r.number() && !r.text()) return std::nullopt;
      // Each OR repeats the input, and each mention is recorded: ( SEX = 1 OR SEX = 3) yields SEX
      // twice. MakeUniqueNameArray removes the repeat later.
      while (r.word("OR")) {
        if (!input() || !r.symbol("=") || !(r.number() || r.text())) return std::nullopt;
      }
    }
    if (!r.symbol(")")) return std::nullopt;
  } else {
    return std::nullopt;
  }
  while (r.symbol("*")) {
    // A parent has to be a basis function of this model, or the generated code would use a name it
    // does not define.
    const auto parent = r.name();
    if (!parent || !bfNames.contains(*parent, Qt::CaseInsensitive)) return std::nullopt;
  }
  r.symbol(";");
  // Tokens left after the optional ";" refuse the definition, so a second statement on the line
  // does not get through.
  if (!r.atEnd()) return std::nullopt;
  return inputs;
}

// "Y = c + c * BF1 - c * BF2 ...": a sum of numbers and products of a number and a name.
bool equationHasShape(const QString& equation, const QStringList& bfNames) {
  auto tokens = tokenize(equation);
  if (!tokens) return false;
  Reader r(std::move(*tokens));
  if (!r.name() || !r.symbol("=")) return false;
  // Accepts c, c * BFn, BFn and BFn * c, with at most one "*" to a term and only known basis
  // functions.
  auto term = [&]() -> bool {
    if (r.peek().type == Token::Number) {
      r.number();
      if (r.symbol("*")) {
        const auto n = r.name();
        return n && bfNames.contains(*n, Qt::CaseInsensitive);
      }
      return true;
    }
    const auto n = r.name();
    if (!n || !bfNames.contains(*n, Qt::CaseInsensitive)) return false;
    return !r.symbol("*") || r.number();
  };
  // Takes at most one leading sign, as in "Y = -0.5 + 2 * BF2", because || stops at the first that
  // fits.
  r.symbol("-") || r.symbol("+");
  if (!term()) return false;
  while (r.symbol("+") || r.symbol("-"))
    if (!term()) return false;
  return r.atEnd();
}

// "MODEL Y = BF1 BF2": names only.
bool statementHasShape(const QString& statement) {
  auto tokens = tokenize(statement);
  if (!tokens) return false;
  Reader r(std::move(*tokens));
  if (!r.word("MODEL") || !r.name()) return false;
  // name() itself moves on, so the body stays empty. Several names may stand before the "=";
  // GetMarsOutputName takes the last.
  while (r.name()) {
  }
  if (!r.symbol("=")) return false;
  while (r.name()) {
  }
  return r.atEnd();
}

bool startsWithUpper(const QString& line, const char* prefix) {
  // Only the line is upper-cased, so prefix must be given in capitals; "bf1" then matches "BF".
  return line.left(static_cast<qsizetype>(qstrlen(prefix))).toUpper() == QLatin1String(prefix);
}

}  // namespace

// ---- reading ----

bool ReadModelTextFile(const QString& path, QStringList& lines) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    MsgBox(QStringLiteral("There is a problem trying to read the model data from the file.\r\n\r\n") + file.errorString(),
           vbOKOnly);
    return false;
  }
  // Cleared only once the file is open, so after a failure the caller's list is as it was.
  lines.clear();
  // Single-byte text, as the modelling software exports it; CR LF or LF line ends.
  const QString text = QString::fromLatin1(file.readAll());
  QStringList pieces = text.split(QLatin1Char('\n'));
  // A line end at the very end leaves one empty piece, which is no line of its own. An empty file
  // thus gives no lines and still counts as read.
  if (!pieces.isEmpty() && pieces.last().isEmpty()) pieces.removeLast();
  // Trimming also removes the "\r" that a CR LF leaves behind after the split at "\n".
  for (const QString& piece : pieces) lines << piece.trimmed();
  return true;
}

bool ParseMarsLines(const QStringList& rawLines, MarsModel& out) {
  QStringList lines;
  for (const QString& l : rawLines) lines << l.trimmed();
  const qsizetype n = lines.size();
  auto fail = [] {
    MsgBox(kCannotRead, vbOKOnly | vbCritical);
    return false;
  };

  qsizetype i = 0;
  while (i < n && !startsWithUpper(lines[i], "BF")) ++i;
  if (i >= n) return fail();
  QStringList work;
  for (;; ++i) {
    // An empty line has to close the definitions; text that ends before one is refused.
    if (i >= n) return fail();
    if (lines[i].isEmpty()) {
      ++i;
      break;
    }
    work << lines[i];
  }
  // Continuation lines chain onto the definition above them.
  for (qsizetype k = work.size() - 1; k >= 1; --k)
    if (!startsWithUpper(work[k], "BF")) {
      // Working from the bottom up, a removal does not shift the lines still to be visited. In a
      // definition of three lines, the third joins the second before both join the first.
      work[k - 1] += QLatin1Char(' ') + work[k];
      work.removeAt(k);
    }
  if (!startsWithUpper(work[0], "BF")) return fail();

  // Filled locally and moved to out at the end, so a failed parse leaves the caller's model
  // unchanged.
  MarsModel m;
  m.BasisFunctionDefinitions = work;

  qsizetype e = i;
  while (e < n && !startsWithUpper(lines[e], "Y =")) ++e;
  // Without a line starting "Y =", the equation is read from just after the definitions, which
  // lets the output have another name.
  if (e >= n) e = i;
  QString equation;
  for (;; ++e) {
    if (e >= n) return fail();
    equation += QLatin1Char(' ') + lines[e];
    if (lines[e].isEmpty()) {
      ++e;
      break;
    }
  }
  equation = equation.trimmed();
  if (equation.isEmpty()) return fail();
  m.Equation = equation.left(equation.size() - 1);

  qsizetype s = e;
  while (s < n && !startsWithUpper(lines[s], "MODEL")) ++s;
  if (s >= n) s = e;
  QString statement;
  for (; s < n; ++s) {
    statement += QLatin1Char(' ') + lines[s];
    // Unlike the equation, the statement may end with a ";" or with the text itself, without an
    // empty line after it.
    if (statement.trimmed().endsWith(QLatin1Char(';')) || lines[s].isEmpty()) break;
  }
  statement = statement.trimmed();
  if (statement.isEmpty()) return fail();
  m.ModelStatement = statement.left(statement.size() - 1);

  m.ModelTermCount = CountModelTerms(m.ModelStatement);
  m.ModelTerms = GetModelTerms(m.ModelStatement);
  for (const QString& d : m.BasisFunctionDefinitions) m.BasisFunctionNames << GetBasisFunctionName(d);
  m.OutputName = GetMarsOutputName(m.ModelStatement);

  // Only names, numbers, quoted category texts and their operators go on to the
  // generators, so nothing in a rules text can become a statement of its own.
  for (const QString& d : m.BasisFunctionDefinitions)
    if (!definitionInputs(d, m.BasisFunctionNames)) return fail();
  if (!equationHasShape(m.Equation, m.BasisFunctionNames) || !statementHasShape(m.ModelStatement)) return fail();

  m.InputNameList = CollectInputNameList(m.BasisFunctionDefinitions, m.BasisFunctionNames);
  m.InputNames = MakeUniqueNameArray(m.InputNameList);
  if (m.InputNames.isEmpty()) return fail();
  m.IsCategorical = SetCategoricalFlags(m.InputNames, m.BasisFunctionDefinitions);
  WarnNameConflicts(m);
  out = std::move(m);
  return true;
}

int CountModelTerms(const QString& statement) {
  return static_cast<int>(GetModelTerms(statement).split(QLatin1Char(' ')).size());
}

QString GetModelTerms(const QString& statement) {
  return statement.mid(statement.lastIndexOf(QLatin1Char('=')) + 1).trimmed();
}

QString GetMarsOutputName(const QString& statement) {
  const qsizetype eq = statement.indexOf(QLatin1Char('='));
  // "MODEL Y = BF1 BF2" gives "Y", the last word before the "=".
  const QStringList items = (eq >= 0 ? statement.left(eq) : statement).trimmed().split(QLatin1Char(' '));
  return items.last().trimmed();
}

QString GetBasisFunctionName(const QString& definition) {
  // The first "=" ends the name; a category list has more of them further on.
  const qsizetype eq = definition.indexOf(QLatin1Char('='));
  return (eq >= 0 ? definition.left(eq) : definition).trimmed();
}

QString CollectInputNameList(const QStringList& definitions, const QStringList& names) {
  QString list;
  for (const QString& d : definitions) {
    const auto inputs = definitionInputs(d, names);
    if (!inputs) continue;
    // Repeats stay in: a hinge on X1, ( SEX = 1 OR SEX = 3) and ( X2 = .) give "X1 SEX SEX X2".
    for (const QString& input : *inputs) list = list.trimmed() + QLatin1Char(' ') + input;
  }
  return list.trimmed();
}

bool IsBasisFunctionName(const QString& token, const QStringList& names) {
  for (const QString& n : names)
    if (n.trimmed().compare(token.trimmed(), Qt::CaseInsensitive) == 0) return true;
  return false;
}

QStringList MakeUniqueNameArray(const QString& list) {
  QStringList out;
  const QString trimmed = list.trimmed();
  if (trimmed.isEmpty()) return out;
  // The first mention fixes the order. Case counts here, unlike for basis function names, so X1
  // and x1 remain two inputs.
  for (const QString& item : trimmed.split(QLatin1Char(' ')))
    if (!out.contains(item, Qt::CaseSensitive)) out << item;
  return out;
}

std::vector<bool> SetCategoricalFlags(const QStringList& inputs, const QStringList& definitions) {
  std::vector<bool> flags(static_cast<size_t>(inputs.size()), false);
  for (qsizetype k = 0; k < inputs.size(); ++k)
    for (const QString& d : definitions) {
      // Whole names: AX1 being categorical says nothing of X1.
      if (containsWholeNameFollowedBy(d, inputs[k], QStringLiteral(" =")) &&
          !containsWholeNameFollowedBy(d, inputs[k], QStringLiteral(" = .)"))) {
        // One category definition is enough: ( SEX = 1 OR SEX = 3) flags SEX, whereas ( X2 = .)
        // alone leaves X2 unflagged.
        flags[static_cast<size_t>(k)] = true;
        break;
      }
    }
  return flags;
}

// Only warns; the parse still succeeds. The tests look for substrings: an input F1 lies inside
// BF1, and "BF2 = max(0, F1 - 3) * BF1;" uses that name, so a box appears. Each further definition
// that matches brings another box.
void WarnNameConflicts(const MarsModel& model) {
  for (const QString& input : model.InputNames) {
    const QString in = input.trimmed().toUpper();
    for (const QString& bf : model.BasisFunctionNames) {
      const QString name = bf.trimmed().toUpper();
      if (!name.contains(in)) continue;
      for (const QString& d : model.BasisFunctionDefinitions)
        if (EquationRightSide(d).trimmed().toUpper().contains(name))
          MsgBox(QStringLiteral("Warning - there is a potential conflict with the variable named '") + in +
                     QStringLiteral("' and the basis function ") + name,
                 vbOKOnly);
    }
  }
}

// ---- helpers of the generators ----

QString CategoricalMark(const MarsModel& model, int index) {
  // An index out of range gets the blank mark instead of being read.
  return index >= 0 && index < static_cast<int>(model.IsCategorical.size()) && model.IsCategorical[static_cast<size_t>(index)]
             ? QStringLiteral("*")
             : QStringLiteral(" ");
}

QString DescribeMarsModel(const MarsModel& m, const QString& leading, const QString& prefix, const QString& trailing) {
  const QString crlf = QStringLiteral("\r\n");
  const QString dashes12 = QStringLiteral("------------");
  QString s = leading + crlf;
  s += prefix + QStringLiteral("Model Inputs (") + QString::number(m.InputNames.size()) + QStringLiteral(")") + crlf;
  s += prefix + QStringLiteral("Variable Name (* = categorical variable)") + crlf;
  s += prefix + QStringLiteral("------------------------") + crlf;
  for (int k = 0; k < m.InputNames.size(); ++k) s += prefix + CategoricalMark(m, k) + m.InputNames[k] + crlf;
  s += crlf + crlf;
  s += prefix + QStringLiteral("Model Output") + crlf + prefix + dashes12 + crlf + prefix + m.OutputName + crlf + crlf + crlf;
  s += prefix + QStringLiteral("Model Equation") + crlf + prefix + dashes12 + crlf + prefix + m.Equation + crlf + crlf + crlf;
  s += prefix + QStringLiteral("Basis Functions") + crlf + prefix + dashes12 + crlf;
  for (const QString& name : m.BasisFunctionNames) s += prefix + name + crlf;
  s += crlf + crlf;
  s += prefix + QStringLiteral("Basis Functions Definitions") + crlf + prefix + dashes12 + crlf;
  for (const QString& d : m.BasisFunctionDefinitions) s += prefix + d + crlf;
  s += trailing;
  return s;
}

QString EquationRightSide(const QString& line) {
  // Cutting at the first "=" leaves those of a category list in place. A definition's final ";"
  // stays on as well.
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  if (eq < 0) {
    MsgBox(QStringLiteral("Fatal Error - Invalid Equation\r\n") + line + QStringLiteral("\r\nhas no '=' sign."), vbOKOnly);
    return line;
  }
  return line.mid(eq + 1).trimmed();
}

bool IsPresentFlag(const QString& line) {
  return line.contains(QLatin1String(" > .)")) || line.contains(QLatin1String(" > . "));
}

bool IsAbsentFlag(const QString& line) {
  // The period must be followed by ")" or a blank, so a category value such as .5 is not taken for
  // a missing one.
  return line.contains(QLatin1String(" = .)")) || line.contains(QLatin1String(" = . "));
}

bool IsCategoricalBasisFunction(const MarsModel& m, const QString& line, int& inputIndex) {
  // Has to come first, because "( X2 = .)" also contains the "X2 =" searched for below.
  if (IsPresentFlag(line) || IsAbsentFlag(line)) return false;
  const QString right = EquationRightSide(line);
  for (int k = 0; k < m.InputNames.size(); ++k) {
    if (!containsWholeNameFollowedBy(right, m.InputNames[k], QStringLiteral(" ="))) continue;
    // IsCategorical runs parallel to InputNames and is read without a range check, so both must
    // come from the same parse. inputIndex is set only on success.
    if (m.IsCategorical[static_cast<size_t>(k)]) {
      inputIndex = k;
      return true;
    }
    MsgBox(QStringLiteral("Something Fishy About ") + line + QStringLiteral("\r\nPlease report this problem!"),
           vbOKOnly | vbCritical);
  }
  if (right.contains(QLatin1Char('=')))
    MsgBox(QStringLiteral("Something fishy about ") + line + QStringLiteral("\r\nPlease report this problem!"),
           vbOKOnly | vbCritical);
  return false;
}

QString StripFinalSemicolon(const QString& text) {
  // The copy serves to look past trailing blanks: "a; " gives "a", while "a " has no ";" and comes
  // back with its blank.
  QString t = text;
  while (t.endsWith(QLatin1Char(' '))) t.chop(1);
  return t.endsWith(QLatin1Char(';')) ? text.left(t.size() - 1) : text;
}

QString FlagInput(const QString& definition) {
  // "BF3 = ( X1 > .);" is cut to " X1 > .);" after the last "(", then to "X1" before the "> .".
  QString s = definition.mid(definition.lastIndexOf(QLatin1Char('(')) + 1);
  qsizetype cut = s.indexOf(QLatin1String("> ."));
  if (cut < 0) cut = s.indexOf(QLatin1String("= ."));
  if (cut >= 0) s = s.left(cut);
  return s.trimmed();
}

QString ParentProduct(const QString& definition) {
  const qsizetype star = definition.indexOf(QLatin1Char('*'));
  if (star < 0) return QString();
  QString rest = definition.mid(star + 1);
  rest.chop(1);
  return rest.trimmed();
}

QString CategoricalCondition(const QString& definition) {
  // "BF2 = ( SEX = 2) * BF1;" becomes "( SEX = 2) * BF1" here, and the loop below returns "( SEX =
  // 2)".
  const QString right = StripFinalSemicolon(EquationRightSide(definition));
  // The condition ends at the parenthesis that closes its first one; quoted category
  // texts may hold parentheses of their own.
  int depth = 0;
  bool quoted = false;
  for (qsizetype i = 0; i < right.size(); ++i) {
    const QChar c = right[i];
    // A doubled quote inside a text flips the state twice and so leaves it as it was.
    if (c == QLatin1Char('"')) quoted = !quoted;
    if (quoted) continue;
    if (c == QLatin1Char('(')) ++depth;
    // The && keeps depth from falling at other characters; the first return to 0 is the end of the
    // condition.
    if (c == QLatin1Char(')') && --depth == 0) return right.left(i + 1);
  }
  // Reached when no parenthesis closes the first one; the whole right side then serves as the
  // condition.
  return right;
}
