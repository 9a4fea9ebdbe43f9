#pragma once
// The converter's main window: its menus, the control panel at the top and the converter
// windows below it, one shown at a time.
#include "converter/ConverterMainWindow.h"

#include <QHash>

class QAction;
class frmControl;

// In its own namespace: the workbench's main window has the same name, and the
// cross-check tests link both programs' engines.
namespace dk {

class frmMain : public ConverterMainWindow {
  Q_OBJECT

 public:
  explicit frmMain(QWidget* parent = nullptr);

  // The load: separators, windows, the panel (which loads the first model), the size.
  void Form_Load();
  // Every converter window created hidden, then the control panel.
  void SetUpConverterWindows();
  // Normal state, 12000 twips wide, 2210 high without a model path and 9000 with one.
  void ResetMainWindow() override;
  // On every resize: the code window's text box and the prediction grid follow the size.
  void FitConverterControls();

  frmControl* panel() const override { return panel_; }
  QWidget* panelWidget() const override;
  QWidget* converterWindow(const QString& name) const override { return windows_.value(name); }
  QAction* menuItem(const QString& name) const;
  // A converter window's place: under the panel, filling the rest of the client area.
  void placeBelowPanel(QWidget* form) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildMenus();
  QWidget* client_ = nullptr;
  frmControl* panel_ = nullptr;
  QHash<QString, QWidget*> windows_;
};

}  // namespace dk
using dk::frmMain;
