#pragma once
// What the windows of the lower floors ask of the main window: its menu items and toolbar
// buttons, the busy cursor, a place for their child windows and the few commands they
// start. The main window implements it and installs itself at start-up; without one
// (most tests) mainWindowPort() is nullptr and callers go on without a main window.
#include <QString>

class QAction;
class QToolBar;
class QWidget;

class MainWindowPort {
 public:
  virtual ~MainWindowPort() = default;

  // The main window itself: the parent of dialogs, and the window whose state
  // (minimised, maximised) some windows keep and restore.
  virtual QWidget* widget() = 0;
  // A menu item by its name ("mnuFileNew"); a menu's own item carries the menu's name.
  virtual QAction* menuItem(const QString& name) const = 0;
  virtual QAction* toolbarButton(const QString& key) const = 0;
  virtual QToolBar* toolbar() const = 0;
  virtual void DisableToolbar() = 0;
  virtual void EnableToolbar() = 0;
  // The wait cursor over the main window, or its own cursor back.
  virtual void setBusyCursor(bool busy) = 0;
  // Shows a window of the workbench as a child of the main window (modeless).
  virtual void showChildForm(QWidget* form) = 0;
  virtual void HideChildForms() = 0;

  // File > New without its questions.
  virtual void fFileNew() = 0;
  // Shows the launcher.
  virtual void InitialProg() = 0;
  // The launcher's resume choice, opening the launcher first when it is not open.
  virtual void resumeFromLauncher() = 0;
  virtual void ShowTrainingView() = 0;
  // A new model on the last data set: File > New, then the launcher's last-data choice.
  virtual void reloadLastDataSet() = 0;
};

// The installed main window, or nullptr.
MainWindowPort* mainWindowPort();
void installMainWindowPort(MainWindowPort* port);
// The installed main window's widget (a dialog's parent), or nullptr.
QWidget* mainWindow();
