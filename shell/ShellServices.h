#pragma once
// Opening documents, web addresses and the help through the desktop, the optional beep,
// and where the program's run-time files go.
#include <QString>
#include <functional>

class QWidget;

// "open" a document or a "mailto:" link.
void ShellOpenDocument(QWidget* owner, const QString& target);
// "Open" a web address (a plain path counts from the program folder).
void ShellOpenUrl(QWidget* owner, const QString& target);

// Who carries out the two above. Tests record instead of starting a browser; an
// unattended run only prints what it would open. Returns the previous opener.
using ShellOpener = std::function<void(const QString& verb, const QString& target)>;
ShellOpener setShellOpener(ShellOpener opener);

// The system beep when the Beep option is on.
void BeepIfEnabled();
using Beeper = std::function<void()>;
Beeper setBeeper(Beeper beeper);  // tests count beeps; empty = the real beep

// The file the help commands open; set at start-up to the program folder's help.
QString HelpFile();
void setHelpFile(const QString& path);
void OpenHelpFile();

// The temporary model file handed to the model converter: in the program folder, or in
// the per-user folder when the program folder takes no files.
QString handoverModelPath();
