/*
 * Shows open, save and colour dialogs, all through one function that takes a request and returns
 * an answer. It first moves a save away from a folder that takes no files, then asks the installed
 * responder, or gives a cancelled answer when unattended, or runs the Qt dialog. The folder of an
 * accepted file is remembered afterwards, whoever gave the answer. The short forms at the end fill
 * in a request and turn a cancelled answer into an empty or invalid value.
 */
#include "platform/FileDialog.h"

#include "platform/MsgBox.h"
#include "platform/ProgramFolder.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {
// The one responder of the whole program, created on first use; empty means that none is
// installed.
FileDialogResponder& fileDialogResponderSlot() {
  static FileDialogResponder responder;
  return responder;
}
}  // namespace

// Hands back the previous responder so that a caller can put it back; an empty one brings the real
// dialogs back.
FileDialogResponder setFileDialogResponder(FileDialogResponder responder) {
  FileDialogResponder previous = std::move(fileDialogResponderSlot());
  fileDialogResponderSlot() = std::move(responder);
  return previous;
}

bool fileDialogsAlwaysCancel() { return !fileDialogResponderSlot() && isUnattended(); }

namespace {
// Declared ahead because the function below calls it before its body appears.
FileDialogAnswer askFor(const FileDialogRequest& request, QWidget* parent);
}  // namespace

FileDialogAnswer showFileDialog(const FileDialogRequest& given, QWidget* parent) {
  // A copy, since the folder may change; a responder sees the changed folder too.
  FileDialogRequest request = given;
  // A file cannot be saved where the program is installed read-only: the dialog starts
  // where it can be. (A folder that has gone is left to the dialog.)
  if (request.kind == FileDialogRequest::Save && QFileInfo(request.folder).isDir() && !folderTakesFiles(request.folder))
    request.folder = defaultDialogFolder();
  const FileDialogAnswer answer = askFor(request, parent);
  // A colour answer from the dialog has no path and leaves the remembered folder alone.
  if (answer.accepted && !answer.path.isEmpty()) rememberLastDialogFolder(QFileInfo(answer.path).absolutePath());
  return answer;
}

namespace {
FileDialogAnswer askFor(const FileDialogRequest& request, QWidget* parent) {
  // The responder comes before the unattended check, so that tests get their answers in unattended
  // runs.
  if (fileDialogResponderSlot()) return fileDialogResponderSlot()(request);
  FileDialogAnswer answer;
  if (isUnattended()) return answer;

  if (request.kind == FileDialogRequest::Colour) {
    const QColor colour = QColorDialog::getColor(request.colour, parent, request.title);
    answer.accepted = colour.isValid();
    answer.colour = colour;
    return answer;
  }
  QFileDialog dialog(parent, request.title, request.folder, request.filter);
  dialog.setAcceptMode(request.kind == FileDialogRequest::Save ? QFileDialog::AcceptSave
                                                               : QFileDialog::AcceptOpen);
  // A save must accept a name that does not exist yet; opening asks for existing files.
  dialog.setFileMode(request.kind == FileDialogRequest::Save ? QFileDialog::AnyFile
                                                             : request.multiple ? QFileDialog::ExistingFiles
                                                                                : QFileDialog::ExistingFile);
  if (!request.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // Kept for both conversions between Qt's 0-based list and the 1-based filterIndex. An index
  // outside the list selects nothing, and the dialog stays on its own first choice.
  const QStringList filters = dialog.nameFilters();
  if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
    dialog.selectNameFilter(filters.at(request.filterIndex - 1));
  if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return answer;
  answer.accepted = true;
  for (const QString& file : dialog.selectedFiles()) answer.paths << QFileInfo(file).absoluteFilePath();
  answer.path = answer.paths.first();
  // A filter found at position 2 gives 3. One not in the list gives -1 + 1 = 0, which is raised to
  // 1.
  answer.filterIndex = std::max<int>(1, filters.indexOf(dialog.selectedNameFilter()) + 1);
  return answer;
}
}  // namespace

QString filterTypeExtension(const QString& filter, int filterIndex) {
  const QStringList types = filter.split(QStringLiteral(";;"));
  // Splitting gives at least one part even for an empty filter, so the upper bound of the clamp is
  // not below 1. Index 5 with two types takes the second.
  const QString type = types.value(std::clamp(filterIndex, 1, static_cast<int>(types.size())) - 1);
  // Takes the first pattern of the type: "Text files (*.csv *.tab)" gives ".csv", while "All files
  // (*)" has no extension to match.
  const QRegularExpressionMatch ext = QRegularExpression(QStringLiteral("\\(\\*(\\.\\w+)")).match(type);
  return ext.hasMatch() ? ext.captured(1) : QString();
}

bool confirmReplacing(const QString& chosen, const QString& written, QWidget* parent) {
  // The dialog has already asked about this very file. The paths are compared as absolute texts,
  // so a relative and a full form of one path count as equal.
  if (QFileInfo(written).absoluteFilePath() == QFileInfo(chosen).absoluteFilePath()) return true;
  if (!QFileInfo::exists(written)) return true;
  return MsgBox(written + QStringLiteral(" already exists.\r\nDo you want to replace it?"), vbYesNo | vbQuestion, QString(),
                parent) == vbYes;
}

QString getOpenFileName(const QString& title, const QString& folder, const QString& filter, QWidget* parent) {
  FileDialogRequest request;
  request.kind = FileDialogRequest::Open;
  request.title = title;
  request.folder = folder;
  request.filter = filter;
  const FileDialogAnswer answer = showFileDialog(request, parent);
  return answer.accepted ? answer.path : QString();
}

QString getSaveFileName(const QString& title, const QString& folder, const QString& filter,
                        const QString& fileName, QWidget* parent) {
  // What is not set here keeps the request's defaults: the first file type, and a question before
  // an existing file is replaced.
  FileDialogRequest request;
  request.kind = FileDialogRequest::Save;
  request.title = title;
  request.folder = folder;
  request.filter = filter;
  request.fileName = fileName;
  const FileDialogAnswer answer = showFileDialog(request, parent);
  return answer.accepted ? answer.path : QString();
}

QColor getColour(const QColor& initial, QWidget* parent) {
  FileDialogRequest request;
  request.kind = FileDialogRequest::Colour;
  request.colour = initial;
  const FileDialogAnswer answer = showFileDialog(request, parent);
  // Tests accepted rather than the colour, so a cancelled dialog cannot pass for a choice of the
  // initial colour.
  return answer.accepted ? answer.colour : QColor();
}
