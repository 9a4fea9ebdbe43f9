/*
 * Turns a trained network into source text for one of twelve output kinds: a formula, the
 * declarations it needs, a program around it for some kinds and a comment block. generate() runs
 * the steps in a fixed order, because building the formula fills the root name and the list of
 * intermediate names that the declarations and the SPSS tail read. A syntax profile holds the
 * marks of the language, so one formula builder serves the kinds other than SQL, which gets nested
 * queries. Signs are tidied after assembly, and a few function names are replaced at the very end.
 */
#include "converter/generators/NetworkCode.h"

#include "converter/core/ConverterOutput.h"
#include "converter/core/ConverterText.h"
#include "platform/CodeQuoting.h"
#include "platform/NumberFormat.h"
#include "platform/SasNames.h"
#include "platform/LineBreak.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {

// How the kind's language quotes, for the tidy that must leave quoted names and texts alone.
CodeQuoting languageOf(int kind, int sqlDialect) {
  switch (kind) {
    case kCodeSas: return CodeQuoting::Sas;
    case kCodeVb6:
    case kCodeVbNet: return CodeQuoting::Vb;
    case kCodeCSharp:
    case kCodeC:
    case kCodeJava: return CodeQuoting::CFamily;
    case kCodeF90: return CodeQuoting::Fortran;
    case kCodeSpss: return CodeQuoting::Spss;
    // MySQL quotes names with backquotes, so it needs a rule of its own among the SQL dialects.
    case kCodeSql: return sqlDialect == kSqlMySql ? CodeQuoting::MySql : CodeQuoting::Sql;
    case kCodePhp: return CodeQuoting::Php;
    case kCodeStata: return CodeQuoting::Stata;
    default: return CodeQuoting::Plain;
  }
}

// The sign rules every formula ends with: subtracting a negative becomes adding. Names
// and texts in quotes keep their signs.
void tidySigns(QString& text, CodeQuoting language) {
  // Numbers are written with their own sign, so joining parts gives doubled signs: "a - -0.5"
  // becomes "a + 0.5" and "a + -0.5" becomes "a - 0.5". The patterns contain the space between the
  // signs, so two signs written without it are left alone.
  text = replaceOutsideQuotes(text, language,
                              {{QStringLiteral("- -"), QStringLiteral("+ ")},
                               {QStringLiteral("+ -"), QStringLiteral("- ")},
                               {QStringLiteral("- +"), QStringLiteral("- ")}});
}
// SPSS has no tanh function: tanh(x) = 1 - 2 / (exp(2x) + 1), x held within +-20 (where tanh
// is 1 to double precision) so that Exp cannot overflow, as the other kinds clamp. MIN.2 and
// MAX.2, because plain MIN and MAX skip a missing argument: a record without an input would
// be scored as if its sum were 20.
QString spssTanh(const QString& x) { return "(1 - 2 / (Exp(2 * MAX.2(-20, MIN.2(20, " + x + "))) + 1))"; }
// Removes at most two line breaks; a text that ends with three keeps one.
void dropFinalLineBreaks(QString& text) {
  for (int k = 0; k < 2; ++k)
    if (text.endsWith(kCrLf)) text.chop(2);
}
}  // namespace

// The names stand in the same order as the cases in syntaxProfileFor. The list is built once, and
// callers get a reference to it.
const QStringList& codeKindNames() {
  static const QStringList names = {"Equation", "SAS", "VB6/VBA", "VB (.net,2005)", "C#",  "C",
                                    "F90",      "Java", "SPSS",   "SQL",            "PHP", "STATA"};
  return names;
}

// The equation kind takes its marks from e and its tanh style from tanhChoice; the other kinds
// ignore both. The Fortran and Java kinds use the given program or class name as their language
// tag. An unknown kind gets a default profile.
SyntaxProfile syntaxProfileFor(int kind, const EquationSyntax& e, int tanhChoice, const QString& fortranProgram,
                               const QString& javaClass) {
  SyntaxProfile p;
  // Fills the syntax marks in one call. The save filter and the language tag are not among them,
  // so a new kind has to set those itself.
  auto set = [&p](const char* line, const char* start, const char* end, const char* term, const QString& cont,
                  const char* defStart, const QString& defEnd, const char* statement, const char* variable,
                  const QString& statementEnd, int tanh) {
    p.CommentLine = QString::fromLatin1(line);
    p.CommentBlockStart = QString::fromLatin1(start);
    p.CommentBlockEnd = QString::fromLatin1(end);
    p.LineTerminator = QString::fromLatin1(term);
    p.LineContinuation = cont;
    p.VarDefStart = QString::fromLatin1(defStart);
    p.VarDefEnd = defEnd;
    p.StatementPrefix = QString::fromLatin1(statement);
    p.VariablePrefix = QString::fromLatin1(variable);
    p.StatementEnd = statementEnd;
    p.TanhStyle = tanh;
  };
  switch (kind) {
    case kCodeEquation:
      p.CommentLine = e.commentLine;
      p.CommentBlockStart = e.blockStart;
      p.CommentBlockEnd = e.blockEnd;
      p.LineTerminator = e.lineTerminator;
      // The line break is added here because the formula code puts a continuation between parts
      // and relies on it to end the line.
      p.LineContinuation = e.lineContinues + kCrLf;
      p.VarDefStart = e.varDefStart;
      p.VarDefEnd = e.varDefEnd + kCrLf;
      p.StatementEnd = kCrLf;
      p.TanhStyle = tanhChoice;
      break;
    case kCodeSas:
      set("", "/*", "*/", ";", kCrLf, "", kCrLf, "", "", kCrLf, 1);
      p.SaveFilter = "|SAS file (*.sas)|*.sas";
      p.LanguageTag = "SAS";
      break;
    case kCodeVb6:
    // Both Visual Basic kinds share their syntax. They part in the file type here, in the
    // continuation limit and in the prefix of Exp in the program tail.
    case kCodeVbNet:
      set("' ", "", "", "", " _" + kCrLf, "Dim ", " As Double " + kCrLf, "", "", kCrLf, 1);
      p.SaveFilter = kind == kCodeVb6 ? "|Module (*.bas)|*.bas" : "|Module (*.vb)|*.vb";
      p.LanguageTag = "VB";
      break;
    case kCodeCSharp:
      set("", "/*", "*/", ";", kCrLf, "double ", ";" + kCrLf, "", "", kCrLf, 1);
      p.SaveFilter = "|C# file (*.cs)|*.cs";
      p.LanguageTag = "Csharp";
      break;
    case kCodeC:
      set("", "/*", "*/", ";", " \\" + kCrLf, "double ", ";" + kCrLf, "", "", kCrLf, 1);
      p.SaveFilter = "|C file (*.c)|*.c";
      p.LanguageTag = "C";
      break;
    case kCodeF90:
      set("!! ", "", "", "", " &" + kCrLf, "REAL :: ", kCrLf, "", "", kCrLf, 1);
      p.SaveFilter = "|Fortran file (*.f90)|*.f90";
      p.LanguageTag = fortranProgram;
      break;
    case kCodeJava:
      set("", "/*", "*/", ";", kCrLf, "public static double ", ";" + kCrLf, "", "", kCrLf, 1);
      p.SaveFilter = "|Java file (*.java)|*.java";
      p.LanguageTag = javaClass;
      break;
    // COMPUTE begins an assignment, and the statement end carries an Execute line. The tanh style
    // 0 is not reached for this kind, since NetworkExpression calls spssTanh instead.
    case kCodeSpss:
      // SPSS reads a "+" or "-" in column 1 as the start of a new command: every continued
      // line is indented.
      set("/*", "", "", " .", kCrLf + kTab, "", kCrLf, "COMPUTE ", "", kCrLf + "Execute ." + kCrLf, 0);
      p.SaveFilter = "|SPSS syntax file (*.sps)|*.sps";
      p.LanguageTag = "SPSS";
      break;
    // There is no line terminator because the formula becomes a column of a SELECT list. Style 3
    // writes tanh out with bounds around it.
    case kCodeSql:
      set("-- ", "/* ", "*/", "", kCrLf, "", kCrLf, "", "", kCrLf, 3);
      p.SaveFilter = "|SQL file (*.sql)|*.sql";
      p.LanguageTag = "SQL";
      break;
    // The "$" is the variable prefix, so it goes in front of fields and intermediates but not into
    // comments such as the field name note.
    case kCodePhp:
      set("", "/*", "*/", ";", kCrLf, "", ";" + kCrLf, "", "$", kCrLf, 1);
      p.SaveFilter = "|PHP file (*.php)|*.php";
      p.LanguageTag = "PHP";
      break;
    case kCodeStata:
      set("***", "", "", "", " ///" + kCrLf, "", kCrLf, "GENERATE ", "", kCrLf + "*** Execute" + kCrLf, 0);
      p.SaveFilter = "|STATA syntax file (*.do)|*.do";
      p.LanguageTag = "STATA";
      break;
    default:
      break;
  }
  return p;
}

