#pragma once
// The loaded network as scoring code in twelve kinds: the syntax of each kind, the formula
// in four layouts, the small programs around it, the comment block, and the SQL query.
// No widgets: the code window fills NetworkCodeOptions from its controls and shows what
// NetworkCodeGenerator returns. Every text uses CR LF line ends.
#include "converter/core/ConverterModel.h"
#include "platform/CodeNames.h"
#include "platform/ado/SqlText.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

enum CodeKind {
  kCodeEquation = 0,
  kCodeSas = 1,
  kCodeVb6 = 2,
  kCodeVbNet = 3,
  kCodeCSharp = 4,
  kCodeC = 5,
  kCodeF90 = 6,
  kCodeJava = 7,
  kCodeSpss = 8,
  kCodeSql = 9,
  kCodePhp = 10,
  kCodeStata = 11,
};
// The items of the kind list, in kind order.
const QStringList& codeKindNames();

enum SqlDialect { kSqlNone = 0, kSqlAccess = 1, kSqlServer = 2, kSqlMySql = 3 };

// The most line continuations VB6 and VBA read in one statement.
inline constexpr int kVb6ContinuationLimit = 24;

// Equation formats, by option index.
enum EquationFormat { kFormatB = 0, kFormatA = 1, kFormatC = 2, kFormatD = 3 };

struct SyntaxProfile {
  QString CommentLine, CommentBlockStart, CommentBlockEnd, LineTerminator;
  QString LineContinuation;  // ends in CR LF
  QString VarDefStart;
  QString VarDefEnd;  // ends in CR LF
  QString StatementPrefix, VariablePrefix, StatementEnd;
  int TanhStyle = 1;  // 0 exponential, 1 "Tanh(", 2 Math.exp, 3 SQL
  QString SaveFilter, LanguageTag;
};

// The seven syntax boxes of the Equation kind, as typed.
struct EquationSyntax {
  QString commentLine, blockStart, blockEnd, lineTerminator, lineContinues, varDefStart, varDefEnd;
};

// The profile of a kind. The Equation kind reads its boxes and the tanh choice; F90 and Java
// take their program and class names as the language tag.
SyntaxProfile syntaxProfileFor(int kind, const EquationSyntax& equation = {}, int tanhChoice = 1,
                               const QString& fortranProgram = QStringLiteral("Korvalen"),
                               const QString& javaClass = QStringLiteral("Korvalen"));

// The window's state as the generators read it.
struct NetworkCodeOptions {
  int kind = kCodeEquation;
  SyntaxProfile profile = syntaxProfileFor(kCodeEquation);
  QString outputName;                    // txtFieldName
  QString rootName = QStringLiteral("Var");  // txtRootName
  int equationFormat = kFormatA;
  bool smartNames = true;
  bool includeDescription = true, includeHeader = true, includeLimits = false, includeTanh = false;
  bool sasVarList = false, spssVarList = false, spss8charWarning = false, spssRemoveFields = false;
  bool sqlVarList = false;
  QString sasSourceData = QStringLiteral("source_data"), sasNewData = QStringLiteral("new_data");
  QString fortranProgram = QStringLiteral("Korvalen"), javaClass = QStringLiteral("Korvalen");
  // SQL
  int sqlDialect = kSqlAccess;
  int bracketValue = 1;  // 1: names quoted
  QString tableName = QStringLiteral("ExistingTable"), newTableName, databaseName = QStringLiteral("DatabaseName");
  bool keepPrimaryKeyOnly = false;
  QString key;              // txtKey, untrimmed
  bool unattended = false;  // no INTO clause
  // Comment header.
  QString makerWebAddress;
  QDateTime now = QDateTime::currentDateTime();
};

// The clamped tanh function of the VB programs, under a name, with an optional prefix
// before each Exp ("Math." for VB.NET).
QString fVBTanH(const QString& functionName, const QString& prefix = QString());

// The warning that heads every generated code box.
inline const char* const kValidInputsWarning =
    "WARNING - this code assumes all input variables have valid values within the 'value ranges' range (ie not "
    "missing or nulll)";

struct GeneratedNetworkCode {
  QString boxText;    // warning line, comments, head, model code, tail
  QString modelCode;  // the formula or, for SQL, the query alone
  QStringList declaredVariables;
  QString rootName;
  int warningStart = -1, warningLength = 0;  // the warning line's place in boxText
};

