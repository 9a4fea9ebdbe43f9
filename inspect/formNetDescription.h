#pragma once
// "Model Description": reads and edits the free-text description saved with the model.
#include <QDialog>

class QPlainTextEdit;

class formNetDescription : public QDialog {
  Q_OBJECT

 public:
  explicit formNetDescription(QWidget* parent = nullptr);
  // The description is written again with the model only when it changed.
  void cmdSave_Click();
  // Closing with an unsaved edit asks whether to save it.
  void reject() override;

 private:
  QPlainTextEdit* txtNetDescription_ = nullptr;
  QString loadedDescription_;
};
