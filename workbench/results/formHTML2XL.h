#pragma once
// "html2xl": gathers HTML pages of one folder into one spreadsheet workbook (.xlsx), one
// worksheet per chosen page. The frameset and the page copies are made in a private
// temporary folder; nothing in the user's folder is written but the chosen workbook.
#include <QDialog>
#include <QString>
#include <QStringList>

class QFileSystemModel;
class QLineEdit;
class QListWidget;
class QTreeView;

class formHTML2XL : public QDialog {
  Q_OBJECT
 public:
  explicit formHTML2XL(QWidget* parent = nullptr);

  // Selects the folder in the tree, which fills the lists.
  void selectFolder(const QString& folder);
  void cmdDoIt_Click();
  void cmdexit_Click();

  QTreeView* FolderTreeview1 = nullptr;
  QListWidget* File1 = nullptr;
  QListWidget* FileXL = nullptr;
  QListWidget* Dir1 = nullptr;
  QLineEdit* txtNumFiles = nullptr;
  QLineEdit* txtOutputFilename = nullptr;

  QString HtmlFolder;
  QStringList HtmlFileNames;
  QString WorkbookPath;

 private:
  void FolderTreeview1_FolderClick();
  void Dir1_Change(const QString& folder);
  void readSelectedFolder();
  void loadHtmlFileNames();
  void refreshLists();
  bool checkOutputName();
  bool keepSelectedFiles();
  bool gatherWorkbook();

  QFileSystemModel* folders_ = nullptr;
};

// The pages of a folder that the gatherer offers: .htm and .html (any letter case), in name order.
QStringList htmlPagesOf(const QString& folder);
// The workbook's file name from the typed name: every ".xlsx" and ".xls" removed (letter case
// kept) and ".xlsx" appended; "" for a blank name.
QString workbookFileName(const QString& typed);
