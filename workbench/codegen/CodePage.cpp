/*
 * Turns the chosen algorithm and code format into the text of the code page, and gathers the model
 * data the writers need. codePageText picks a writer or a fixed notice; codeContextFrom copies the
 * classifier state, the data selection, the pattern ranges and the workbench tables into a
 * CodeContext. Writers other than the SAS conversion are reached through the codeWriters() table
 * and tested before use, so an unregistered one gives a notice. Answers given during a generation
 * flow back into the classifier state through the context's callbacks and are read again by the
 * next context.
 */
#include "workbench/codegen/CodePage.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/MsgBox.h"
#include "platform/SaveFile.h"
#include "workbench/codegen/RankerCode.h"
#include "workbench/codegen/SasCode.h"
#include "workbench/codegen/ScorecardModel.h"
#include "workbench/setup/ClassifierState.h"
#include "workbench/setup/RecodeTable.h"
#include "workbench/setup/Workbench.h"
#include "workbench/trainers/LogisticBackprop.h"

#include <exception>

namespace {

const QString& emptyText() {
  static const QString none;
  return none;
}

// Reads an element, or a default value when the array is empty or the index is outside its bounds.
// Emptiness is tested before the bounds are asked for.
template <typename T>
T valueAt(const Array1<T>& a, int64_t i) {
  return !a.empty() && i >= a.lbound() && i <= a.ubound() ? a(i) : T();
}

// Collects the markers to be written as quoted texts. A marker counts as text unless its flag says
// it holds numbers only, so one without a flag is quoted.
QSet<QString> textFields() {
  QSet<QString> fields;
  const DataSelection& s = dataSelection();
  Workbench& bench = workbench();
  // LastMarkerIndex is inclusive, so -1 means no markers; the second test guards against a name
  // list shorter than the index says.
  for (int j = 0; j <= s.LastMarkerIndex && j < s.MarkerNames.size(); ++j) {
    bool numbersOnly = false;
    const bool tracked = !bench.MarkerNumericTested.empty() && j >= bench.MarkerNumericTested.lbound() &&
                         j <= bench.MarkerNumericTested.ubound() && !bench.MarkerNumeric.empty() &&
                         j <= bench.MarkerNumeric.ubound();
    if (tracked) {
      // A marker not tested so far is tested now and the result kept in the workbench, so building
      // a context can write to shared state.
      if (bench.MarkerNumericTested(j) == vbFalse) bench.MarkerNumeric(j) = TestMarkerNumeric(j) ? vbTrue : vbFalse;
      numbersOnly = bench.MarkerNumeric(j) != vbFalse;
    }
    if (!numbersOnly) fields.insert(s.MarkerNames.at(j));
  }
  return fields;
}

CodePageText shown(QString text, std::optional<CodeLanguage> language = std::nullopt) {
  CodePageText t;
  t.Shown = true;
  t.Text = std::move(text);
  t.Language = language;
  return t;
}

// A format whose writer is still to come: the builders ask for code after every build, so
// this says so in the view instead of stopping them with a message box.
CodePageText writerToCome() { return shown(QStringLiteral("code not developed yet in this format")); }

}  // namespace

