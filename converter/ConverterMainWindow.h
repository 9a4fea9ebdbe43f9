#pragma once
// What the converter windows and the panel need of the main window. The main window
// derives from it and creates every converter window, so the windows see only this.
#include <QMainWindow>
#include <QString>

class frmControl;

class ConverterMainWindow : public QMainWindow {
 public:
  using QMainWindow::QMainWindow;

  virtual frmControl* panel() const = 0;
  // The panel as a plain widget, for geometry, without the panel's header.
  virtual QWidget* panelWidget() const = 0;
  virtual QWidget* converterWindow(const QString& name) const = 0;
  virtual void placeBelowPanel(QWidget* form) = 0;
  virtual void ResetMainWindow() = 0;
};
