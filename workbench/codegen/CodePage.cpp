#include "workbench/codegen/CodePage.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/FileDialog.h"
#include "platform/MsgBox.h"
#include "platform/RichText.h"
#include "platform/SaveFile.h"
#include "core/ProgramSettings.h"
#include "platform/modLocale.h"
#include "workbench/codegen/CodeHighlight.h"
#include "workbench/codegen/RankerCode.h"
#include "workbench/codegen/SasCode.h"
#include "workbench/codegen/ScorecardModel.h"
#include "workbench/scorecard/BinProfiles.h"
#include "workbench/setup/RecodeTable.h"
#include "workbench/trainers/LogisticBackprop.h"
#include "workbench/setup/SubPopFilterForm.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/WorkbenchParts.h"
#include "workbench/setup/formRarorOze.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QRegularExpression>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <exception>

namespace {

// The program-wide separators are "." and "," while code is written, and what they were
// afterwards, however the generation ends.
class EnglishSeparators {
 public:
  EnglishSeparators()
      : decimal_(GetLocaleString(LOCALE_SDECIMAL)), thousands_(GetLocaleString(LOCALE_STHOUSAND)) {
    SetEnglishNumberSeparators();
  }
  ~EnglishSeparators() {
    SetLocaleString(LOCALE_STHOUSAND, thousands_);
    SetLocaleString(LOCALE_SDECIMAL, decimal_);
  }