// t is the name of the function, which in Visual Basic is also the variable that returns its
// value. p goes in front of Exp: it is empty for VB6 and "Math." for VB.NET. Beyond 20 in either
// direction tanh equals 1 or -1 to double precision, so the bounds cost no accuracy.
QString fVBTanH(const QString& t, const QString& p) {
  QStringList lines = {
      QString(),
      "Private Function " + t + "(xval As Double) As Double",
      QString(),
      kTab + "' this function calculates tanh of Xval",
      kTab + "' bounds put in because of the limits on exp in VB",
      kTab + "If xval > 20 Then",
      kTab + "    " + t + " = 1",
      kTab + "ElseIf xval < -20 Then",
      kTab + "    " + t + " = -1",
      kTab + "Else",
      kTab + "    " + t + " = (" + p + "Exp(xval) - " + p + "Exp((-1) * xval)) / (" + p + "Exp(xval) + " + p +
          " Exp((-1) * xval))",
      kTab + "End If",
      QString(),
      "End Function",
      QString(),
      QString(),
  };
  return lines.join(kCrLf) + kCrLf;
}

// ---------------------------------------------------------------------------------------
// Names and numbers

QString NetworkCodeGenerator::num(double v) const { return formatCodeNumber(v); }

// SQL and the plain equation fall to the default. SQL field names are handled by quoting in
// SqlColumnName, and generate() turns smart names off for that kind.
NameRules nameRulesOf(int kind) {
  switch (kind) {
    case kCodeSas: return NameRules::Sas;
    case kCodeVb6:
    case kCodeVbNet: return NameRules::Vb;
    case kCodeCSharp: return NameRules::CSharp;
    case kCodeC: return NameRules::C;
    case kCodeF90: return NameRules::Fortran;
    case kCodeJava: return NameRules::Java;
    case kCodeSpss: return NameRules::Spss;
    case kCodePhp: return NameRules::Php;
    case kCodeStata: return NameRules::Stata;
    default: return NameRules::Plain;
  }
}

namespace {
// The names the programs declare themselves: the formula's intermediates (root, root1,
// root1_2 ...) and the procedures around it. No field may take one of them.
QStringList generatorNames(const ConverterNetwork& n, const NetworkCodeOptions& o) {
  // Tidied by the same call that NetworkExpression uses for root_, so the names kept free here are
  // the ones written there.
  const QString root = TidyFieldName(o.rootName, o.smartNames);
  QStringList names = {root,
                       "calcNet",
                       "initData",
                       "GetDataValues",
                       "NeuralPrediction",
                       "GetInputData",
                       "Tanh",
                       "myTanh",
                       "dummyfunction",
                       TidyFieldName(o.fortranProgram, o.smartNames),
                       TidyFieldName(o.javaClass, o.smartNames)};
  // The count includes the bias unit, which also gets a variable in formats B, C and D.
  const int neurons = n.HiddenBiasIndex - n.FirstHiddenIndex + 1;
  for (int m = 1; m <= neurons; ++m) {
    names << root + QString::number(m);
    // Runs to InputCount + 1 because format D gives the bias weight the number after the last
    // input. One hidden neuron and two inputs reserve root1, root1_1 to root1_3, root2 and root2_1
    // to root2_3.
    for (int i = 1; i <= n.InputCount + 1; ++i) names << root + QString::number(m) + "_" + QString::number(i);
  }
  return names;
}

// Inputs are counted from 1, and the output comes last.
QStringList fieldsOf(const ConverterNetwork& n, const NetworkCodeOptions& o) {
  QStringList fields;
  for (int i = 1; i <= n.InputCount; ++i) fields << n.InputNames(i);
  return fields << o.outputName;
}
}  // namespace

NetworkCodeGenerator::NetworkCodeGenerator(const ConverterNetwork& network, const NetworkCodeOptions& options)
    : n_(network), o_(options), names_(nameRulesOf(options.kind), fieldsOf(network, options), generatorNames(network, options)) {}

// With smart names on, the name comes from the table built in the constructor, so a field has the
// same spelling in the formula, the declarations and the program parts.
QString NetworkCodeGenerator::fieldName(const QString& original) const {
  return o_.smartNames ? names_.name(original) : original;
}

QString NetworkCodeGenerator::inputName(int i, const QString& prefix) const { return prefix + fieldName(n_.InputNames(i)); }

QStringList NetworkCodeGenerator::InputVariables() const {
  QStringList names;
  for (int i = 1; i <= n_.InputCount; ++i) names << inputName(i, QString());
  return names;
}

// The programs set every input to 10 where the user puts real data.
QString NetworkCodeGenerator::sampleDataComment() const {
  return kCrLf + o_.profile.CommentBlockStart + kCrLf + " data is set here " + kCrLf + o_.profile.CommentBlockEnd;
}

// The lines end in a semicolon whatever the profile says, so this serves the C, C#, Java and PHP
// programs.
QString NetworkCodeGenerator::sampleInputLines(const QString& prefix) const {
  QString t;
  for (int i = 1; i <= n_.InputCount; ++i) t += kCrLf + kTab + inputName(i, prefix) + " = 10;";
  return t;
}

// The initData function setting the sample inputs, then the head of calcNet.
QString NetworkCodeGenerator::sampleDataFunctions(const QString& functionKeywords) const {
  // The text ends inside the open body of calcNet. The model code comes next, and the program tail
  // starts with the brace that closes it.
  QString t = kCrLf + functionKeywords + "initData()";
  t += kCrLf + "{";
  t += sampleDataComment();
  t += sampleInputLines(QString());
  t += kCrLf + "}" + kCrLf;
  t += kCrLf + functionKeywords + "calcNet()";
  t += kCrLf + "{";
  return t;
}

QString NetworkCodeGenerator::outputVariable(const QString& prefix) const { return prefix + fieldName(o_.outputName); }

// NetworkExpression starts the list with one empty string as a placeholder. The first declared
// name takes its place and later ones are appended; readers of the list have to expect the empty
// entry when nothing was declared.
void NetworkCodeGenerator::declare(const QString& name) {
  if (declared_.size() == 1 && declared_.first().isEmpty())
    declared_.first() = name;
  else
    declared_ << name;
}

// The weighted, normalised input: slope * x - offset = w * (2 (x - min) / (max - min) - 1).
QString NetworkCodeGenerator::inputTerm(int i, int j, const QString& open, const QString& close) {
  // Scaling and weight are folded into two numbers. With w = 0.5, min = 10 and max = 20, the slope
  // is 0.1 and the offset (2 * 10 / 10 + 1) * 0.5 = 1.5. Then x = 10 gives -0.5 and x = 20 gives
  // 0.5, which is the weight times -1 and times 1.
  const double w = n_.InputHiddenWeights(i, j);
  // An empty string means that the input contributes nothing; callers test for it and leave the
  // term out.
  if (w == 0) return QString();
  const double max = n_.InputMax(i), min = n_.InputMin(i);
  // Equal limits would make the divisions below divide by zero.
  if (max == min) {
    // The input never varied in training: its normalised value is undefined, so it
    // contributes nothing (the converter's own output is not a number then either).
    emptyRange_ = true;
    return QString();
  }
  const QString slope = num(2 * w / (max - min));
  const QString offset = num((2 * min / (max - min) + 1) * w);
  const QString raw = inputName(i, o_.profile.VariablePrefix);
  const QString name = o_.kind == kCodeSql ? SqlColumnName(raw, open, close, o_.sqlDialect) : raw;
  // The test is made on the formatted number, so an offset that is written as zero is left out
  // too. This happens for limits symmetric about zero: min = -5 and max = 5 give 2 * -5 / 10 + 1 =
  // 0.
  if (parseNumber(offset) == 0) return "((" + name + " * (" + slope + ")))";
  return "((" + name + " * (" + slope + ")) - " + offset + ")";
}

