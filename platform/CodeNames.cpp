#include "platform/CodeNames.h"

#include <QRegularExpression>
#include <QSet>

namespace {

bool caseBlind(NameRules language) {
  switch (language) {
    case NameRules::Sas:
    case NameRules::Spss:
    case NameRules::Vb:
    case NameRules::Fortran: return true;
    default: return false;
  }
}

// The longest name the language holds, in characters (tidied names are ASCII, so SPSS's
// limit in bytes is the same); 0 for no limit.
int longest(NameRules language) {
  switch (language) {
    case NameRules::Sas:
    case NameRules::Stata: return 32;
    case NameRules::Spss: return 64;
    case NameRules::Vb: return 255;
    case NameRules::Fortran: return 63;
    default: return 0;
  }
}

// Words a name may not be, upper case for the case-blind languages. Besides each language's
// keywords, the library names the generated programs call (exp, tanh, printf) are kept free.
const QSet<QString>& reservedWords(NameRules language) {
  static const QSet<QString> none;
  static const QSet<QString> c = {
      "auto", "break", "case", "char", "const", "continue", "default", "do", "double", "else", "enum", "extern",
      "float", "for", "goto", "if", "inline", "int", "long", "register", "restrict", "return", "short", "signed",
      "sizeof", "static", "struct", "switch", "typedef", "union", "unsigned", "void", "volatile", "while", "_Bool",
      "_Complex", "_Imaginary", "exp", "tanh", "printf", "scanf", "main"};
  static const QSet<QString> java = {
      "abstract", "assert", "boolean", "break", "byte", "case", "catch", "char", "class", "const", "continue",
      "default", "do", "double", "else", "enum", "extends", "final", "finally", "float", "for", "goto", "if",
      "implements", "import", "instanceof", "int", "interface", "long", "native", "new", "package", "private",
      "protected", "public", "return", "short", "static", "strictfp", "super", "switch", "synchronized", "this",
      "throw", "throws", "transient", "try", "void", "volatile", "while", "true", "false", "null", "_", "Math",
      "System", "String"};
  static const QSet<QString> csharp = {
      "abstract", "as", "base", "bool", "break", "byte", "case", "catch", "char", "checked", "class", "const",
      "continue", "decimal", "default", "delegate", "do", "double", "else", "enum", "event", "explicit", "extern",
      "false", "finally", "fixed", "float", "for", "foreach", "goto", "if", "implicit", "in", "int", "interface",
      "internal", "is", "lock", "long", "namespace", "new", "null", "object", "operator", "out", "override",
      "params", "private", "protected", "public", "readonly", "ref", "return", "sbyte", "sealed", "short", "sizeof",
      "stackalloc", "static", "string", "struct", "switch", "this", "throw", "true", "try", "typeof", "uint",
      "ulong", "unchecked", "unsafe", "ushort", "using", "virtual", "void", "volatile", "while", "Math",
      "MessageBox", "Console"};
  static const QSet<QString> php = {"this", "GLOBALS", "_GET", "_POST", "_SERVER", "_COOKIE", "_FILES", "_ENV",
                                    "_REQUEST", "_SESSION"};
  static const QSet<QString> vb = {
      "ADDRESSOF", "ALIAS", "AND", "ANDALSO", "AS", "BOOLEAN", "BYREF", "BYTE", "BYVAL", "CALL", "CASE", "CATCH", "CBOOL",
      "CBYTE", "CCHAR", "CDATE", "CDBL", "CDEC", "CHAR", "CINT", "CLASS", "CLNG", "COBJ", "CONST", "CONTINUE", "CSHORT",
      "CSNG", "CSTR", "CTYPE", "DATE", "DECIMAL", "DECLARE", "DEFAULT", "DELEGATE", "DIM", "DIRECTCAST", "DO", "DOUBLE",
      "EACH", "ELSE", "ELSEIF", "END", "ENDIF", "ENUM", "ERASE", "ERROR", "EVENT", "EXIT", "FALSE", "FINALLY", "FOR",
      "FRIEND", "FUNCTION", "GET", "GETTYPE", "GLOBAL", "GOSUB", "GOTO", "HANDLES", "IF", "IMPLEMENTS", "IMPORTS", "IN",
      "INHERITS", "INTEGER", "INTERFACE", "IS", "ISNOT", "LET", "LIB", "LIKE", "LONG", "LOOP", "ME", "MOD", "MODULE",
      "MUSTINHERIT", "MUSTOVERRIDE", "MYBASE", "MYCLASS", "NAMESPACE", "NEW", "NEXT", "NOT", "NOTHING", "NULL", "OBJECT",
      "OF", "ON", "OPERATOR", "OPTION", "OPTIONAL", "OR", "ORELSE", "OVERLOADS", "OVERRIDABLE", "OVERRIDES", "PARAMARRAY",
      "PARTIAL", "PRESERVE", "PRIVATE", "PROPERTY", "PROTECTED", "PUBLIC", "RAISEEVENT", "READONLY", "REDIM", "REM",
      "RESUME", "RETURN", "SELECT", "SET", "SHADOWS", "SHARED", "SHORT", "SINGLE", "STATIC", "STEP", "STOP", "STRING",
      "STRUCTURE", "SUB", "SYNCLOCK", "THEN", "THROW", "TO", "TRUE", "TRY", "TYPE", "TYPEOF", "UNTIL", "USING", "VARIANT",
      "WEND", "WHEN", "WHILE", "WITH", "WITHEVENTS", "WRITEONLY", "XOR", "MSGBOX", "INPUTBOX", "MATH"};
  static const QSet<QString> spss = {"ALL", "AND", "BY", "EQ", "GE", "GT", "LE", "LT", "NE", "NOT", "OR", "TO", "WITH"};
  static const QSet<QString> sas = {"_N_", "_ERROR_", "_ALL_", "_NUMERIC_", "_CHARACTER_", "_IORC_", "_INFILE_",
                                    "_TEMPORARY_", "_NULL_", "_DATA_", "_LAST_"};
  static const QSet<QString> fortran = {"EXP", "TANH", "REAL", "PRINT", "READ", "PROGRAM", "END", "CALL",
                                        "CONTAINS", "SUBROUTINE", "FUNCTION", "IF", "THEN", "ELSE", "DO"};
  static const QSet<QString> stata = {"_all", "_b", "byte", "_coef", "_cons", "double", "float", "if", "in", "int",
                                      "long", "_n", "_N", "_pi", "_pred", "_rc", "_skip", "strL", "using", "with"};
  switch (language) {
    case NameRules::C: return c;
    case NameRules::Java: return java;
    case NameRules::CSharp: return csharp;
    case NameRules::Php: return php;
    case NameRules::Vb: return vb;
    case NameRules::Spss: return spss;
    case NameRules::Sas: return sas;
    case NameRules::Fortran: return fortran;
    case NameRules::Stata: return stata;
    case NameRules::Plain: return none;
  }
  return none;
}

bool reserved(NameRules language, const QString& name) {
  return reservedWords(language).contains(caseBlind(language) ? name.toUpper() : name);
}

const QRegularExpression& form(NameRules language) {
  static const QRegularExpression underscoreFirst(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
  static const QRegularExpression letterFirst(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
  static const QRegularExpression spss(QStringLiteral("^[A-Za-z@#$][A-Za-z0-9._$#@]*$"));
  switch (language) {
    case NameRules::Vb:
    case NameRules::Fortran: return letterFirst;
    case NameRules::Spss: return spss;
    default: return underscoreFirst;
  }
}

bool letterFirst(NameRules language) {
  return language == NameRules::Vb || language == NameRules::Fortran || language == NameRules::Spss;
}

QString cut(NameRules language, QString name, int room) {
  const int most = longest(language);
  if (most > 0 && name.size() > most - room) name.truncate(most - room);
  return name;
}

}  // namespace

bool languageHoldsName(NameRules language, const QString& name) {
  if (!form(language).match(name).hasMatch() || reserved(language, name)) return false;
  const int most = longest(language);
  if (language == NameRules::Spss) return !name.endsWith(QLatin1Char('.')) && name.toUtf8().size() <= most;
  return most == 0 || name.size() <= most;
}

QString tidyNameFor(NameRules language, const QString& name) {
  if (languageHoldsName(language, name)) return name;
  QString tidied = name.trimmed();
  for (QChar& c : tidied) {
    const char16_t u = c.unicode();
    const bool kept = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '_';
    if (!kept) c = QLatin1Char('_');
  }
  if (tidied.isEmpty()) tidied = QStringLiteral("field");
  const char16_t first = tidied.at(0).unicode();
  const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
  if (letterFirst(language) && !letter)
    tidied.prepend(QLatin1Char('X'));
  else if (first >= '0' && first <= '9')
    tidied.prepend(QLatin1Char('_'));
  tidied = cut(language, tidied, 0);
  if (reserved(language, tidied)) tidied = cut(language, tidied, 1) + QLatin1Char('_');
  return tidied;
}

CodeNames::CodeNames(NameRules language, const QStringList& fields, const QStringList& reservedNames)
    : language_(language) {
  for (const QString& r : reservedNames) taken_.insert(key(r), true);
  // Fields the language holds keep their own names; a tidied name then gives way to them.
  for (const QString& f : fields) {
    if (names_.contains(f) || !languageHoldsName(language_, f) || taken_.contains(key(f))) continue;
    names_.insert(f, f);
    taken_.insert(key(f), true);
  }
  for (const QString& f : fields) name(f);
  order_.clear();
  for (const QString& f : fields)
    if (!order_.contains(f)) order_ << f;
}

QString CodeNames::name(const QString& field) {
  const auto known = names_.constFind(field);
  if (known != names_.constEnd()) {
    if (!order_.contains(field)) order_ << field;
    return *known;
  }
  const QString n = claim(tidyNameFor(language_, field));
  names_.insert(field, n);
  order_ << field;
  return n;
}

QList<QPair<QString, QString>> CodeNames::renamed() const {
  QList<QPair<QString, QString>> out;
  for (const QString& f : order_) {
    const QString& n = names_.value(f);
    if (n != f) out << qMakePair(f, n);
  }
  return out;
}

QString CodeNames::key(const QString& name) const { return caseBlind(language_) ? name.toUpper() : name; }

QString CodeNames::claim(const QString& wanted) {
  QString n = wanted;
  for (int k = 2; taken_.contains(key(n)); ++k) {
    const QString suffix = QLatin1Char('_') + QString::number(k);
    n = cut(language_, wanted, int(suffix.size())) + suffix;
  }
  taken_.insert(key(n), true);
  return n;
}

QString commentSafeName(const QString& original) {
  QString text = original;
  for (QChar& c : text)
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x2028) || c == QChar(0x2029) ||
        c == QChar(0x85) || c == QChar(0x0B) || c == QChar(0x0C))
      c = QLatin1Char(' ');
  return text;
}