// The context comes as a function so that its copying is done only in branches that generate code;
// fixed notices never call it.
CodePageText codePageText(const std::function<CodeContext()>& context, int32_t algorithm, int32_t format,
                          const bool options[3], bool formatsListed) {
  const CodeWriters& writers = codeWriters();
  // Relies on the three SQL dialects having adjacent indexes, 1 to 3.
  const bool sql = format >= kCodeSqlAccess && format <= kCodeMySql;
  if (algorithm == kDataRecoding || algorithm == kLogisticRegression || algorithm == kNeuralNetwork) {
    // Passes the function on uncalled, so that an exception while the context is gathered is
    // caught in GetSASConversion as well.
    if (format == kCodeSas)
      return shown(GetSASConversion(context, options[0], options[1], options[2]), CodeLanguage::Sas);
    if (sql && writers.Sql)
      return shown(writers.Sql(context(), options[0], options[1], options[2], format), CodeLanguage::Sql);
    if ((format == kCodeVb2005 || format == kCodeVb6) && writers.Vb)
      return shown(writers.Vb(context(), true, false, false, format == kCodeVb6), CodeLanguage::Vb);
    if (format == kCodeSpss && writers.Spss)
      return shown(writers.Spss(context(), options[0], options[1], options[2]), CodeLanguage::Spss);
    // Reached by a listed format whose writer is not registered, since the tests above let it fall
    // through.
    if (format >= kCodeSqlAccess && format <= kCodeSpss) return writerToCome();
    // Only an index outside the list gets here, such as -1 for no choice.
    CodePageText notice;
    notice.NotDeveloped = formatsListed;
    return notice;
  }
  if (algorithm == kSupportVectorMachine) {
    if (format == kCodeSas) return shown(GetSASConversion(context, true, false, false), CodeLanguage::Sas);
    // Must precede the general SQL test, which covers Access too.
    if (format == kCodeSqlAccess) return shown(QStringLiteral("svm Access - too complicated!"));
    if (sql) return shown(QStringLiteral("svm SQL - too complicated!"));
    if (format == kCodeVb2005 || format == kCodeVb6) {
      if (!writers.Vb) return writerToCome();
      QString text = writers.Vb(context(), true, false, false, format == kCodeVb6);
      // Visual Basic 6 names the square root Sqr, not Sqrt. The extra leading space keeps the
      // replacement at ten characters, so the rest of the line stays in its column.
      if (format == kCodeVb6) text.replace(QStringLiteral(" Math.Sqrt"), QStringLiteral("  Math.Sqr"));
      return shown(text, CodeLanguage::Vb);
    }
    if (format == kCodeSpss) return shown(QStringLiteral("SPSS - under development"));
    return shown(QStringLiteral("undefined"));
  }
  if (algorithm == kScorecardBuilder) {
    if (format == kCodeSas) {
      if (!writers.ScorecardSas) return writerToCome();
      return shown(writers.ScorecardSas(context()), CodeLanguage::Sas);
    }
    if (sql) {
      if (!writers.ScorecardSql) return writerToCome();
      return shown(writers.ScorecardSql(context(), format), CodeLanguage::Sql);
    }
    if (format == kCodeVb2005 || format == kCodeVb6) return shown(QStringLiteral("VB - under development"));
    if (format == kCodeSpss) return shown(QStringLiteral("SPSS - under development"));
    return shown(QStringLiteral("undefined"));
  }
  if (algorithm == kVariableRanker) {
    if (!writers.Transform) return writerToCome();
    // Stays empty for the Visual Basic and SPSS formats, so their text is shown without a
    // colouring language.
    std::optional<CodeLanguage> language;
    if (format == kCodeSas) language = CodeLanguage::Sas;
    if (sql) language = CodeLanguage::Sql;
    return shown(writers.Transform(context(), format), language);
  }
  // A decision tree and any other algorithm write nothing here.
  return {};
}

namespace {
// Held in a function so that it exists from its first use, whatever order the program's static
// objects start in.
std::function<QString(formRarorOze&)>& svmSasSource() {
  static std::function<QString(formRarorOze&)> source;
  return source;
}
std::function<QString(formRarorOze&)>& svmVbSource() {
  static std::function<QString(formRarorOze&)> source;
  return source;
}
}  // namespace

void setSvmSasCodeSource(std::function<QString(formRarorOze&)> source) { svmSasSource() = std::move(source); }
void setSvmVbCodeSource(std::function<QString(formRarorOze&)> source) { svmVbSource() = std::move(source); }
const std::function<QString(formRarorOze&)>& svmSasCodeSource() { return svmSasSource(); }
const std::function<QString(formRarorOze&)>& svmVbCodeSource() { return svmVbSource(); }

// The one shared table. Callers get a reference, so a writer set here takes effect at the next
// codePageText call.
CodeWriters& codeWriters() {
  static CodeWriters writers;
  return writers;
}