// Text inside a block comment must not close it.
QString NetworkCodeGenerator::blockSafe(const QString& text) const {
  if (o_.profile.CommentBlockEnd.isEmpty()) return text;
  QString t = text;
  t.replace(QStringLiteral("*/"), QStringLiteral("* /"));
  return t;
}

// ---------------------------------------------------------------------------------------
// The formula

QString NetworkCodeGenerator::TanhExpression(const QString& x, int style) const {
  // x must be a single name: the text puts a minus or "B." directly in front of it, which would
  // reach only the first operand of a longer expression. B is the alias that GenerateNetworkSql
  // gives to its middle query.
  const QString e = "(Exp(B." + x + ") - Exp(-B." + x + ")) / (Exp(B." + x + ") + Exp(-B." + x + "))";
  switch (style) {
    case 0:
      return "(Exp(" + x + ") - Exp(-" + x + ")) / (Exp(" + x + ") + Exp(-" + x + "))";
    // This style relies on a Tanh function in the surrounding program; the program tails of the
    // kinds that use it add one where it is needed.
    case 1:
      return "Tanh(" + x + ")";
    case 2:
      return "(Math.exp(" + x + ") - Math.exp(-" + x + ")) / (Math.exp(" + x + ") + Math.exp(-" + x + "))";
    case 3:
      // Access has no CASE expression, so the two bounds become nested IIF calls there.
      if (o_.sqlDialect == kSqlAccess)
        return "(IIF(B." + x + " > 20,1," + "(IIF(B." + x + " < -20,-1," + e + "))" + "))";
      return "(CASE" + kCrLf + kTab + "WHEN B." + x + " > 20 THEN 1" + kCrLf + kTab + "WHEN B." + x + " < -20 THEN -1" +
             kCrLf + kTab + "ELSE " + e + kCrLf + kTab + "END)";
    // An unknown style leaves a visible marker in the generated text.
    default:
      return QStringLiteral("!!#undefined#!!");
  }
}

// Maps the network's result from the range -1 to 1 back to the output's own range. With a minimum
// of 10 and a maximum of 30, the factor is 20: -1 gives (-0.5 + 0.5) * 20 + 10 = 10, 0 gives 20
// and 1 gives 30.
QString NetworkCodeGenerator::OutputAssignment(const QString& expression, const QString& outputName,
                                               const QString& open, const QString& close) const {
  const SyntaxProfile& p = o_.profile;
  const QString name = p.VariablePrefix + fieldName(outputName);
  const QString range = num(n_.OutputMax - n_.OutputMin);
  // A minimum of zero is left out. A negative one first gives " + -5", which tidySigns later turns
  // into " - 5".
  const QString minimum = n_.OutputMin != 0 ? " + " + num(n_.OutputMin) : QString();
  // SQL names the expression with AS instead of assigning it, and that is the one place where open
  // and close are used.
  if (o_.kind != kCodeSql)
    return kCrLf + p.StatementPrefix + name + " = " + "((((" + expression + ")/2.0) + 0.5) * " + range + ")" + minimum +
           p.LineTerminator;
  return kCrLf + kTab + "((((" + kCrLf + expression + kTab + ")/2.0) + 0.5) * " + range + ")" + minimum + " AS " +
         SqlColumnName(p.StatementPrefix + name, open, close, o_.sqlDialect) + p.LineTerminator;
}