// The language whose rules the kind's names keep.
NameRules nameRulesOf(int kind);

class NetworkCodeGenerator {
 public:
  NetworkCodeGenerator(const ConverterNetwork& network, const NetworkCodeOptions& options);

  // The inputs' variables as the code names them (without the kind's variable prefix): with
  // smart names each tidied for the kind's language and unique within the model.
  QStringList InputVariables() const;

  // The whole box text (the SQL kind with smart names off, as the window forces).
  GeneratedNetworkCode generate();

  QString NetworkExpression();
  QString OutputAssignment(const QString& expression, const QString& outputName, const QString& open = QString(),
                           const QString& close = QString()) const;
  QString TanhExpression(const QString& operand, int style) const;
  QString GenerateNetworkSql();

  QString VariableDeclarations(const QString& varDefStart, const QString& varDefEnd) const;
  QString FieldNameWarnings() const;
  QString BuildCommentBlock() const;
  QString BuildModelHeader() const;
  QString BuildDescriptionBlock() const;
  QString BuildTanhNote() const;
  QString BuildValueRanges() const;
  QString BuildProgramHead(const QString& declarations);
  QString BuildProgramTail() const;

  const QStringList& DeclaredVariables() const { return declared_; }
  const QString& RootName() const { return root_; }
  // Whether the last formula ran into an input whose range is empty (its term left out).
  bool emptyRangeInput() const { return emptyRange_; }

 private:
  QString num(double v) const;
  QString fieldName(const QString& original) const;
  QString inputName(int i, const QString& prefix) const;
  QString outputVariable(const QString& prefix) const;
  QString sampleDataComment() const;
  QString sampleInputLines(const QString& prefix) const;
  QString sampleDataFunctions(const QString& functionKeywords) const;
  void declare(const QString& name);
  QString inputTerm(int i, int j, const QString& open, const QString& close);
  QString blockSafe(const QString& text) const;

  QString SasProgramHead() const;
  QString SasProgramTail() const;
  QString VbProgramHead() const;
  QString VbProgramTail(const QString& prefix) const;
  QString SpssDropIntermediates() const;
  QString FortranProgramHead(const QString& declarations);
  QString FortranProgramTail() const;
  QString JavaProgramHead(const QString& declarations);
  QString JavaProgramTail() const;
  QString PhpProgramHead(const QString& declarations) const;
  QString PhpProgramTail() const;
  QString CProgramHead(const QString& declarations) const;
  QString CProgramTail() const;
  QString CSharpProgramHead(const QString& declarations) const;
  QString CSharpProgramTail() const;

  const ConverterNetwork& n_;
  NetworkCodeOptions o_;
  // The inputs' and the output's names; an unknown name is added on first use.
  mutable CodeNames names_;
  QString root_;
  QStringList declared_{QString()};
  QString fortranProgramName_, javaClassName_;
  bool emptyRange_ = false;
};

// The dialect's SQL reserved words an input name must not be; each match is one message
// ("One of your field names ( Select ) is an SQL reserved word. ...").
QStringList SqlReservedWordMessages(const ConverterNetwork& network, int dialect = kSqlServer);

// An SQL name from outside the program that the dialect reads unquoted: dotted parts, each
// a plain identifier or one in brackets. MySQL has no brackets and reads "#" as a comment
// and "@" as a variable, so there a part holds letters, digits, "_" and "$" only.
// allowDots false for a single column name.
bool IsPlainSqlName(const QString& name, bool allowDots, int dialect = kSqlServer);
// A table named after the file it is read from ("pima01.csv", "loans.dbf"): its dot is part
// of the name, not a schema's.
bool IsFileTableName(const QString& name);
// Names between quoting texts go through ado::quotedSqlName (a closing text inside doubled).
// A column of the query: between open and close when names are quoted; otherwise bare when
// it is a plain name, and in the dialect's own quotes (`...` for MySQL, else the standard
// "...") when it is not, so that no column name can change the query.
QString SqlColumnName(const QString& name, const QString& open, const QString& close, int dialect);

// Writes the query exactly, through a temporary file renamed over the old one; false with
// the reason in error when it cannot.
bool WriteSqlFile(const QString& path, const QString& code, QString* error = nullptr);
