#pragma once
// Names in generated code: the fields of one model made into names the target language holds.
// A name the language holds stays as it is; any other is tidied (each character the language
// does not allow becomes "_", a start it does not allow gets a letter or "_" before it, a
// reserved word gets "_" after it, and a name too long is cut). A tidied name that would meet
// another field's name, or one the writer uses itself, gets "_2", "_3" ... after it, so that
// two fields never share one variable. The same original always gets the same name.
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

enum class NameRules {
  Plain,    // letters, digits and "_", "_" before a leading digit (the equation kind)
  Sas,      // up to 32 characters, case-insensitive
  Spss,     // up to 64 bytes, a letter first, also . @ # $ inside; case-insensitive
  Vb,       // VB6, VBA and VB.NET: a letter first, up to 255 characters; case-insensitive
  C,
  CSharp,
  Java,
  Fortran,  // a letter first, up to 63 characters; case-insensitive
  Php,      // the name after "$"
  Stata,    // up to 32 characters
};

// Whether the language holds the name as it stands (form, length, reserved words).
bool languageHoldsName(NameRules language, const QString& name);

// The name tidied for the language, without regard to other names.
QString tidyNameFor(NameRules language, const QString& name);

class CodeNames {
 public:
  // The model's fields in order; reserved are the names the writer itself declares, which
  // no field may take. Fields the language holds keep their names first, so that a tidied
  // name gives way to a field's own name.
  CodeNames(NameRules language, const QStringList& fields, const QStringList& reserved = {});

  // The name of the field in code; a field not given at construction is named on first use.
  QString name(const QString& field);
  // The fields whose names had to change, with their names, in field order.
  QList<QPair<QString, QString>> renamed() const;
  NameRules language() const { return language_; }

 private:
  QString key(const QString& name) const;
  QString claim(const QString& wanted);

  NameRules language_;
  QHash<QString, QString> names_;  // field -> name in code
  QHash<QString, bool> taken_;     // key of every name in use or reserved
  QStringList order_;              // fields in the order they were named
};

// A comment's text for an original name: line breaks become blanks, so that the comment
// cannot end early and let the rest of the name run as code.
QString commentSafeName(const QString& original);
