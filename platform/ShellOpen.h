#pragma once
// Opening documents and web addresses through the desktop, for both programs.
#include <QString>
#include <functional>

class QWidget;

// "open" a document or a "mailto:" link.
void ShellOpenDocument(QWidget* owner, const QString& target);
// "Open" a web address (a plain path counts from the program folder).
void ShellOpenUrl(QWidget* owner, const QString& target);

// Any verb ("help"...), with the folder a relative target counts from.
void ShellOpenWithVerb(const QString& verb, const QString& target, const QString& workingFolder);

// Whether a web browser can start here: "" when one can, else why not ("No web browser is
// installed"). Where none can, a page of the help opens in the program's own help window
// instead. Tests install their own; an empty function goes back to the real check (root, or
// no browser on the path). Returns the previous check.
using BrowserCheck = std::function<QString()>;
BrowserCheck setBrowserCheck(BrowserCheck check);

// Who carries out the two above. Tests record instead of starting a browser; an
// unattended run only prints what it would open. Returns the previous opener.
using ShellOpener = std::function<void(const QString& verb, const QString& target)>;
ShellOpener setShellOpener(ShellOpener opener);