 private:
  QString decimal_, thousands_;
};

RichText* codeView(formRarorOze& w) { return qobject_cast<RichText*>(w.txtConversion); }

void setViewText(formRarorOze& w, const QString& text) {
  if (RichText* box = codeView(w))
    box->setText(text);
  else
    w.txtConversion->setPlainText(text);
}

void colour(formRarorOze& w, CodeLanguage language) {
  if (RichText* box = codeView(w)) highlightCode(*box, language, [&w] { w.StepProgressBar(); });
}

void notDeveloped() { MsgBox(QStringLiteral("code not developed yet in this format"), vbOKOnly); }

// A format whose writer is still to come: the builders ask for code after every build, so
// this says so in the view instead of stopping them with a message box.
void writerToCome(formRarorOze& w) { setViewText(w, QStringLiteral("code not developed yet in this format")); }

const QString& emptyText() {
  static const QString none;
  return none;
}

template <typename T>
T valueAt(const Array1<T>& a, int64_t i) {
  return !a.empty() && i >= a.lbound() && i <= a.ubound() ? a(i) : T();
}

QSet<QString> textFields() {
  QSet<QString> fields;
  const DataSelection& s = dataSelection();
  Workbench& bench = workbench();
  for (int j = 0; j <= s.LastMarkerIndex && j < s.MarkerNames.size(); ++j) {
    bool numbersOnly = false;
    const bool tracked = !bench.MarkerNumericTested.empty() && j >= bench.MarkerNumericTested.lbound() &&
                         j <= bench.MarkerNumericTested.ubound() && !bench.MarkerNumeric.empty() &&
                         j <= bench.MarkerNumeric.ubound();
    if (tracked) {
      if (bench.MarkerNumericTested(j) == vbFalse) bench.MarkerNumeric(j) = TestMarkerNumeric(j) ? vbTrue : vbFalse;
      numbersOnly = bench.MarkerNumeric(j) != vbFalse;
    }
    if (!numbersOnly) fields.insert(s.MarkerNames.at(j));
  }
  return fields;
}

// The ranker's profile list with each entry's bin profile, as the ranker left them.
void rankerVariables(formRarorOze& w, CodeContext& c) {
  const Workbench& bench = workbench();
  c.RankerNames = bench.RecodedVarNames;
  for (int i = 0; i < w.cmbProbDist->count(); ++i) {
    RankerVariable v;
    v.Name = w.cmbProbDist->itemText(i);
    v.Included = !v.Name.trimmed().isEmpty() && w.isInputIncluded(v.Name);
    if (v.Included) {
      // A profile of its own: the chart's profile stays as the chart drew it.
      BinProfile profile;
      getIVPlotVals(w, bench.IVVarName, w.IVTable.IVBinsUp, w.IVTable.IVBinsDown, v.Name, profile);
      v.Values = profile.ProfileX;
      v.Probs = profile.ProfileProb;
      if (w.isMarkerCategorical(v.Name)) {
        v.Kind.kind = BinVariableKind::MarkerCategory;
        v.Kind.categoryText = [&w, name = v.Name](int category) { return w.getMarkerCategoryText(category, name); };
      } else if (isInputCategorical(w, v.Name)) {
        v.Kind.kind = BinVariableKind::NumericCategory;
      }
      v.Kind.isDate = c.DateFields.contains(v.Name);
      v.Kind.varProbPrefix = c.Prefixes.VarProbPrefix;
    }
    c.RankerVariables.push_back(std::move(v));
  }
}

void dispatch(formRarorOze& w, int32_t format) {
  const CodeWriters& writers = codeWriters();
  const bool* options = w.CodeBlockSwitches;
  const int algorithm = w.algorithm();
  const bool sql = format >= kCodeSqlAccess && format <= kCodeMySql;
  if (algorithm == kDataRecoding || algorithm == kLogisticRegression || algorithm == kNeuralNetwork) {
    if (format == kCodeSas) {
      setViewText(w, GetSASConversion(w, options[0], options[1], options[2]));
      colour(w, CodeLanguage::Sas);
    } else if (sql && writers.Sql) {
      setViewText(w, writers.Sql(codeContextFrom(w), options[0], options[1], options[2], format));
      colour(w, CodeLanguage::Sql);
    } else if ((format == kCodeVb2005 || format == kCodeVb6) && writers.Vb) {
      setViewText(w, writers.Vb(codeContextFrom(w), true, false, false, format == kCodeVb6));
      colour(w, CodeLanguage::Vb);
    } else if (format == kCodeSpss && writers.Spss) {
      setViewText(w, writers.Spss(codeContextFrom(w), options[0], options[1], options[2]));
      colour(w, CodeLanguage::Spss);
    } else if (format >= kCodeSqlAccess && format <= kCodeSpss) {
      writerToCome(w);
    } else if (w.cmbCodeFormat->count() > 0) {
      // A window whose list was never filled (not loaded) offers no format to complain of.
      notDeveloped();
    }
    return;
  }
  if (algorithm == kSupportVectorMachine) {
    if (format == kCodeSas) {
      setViewText(w, GetSASConversion(w, true, false, false));
      colour(w, CodeLanguage::Sas);
    } else if (format == kCodeSqlAccess) {
      setViewText(w, QStringLiteral("svm Access - too complicated!"));
    } else if (sql) {
      setViewText(w, QStringLiteral("svm SQL - too complicated!"));
    } else if (format == kCodeVb2005 || format == kCodeVb6) {
      if (!writers.Vb) return writerToCome(w);
      QString text = writers.Vb(codeContextFrom(w), true, false, false, format == kCodeVb6);
      if (format == kCodeVb6) text.replace(QStringLiteral(" Math.Sqrt"), QStringLiteral("  Math.Sqr"));
      setViewText(w, text);
      colour(w, CodeLanguage::Vb);
    } else if (format == kCodeSpss) {
      setViewText(w, QStringLiteral("SPSS - under development"));
    } else {
      setViewText(w, QStringLiteral("undefined"));
    }
    return;
  }
  if (algorithm == kScorecardBuilder) {
    if (format == kCodeSas) {
      if (!writers.ScorecardSas) return writerToCome(w);
      setViewText(w, writers.ScorecardSas(codeContextFrom(w)));
      colour(w, CodeLanguage::Sas);
    } else if (sql) {
      if (!writers.ScorecardSql) return writerToCome(w);
      setViewText(w, writers.ScorecardSql(codeContextFrom(w), format));
      colour(w, CodeLanguage::Sql);
    } else if (format == kCodeVb2005 || format == kCodeVb6) {
      setViewText(w, QStringLiteral("VB - under development"));
    } else if (format == kCodeSpss) {
      setViewText(w, QStringLiteral("SPSS - under development"));
    } else {
      setViewText(w, QStringLiteral("undefined"));
    }
    return;
  }
  if (algorithm == kVariableRanker) {
    if (!writers.Transform) return writerToCome(w);
    setViewText(w, writers.Transform(codeContextFrom(w), format));
    if (format == kCodeSas) colour(w, CodeLanguage::Sas);
    if (sql) colour(w, CodeLanguage::Sql);
  }
  // A decision tree and any other algorithm write nothing here.
}

}  // namespace

namespace {
std::function<QString(formRarorOze&)>& svmSasSource() {
  static std::function<QString(formRarorOze&)> source;
  return source;
}
}  // namespace

void setSvmSasCodeSource(std::function<QString(formRarorOze&)> source) { svmSasSource() = std::move(source); }

namespace {
std::function<QString(formRarorOze&)>& svmVbSource() {
  static std::function<QString(formRarorOze&)> source;
  return source;
}
}  // namespace

