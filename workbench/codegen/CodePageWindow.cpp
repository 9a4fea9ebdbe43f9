/*
 * Connects the code page of the formRarorOze window to the code generators: a chosen format
 * becomes text, which is shown in txtConversion, coloured, and then copied or saved. A choice in
 * the list reaches cmbCodeFormat_Click, which either shows stored ensemble text or goes through
 * workbenchParts().writecode. The writecode here fixes the number separators and lets dispatch ask
 * codePageText for the page, passing a callback that builds the CodeContext from the window. Copy
 * and a successful save both clear ResultsUnsaved. setUpCodePage makes the buttons and
 * connections, so the list, the check box and the text view must exist before it runs.
 */
#include "workbench/codegen/CodePage.h"

#include "core/ProgramSettings.h"
#include "platform/FileDialog.h"
#include "platform/MsgBox.h"
#include "platform/RichText.h"
#include "platform/modLocale.h"
#include "workbench/codegen/CodeHighlight.h"
#include "workbench/codegen/ScorecardModel.h"
#include "workbench/scorecard/BinProfiles.h"
#include "workbench/setup/SubPopFilterForm.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/WorkbenchParts.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/formRarorOzeControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <exception>

namespace {

QString textOf(const QLineEdit* box) { return box ? box->text() : QString(); }

// The program-wide separators are "." and "," while code is written, and what they were
// afterwards, however the generation ends.
class EnglishSeparators {
 public:
  // The initialisers read both separators before the body overwrites them; read any later, the
  // destructor would restore the English ones.
  EnglishSeparators()
      : decimal_(GetLocaleString(LOCALE_SDECIMAL)), thousands_(GetLocaleString(LOCALE_STHOUSAND)) {
    SetEnglishNumberSeparators();
  }
  // Runs during stack unwinding too, so an exception that leaves the generation still puts the
  // user's separators back.
  ~EnglishSeparators() {
    SetLocaleString(LOCALE_STHOUSAND, thousands_);
    SetLocaleString(LOCALE_SDECIMAL, decimal_);
  }

 private:
  QString decimal_, thousands_;
};

// Null when txtConversion is some other text widget, so callers need a plain-text path for that
// case.
RichText* codeView(formRarorOze& w) { return qobject_cast<RichText*>(controls(w).txtConversion); }

void setViewText(formRarorOze& w, const QString& text) {
  if (RichText* box = codeView(w))
    box->setText(text);
  else
    controls(w).txtConversion->setPlainText(text);
}

// Without a RichText view the text simply stays uncoloured. The step callback moves the window's
// progress bar while the highlighter works.
void colour(formRarorOze& w, CodeLanguage language) {
  if (RichText* box = codeView(w)) highlightCode(*box, language, [&w] { w.StepProgressBar(); });
}

// The ranker's profile list with each entry's bin profile, as the ranker left them.
void rankerVariables(formRarorOze& w, CodeContext& c) {
  const Workbench& bench = workbench();
  c.RankerNames = bench.RecodedVarNames;
  for (int i = 0; i < controls(w).cmbProbDist->count(); ++i) {
    RankerVariable v;
    v.Name = controls(w).cmbProbDist->itemText(i);
    // A blank list entry counts as not included, and the test for blank comes first so that
    // isInputIncluded is not asked about it.
    v.Included = !v.Name.trimmed().isEmpty() && w.isInputIncluded(v.Name);
    if (v.Included) {
      // A profile of its own: the chart's profile stays as the chart drew it.
      BinProfile profile;
      getIVPlotVals(w, bench.IVVarName, w.IVTable.IVBinsUp, w.IVTable.IVBinsDown, v.Name, profile);
      v.Values = profile.ProfileX;
      v.Probs = profile.ProfileProb;
      if (w.isMarkerCategorical(v.Name)) {
        v.Kind.kind = BinVariableKind::MarkerCategory;
        // The name is copied into the callback because v is moved into the list below; w is held
        // by reference, so the context must not outlive the window.
        v.Kind.categoryText = [&w, name = v.Name](int category) { return w.getMarkerCategoryText(category, name); };
      } else if (isInputCategorical(w, v.Name)) {
        v.Kind.kind = BinVariableKind::NumericCategory;
      }
      // Reads DateFields and Prefixes from the context, so both have to be filled before this
      // function is called.
      v.Kind.isDate = c.DateFields.contains(v.Name);
      v.Kind.varProbPrefix = c.Prefixes.VarProbPrefix;
    }
    // Excluded entries are added as well, with Included false and no values, which keeps
    // RankerVariables in step with the positions in the list.
    c.RankerVariables.push_back(std::move(v));
  }
}

void dispatch(formRarorOze& w, int32_t format) {
  const CodePageText page = codePageText([&w] { return codeContextFrom(w); }, w.algorithm(), format,
                                         w.CodeBlockSwitches, controls(w).cmbCodeFormat && controls(w).cmbCodeFormat->count() > 0);
  // NotDeveloped and Shown are independent: the message does not end the function, and a page that
  // is not shown leaves the old text in the view.
  if (page.NotDeveloped) MsgBox(QStringLiteral("code not developed yet in this format"), vbOKOnly);
  if (!page.Shown) return;
  setViewText(w, page.Text);
  // Colouring works on the text already in the view, so it has to follow setViewText; a page
  // without a language is left plain.
  if (page.Language) colour(w, *page.Language);
}

}  // namespace

