#pragma once
// The converter's about box.
#include <QDialog>

class QLabel;
class QPushButton;

// In its own namespace: the workbench has an about box of the same name, and the
// cross-check tests link both programs' engines.
namespace dk {

class frmAbout : public QDialog {
  Q_OBJECT

 public:
  explicit frmAbout(QWidget* parent = nullptr);

  QLabel *lblVersion = nullptr, *lblTitle = nullptr, *lblDescription = nullptr, *lblAcknowledge = nullptr,
         *picIcon = nullptr;
  QPushButton* cmdOK = nullptr;
};

}  // namespace dk
using dk::frmAbout;
