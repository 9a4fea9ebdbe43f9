#pragma once
// Open, save and colour dialogs. Like MsgBox, every dialog goes through one responder
// that tests install; unattended, a dialog is cancelled.
#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

struct FileDialogRequest {
  enum Kind { Open, Save, Colour };
  Kind kind = Open;
  QString title;
  QString folder;        // initial folder
  QString fileName;      // initial file name
  QString filter;        // "Text files (*.csv *.tab);;All files (*)"
  int filterIndex = 1;   // 1-based, as the design counts it
  QColor colour;         // colour dialogs: the initial colour
  bool overwritePrompt = true;
  bool multiple = false;  // open dialogs: several files may be chosen
};

struct FileDialogAnswer {
  bool accepted = false;
  QString path;          // chosen file (absolute)
  int filterIndex = 1;   // chosen file type, 1-based
  QColor colour;
  QStringList paths;     // every chosen file when several may be (the first is `path`)
};

using FileDialogResponder = std::function<FileDialogAnswer(const FileDialogRequest&)>;
FileDialogResponder setFileDialogResponder(FileDialogResponder responder);

FileDialogAnswer showFileDialog(const FileDialogRequest& request, QWidget* parent = nullptr);
// True when every dialog ends cancelled: unattended (isUnattended) with no responder.
// A loop that asks again after a cancelled dialog stops on it.
bool fileDialogsAlwaysCancel();

// The extension (".sql") of the filter's type at the 1-based index, clamped to the
// types there are; "" when that type names none.
QString filterTypeExtension(const QString& filter, int filterIndex);
// A save dialog answered `chosen` and asked about replacing that; the file written is
// `written` (an extension added or changed). When that is another file that exists, asks
// whether to replace it. False when the user says No.
bool confirmReplacing(const QString& chosen, const QString& written, QWidget* parent = nullptr);

// Convenience forms; "" when cancelled.
QString getOpenFileName(const QString& title, const QString& folder, const QString& filter,
                        QWidget* parent = nullptr);
QString getSaveFileName(const QString& title, const QString& folder, const QString& filter,
                        const QString& fileName = QString(), QWidget* parent = nullptr);
// Invalid colour when cancelled.
QColor getColour(const QColor& initial, QWidget* parent = nullptr);