// Starts from the stored state, then overlays what the window holds: algorithm, sub-population
// filter and SVM sources. Callbacks in the result refer to w, so use it only while the window
// lives.
CodeContext codeContextFrom(formRarorOze& w) {
  CodeContext c = codeContextFrom(w.state());
  c.Algorithm = w.algorithm();
  c.LogisticAlgorithm = w.getLogisticAlgorithm();
  c.Filter.UseSubPop = w.subPopFilter().useSubPop();
  c.Filter.Conditions = w.subPopFilter().conditions();
  c.Filter.Join = w.subPopFilter().join();
  // The SVM callback is set only when a source is registered, and the source itself runs only when
  // the callback is called.
  if (svmSasCodeSource()) c.SvmSasCode = [&w] { return svmSasCodeSource()(w); };
  if (svmVbCodeSource()) c.SvmVbCode = [&w] { return svmVbCodeSource()(w); };
  // Comes last because rankerVariables reads fields of c that the earlier steps have filled.
  if (c.Algorithm == kVariableRanker && controls(w).cmbProbDist) rankerVariables(w, c);
  return c;
}

QString GetSASConversion(formRarorOze& w, bool normalise, bool second, bool third) {
  return GetSASConversion([&w] { return codeContextFrom(w); }, normalise, second, third);
}

// Returns false and leaves the text uncoloured when it is longer than kMaxColouredCodeLength; a
// length equal to the limit is still coloured.
bool highlightCode(RichText& box, CodeLanguage language, const WordStep& step) {
  if (box.text().size() > kMaxColouredCodeLength) return false;
  box.colourWith([&](ColourPass& pass) {
    switch (language) {
      case CodeLanguage::Sas: HighlightSasCode(pass, step); break;
      case CodeLanguage::Sql: HighlightSqlCode(pass, step); break;
      case CodeLanguage::Vb: HighlightVbCode(pass, step); break;
      case CodeLanguage::Spss: HighlightSpssCode(pass, step); break;
    }
  });
  // Leaves the view with an empty selection near the start of the text.
  box.setSelStart(1);
  box.setSelLength(0);
  return true;
}

void fillComboCodeFormat(QComboBox& cmbCodeFormat) {
  // Filling is not a choice of the user: no code is written for it.
  const QSignalBlocker quiet(cmbCodeFormat);
  cmbCodeFormat.clear();
  cmbCodeFormat.addItems(codeFormatNames());
  cmbCodeFormat.setCurrentIndex(0);
}

// Gathers the calibration boxes as raw text, with an empty string for a control that does not
// exist, and passes everything to the overload that works on the state.
void StoreScorecardModel(formRarorOze& w, double prior, const Array2<QString>& varCode,
                         const Array1<QString>& modelName, const Array1<double>& fineTuneCoef, int16_t linearity,
                         const Array1<QString>& scoreCode) {
  ScorecardCalibrationTexts calibration;
  ClassifierControls& c = controls(w);
  calibration.GoodFraction = textOf(c.txtGoodFraction);
  calibration.BadFraction = textOf(c.txtBADFraction);
  calibration.GoodFlag = c.cmbGoodFlag ? c.cmbGoodFlag->currentText() : QString();
  calibration.ScoreAtStandardOdds = textOf(c.txtKorX);
  calibration.StandardOdds = textOf(c.TxtKorY);
  calibration.PointsToDoubleOdds = textOf(c.TxtKorZ);
  StoreScorecardModel(w.state(), calibration, prior, varCode, modelName, fineTuneCoef, linearity, scoreCode);
}

void writecode(formRarorOze& w, int32_t codeFormat) {
  // Must come before anything is changed: while the format list is being filled, neither
  // CodeFormat nor the view may move.
  if (w.FillingCodeFormats) return;
  EnglishSeparators english;
  w.CodeFormat = codeFormat;
  controls(w).txtConversion->hide();
  // Standard exceptions stop here and become a message, so the view hidden above is shown again
  // after a failed generation too.
  try {
    dispatch(w, codeFormat);
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error in sub writecode\n") + QString::fromUtf8(e.what()), vbInformation);
  }
  controls(w).txtConversion->show();
}

