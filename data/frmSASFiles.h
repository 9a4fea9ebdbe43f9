#pragma once
// The database favourites editor: the user types the table names of one kind of server
// source, one a line.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class frmSASFiles : public QDialog {
  Q_OBJECT
 public:
  // kind: 1 SAS, 2 Teradata, 3 Oracle, 4 another data-link source.
  explicit frmSASFiles(int kind, QWidget* parent = nullptr);

 private:
  void ShowFavouritesInstructions();
  void LoadFavouritesIntoEditor();
  void cmdSave_Click();

  int kind_;
  QLabel* lblInstructions;
  QPlainTextEdit* txtSASFiles;
  QPushButton* cmdSave;
  QPushButton* cmdCancel;
};

// Shows the editor for the kind modally.
void showFavouritesEditor(int kind, QWidget* parent = nullptr);
