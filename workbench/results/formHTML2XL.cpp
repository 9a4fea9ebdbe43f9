/*
 * A dialog that gathers chosen HTML pages of one folder into an Excel workbook in that same
 * folder. Choosing a folder in the tree or in Dir1 sets HtmlFolder and refills the lists from it.
 * The button then checks the output name, narrows HtmlFileNames to the selected pages and has
 * gatherWorkbook copy them to a temporary folder, write a frameset over the copies and convert it.
 * These steps pass their results on through HtmlFolder, HtmlFileNames and WorkbookPath, so their
 * order matters.
 */
#include "workbench/results/formHTML2XL.h"

#include "platform/MsgBox.h"
#include "platform/SaveFile.h"
#include "platform/office/HtmlWorkbook.h"
#include "core/ProgramSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <vector>

namespace {
// The start folder is looked up and the last one used is stored under this same key.
const QString kHtml2XlKey = QStringLiteral("html2xl");

// The suffix is what follows the last dot, in upper or lower case: q1.report.HTM is a page,
// q1.htm.bak is not.
bool isHtmlPageName(const QString& name) {
  const QString suffix = QFileInfo(name).suffix().toLower();
  return suffix == QLatin1String("htm") || suffix == QLatin1String("html");
}

QStringList filesOf(const QString& folder, const std::function<bool(const QString&)>& wanted) {
  QStringList names;
  // QDir takes an empty name as the current directory, so without this check having no folder
  // would list the files there.
  if (folder.isEmpty()) return names;
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase))
    if (wanted(name)) names << name;
  return names;
}

void fillList(QListWidget* list, const QStringList& names) {
  list->clear();
  list->addItems(names);
}

// The part of a page's file name before the first ".": q1.report.htm gives q1.
QString pageBaseName(const QString& name) { return name.section(QLatin1Char('.'), 0, 0); }
}  // namespace

QStringList htmlPagesOf(const QString& folder) { return filesOf(folder, isHtmlPageName); }

// The entries sales, sales.xls and sales.xlsx each give sales.xlsx. A blank entry gives an empty
// name, which checkOutputName turns down.
QString workbookFileName(const QString& typed) {
  QString name = typed.trimmed();
  if (name.isEmpty()) return QString();
  // ".xlsx" first, so that a.xlsx does not lose its ".xls" and keep an "x".
  name.remove(QStringLiteral(".xlsx"), Qt::CaseSensitive);
  name.remove(QStringLiteral(".xls"), Qt::CaseSensitive);
  return name + QStringLiteral(".xlsx");
}

formHTML2XL::formHTML2XL(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("formHTML2XL"));
  setWindowTitle(QStringLiteral("html2xl"));
  auto* grid = new QGridLayout(this);
  auto label = [this](const char* name, const char* text) {
    auto* l = new QLabel(QString::fromLatin1(text), this);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  folders_ = new QFileSystemModel(this);
  folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
  folders_->setRootPath(QStringLiteral("/"));
  FolderTreeview1 = new QTreeView(this);
  FolderTreeview1->setObjectName(QStringLiteral("FolderTreeview1"));
  FolderTreeview1->setModel(folders_);
  // Column 0 holds the folder's name; the other columns, such as size and date, are hidden.
  for (int c = 1; c < folders_->columnCount(); ++c) FolderTreeview1->hideColumn(c);
  FolderTreeview1->header()->hide();
  Dir1 = new QListWidget(this);
  Dir1->setObjectName(QStringLiteral("Dir1"));
  File1 = new QListWidget(this);
  File1->setObjectName(QStringLiteral("File1"));
  File1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FileXL = new QListWidget(this);
  FileXL->setObjectName(QStringLiteral("FileXL"));
  txtNumFiles = new QLineEdit(this);
  txtNumFiles->setObjectName(QStringLiteral("txtNumFiles"));
  txtNumFiles->setReadOnly(true);
  txtOutputFilename = new QLineEdit(this);
  txtOutputFilename->setObjectName(QStringLiteral("txtOutputFilename"));
  auto* doIt = new QPushButton(QStringLiteral("Create Excel File"), this);
  doIt->setObjectName(QStringLiteral("cmdDoIt"));
  auto* exitButton = new QPushButton(QStringLiteral("Exit"), this);
  exitButton->setObjectName(QStringLiteral("cmdexit"));

  grid->addWidget(label("lblFolders", "Locate HTML files"), 0, 0);
  grid->addWidget(FolderTreeview1, 1, 0, 3, 1);
  grid->addWidget(Dir1, 4, 0);
  grid->addWidget(label("lblFiles", "Select HTML file(s)"), 0, 1);
  grid->addWidget(File1, 1, 1, 3, 1);
  grid->addWidget(txtNumFiles, 4, 1);
  grid->addWidget(label("lblExisting", "Existing Excel files"), 0, 2);
  grid->addWidget(FileXL, 1, 2);
  grid->addWidget(label("lblOutput", "Excel file name (generated in same directory as html files)"), 2, 2);
  grid->addWidget(txtOutputFilename, 3, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(doIt);
  buttons->addWidget(exitButton);
  grid->addLayout(buttons, 4, 2);
  resize(900, 520);

  // setModel gives the view a new selection model, so the connection has to be made after it. The
  // signal comes for the mouse, the keyboard and setCurrentIndex alike.
  connect(FolderTreeview1->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { FolderTreeview1_FolderClick(); });
  // From /data/pages, ".." leads to /data and q1 to /data/pages/q1. The path is complete before
  // Dir1_Change runs, which matters because the refresh clears Dir1 and deletes item.
  connect(Dir1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    Dir1_Change(item->text() == QLatin1String("..") ? QFileInfo(HtmlFolder).absolutePath()
                                                     : QDir(HtmlFolder).filePath(item->text()));
  });
  connect(doIt, &QPushButton::clicked, this, [this] { cmdDoIt_Click(); });
  connect(exitButton, &QPushButton::clicked, this, [this] { cmdexit_Click(); });

  selectFolder(dialogFolder(kHtml2XlKey, false));
}