void cmbCodeFormat_Click(formRarorOze& w) {
  // Choosing the format is when its questions belong; builds reuse the answers.
  if (controls(w).cmbCodeFormat->currentIndex() == kCodeSqlServer) w.SqlServerFormAsked = false;
  if (w.BuildEnsemble && w.EnsembleCodeReady)
    ShowEnsembleCode(w);
  else
    workbenchParts().writecode(w, controls(w).cmbCodeFormat->currentIndex());
}

// Replaces only the text: CodeFormat keeps its old value and no colouring follows, unlike the path
// through writecode.
void ShowEnsembleCode(formRarorOze& w) { setViewText(w, ensembleCodeText(w.state(), controls(w).cmbCodeFormat->currentIndex())); }

void chkMinimumFileNameLength_Click(formRarorOze& w) {
  w.Prefixes = SetOutputPrefixes(controls(w).chkMinimumFileNameLength->isChecked());
}

void cmdCopyConversion_Click(formRarorOze& w) {
  QClipboard* clipboard = QApplication::clipboard();
  if (!clipboard) {
    MsgBox(QStringLiteral("The clipboard cannot be opened."), vbOKOnly);
    return;
  }
  clipboard->clear();
  const RichText* box = codeView(w);
  clipboard->setText(box ? box->text() : controls(w).txtConversion->toPlainText());
  w.ResultsUnsaved = false;
}

// ResultsUnsaved stays as it was when the dialog is cancelled or the write fails.
void SaveCodeToFile(formRarorOze& w) {
  const QString path = ChooseCodeFile(w);
  if (path.isEmpty()) return;
  const RichText* box = codeView(w);
  if (WriteCodeFile(path, box ? box->text() : controls(w).txtConversion->toPlainText(), QStringLiteral("True")))
    w.ResultsUnsaved = false;
}

// Returns the full path to write, or an empty string when the user cancels the dialog or refuses
// to replace a file.
QString ChooseCodeFile(formRarorOze& w) {
  const QString key = QStringLiteral("SaveSAS");
  FileDialogRequest request;
  request.kind = FileDialogRequest::Save;
  request.folder = dialogFolder(key);
  // The list's choice is what the view shows (an ensemble's stored texts never pass
  // through writecode), so the file's type follows it.
  request.filter = codeFileFilter(controls(w).cmbCodeFormat ? controls(w).cmbCodeFormat->currentIndex() : w.CodeFormat);
  request.overwritePrompt = true;
  const FileDialogAnswer answer = showFileDialog(request, &w);
  QString chosen;
  if (answer.accepted && !answer.path.isEmpty()) {
    chosen = answer.path;
    // A plain name gets the chosen type's extension, so the file opens as that type; the
    // dialog asked about the name as typed, so replacing that file is asked here.
    if (QFileInfo(chosen).suffix().isEmpty()) chosen += filterTypeExtension(request.filter, answer.filterIndex);
    // Gets both the typed and the final name, since only a name changed by the added extension has
    // escaped the dialog's own question. The folder is remembered only for a path that is kept.
    if (!confirmReplacing(answer.path, chosen, &w))
      chosen.clear();
    else
      rememberDialogFolder(key, chosen);
  }
  QCoreApplication::processEvents();
  return chosen;
}

void setUpCodePage(formRarorOze& w) {
  ClassifierControls& c = controls(w);
  QWidget* page = c.txtConversion->parentWidget();
  auto button = [&](const char* name, const char* caption, int x) {
    auto* b = new QPushButton(QString::fromLatin1(caption), page);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(x, c.cmbCodeFormat->y(), 75, c.cmbCodeFormat->height());
    return b;
  };
  // QRect::right() is left + width - 1: a list at x 100 and 200 wide gives 299, so Copy starts at
  // 311 and Save at 394, 8 pixels after Copy ends.
  const int right = c.cmbCodeFormat->geometry().right();
  c.cmdCopyConversion = button("cmdCopyConversion", "Copy", right + 12);
  c.cmdSaveConversion = button("cmdSaveConversion", "Save", right + 12 + 75 + 8);
  // Passing w as the context object ends each connection when the window is destroyed, so the
  // captured reference is not used after that.
  QObject::connect(c.cmdCopyConversion, &QPushButton::clicked, &w, [&w] { cmdCopyConversion_Click(w); });
  QObject::connect(c.cmdSaveConversion, &QPushButton::clicked, &w, [&w] { SaveCodeToFile(w); });
  QObject::connect(c.chkMinimumFileNameLength, &QCheckBox::clicked, &w, [&w] { chkMinimumFileNameLength_Click(w); });
  // The signal activated fires on a choice by the user, even of the entry already current, and not
  // on setCurrentIndex, so a change made by the program writes no code.
  QObject::connect(c.cmbCodeFormat, &QComboBox::activated, &w, [&w] { cmbCodeFormat_Click(w); });
}
