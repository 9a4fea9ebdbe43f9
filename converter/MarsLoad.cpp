/*
 * Asks where a MARS model comes from, a rules file or pasted text, and makes the parsed model the
 * converter's current one. Both sources end in the same parse into a local model, and the shared
 * MARS and network state is filled after that parse succeeds, so a cancelled or unreadable load
 * leaves the earlier model in place. The model kind is set first, since the rules-file dialog
 * builds its folder key from the kind's text.
 */
#include "converter/MarsLoad.h"

#include "converter/core/ConverterSettings.h"
#include "converter/core/MarsShared.h"
#include "converter/core/ModuleMars.h"
#include "converter/frmGetMarsSourceDataType.h"
#include "converter/frmMARSPasteModel.h"
#include "platform/FileDialog.h"
#include "platform/MsgBox.h"
#include "platform/Settings.h"

#include <QFileInfo>

QString ChooseMarsRulesFile(QString* fileTitle) {
  const ConverterNetwork& common = converterNetwork();
  FileDialogRequest request;
  request.kind = FileDialogRequest::Open;
  request.folder = converterOpenDialogFolder(modelKindText() + QStringLiteral("Model"));
  request.fileName = common.ModelName;
  request.filter = QStringLiteral("MARS Rules File (*.TXT *.txt)");
  const FileDialogAnswer answer = showFileDialog(request);
  if (!answer.accepted || answer.path.isEmpty()) return QString();
  *fileTitle = QFileInfo(answer.path).fileName();
  SaveSetting(QStringLiteral("Directories"), QStringLiteral("2Model"), GetParentFolder(answer.path));
  return answer.path;
}

bool LoadMarsModel(QWidget* parent, const std::function<void(const QString&)>& fileNameCaption) {
  ConverterNetwork& common = converterNetwork();
  MarsState& mars = marsState();
  modelKind() = kMarsModel;
  {
    frmGetMarsSourceDataType source(parent);
    source.exec();
  }
  // A pasted model brings no file title, so the current one stays unless the file dialog replaces
  // it.
  QString path, name, title = common.ModelFileTitle;
  QStringList lines;
  if (mars.MarsSource == QLatin1String("MDLFILE")) {
    MsgBox(QStringLiteral("MDL not vailable in this version"), vbOKOnly);
    return false;
  }
  if (mars.MarsSource == QLatin1String("TEXTFILE")) {
    path = ChooseMarsRulesFile(&title);
    if (path.isEmpty()) return false;
    // Cuts the four characters of the extension: mars_flags.txt gives mars_flags.
    name = title.left(title.size() - 4);
    if (!ReadModelTextFile(path, lines)) return false;
  } else if (mars.MarsSource == QLatin1String("PASTE")) {
    path = name = QStringLiteral("Pasted_Model");
    {
      frmMARSPasteModel paste(parent);
      paste.exec();
    }
    if (!SplitIntoLines(lines, mars.PastedModelText)) return false;
  } else {
    return false;
  }
  MarsModel model;
  if (!ParseMarsLines(lines, model)) return false;
  // Only a whole model replaces the loaded one.
  mars.model = std::move(model);
  common.ModelFilePath = path;
  common.ModelName = name;
  common.ModelFileTitle = title;
  setConverterInputNames(mars.model.InputNames);
  common.OutputName = mars.model.OutputName;
  // A rules file names no training source: what an earlier network left must not be
  // reported as the MARS model's.
  common.DataSource.clear();
  common.ViewName.clear();
  // The two flags are kept opposite; LoadNetworkModel sets them the other way round after a
  // network load.
  common.MarsLoaded = true;
  common.NetworkLoaded = false;
  if (fileNameCaption) fileNameCaption(QStringLiteral("Model = ") + name + QStringLiteral("   "));
  return true;
}