void setSvmVbCodeSource(std::function<QString(formRarorOze&)> source) { svmVbSource() = std::move(source); }

CodeWriters& codeWriters() {
  static CodeWriters writers;
  return writers;
}

CodeContext codeContextFrom(formRarorOze& w) {
  CodeContext c;
  const DataSelection& s = dataSelection();
  const PatternSet& p = patternSet();
  const Workbench& bench = workbench();
  c.Algorithm = w.algorithm();
  c.LogisticAlgorithm = w.getLogisticAlgorithm();
  c.ModelName = w.ModelName;
  c.View = s.View;
  c.OutputName = s.OutputName;
  c.InputNames = s.InputNames;
  c.FieldMin = p.FieldMin;
  c.FieldMax = p.FieldMax;
  const int32_t rows = recodeRowCount(bench);
  for (int32_t i = 1; i <= rows; ++i)
    c.Recode.push_back({valueAt(bench.RecodeName, i), valueAt(bench.RecodeSource, i), valueAt(bench.RecodeValue, i),
                        valueAt(bench.RecodeCodeField, i), valueAt(bench.RecodeCodeValue, i),
                        valueAt(bench.RecodeMedian, i)});
  c.FlagTrueValue = w.FlagTrueValue;
  c.FlagFalseValue = w.FlagFalseValue;
  c.ModelCoefficients = w.Coefficients;
  const BackpropState& network = backpropState(w);
  c.HiddenWeights = network.HiddenWeights;
  c.OutputWeights = network.OutputWeights;
  c.EnsembleMode = w.BuildEnsemble;
  c.EnsembleMember = w.EnsembleMember;
  c.PrimaryKeyName = w.MergeKey;
  c.Prefixes = w.Prefixes;
  c.Filter.UseSubPop = w.subPopFilter().useSubPop();
  c.Filter.Conditions = w.subPopFilter().conditions();
  c.Filter.Join = w.subPopFilter().join();
  c.Filter.SubPopIsValidation = w.SubPopIsTestSet;
  c.TextFields = textFields();
  for (const QString& field : s.DateFieldList.split(QLatin1Char('>'), Qt::SkipEmptyParts))
    if (field.startsWith(QLatin1Char('<'))) c.DateFields.insert(field.mid(1));
  c.KeepPrimaryKey = [&w](const QString& key) { w.MergeKey = key; };
  c.SqlServerFormAsked = w.SqlServerFormAsked;
  c.SqlServerEfficient = w.SqlServerEfficient;
  if (w.SqlServerFormAsked && !w.BuildEnsemble) c.PrimaryKeyName = w.SqlServerKey;
  c.KeepSqlServerForm = [&w](bool efficient, const QString& key) {
    w.SqlServerFormAsked = true;
    w.SqlServerEfficient = efficient;
    w.SqlServerKey = key;
  };
  c.SvmSasCode = [] { return GetSVMSASConversion(); };
  c.Scorecard = scorecardModel(w);
  for (int64_t i = 1; !bench.ScorecardVars.empty() && i <= bench.ScorecardVars.ubound(); ++i)
    c.ScorecardVars << bench.ScorecardVars(i);
  if (svmSasSource()) c.SvmSasCode = [&w] { return svmSasSource()(w); };
  if (svmVbSource()) c.SvmVbCode = [&w] { return svmVbSource()(w); };
  if (c.Algorithm == kVariableRanker && w.cmbProbDist) rankerVariables(w, c);
  return c;
}

QString GetSVMSASConversion() { return emptyText(); }

QString GetSASConversion(formRarorOze& w, bool normalise, bool second, bool third) {
  try {
    return buildSasConversion(codeContextFrom(w), normalise, second, third);
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error in Sub GetSASConversion\n") + QString::fromUtf8(e.what()), vbOKOnly);
    return QString();
  }
}

void writecode(formRarorOze& w, int32_t codeFormat) {
  if (w.FillingCodeFormats) return;
  EnglishSeparators english;
  w.CodeFormat = codeFormat;
  w.txtConversion->hide();
  try {
    dispatch(w, codeFormat);
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error in sub writecode\n") + QString::fromUtf8(e.what()), vbInformation);
  }
  w.txtConversion->show();
}

void cmbCodeFormat_Click(formRarorOze& w) {
  // Choosing the format is when its questions belong; builds reuse the answers.
  if (w.cmbCodeFormat->currentIndex() == kCodeSqlServer) w.SqlServerFormAsked = false;
  if (w.BuildEnsemble && w.EnsembleCodeReady)
    ShowEnsembleCode(w);
  else
    workbenchParts().writecode(w, w.cmbCodeFormat->currentIndex());
}

