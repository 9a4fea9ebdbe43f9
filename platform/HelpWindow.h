#pragma once
// The help shown by the program itself, where no web browser can start (as root, or none
// installed): one window with the page, its links followed inside it, and a line that
// says why it is not the browser.
#include <QString>

class QTextBrowser;
class QWidget;

// Shows `page` (a help file, with "#anchor" or not) in the help window, opening it first
// when it is not open; `why` is the line above the page. Returns the window.
QWidget* showHelpWindow(const QString& page, const QString& why);
// The open help window, or nullptr.
QWidget* helpWindow();

// Opens `page` of the program folder's help ("training.html#exclude") through the shell,
// in the browser or, where none can start, in the help window.
void openHelpPage(const QString& page);

// F1 anywhere in the program: the help page of the window in front, found by `pageOf`
// from the object names of the focused control and the windows around it, innermost
// first ("" for a name it does not know). `inner` may give the window to start from when
// nothing has the focus (the main window's active child). The key belongs to `owner`.
using HelpPageOf = QString (*)(const QString& objectName);
void installHelpKey(QWidget* owner, HelpPageOf pageOf, QWidget* (*inner)() = nullptr);