// A folder the model cannot find clears HtmlFolder and empties the lists, so no pages of the
// former folder stay on show.
void formHTML2XL::selectFolder(const QString& folder) {
  const QModelIndex index = folders_->index(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
  if (!index.isValid()) {
    HtmlFolder.clear();
    refreshLists();
    return;
  }
  // A change of folder runs readSelectedFolder through the signal, inside this call, so HtmlFolder
  // is already the new one at the comparison below.
  FolderTreeview1->setCurrentIndex(index);
  FolderTreeview1->scrollTo(index);
  // Selecting the folder already current emits nothing.
  if (HtmlFolder != folders_->filePath(index)) readSelectedFolder();
}

void formHTML2XL::FolderTreeview1_FolderClick() { readSelectedFolder(); }

// The folder list follows the tree, so the pages shown and the folder gathered never differ.
void formHTML2XL::Dir1_Change(const QString& folder) { selectFolder(QDir::cleanPath(folder)); }

// Takes HtmlFolder from the tree's current entry. A folder that has gone since it was listed
// counts as none, and the lists come out empty.
void formHTML2XL::readSelectedFolder() {
  const QModelIndex index = FolderTreeview1->currentIndex();
  HtmlFolder = index.isValid() ? folders_->filePath(index) : QString();
  if (!HtmlFolder.isEmpty() && !QFileInfo(HtmlFolder).isDir()) HtmlFolder.clear();
  refreshLists();
}

// File1 must be filled before loadHtmlFileNames copies the names out of it. Refilling drops the
// selection, so a caller that wants it kept has to restore it, as cmdDoIt_Click does.
void formHTML2XL::refreshLists() {
  fillList(File1, htmlPagesOf(HtmlFolder));
  fillList(FileXL, filesOf(HtmlFolder, [](const QString& name) {
             const QString suffix = QFileInfo(name).suffix().toLower();
             return suffix == QLatin1String("xlsx") || suffix == QLatin1String("xls");
           }));
  Dir1->clear();
  if (!HtmlFolder.isEmpty()) {
    // A root has no parent to go to.
    if (!QDir(HtmlFolder).isRoot()) Dir1->addItem(QStringLiteral(".."));
    Dir1->addItems(QDir(HtmlFolder).entryList(QDir::AllDirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
  }
  loadHtmlFileNames();
}

void formHTML2XL::loadHtmlFileNames() {
  HtmlFileNames.clear();
  for (int i = 0; i < File1->count(); ++i) HtmlFileNames << File1->item(i)->text();
  txtNumFiles->setText(QString::number(File1->count()));
}

// On success the completed name goes back into the box and WorkbookPath is set: q1 typed for
// /data/pages gives /data/pages/q1.xlsx. On failure both stay as they were.
bool formHTML2XL::checkOutputName() {
  const QString name = workbookFileName(txtOutputFilename->text());
  if (name.isEmpty()) {
    MsgBox(QStringLiteral("Please supply a name for the Excel file!"), vbOKOnly | vbInformation);
    return false;
  }
  // The workbook goes into the pages' folder: a typed folder would put it anywhere.
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) {
    MsgBox(QStringLiteral("The Excel file name must be a plain file name, without a folder: ") + name, vbOKOnly | vbInformation);
    return false;
  }
  if (HtmlFolder.isEmpty()) {
    MsgBox(QStringLiteral("No html Files Selected"), vbOKOnly | vbCritical);
    return false;
  }
  txtOutputFilename->setText(name);
  WorkbookPath = QDir(HtmlFolder).filePath(name);
  return true;
}

// Narrows HtmlFileNames from the listed pages to the selected ones. With none selected the list
// stays as it was and false stops the run.
bool formHTML2XL::keepSelectedFiles() {
  QStringList selected;
  for (int i = 0; i < File1->count(); ++i)
    if (File1->item(i)->isSelected()) selected << File1->item(i)->text();
  if (selected.isEmpty()) {
    MsgBox(QStringLiteral("No html Files Selected"), vbOKOnly | vbCritical);
    return false;
  }
  HtmlFileNames = selected;
  return true;
}

bool formHTML2XL::gatherWorkbook() {
  // Every page is read first, so a page that cannot be read is named before anything is made.
  std::vector<FramesetSheet> sheets;
  // Removed with its contents when the method returns, on success or failure, so the conversion
  // has to be finished by then.
  QTemporaryDir work;
  if (!work.isValid()) {
    MsgBox(QStringLiteral("No temporary folder can be made: ") + work.errorString(), vbOKOnly | vbCritical);
    return false;
  }
  int k = 0;
  // The chosen pages in the list's order (by name); one gone since it was listed is named.
  for (const QString& name : HtmlFileNames) {
    if (!isHtmlPageName(name)) continue;
    const QString page = QDir(HtmlFolder).filePath(name);
    std::vector<QStringList> rows;
    QString why;
    if (!readHtmlPageRows(page, &rows, &why)) {
      MsgBox(why, vbOKOnly | vbCritical);
      return false;
    }
    // Copies are numbered in list order, so q1.a.htm and q1.b.htm, which share the title q1, still
    // get separate files: xml_sheet1.htm and xml_sheet2.htm.
    const QString copy = QStringLiteral("xml_sheet%1.htm").arg(++k);
    QFile source(page);
    if (!source.copy(QDir(work.path()).filePath(copy))) {
      MsgBox(QStringLiteral("The page %1 cannot be read: %2").arg(page, source.errorString()), vbOKOnly | vbCritical);
      return false;
    }
    sheets.push_back({pageBaseName(name), copy});
  }
  if (sheets.empty()) {
    MsgBox(QStringLiteral("No html Files Selected"), vbOKOnly | vbCritical);
    return false;
  }
  // The frameset lies beside the copies because its sheets name them without a folder.
  const QString frameset = QDir(work.path()).filePath(QStringLiteral("xml.xls"));
  QString why;
  if (!saveWholeFile(frameset, htmlWorkbookFrameset(sheets), &why)) {
    MsgBox(QStringLiteral("The workbook frameset cannot be written: ") + why, vbOKOnly | vbCritical);
    return false;
  }
  if (!convertFramesetToWorkbook(frameset, WorkbookPath, &why)) {
    MsgBox(why);
    return false;
  }
  return true;
}

// checkOutputName comes first because it sets WorkbookPath, which the overwrite question and the
// conversion use. loadHtmlFileNames resets the list that keepSelectedFiles then narrows. A step
// that returns false has already shown its message, so nothing more is said here.
void formHTML2XL::cmdDoIt_Click() {
  if (!checkOutputName()) return;
  loadHtmlFileNames();
  if (!keepSelectedFiles()) return;
  if (QFileInfo::exists(WorkbookPath) &&
      MsgBox(WorkbookPath + QStringLiteral(" already exists.\r\nDo you want to replace it?"), vbYesNo | vbQuestion) != vbYes)
    return;
  setCursor(Qt::WaitCursor);
  const bool made = gatherWorkbook();
  unsetCursor();
  if (!made) return;
  // Reached after success alone, so a failed run does not change the folder offered next time.
  rememberDialogFolder(kHtml2XlKey, WorkbookPath, false);
  // Copied first because refreshLists, which brings the new workbook into FileXL, puts the
  // folder's whole page list back into HtmlFileNames.
  const QStringList chosen = HtmlFileNames;
  refreshLists();
  // The chosen pages stay chosen for another workbook.
  for (int i = 0; i < File1->count(); ++i) File1->item(i)->setSelected(chosen.contains(File1->item(i)->text()));
  MsgBox(QStringLiteral("Created ") + WorkbookPath, vbOKOnly | vbInformation);
}

void formHTML2XL::cmdexit_Click() { close(); }
