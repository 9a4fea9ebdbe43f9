#pragma once
// "Paste MARS model into this window": the pasted rules text, kept when it closes.
#include <QDialog>

class QPlainTextEdit;

class frmMARSPasteModel : public QDialog {
  Q_OBJECT
 public:
  explicit frmMARSPasteModel(QWidget* parent = nullptr);

 protected:
  void done(int result) override;

 private:
  QPlainTextEdit* txtPastedModel_;
};
