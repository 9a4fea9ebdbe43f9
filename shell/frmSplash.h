#pragma once
// The splash window: the logo and a panel with the version and copyright, shown modally
// at start-up until its timer's first tick unloads it (3 seconds).
#include <QDialog>

class QLabel;
class QTimer;

class frmSplash : public QDialog {
  Q_OBJECT
 public:
  explicit frmSplash(QWidget* parent = nullptr);
  // Collapses the window towards its vertical centre until it is under 101 twips high.
  void flashyscreen();

 protected:
  // Neither keys nor the frame close it: only the timer does.
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Form_Load();
  void placeTwips(QWidget* widget, int left, int top, int width, int height);

  QLabel* picLogo;
  QWidget* pic1;
  QLabel* lblVersion;
  QLabel* lblCopyright;
  QTimer* Timer1;
  bool unloading_ = false;
};