// Model data is copied, but the two Keep callbacks hold a reference to the state, so the context
// must not be used after the state is gone.
CodeContext codeContextFrom(ClassifierState& state) {
  CodeContext c;
  const DataSelection& s = dataSelection();
  const PatternSet& p = patternSet();
  const Workbench& bench = workbench();
  c.ModelName = state.ModelName;
  c.View = s.View;
  c.OutputName = s.OutputName;
  c.InputNames = s.InputNames;
  c.FieldMin = p.FieldMin;
  c.FieldMax = p.FieldMax;
  const int32_t rows = recodeRowCount(bench);
  // Table rows count from 1 and land at index i - 1. valueAt fills a column too short for the row
  // with empty text, so each row keeps its place.
  for (int32_t i = 1; i <= rows; ++i)
    c.Recode.push_back({valueAt(bench.RecodeName, i), valueAt(bench.RecodeSource, i), valueAt(bench.RecodeValue, i),
                        valueAt(bench.RecodeCodeField, i), valueAt(bench.RecodeCodeValue, i),
                        valueAt(bench.RecodeMedian, i)});
  c.FlagTrueValue = state.FlagTrueValue;
  c.FlagFalseValue = state.FlagFalseValue;
  c.ModelCoefficients = state.Coefficients;
  const BackpropState& network = backpropState(state);
  c.HiddenWeights = network.HiddenWeights;
  c.OutputWeights = network.OutputWeights;
  c.EnsembleMode = state.BuildEnsemble;
  c.EnsembleMember = state.EnsembleMember;
  c.PrimaryKeyName = state.MergeKey;
  c.Prefixes = state.Prefixes;
  c.Filter.SubPopIsValidation = state.SubPopIsTestSet;
  c.TextFields = textFields();
  // The list has the form <A><B>: splitting at the closing mark gives "<A" and "<B", and dropping
  // the first character leaves the names. Pieces without the opening mark are passed over.
  for (const QString& field : s.DateFieldList.split(QLatin1Char('>'), Qt::SkipEmptyParts))
    if (field.startsWith(QLatin1Char('<'))) c.DateFields.insert(field.mid(1));
  c.KeepPrimaryKey = [&state](const QString& key) { state.MergeKey = key; };
  c.SqlServerFormAsked = state.SqlServerFormAsked;
  c.SqlServerEfficient = state.SqlServerEfficient;
  // Has to follow the assignment from MergeKey, which it replaces with the key stored with the SQL
  // Server answer. That key may be empty, for the nested form; an ensemble build keeps the merge
  // key.
  if (state.SqlServerFormAsked && !state.BuildEnsemble) c.PrimaryKeyName = state.SqlServerKey;
  // Stores the three values together, so that a later context finds the form and its key in
  // agreement.
  c.KeepSqlServerForm = [&state](bool efficient, const QString& key) {
    state.SqlServerFormAsked = true;
    state.SqlServerEfficient = efficient;
    state.SqlServerKey = key;
  };
  c.SvmSasCode = [] { return GetSVMSASConversion(); };
  c.Scorecard = scorecardModel(state);
  // Variables count from 1 in the workbench but from 0 in the list, so the variable of weight i is
  // at i - 1.
  for (int64_t i = 1; !bench.ScorecardVars.empty() && i <= bench.ScorecardVars.ubound(); ++i)
    c.ScorecardVars << bench.ScorecardVars(i);
  return c;
}

// Tests for null, not for empty: a member text stored as "" is returned as it is, while a format
// never stored gives "Undefined".
QString ensembleCodeText(const ClassifierState& state, int32_t codeFormat) {
  const bool stored = codeFormat >= 0 && codeFormat <= kCodeSpss && codeFormat < state.EnsembleCode.size() &&
                      !state.EnsembleCode.at(codeFormat).isNull();
  return stored ? state.EnsembleCode.at(codeFormat) : QStringLiteral("Undefined");
}

QString GetSVMSASConversion() { return emptyText(); }

QString GetSASConversion(const CodeContext& c, bool normalise, bool second, bool third) {
  // Capturing by reference is enough, since the call below finishes before c can go away.
  return GetSASConversion([&c] { return c; }, normalise, second, third);
}

QString GetSASConversion(const std::function<CodeContext()>& context, bool normalise, bool second, bool third) {
  try {
    // The context is gathered inside the try, so its failures get the same message box as the
    // writer's and end in a null text.
    return buildSasConversion(context(), normalise, second, third);
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error in Sub GetSASConversion\n") + QString::fromUtf8(e.what()), vbOKOnly);
    return QString();
  }
}

QString codeFileFilter(int32_t codeFormat) {
  const QString text = QStringLiteral(";;Text (*.txt)");
  switch (codeFormat) {
    case kCodeSas: return QStringLiteral("SAS (*.sas)") + text;
    case kCodeVb2005: return QStringLiteral("Visual Basic (*.vb)") + text;
    case kCodeVb6: return QStringLiteral("Visual Basic (*.bas)") + text;
    case kCodeSpss: return QStringLiteral("SPSS syntax (*.sps)") + text;
    // The three SQL dialects share this entry, as does any index outside the list.
    default: return QStringLiteral("SQL (*.sql)") + text;
  }
}

// A failure is always reported; success only when showMessage reads "True" in any letter case. Any
// other text, an empty one included, keeps a successful save quiet.
bool WriteCodeFile(const QString& path, const QString& text, const QString& showMessage) {
  QString why;
  if (!saveWholeFile(path, text.toLocal8Bit(), &why)) {
    MsgBox(QStringLiteral("Problem creating file ") + path + QStringLiteral("\r\n") + why, vbOKOnly);
    return false;
  }
  if (showMessage.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
    MsgBox(QStringLiteral("Created ") + path, vbInformation);
  return true;
}

// Accepts bounds that take in 0 to 3, so 6 and 0 pass silently while 2 and 0 bring the message. It
// only reports; the caller carries on either way.
void CHECKCODEFORMAT(double upper, double lower) {
  if (upper < 3 || lower > 0) MsgBox(QStringLiteral("Silly mistake in checkcodeformat!"), vbOKOnly);
}
