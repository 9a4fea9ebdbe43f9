#include "converter/NetworkLoad.h"

#include "converter/ConverterForms.h"
#include "converter/ConverterMainWindow.h"
#include "converter/core/ConverterModel.h"
#include "converter/core/ConverterOutput.h"
#include "converter/core/ConverterSettings.h"
#include "converter/core/ConverterText.h"
#include "converter/core/ExportControl.h"
#include "converter/core/NetworkWeightsReader.h"
#include "converter/frmControl.h"
#include "platform/FileDialog.h"
#include "platform/MsgBox.h"

#include <QFileInfo>
#include <QLabel>
#include <QMetaObject>
#include <QRegularExpression>
#include <QPushButton>

namespace {
QString patternsInBothCases(const QString& patterns) {
  QStringList out;
  for (const QString& pattern : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QString p = pattern.trimmed();
    for (const QString& variant : {p, p.toLower(), p.toUpper()})
      if (!out.contains(variant)) out << variant;
  }
  return out.join(QLatin1Char(' '));
}

bool invokeIfPresent(QWidget* form, const char* method) {
  const QByteArray signature = QByteArray(method) + "()";
  if (!form || form->metaObject()->indexOfMethod(signature.constData()) < 0) return false;
  return QMetaObject::invokeMethod(form, method);
}
}  // namespace

QString dialogFilter(const QString& pairs) {
  const QStringList parts = pairs.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype k = 0; k + 1 < parts.size(); k += 2) {
    // A description that already shows its patterns in brackets ("VB Project (*.vbp)") has
    // them replaced, not repeated: the dialog lists the type once.
    QString description = parts.at(k).trimmed();
    static const QRegularExpression shownPatterns(QStringLiteral("\\s*\\([^()]*\\*[^()]*\\)$"));
    description.remove(shownPatterns);
    filters << description + QStringLiteral(" (") + patternsInBothCases(parts.at(k + 1)) + QLatin1Char(')');
  }
  return filters.join(QStringLiteral(";;"));
}

QString ChooseWeightsFile() {
  FileDialogRequest request;
  request.kind = FileDialogRequest::Open;
  request.title = QStringLiteral("Select the Korvalen weights file...");
  request.folder = converterOpenDialogFolder(QStringLiteral("1Model"));
  request.fileName = converterNetwork().ModelName;
  request.filter = dialogFilter(QStringLiteral("Korvalen Weight File (*.kwf)|*.kwf"));
  const FileDialogAnswer answer = showFileDialog(request, converterMainForm());
  if (!answer.accepted || answer.path.isEmpty()) return QString();
  converterNetwork().ModelFileTitle = QFileInfo(answer.path).fileName();
  saveConverterDialogFolder(QStringLiteral("1Model"), GetParentFolder(answer.path));
  return answer.path;
}

bool AskForWeightsFile() {
  const QString path = ChooseWeightsFile();
  if (path.isEmpty()) return false;
  ConverterNetwork& model = converterNetwork();
  model.ModelFilePath = path;
  QString name = model.ModelFileTitle;
  name.chop(4);
  model.ModelName = name.replace(QLatin1Char(' '), QLatin1Char('_'));
  return true;
}

QString ChooseSaveFile(const QString& filter) {
  const QString key = modelKindText() + QStringLiteral("Save");
  FileDialogRequest request;
  request.kind = FileDialogRequest::Save;
  request.folder = converterSaveDialogFolder(key);
  request.fileName = converterState().StartedFromMainProgram ? QString() : converterNetwork().ModelName;
  request.filter = dialogFilter(filter);
  request.filterIndex = 2;
  request.overwritePrompt = true;
  const FileDialogAnswer answer = showFileDialog(request, converterMainForm());
  if (!answer.accepted || answer.path.isEmpty()) return QString();
  saveConverterDialogFolder(key, GetParentFolder(answer.path));
  // A name typed without an extension gets the one of the file type chosen, so the file
  // opens as what it is.
  QString chosen = answer.path;
  if (QFileInfo(chosen).suffix().isEmpty()) chosen += filterTypeExtension(request.filter, answer.filterIndex);
  if (!confirmReplacing(answer.path, chosen, converterMainForm())) return QString();
  return chosen;
}

void SaveGeneratedText(const QString& text, QLabel* status) {
  ConverterState& state = converterState();
  state.SaveIdentifier = MakeIdentifierFromFileName(state.SaveFileName);
  if (status) status->setText(QStringLiteral("Files Generated..."));
  QStringList lines;
  // Saved as shown: the indentation of continued lines is part of the code.
  if (!SplitIntoLines(lines, text, true)) return;
  QString error;
  if (!writeConverterLines(state.SaveFileName, lines, &error)) {
    MsgBox(QStringLiteral("There is a problem!.\r\n\r\n") + error, vbOKOnly);
    return;
  }
  if (status) status->setText(status->text() + QStringLiteral("\r\n") + state.SaveFileName);
  MsgBox(QStringLiteral("Done it!"), vbOKOnly);
}

void RefreshNetworkWindow() {
  QWidget* code = converterForm(QStringLiteral("frmKor2SAS"));
  if (code && code->isVisible()) {
    invokeIfPresent(code, "SAS_SetUpEverything");
    return;
  }
  QWidget* predict = converterForm(QStringLiteral("frmQuickPredict"));
  if (predict && predict->isVisible()) invokeIfPresent(predict, "SetUpEverything");
}

bool LoadNetworkModel() {
  ConverterNetwork& model = converterNetwork();
  ConverterState& state = converterState();
  // What a failed load puts back: the model that was loaded (or none) and its path.
  const ConverterNetwork before = model;
  modelKind() = kNetworkModel;
  if (!state.StartedFromMainProgram) ReadCommandLine(state.StartedFromMainProgram);
  // An unattended export waits for nobody, whatever the display.
  if (exportControl().UnattendedExport) {
    setForcedUnattended(true);
    if (model.ModelFilePath.isEmpty()) CheckFileFound(exportControl().ControlFilePath);
  }
  if (frmControl* panel = controlPanel()) panel->cmdLaunchKorvalen->setVisible(!state.StartedFromMainProgram);
  // After a MARS load the path is the rules file's: a network is then asked for.
  if (model.ModelFilePath.isEmpty() || model.NetworkLoaded || model.MarsLoaded) {
    if (!AskForWeightsFile()) return false;
  }
  if (!ReadNetworkWeights()) {
    // A path from the command line is then empty again, so the next load retries it.
    model = before;
    return false;
  }
  if (frmControl* panel = controlPanel())
    panel->lblFileName->setText(QStringLiteral("Model = ") + model.ModelFilePath + QStringLiteral("   "));
  RefreshNetworkWindow();
  model.MarsLoaded = false;
  model.NetworkLoaded = true;
  return true;
}