// First collects the terms, sums and activations per hidden neuron, then writes them in one of
// four layouts and tidies the result. It sets root_, declared_ and emptyRange_ on the way, so it
// has to run before the declarations and the SPSS tail are built.
QString NetworkCodeGenerator::NetworkExpression() {
  const SyntaxProfile& p = o_.profile;
  const QString& lc = p.LineContinuation;
  const QString& sp = p.StatementPrefix;
  const QString& vp = p.VariablePrefix;
  const QString& lt = p.LineTerminator;
  root_ = TidyFieldName(o_.rootName, o_.smartNames);
  // The output as the user named it: OutputAssignment names it in the code.
  const QString& outName = o_.outputName;
  // Reset here, so that a second call does not add to the names of the first.
  declared_ = QStringList{QString()};
  emptyRange_ = false;

  // Neurons first to bias - 1 are calculated; bias is the constant unit that feeds the output. The
  // vectors below have one place for each of them, the bias unit in the last.
  const int first = n_.FirstHiddenIndex, bias = n_.HiddenBiasIndex, inputs = n_.InputCount;
  const int count = bias - first + 1;
  // A neuron of another kind than "NonLinear" is linear, and its sum passes through unchanged.
  auto activationOf = [&](int j, const QString& sum) {
    if (n_.NeuronKinds(j) != QLatin1String("NonLinear")) return sum;
    if (o_.kind == kCodeSpss) return lc + spssTanh(lc + sum + lc);
    return lc + "Tanh(" + lc + sum + lc + ")";
  };
  // Per hidden neuron (index j - first): terms, the ones written, sum, activation, neuron term.
  std::vector<QStringList> terms(count), present(count);
  std::vector<QString> sums(count), activations(count), neuronTerms(count);
  for (int j = first; j < bias; ++j) {
    QStringList& t = terms[j - first];
    // Empty terms stay in this list, so that position i - 1 belongs to input i; format D takes its
    // component numbers from that. The list in present drops them for the other formats.
    for (int i = 1; i <= inputs; ++i) t << inputTerm(i, j, QString(), QString());
    // Added without a test for zero, so a neuron whose inputs have all dropped out still has a
    // sum.
    t << num(n_.InputHiddenWeights(inputs + 1, j));
    for (const QString& term : t)
      if (!term.isEmpty()) present[j - first] << term;
    sums[j - first] = present[j - first].join(lc + " + ");
    activations[j - first] = activationOf(j, sums[j - first]);
    neuronTerms[j - first] = num(n_.HiddenOutputWeights(j)) + " * (" + activations[j - first] + ")";
  }
  // The bias unit has no inputs or activation here: its sum and its term are both the output
  // weight.
  neuronTerms[count - 1] = sums[count - 1] = num(n_.HiddenOutputWeights(bias));
  present[count - 1] = QStringList{sums[count - 1]};

  // VB6 and VBA take at most 24 line continuations in one statement. A statement that
  // would pass that is written as several that add their parts into the same variable.
  const int limit = o_.kind == kCodeVb6 ? kVb6ContinuationLimit : 0;
  // Counts the continuations in the finished statement. A limit of 0 means that the kind has none.
  auto fits = [&](const QString& statement) { return limit == 0 || statement.count(lc) <= limit; };
  // name = parts joined by separator, in statements of at most limit continuations each;
  // a part may start with its own continuation (format A's neuron terms).
  auto accumulate = [&](const QString& name, const QStringList& parts, const QString& separator) {
    QString statements, statement;
    int used = 0;
    for (const QString& part : parts) {
      const int cost = int(part.count(lc)) + (statement.isEmpty() ? 0 : int(separator.count(lc)));
      // A part is never divided. One that exceeds the limit by itself still gets a statement of
      // its own, so callers shorten such parts beforehand.
      if (!statement.isEmpty() && used + cost > limit) {
        statements += kCrLf + statement + lt;
        statement.clear();
      }
      if (statement.isEmpty()) {
        const bool firstStatement = statements.isEmpty();
        statement = sp + name + (firstStatement ? QStringLiteral(" =") : " = " + name);
        // A follow-up statement has a separator right after the variable, and its continuations
        // count from the start.
        used = firstStatement ? 0 : int(separator.count(lc));
        // A continuation mark brings its own leading space, so none is added in front of it.
        statement += firstStatement ? (part.startsWith(lc) ? QString() : QStringLiteral(" ")) : separator;
      } else {
        statement += separator;
        used += int(separator.count(lc));
      }
      statement += part;
      used += int(part.count(lc));
    }
    if (!statement.isEmpty()) statements += kCrLf + statement + lt;
    return statements;
  };
  // A neuron's sum in its own variable, for when the sum alone passes the limit.
  auto sumInto = [&](int j, const QString& name) { return accumulate(name, present[j - first], lc + " + "); };

  // The activation line of a neuron in formats C and D.
  auto activationLine = [&](int j, const QString& name) {
    // The bias unit's variable already holds its weighted value and is assigned to itself. For the
    // others this line replaces the sum by the weighted activation in the same variable, so it has
    // to come after the line that sets the sum.
    if (j == bias) return sp + name + " = " + name + lt + kCrLf;
    const QString weight = num(n_.HiddenOutputWeights(j));
    if (n_.NeuronKinds(j) == QLatin1String("NonLinear"))
      return sp + name + " = " + weight + " * " + (o_.kind == kCodeSpss ? spssTanh(name) : TanhExpression(name, p.TanhStyle)) +
             lt + kCrLf;
    return sp + name + " = " + weight + " * " + name + lt + kCrLf;
  };

  QString text;
  switch (o_.equationFormat) {
    // Format A is one expression without intermediate variables, as long as it fits the
    // continuation limit. The neuron number is kept beside each part, because a part that is too
    // long has to be rebuilt from it.
    case kFormatA: {
      std::vector<std::pair<int, QString>> parts;  // neuron, its part of the sum
      for (int j = first; j <= bias; ++j) {
        if (j == bias) {
          // The sign is written explicitly and the absolute value follows it. A bias weight of
          // zero adds no part.
          const double out = n_.HiddenOutputWeights(j);
          if (out > 0)
            parts.push_back({j, lc + "+" + neuronTerms[j - first]});
          else if (out < 0)
            parts.push_back({j, lc + "-" + num(std::fabs(out))});
        } else if (!neuronTerms[j - first].isEmpty()) {
          parts.push_back({j, lc + "+" + neuronTerms[j - first]});
        }
      }
      // SPSS has no unary plus: the first term goes without its sign.
      if (o_.kind == kCodeSpss && !parts.empty() && parts.front().second.startsWith(lc + "+"))
        parts.front().second.remove(lc.size(), 1);
      QString e;
      for (const auto& part : parts) e += part.second;
      text = OutputAssignment(e, outName);
      if (fits(text)) break;
      // Too long for one statement: the output variable adds up the neuron terms, and a
      // neuron whose own sum is too long gets that sum in a variable of its own first.
      const QString output = outputVariable(vp);
      QString neuronSums;
      QStringList pieces;
      for (auto& [j, part] : parts) {
        // The neuron's sum goes into its own variable, and the part is rebuilt around that name.
        // For a nonlinear neuron the new part has four continuations: one in front and three from
        // activationOf.
        if (j != bias && int(part.count(lc)) > limit) {
          const QString name = vp + root_ + QString::number(j - first + 1);
          declare(name);
          neuronSums += sumInto(j, name);
          part = lc + "+" + num(n_.HiddenOutputWeights(j)) + " * (" + activationOf(j, name) + ")";
        }
        pieces << part;
      }
      // The order matters: the neuron sums first, then the output variable adds up the parts, and
      // last the same variable is rescaled from its own value.
      text = neuronSums + accumulate(output, pieces, QString()) + OutputAssignment(output, outName);
      break;
    }
    // Format B gives each neuron one variable that holds its weighted activation, and the output
    // adds those variables.
    case kFormatB: {
      QStringList names;
      for (int j = first; j <= bias; ++j) {
        if (neuronTerms[j - first].isEmpty()) continue;
        const QString name = vp + root_ + QString::number(names.size() + 1);
        names << name;
        declare(name);
        const QString statement = kCrLf + sp + name + " = " + neuronTerms[j - first] + lt + kCrLf;
        // A statement that is too long is split: the sum is first collected in the variable, which
        // is then overwritten with its weighted activation.
        if (fits(statement) || j == bias)
          text += statement;
        else
          text += sumInto(j, name) + kCrLf + sp + name + " = " + num(n_.HiddenOutputWeights(j)) + " * (" +
                  activationOf(j, name) + ")" + lt + kCrLf;
      }
      text += OutputAssignment(names.join(" + "), outName);
      break;
    }
    // Format C writes the sums of the neurons in a first block and the activations in a second one
    // that overwrites the same variables.
    case kFormatC: {
      QString sumBlock, activationBlock;
      QStringList names;
      for (int j = first; j <= bias; ++j) {
        if (sums[j - first].isEmpty()) continue;
        const QString name = vp + root_ + QString::number(names.size() + 1);
        names << name;
        declare(name);
        const QString statement = kCrLf + sp + name + " = " + sums[j - first] + lt + kCrLf;
        // sumInto ends without a line break, so one is added to match the single statement.
        sumBlock += fits(statement) ? statement : sumInto(j, name) + kCrLf;
        activationBlock += activationLine(j, name);
      }
      // The statement end separates the blocks. For SPSS it is the Execute line, so the sums are
      // carried out before the activations read them.
      text = sumBlock + p.StatementEnd + activationBlock + p.StatementEnd + OutputAssignment(names.join(" + "), outName) +
             p.StatementEnd;
      break;
    }
    // Format D gives each weighted input its own variable, adds these per neuron, applies the
    // activations and sums the neurons in a variable with the bare root name.
    case kFormatD: {
      QString componentBlock, neuronBlock, activationBlock;
      std::vector<QString> lists(count);
      QStringList neuronNames;
      for (int j = first; j <= bias; ++j) {
        const int m = j - first + 1;
        const QString neuron = vp + root_ + QString::number(m);
        neuronNames << neuron;
        QString& list = lists[m - 1];
        componentBlock += kCrLf;
        if (j != bias) {
          for (int i = 1; i <= inputs; ++i) {
            const QString& term = terms[j - first][i - 1];
            if (term.isEmpty()) continue;
            // The number is that of the input and not a running one: if input 2 of neuron 1 has no
            // weight, root1_1 is followed by root1_3.
            const QString component = neuron + "_" + QString::number(i);
            componentBlock += sp + component + " = " + term + lt + kCrLf;
            declare(component);
            list += list.isEmpty() ? component : " + " + component;
          }
        }
        const double w = n_.InputHiddenWeights(inputs + 1, j);
        if (w != 0) {
          const QString component = neuron + "_" + QString::number(inputs + 1);
          componentBlock += sp + component + " = " + num(w) + lt + kCrLf;
          declare(component);
          // When no input contributed, the list starts with " + ". Other languages read that as a
          // sign, and the SPSS replacement after the switch removes it.
          if (j != bias) list += " + " + component;
        }
        if (j == bias && n_.HiddenOutputWeights(j) != 0) list += " + " + num(n_.HiddenOutputWeights(j));
        activationBlock += activationLine(j, neuron);
      }
      for (int m = 1; m <= count; ++m) {
        const QString& neuron = neuronNames[m - 1];
        declare(neuron);
        // A neuron with nothing to add still needs a value before its activation reads it.
        const QString list = lists[m - 1].isEmpty() ? QStringLiteral("0") : lists[m - 1];
        neuronBlock += sp + neuron + " = " + list + lt + kCrLf;
      }
      const QString total = vp + root_;
      const QString totalLine = sp + total + " = " + neuronNames.join(" + ") + lt;
      declare(total);
      // The blocks are put together in the order in which the values are needed; the loops above
      // collected them side by side.
      text = componentBlock + p.StatementEnd + neuronBlock + p.StatementEnd + activationBlock + p.StatementEnd + totalLine +
             p.StatementEnd + OutputAssignment(total, outName) + p.StatementEnd;
      break;
    }
    // An unknown format gives an empty text and no intermediate names.
    default:
      declared_ = QStringList{QString()};
      return QString();
  }

  // Done on the whole text, because the doubled signs arise where separately built parts meet.
  tidySigns(text, languageOf(o_.kind, o_.sqlDialect));
  // SPSS has no unary plus: a neuron whose sum is only its positive bias starts with one.
  if (o_.kind == kCodeSpss) text = replaceOutsideQuotes(text, CodeQuoting::Spss, {{QStringLiteral("=  + "), QStringLiteral("= ")}});
  // Each pass halves a run of line breaks: four become two and then one. A longer run may keep a
  // blank line.
  for (int k = 0; k < 2; ++k) text.replace(kCrLf + kCrLf, kCrLf);
  dropFinalLineBreaks(text);
  return text;
}