void ShowEnsembleCode(formRarorOze& w) {
  const int index = w.cmbCodeFormat->currentIndex();
  const bool stored = index >= 0 && index <= kCodeSpss && index < w.EnsembleCode.size() &&
                      !w.EnsembleCode.at(index).isNull();
  setViewText(w, stored ? w.EnsembleCode.at(index) : QStringLiteral("Undefined"));
}

void chkMinimumFileNameLength_Click(formRarorOze& w) {
  w.Prefixes = SetOutputPrefixes(w.chkMinimumFileNameLength->isChecked());
}

void cmdCopyConversion_Click(formRarorOze& w) {
  QClipboard* clipboard = QApplication::clipboard();
  if (!clipboard) {
    MsgBox(QStringLiteral("The clipboard cannot be opened."), vbOKOnly);
    return;
  }
  clipboard->clear();
  const RichText* box = codeView(w);
  clipboard->setText(box ? box->text() : w.txtConversion->toPlainText());
  w.ResultsUnsaved = false;
}

void SaveCodeToFile(formRarorOze& w) {
  const QString path = ChooseCodeFile(w);
  if (path.isEmpty()) return;
  const RichText* box = codeView(w);
  if (WriteCodeFile(path, box ? box->text() : w.txtConversion->toPlainText(), QStringLiteral("True")))
    w.ResultsUnsaved = false;
}

QString codeFileFilter(int32_t codeFormat) {
  const QString text = QStringLiteral(";;Text (*.txt)");
  switch (codeFormat) {
    case kCodeSas: return QStringLiteral("SAS (*.sas)") + text;
    case kCodeVb2005: return QStringLiteral("Visual Basic (*.vb)") + text;
    case kCodeVb6: return QStringLiteral("Visual Basic (*.bas)") + text;
    case kCodeSpss: return QStringLiteral("SPSS syntax (*.sps)") + text;
    default: return QStringLiteral("SQL (*.sql)") + text;
  }
}

QString ChooseCodeFile(formRarorOze& w) {
  const QString key = QStringLiteral("SaveSAS");
  FileDialogRequest request;
  request.kind = FileDialogRequest::Save;
  request.folder = dialogFolder(key);
  // The list's choice is what the view shows (an ensemble's stored texts never pass
  // through writecode), so the file's type follows it.
  request.filter = codeFileFilter(w.cmbCodeFormat ? w.cmbCodeFormat->currentIndex() : w.CodeFormat);
  request.overwritePrompt = true;
  const FileDialogAnswer answer = showFileDialog(request, &w);
  QString chosen;
  if (answer.accepted && !answer.path.isEmpty()) {
    chosen = answer.path;
    // A plain name gets the chosen type's extension, so the file opens as that type; the
    // dialog asked about the name as typed, so replacing that file is asked here.
    if (QFileInfo(chosen).suffix().isEmpty()) chosen += filterTypeExtension(request.filter, answer.filterIndex);
    if (!confirmReplacing(answer.path, chosen, &w))
      chosen.clear();
    else
      rememberDialogFolder(key, chosen);
  }
  QCoreApplication::processEvents();
  return chosen;
}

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

void CHECKCODEFORMAT(double upper, double lower) {
  if (upper < 3 || lower > 0) MsgBox(QStringLiteral("Silly mistake in checkcodeformat!"), vbOKOnly);
}

void setUpCodePage(formRarorOze& w) {
  QWidget* page = w.txtConversion->parentWidget();
  auto button = [&](const char* name, const char* caption, int x) {
    auto* b = new QPushButton(QString::fromLatin1(caption), page);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, w.cmbCodeFormat->y(), 75, w.cmbCodeFormat->height());
    return b;
  };
  const int right = w.cmbCodeFormat->geometry().right();
  w.cmdCopyConversion = button("cmdCopyConversion", "Copy", right + 12);
  w.cmdSaveConversion = button("cmdSaveConversion", "Save", right + 12 + 75 + 8);
  QObject::connect(w.cmdCopyConversion, &QPushButton::clicked, &w, [&w] { cmdCopyConversion_Click(w); });
  QObject::connect(w.cmdSaveConversion, &QPushButton::clicked, &w, [&w] { SaveCodeToFile(w); });
  QObject::connect(w.chkMinimumFileNameLength, &QCheckBox::clicked, &w, [&w] { chkMinimumFileNameLength_Click(w); });
  QObject::connect(w.cmbCodeFormat, &QComboBox::activated, &w, [&w] { cmbCodeFormat_Click(w); });
}