// ---------------------------------------------------------------------------------------
// SQL

bool IsPlainSqlName(const QString& name, bool allowDots, int dialect) {
  // A plain part starts with a letter or underscore; inside square brackets spaces are accepted as
  // well. MySQL does not quote with brackets, so its rule has neither the bracket form nor the #
  // and @ characters.
  static const QRegularExpression part(QStringLiteral("^(?:[A-Za-z_][A-Za-z0-9_$#@]*|\\[[A-Za-z_][A-Za-z0-9_ $#@]*\\])$"));
  static const QRegularExpression mysqlPart(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
  const QRegularExpression& rule = dialect == kSqlMySql ? mysqlPart : part;
  // The name is cut at its dots and the parts are tested one by one, so "dbo.Sales" passes with
  // allowDots. An empty name or one like ".x" has an empty part and fails.
  const QStringList parts = name.split(QLatin1Char('.'));
  if (!allowDots && parts.size() != 1) return false;
  for (const QString& p : parts)
    if (!rule.match(p).hasMatch()) return false;
  return true;
}

bool IsFileTableName(const QString& name) {
  static const QStringList extensions = {"csv", "tab", "txt", "asc", "prn", "dbf", "sav"};
  // The last dot decides, so "a.b.txt" counts as a file name. A name that starts with its only
  // dot, like ".csv", does not.
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return dot > 0 && extensions.contains(name.mid(dot + 1), Qt::CaseInsensitive);
}

QString SqlColumnName(const QString& name, const QString& open, const QString& close, int dialect) {
  // The given quotes are used when there are any, and a plain name needs none. What remains is a
  // name such as "Blood Pressure" with quoting turned off, which would not parse bare and gets the
  // dialect's standard quotes.
  if (!open.isEmpty() || !close.isEmpty() || IsPlainSqlName(name, false, dialect))
    return ado::quotedSqlName(name, open, close);
  return (dialect == kSqlMySql ? ado::SqlQuoter::backQuotes() : ado::SqlQuoter::doubleQuotes()).name(name);
}

static ado::SqlDialect reservedWordsOf(int dialect) {
  switch (dialect) {
    case kSqlAccess: return ado::SqlDialect::Access;
    case kSqlMySql: return ado::SqlDialect::MySql;
    case kSqlServer: return ado::SqlDialect::SqlServer;
    default: return ado::SqlDialect::Standard;
  }
}

// Checks the inputs and returns one message for each that is reserved in the dialect. The output
// name is not looked at.
QStringList SqlReservedWordMessages(const ConverterNetwork& network, int dialect) {
  QStringList messages;
  for (int i = 1; i <= network.InputCount; ++i) {
    const QString& name = network.InputNames(i);
    if (ado::isSqlReservedWord(name, reservedWordsOf(dialect)))
      messages << "One of your field names ( " + name + " ) is an SQL reserved word." + kCrLf +
                      "This could potentially be an issue.";
  }
  return messages;
}

// Builds three nested queries, because a SELECT list cannot refer to column names defined in the
// same list. The innermost (A) computes the weighted inputs, the middle one (B) adds them per
// neuron, and the outer one applies the activations and rescales the result.
QString NetworkCodeGenerator::GenerateNetworkSql() {
  // Access gets brackets in every case, the other dialects when the option asks for them.
  const bool quoting = o_.sqlDialect == kSqlAccess || o_.bracketValue == 1;
  QString open, close;
  if (quoting) {
    if (o_.sqlDialect == kSqlMySql)
      open = close = QStringLiteral("`");
    else {
      open = QStringLiteral("[");
      close = QStringLiteral("]");
    }
  }
  QString table = o_.tableName;
  // MySQL has no SELECT ... INTO for a new table, so the name is dropped there and the INTO clause
  // is left out.
  QString newTable = o_.sqlDialect == kSqlMySql ? QString() : o_.newTableName.trimmed();
  if (o_.sqlDialect == kSqlAccess) {
    table = ado::quotedSqlName(table, open, close);
    if (!newTable.isEmpty()) newTable = ado::quotedSqlName(newTable, open, close);
  } else {
    // A table named after its file ("pima01.csv") would be read as table csv of a schema or
    // database pima01: it is one name, in the dialect's own quotes whatever the field quoting.
    const ado::SqlQuoter quoter = o_.sqlDialect == kSqlMySql ? ado::SqlQuoter::backQuotes() : ado::SqlQuoter::brackets();
    if (IsFileTableName(table.trimmed())) table = quoter.name(table.trimmed());
    if (IsFileTableName(newTable)) newTable = quoter.name(newTable);
  }
  root_ = TidyFieldName(o_.rootName, false);
  const QString outName = TidyFieldName(o_.outputName, false);
  declared_ = QStringList{QString()};
  emptyRange_ = false;
  QStringList declared;

  const int first = n_.FirstHiddenIndex, bias = n_.HiddenBiasIndex, inputs = n_.InputCount;
  // hidden leaves out the bias unit, which is the last level. Levels are counted from 1, so level
  // k is neuron first + k - 1.
  const int hidden = bias - first;
  const int levels = hidden + 1;
  auto col = [this](int k, int i) { return root_ + QString::number(k) + "_" + QString::number(i); };

  // Innermost columns and middle sums.
  struct Line {
    QString text;
    bool isColumn;
  };
  std::vector<Line> inner;
  QStringList middle;
  // One place more than there are levels, so that it can be indexed from 1.
  std::vector<bool> middleExists(levels + 1, false);
  QStringList middleNames;
  for (int k = 1; k <= levels; ++k) {
    // A blank line in front of each neuron's columns. It is marked as no column so that it gets no
    // comma.
    inner.push_back({QString(), false});
    QStringList sum;
    if (k <= hidden) {
      const int j = first + k - 1;
      for (int i = 1; i <= inputs; ++i) {
        const QString term = inputTerm(i, j, open, close);
        if (term.isEmpty()) continue;
        inner.push_back({kTab + term + " AS " + col(k, i), true});
        declared << col(k, i);
        sum << "A." + col(k, i);
      }
      const double b = n_.InputHiddenWeights(inputs + 1, j);
      if (b != 0) {
        inner.push_back({kTab + num(b) + " AS " + col(k, inputs + 1), true});
        declared << col(k, inputs + 1);
        sum << "A." + col(k, inputs + 1);
      }
    } else if (n_.HiddenOutputWeights(bias) != 0) {
      sum << num(n_.HiddenOutputWeights(bias));
    }
    // A neuron without terms gets no middle column, and the outer query skips it. The result is
    // the same, since its sum would be 0 and tanh(0) is 0.
    if (!sum.isEmpty()) {
      middle << kTab + sum.join(" + ") + " AS " + root_ + QString::number(k);
      middleNames << root_ + QString::number(k);
      middleExists[k] = true;
    }
  }
  // SQL allows no comma after the last column. The position has to be found first, because blank
  // lines can follow that column.
  int lastColumn = -1;
  for (int k = 0; k < int(inner.size()); ++k)
    if (inner[k].isColumn) lastColumn = k;
  QString innerText;
  for (int k = 0; k < int(inner.size()); ++k)
    innerText += inner[k].text + (inner[k].isColumn && k != lastColumn ? "," : "") + kCrLf;
  QString middleText;
  for (int k = 0; k < middle.size(); ++k) middleText += middle[k] + (k + 1 < middle.size() ? "," : "") + kCrLf;

  // Outer expression.
  QStringList parts;
  for (int k = 1; k <= hidden; ++k) {
    if (!middleExists[k]) continue;
    const int j = first + k - 1;
    const QString x = root_ + QString::number(k);
    const QString activation = n_.NeuronKinds(j) == QLatin1String("NonLinear") ? TanhExpression(x, 3) : x;
    parts << "(" + num(n_.HiddenOutputWeights(j)) + " * " + activation + ")";
  }
  if (middleExists[levels]) parts << "B." + root_ + QString::number(levels);
  QString expression;
  for (int k = 0; k < parts.size(); ++k) expression += kTab + parts[k] + (k + 1 < parts.size() ? " + " : "") + kCrLf;

  const QString key = o_.key.trimmed();
  const QString keyName = SqlColumnName(key, open, close, o_.sqlDialect);
  // The key or the full set of columns has to be passed through all three queries to reach the
  // result. With the full set, the intermediate columns come along too.
  const QString tableSelector = o_.keepPrimaryKeyOnly ? table + "." + keyName + "," : table + ".*,";
  const QString aSelector = o_.keepPrimaryKeyOnly ? "A." + keyName + "," : QStringLiteral("A.*,");
  const QString bSelector = o_.keepPrimaryKeyOnly ? "B." + keyName + "," : QStringLiteral("B.*,");

  QString text;
  // Only SQL Server and MySQL get a USE line. It is left out when the run is unattended and the
  // database name is blank.
  if (o_.sqlDialect == kSqlServer || o_.sqlDialect == kSqlMySql) {
    // An empty database name has nothing to use.
    if (!(o_.unattended && o_.databaseName.trimmed().isEmpty())) text += "USE " + o_.databaseName + kCrLf;
  }
  text += kCrLf;
  text += "SELECT" + kCrLf;
  text += kTab + bSelector;
  text += OutputAssignment(expression, outName, open, close) + kCrLf;
  if (!o_.unattended && !newTable.isEmpty()) text += "INTO " + kCrLf + kTab + newTable + kCrLf;
  text += kCrLf;
  // The text runs from the outer query inwards, and the last line closes the two subqueries with
  // their aliases A and B, which the column lists above refer to.
  text += "FROM(" + kCrLf + "SELECT" + kCrLf + kTab + aSelector + kCrLf;
  text += middleText;
  text += kCrLf;
  text += "FROM(" + kCrLf + "SELECT" + kCrLf + kTab + tableSelector + kCrLf;
  text += innerText;
  text += "FROM" + kCrLf + kTab + table + kCrLf + ")A" + kCrLf + kCrLf + ")B" + kCrLf;

  tidySigns(text, languageOf(kCodeSql, o_.sqlDialect));
  dropFinalLineBreaks(text);

  // The names replace the placeholder set at the start: first the innermost columns, then the
  // sums, then the root.
  declared << middleNames << root_;
  declared_ = declared;
  return text;
}

bool WriteSqlFile(const QString& path, const QString& code, QString* error) {
  return writeConverterExactText(path, code, error);
}

// ---------------------------------------------------------------------------------------
// Declarations and programs

QString NetworkCodeGenerator::VariableDeclarations(const QString& s, const QString& e) const {
  // s and e enclose a name: for C, "double " and ";" with a line break give one declaration per
  // line. The fields come first, then the intermediates, so declared_ must already be filled.
  const SyntaxProfile& p = o_.profile;
  // For these kinds the list is a comment for the reader and not a declaration, so it is written
  // on request.
  if ((o_.kind == kCodeSql && !o_.sqlVarList) || (o_.kind == kCodeSas && !o_.sasVarList) ||
      (o_.kind == kCodeSpss && !o_.spssVarList && !o_.spss8charWarning))
    return QString();
  QStringList names;
  for (int i = 1; i <= n_.InputCount; ++i) names << inputName(i, p.VariablePrefix);
  names << outputVariable(p.VariablePrefix);
  const QString mark = o_.kind == kCodeSpss && o_.spss8charWarning ? QStringLiteral(" ** MORE THAN 8 CHARACTERS **")
                                                                    : QString();
  // The mark is for SPSS names longer than 8 characters; one of exactly 8 stays unmarked.
  auto entry = [&](const QString& name) { return s + name + (!mark.isEmpty() && name.size() > 8 ? mark : "") + e; };
  QString fields, intermediates;
  for (const QString& name : names) fields += entry(name);
  for (const QString& name : declared_)
    if (!name.isEmpty()) intermediates += entry(name);
  QString text = kCrLf + fields;
  // PHP lists its fields but not the intermediates.
  if (!intermediates.isEmpty() && o_.kind != kCodePhp) text += kCrLf + intermediates;
  auto wrap = [&](const QString& t) {
    return kCrLf + p.CommentBlockStart + blockSafe(t) + p.CommentBlockEnd + kCrLf;
  };
  if (o_.kind == kCodeSas) return wrap(text);
  if (o_.kind == kCodeSpss || o_.kind == kCodeStata || o_.kind == kCodeSql) {
    // A comment mark is put after each line break. The text starts with a break, so its first line
    // is covered as well.
    text.replace(kCrLf, kCrLf + p.CommentLine);
    // The replacement above leaves a bare mark at the end. This break completes the pattern that
    // the next line looks for, so that mark and those on blank lines are removed.
    text += kCrLf;
    text.replace(kCrLf + p.CommentLine + kCrLf, kCrLf + kCrLf);
    if (o_.kind == kCodeSql) text = wrap(text);
  }
  return text;
}

QString NetworkCodeGenerator::FieldNameWarnings() const {
  // Lists the original and the written name for fields whose spelling changed, and returns an
  // empty string when there are none. The caller relies on that to leave the note out.
  if (!o_.smartNames) return QString();
  const QString& c = o_.profile.CommentLine;
  QString lines;
  for (int i = 1; i <= n_.InputCount; ++i) {
    const QString tidied = inputName(i, QString());
    if (tidied != n_.InputNames(i)) lines += kCrLf + c + n_.InputNames(i) + " = " + tidied;
  }
  const QString out = outputVariable(QString());
  if (out != o_.outputName)
    lines += kCrLf + kCrLf + c + "Also the suggested output name has been modified:" + kCrLf + c + o_.outputName + " = " + out;
  if (lines.isEmpty()) return QString();
  return c + "Warning, the following field names from the original source data have been modified:" + lines;
}

QString NetworkCodeGenerator::SasProgramHead() const {
  // A table named after its file (pima01.csv) would be read as member csv of a library.
  const auto dataSet = [](const QString& name) { return name.isEmpty() ? name : sasDataSetName(name); };
  return "Data " + dataSet(o_.sasNewData) + ";" + kCrLf + "Set " + dataSet(o_.sasSourceData) + ";" + kCrLf;
}
QString NetworkCodeGenerator::SasProgramTail() const { return kCrLf + "Run;" + kCrLf; }

// Ends with the head of Calcnet, whose body is the model code. VbProgramTail assigns the result
// and closes it. Visual Basic ignores letter case, so the call spelled calcnet finds it.
QString NetworkCodeGenerator::VbProgramHead() const {
  QString t = kCrLf + "Public Sub NeuralPrediction()" + kCrLf;
  t += kCrLf + kTab + "GetDataValues";
  // VB.NET needs the parentheses of a call used as a statement (VB6 reads them as well); the
  // name stands in a string, where a quote is doubled.
  QString shown = TidyFieldName(n_.OutputName, o_.smartNames);
  shown.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  t += kCrLf + kTab + "MsgBox(\"" + commentSafeName(shown) + " = \" & calcnet)" + kCrLf;
  t += kCrLf + "End Sub" + kCrLf;
  t += kCrLf + "Private Sub GetDataValues()" + kCrLf;
  t += kCrLf + kTab + "' this is where the data values are set";
  for (int i = 1; i <= n_.InputCount; ++i)
    t += kCrLf + kTab + inputName(i, QString()) + " = InputBox(\"" + inputName(i, QString()) + "\")";
  t += kCrLf + kCrLf + "End Sub" + kCrLf;
  t += kCrLf + "Private Function Calcnet() As Double" + kCrLf;
  return t;
}

// The Tanh function is added because the formula calls it by that name.
QString NetworkCodeGenerator::VbProgramTail(const QString& prefix) const {
  return kCrLf + "Calcnet = " + outputVariable(QString()) + kCrLf + kCrLf + "End Function" + kCrLf + kCrLf +
         fVBTanH(QStringLiteral("Tanh"), prefix);
}

QString NetworkCodeGenerator::SpssDropIntermediates() const {
  if (!o_.spssRemoveFields) return QString();
  QString t = "MATCH FILES" + kCrLf + " /FILE=*" + kCrLf + " /DROP=";
  // Names the intermediates in the DROP list, so the formula must have been generated before.
  for (const QString& name : declared_) t += kCrLf + " " + name;
  return t + " .";
}

QString NetworkCodeGenerator::FortranProgramHead(const QString& declarations) {
  // Kept in a member because END PROGRAM has to repeat the same name.
  fortranProgramName_ = TidyFieldName(o_.fortranProgram, o_.smartNames);
  QString t = "Program " + fortranProgramName_ + kCrLf + declarations;
  t += kCrLf + "Call GetInputData";
  t += kCrLf + "Call CalcNet";
  t += kCrLf + "Print *, " + outputVariable(QString()) + kCrLf;
  // Procedures after CONTAINS share the variables of the program, so the declarations at the top
  // serve both subroutines.
  t += kCrLf + "CONTAINS" + kCrLf;
  t += kCrLf + "SUBROUTINE GetInputData" + kCrLf;
  t += kCrLf + kTab + "!! this is where the data values are set";
  for (int i = 1; i <= n_.InputCount; ++i)
    t += kCrLf + kTab + "Print *, '" + inputName(i, QString()) + "?'" + kCrLf + kTab + "Read *, " + inputName(i, QString());
  t += kCrLf + kCrLf + "END SUBROUTINE GetInputData" + kCrLf;
  t += kCrLf + "SUBROUTINE CalcNet" + kCrLf;
  return t;
}

QString NetworkCodeGenerator::FortranProgramTail() const {
  return kCrLf + "END SUBROUTINE CalcNet" + kCrLf + kCrLf + "END PROGRAM " + fortranProgramName_;
}

QString NetworkCodeGenerator::JavaProgramHead(const QString& declarations) {
  javaClassName_ = TidyFieldName(o_.javaClass, o_.smartNames);
  QString t = kCrLf + "import java.lang.Math;";
  t += kCrLf + "import java.io.*;" + kCrLf;
  t += kCrLf + "public class " + javaClassName_;
  t += kCrLf + "{";
  // The declarations become static fields of the class, through which initData passes its values
  // to calcNet and calcNet its result to main.
  t += kCrLf + declarations + kCrLf;
  t += kCrLf + "public static void main(String[] args)";
  t += kCrLf + "{";
  t += kCrLf + kTab + "initData();";
  t += kCrLf + kTab + "calcNet();";
  t += kCrLf + kTab + "System.out.println(" + outputVariable(QString()) + ");";
  t += kCrLf + "}" + kCrLf;
  t += sampleDataFunctions("public static void ");
  return t;
}

QString NetworkCodeGenerator::JavaProgramTail() const {
  // The first brace closes calcNet and the last one the class. The bounds return before Math.exp
  // could overflow and give infinity divided by infinity.
  const QStringList lines = {"}",
                             "",
                             "public static double Tanh(double x)",
                             "{",
                             "   if (x > 20)",
                             "       return 1;",
                             "   else if (x < -20)",
                             "       return -1;",
                             "   else",
                             "       {",
                             "       double a = Math.exp(x);",
                             "       double b = Math.exp(-x);",
                             "       return (a-b)/(a+b);",
                             "       }",
                             "}",
                             "",
                             "}"};
  QString t;
  for (const QString& line : lines) t += kCrLf + line;
  return t;
}

QString NetworkCodeGenerator::PhpProgramHead(const QString& declarations) const {
  const SyntaxProfile& p = o_.profile;
  QStringList globals;
  for (int i = 1; i <= n_.InputCount; ++i) globals << inputName(i, p.VariablePrefix);
  // A PHP function does not see outer variables unless it names them as global, so both functions
  // carry this list.
  const QString globalList = "global " + globals.join(" , ");
  QString t = kCrLf + declarations + kCrLf;
  t += kCrLf + "initData();";
  t += kCrLf + "calcNet();";
  t += kCrLf + "printf(\"\\nthe answer is %.4f \\n\"," + outputVariable(p.VariablePrefix) + ");" + kCrLf;
  t += kCrLf + "function initData()";
  t += kCrLf + "{";
  t += sampleDataComment();
  t += kCrLf + kTab + globalList + ";" + kCrLf;
  t += sampleInputLines(p.VariablePrefix);
  t += kCrLf + "}" + kCrLf;
  t += kCrLf + "function calcNet()";
  t += kCrLf + "{";
  // The output joins the list here, or printf outside the function would find it unset.
  t += kCrLf + globalList + " , " + outputVariable(p.VariablePrefix) + ";" + kCrLf;
  return t;
}

QString NetworkCodeGenerator::PhpProgramTail() const {
  const QStringList lines = {"",          "function Tanh($x)", "{",         "   if ($x > 20)", "       return 1;",
                             "   else if ($x < -20)",         "       return -1;", "   else",
                             "       return tanh($x);",        "}",         "",          "?>"};
  // Closes calcNet, which the head left open.
  QString t = QStringLiteral("}");
  for (const QString& line : lines) t += kCrLf + line;
  return t;
}

QString NetworkCodeGenerator::CProgramHead(const QString& declarations) const {
  QString t = kCrLf + "#include <stdlib.h>";
  t += kCrLf + "#include <stdio.h>";
  t += kCrLf + "#include <math.h>";
  t += kCrLf + declarations;
  // The functions are defined after main, so their prototypes have to come first.
  t += kCrLf + "void initData(void);";
  t += kCrLf + "void calcNet(void);";
  t += kCrLf + "double Tanh(double x);" + kCrLf;
  t += kCrLf + "int main(void)";
  t += kCrLf + "{";
  t += kCrLf + kTab + "initData();";
  t += kCrLf + kTab + "calcNet();";
  t += kCrLf + kTab + "printf(\"\\nthe answer is %.4f \\n\"," + outputVariable(QString()) + ");";
  t += kCrLf + "}" + kCrLf;
  t += sampleDataFunctions("void ");
  return t;
}

namespace {
// Shared by C and C#, which differ in the line that returns the library's tanh. The leading brace
// closes calcNet.
QString cTail(const char* returnLine) {
  const QStringList lines = {"",           "double Tanh(double x)", "{",          "   if (x > 20)",
                             "       return 1;", "   else if (x < -20)",     "       return -1;", "   else",
                             QString::fromLatin1(returnLine), "}",    ""};
  QString t = QStringLiteral("}");
  for (const QString& line : lines) t += kCrLf + line;
  return t;
}
}  // namespace

QString NetworkCodeGenerator::CProgramTail() const { return cTail("       return tanh(x);"); }
// The placeholder keeps the name out of reach of the Tanh renaming in generate(), which would turn
// Math.Tanh( into Math.myTanh(. It is replaced by the real name after that step.
QString NetworkCodeGenerator::CSharpProgramTail() const { return cTail("       return dummyfunction(x);"); }

// Writes members without a class around them: they belong in a form that has a button named
// button1.
QString NetworkCodeGenerator::CSharpProgramHead(const QString& declarations) const {
  const SyntaxProfile& p = o_.profile;
  QString t = kCrLf + declarations + kCrLf;
  t += "    private void button1_Click(object sender, EventArgs e)" + kCrLf;
  t += "    {" + kCrLf;
  t += "        netCalc();" + kCrLf;
  t += "        MessageBox.Show(" + outputVariable(p.VariablePrefix) + ".ToString());" + kCrLf;
  t += "    }" + kCrLf;
  t += kCrLf + "void netCalc()";
  t += kCrLf + "{";
  t += kCrLf + kTab + "initData();";
  t += kCrLf + kTab + "calcNet();";
  t += kCrLf + "}" + kCrLf;
  t += sampleDataFunctions("void ");
  return t;
}

// The place of the declarations depends on the language: in front of the program for SAS and
// Visual Basic, inside it for Fortran and Java. Equation, SPSS, SQL and STATA have no program and
// get the declarations alone.
QString NetworkCodeGenerator::BuildProgramHead(const QString& d) {
  switch (o_.kind) {
    case kCodeSas: return d + kCrLf + SasProgramHead();
    case kCodeVb6:
    case kCodeVbNet: return d + kCrLf + VbProgramHead();
    case kCodeCSharp: return kCrLf + CSharpProgramHead(d);
    case kCodeC: return kCrLf + CProgramHead(d);
    case kCodeF90: return kCrLf + FortranProgramHead(d);
    case kCodeJava: return kCrLf + JavaProgramHead(d);
    case kCodePhp: return kCrLf + PhpProgramHead(d);
    default: return d;
  }
}

// Closes what BuildProgramHead opened, so the two switches have to be changed together. The
// Fortran tail needs the program name that its head stored.
QString NetworkCodeGenerator::BuildProgramTail() const {
  switch (o_.kind) {
    case kCodeSas: return kCrLf + SasProgramTail();
    case kCodeVb6: return kCrLf + VbProgramTail(QString());
    case kCodeVbNet: return kCrLf + VbProgramTail(QStringLiteral("Math."));
    case kCodeCSharp: return kCrLf + CSharpProgramTail();
    case kCodeC: return kCrLf + CProgramTail();
    case kCodeF90: return kCrLf + FortranProgramTail();
    case kCodeJava: return kCrLf + JavaProgramTail();
    case kCodeSpss: return kCrLf + SpssDropIntermediates();
    case kCodePhp: return kCrLf + PhpProgramTail();
    default: return QString();
  }
}

// ---------------------------------------------------------------------------------------
// The comment block

QString NetworkCodeGenerator::BuildModelHeader() const {
  const QString& c = o_.profile.CommentLine;
  // A fixed locale keeps the day and month names in English on any machine.
  const QLocale english(QLocale::English, QLocale::UnitedStates);
  QStringList lines = {
      c,
      c + o_.makerWebAddress,
      QString(),
      c + "The neural network model is:",
      c + "inputs:" + QString::number(n_.InputBiasIndex - 1),
      c + "hidden neurons: " + QString::number(n_.HiddenBiasIndex - n_.FirstHiddenIndex),
      c + "linear neurons: " + QString::number(n_.LinearNeuronCount),
      c + "training data source: " + n_.DataSource,
      c + "training data view: " + n_.ViewName,
      c + "Korvalen weights file: " + ModelFileForHeader(n_),
      c + "model created: " + ModelDateForHeader(n_),
      c + "this file created: " + english.toString(o_.now, QStringLiteral("ddd, MMM d yyyy, h:mm AP")),
  };
  return lines.join(kCrLf);
}

QString NetworkCodeGenerator::BuildDescriptionBlock() const {
  const QString& c = o_.profile.CommentLine;
  if (n_.Description.isEmpty()) return c + "No description has been given to this model" + kCrLf + kCrLf;
  QString description = n_.Description;
  // Puts the comment mark in front of the following lines too. Lines of the description have to be
  // separated by CR LF to be recognised.
  description.replace(kCrLf, kCrLf + c);
  return kCrLf + c + " Description of Model from weights file" + kCrLf + c + description + kCrLf + c +
         " End of Description" + kCrLf;
}

QString NetworkCodeGenerator::BuildTanhNote() const {
  const QString& c = o_.profile.CommentLine;
  return c + "Tanh(x) is the hyperbolic tangent of x" + kCrLf + c + "Tanh(x) = (Exp(x) - Exp(-x)) / (Exp(x) + Exp(-x))";
}

// Gives the ranges seen in the data, which are separate values from the limits that inputTerm
// scales with. The inputs appear under their original names.
QString NetworkCodeGenerator::BuildValueRanges() const {
  const QString& c = o_.profile.CommentLine;
  QString t = c + "The variables used to create the model had the following value ranges:" + kCrLf + kCrLf;
  t += c + "Inputs" + kCrLf;
  for (int i = 1; i <= n_.InputCount; ++i)
    t += c + n_.InputNames(i) + kTab + "from" + kTab + num(n_.InputSeenMin(i)) + kTab + "to" + kTab + num(n_.InputSeenMax(i)) +
         kCrLf;
  t += kCrLf + c + "Output" + kCrLf;
  t += c + o_.outputName + kTab + "from" + kTab + num(n_.OutputSeenMin) + kTab + "to" + kTab + num(n_.OutputSeenMax);
  return t;
}

QString NetworkCodeGenerator::BuildCommentBlock() const {
  const SyntaxProfile& p = o_.profile;
  const QString note = FieldNameWarnings();
  QString block;
  if (o_.includeDescription) block += BuildDescriptionBlock();
  if (o_.includeHeader) block += kCrLf + BuildModelHeader() + kCrLf;
  if (o_.includeTanh) block += kCrLf + BuildTanhNote() + kCrLf;
  if (o_.includeLimits) block += kCrLf + BuildValueRanges() + kCrLf;
  if (!note.trimmed().isEmpty()) block += kCrLf + note;
  // blockSafe is applied to the content alone, so the closing mark added after it stays intact. A
  // block with no content gets no comment marks.
  if (!block.trimmed().isEmpty()) block = p.CommentBlockStart + kCrLf + blockSafe(block) + kCrLf + p.CommentBlockEnd + kCrLf;
  // The opening tag has to come before the first comment and is needed even without one.
  // generate() looks for it at the start of the text.
  if (o_.kind == kCodePhp) block = "<?php" + kCrLf + kCrLf + block;
  return block;
}

// ---------------------------------------------------------------------------------------
// The whole text

GeneratedNetworkCode NetworkCodeGenerator::generate() {
  // SQL columns must keep the names they have in the table.
  if (o_.kind == kCodeSql) o_.smartNames = false;
  GeneratedNetworkCode out;
  // Has to come first: the declarations and the program tail read the names that it records.
  out.modelCode = o_.kind == kCodeSql ? GenerateNetworkSql() : NetworkExpression();
  const QString declarations = VariableDeclarations(o_.profile.VarDefStart, o_.profile.VarDefEnd);
  QString text = BuildCommentBlock();
  text += BuildProgramHead(declarations);
  text += out.modelCode;
  text += BuildProgramTail();
  // The call, the definition and the C prototype are renamed together. The search is
  // case-sensitive, so the library's tanh( stays. In PHP function names ignore case, and a
  // function called Tanh would clash with the built-in one. out.modelCode keeps the name Tanh.
  if (o_.kind == kCodeC || o_.kind == kCodeJava || o_.kind == kCodePhp || o_.kind == kCodeCSharp)
    text.replace(QStringLiteral("Tanh("), QStringLiteral("myTanh("));
  // Must follow the renaming above, which would otherwise change the inserted name.
  if (o_.kind == kCodeCSharp) text.replace(QStringLiteral("dummyfunction"), QStringLiteral("Math.Tanh"));

  // The warning is a comment of the kind, so that a saved file still compiles.
  const SyntaxProfile& p = o_.profile;
  const QString warning = QString::fromLatin1(kValidInputsWarning);
  QString warningLine;
  if (!p.CommentLine.isEmpty())
    warningLine = p.CommentLine + warning;
  else if (!p.CommentBlockStart.isEmpty() || !p.CommentBlockEnd.isEmpty())
    warningLine = p.CommentBlockStart + warning + p.CommentBlockEnd;
  else
    warningLine = warning;
  // Text in front of the opening tag would be printed by PHP, so the warning goes behind it. It
  // starts at 5 + 2 = 7: the length of the tag and the line break.
  if (o_.kind == kCodePhp && text.startsWith(QStringLiteral("<?php"))) {
    const QString head = QStringLiteral("<?php");
    out.boxText = head + kCrLf + warningLine + text.mid(head.size());
    out.warningStart = head.size() + 2;
  } else {
    out.boxText = kCrLf + warningLine + kCrLf + text;
    // Skips the leading line break. Start and length together cover the warning with its comment
    // marks.
    out.warningStart = 2;
  }
  out.warningLength = warningLine.size();
  out.declaredVariables = declared_;
  out.rootName = root_;
  return out;
}
