/*
 * A modal window that asks for the name of a new Excel sheet and lets the user pick existing
 * sheets to delete. The constructor takes the sheets of the request into remaining_, which feeds
 * both the visible list and the lower-cased names that a typed name is checked against. The click
 * handlers build up answer_, and showSheetNamingWindow hands it to the caller once the window has
 * closed. A deletion changes only the window's own lists here; the sheet's name is passed on in
 * the answer.
 */
#include "training/graphs/FormXtabXLprogress.h"

#include "platform/MsgBox.h"
#include "core/ShellServices.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

FormXtabXLprogress::FormXtabXLprogress(const SheetNamingRequest& request, QWidget* parent)
    : QDialog(parent), remaining_(request.sheets) {
  setObjectName(QStringLiteral("FormXtabXLprogress"));
  setWindowTitle(QStringLiteral("Enter a new sheet name..."));
  auto* layout = new QVBoxLayout(this);

  lblFileName_ = new QLabel(request.filePath, this);
  lblFileName_->setObjectName(QStringLiteral("lblFileName"));
  lblFileName_->setWordWrap(true);
  layout->addWidget(lblFileName_);

  frameName_ = new QGroupBox(QStringLiteral("Sheet Name"), this);
  frameName_->setObjectName(QStringLiteral("frameName"));
  auto* nameLayout = new QVBoxLayout(frameName_);
  auto* label2 = new QLabel(QStringLiteral("Please enter a name for the new Excel spreadsheet..."), frameName_);
  label2->setObjectName(QStringLiteral("Label2"));
  label2->setWordWrap(true);
  nameLayout->addWidget(label2);
  // The proposal is cut to 20 characters before it is trimmed, so a space left at the cut
  // disappears too. A 25-character name with a space in 20th place comes out with 19 characters.
  txtNewSheetName_ = new QLineEdit(request.proposedName.left(20).trimmed(), frameName_);
  txtNewSheetName_->setObjectName(QStringLiteral("txtNewSheetName"));
  nameLayout->addWidget(txtNewSheetName_);
  auto* buttons = new QHBoxLayout;
  // Returns the button so that OK can be made the default, which the Enter key then presses.
  auto addButton = [&](const char* name, const char* caption, void (FormXtabXLprogress::*handler)()) {
    auto* button = new QPushButton(QString::fromUtf8(caption), frameName_);
    button->setObjectName(QString::fromUtf8(name));
    connect(button, &QPushButton::clicked, this, handler);
    buttons->addWidget(button);
    return button;
  };
  addButton("cmdOK", "OK", &FormXtabXLprogress::cmdOK_Click)->setDefault(true);
  addButton("cmdClear", "Clear", &FormXtabXLprogress::cmdClear_Click);
  addButton("cmdCancel", "Cancel", &FormXtabXLprogress::cmdCancel_Click);
  nameLayout->addLayout(buttons);
  layout->addWidget(frameName_);

  frameDelete_ = new QGroupBox(QStringLiteral("Existing Sheets"), this);
  frameDelete_->setObjectName(QStringLiteral("frameDelete"));
  auto* deleteLayout = new QVBoxLayout(frameDelete_);
  lstExistingWorkSheets_ = new QListWidget(frameDelete_);
  lstExistingWorkSheets_->setObjectName(QStringLiteral("lstExistingWorkSheets"));
  deleteLayout->addWidget(lstExistingWorkSheets_);
  cmdDeleteSheet_ = new QPushButton(QStringLiteral("Delete Sheet"), frameDelete_);
  cmdDeleteSheet_->setObjectName(QStringLiteral("cmdDeleteSheet"));
  connect(cmdDeleteSheet_, &QPushButton::clicked, this, &FormXtabXLprogress::cmdDeleteSheet_Click);
  deleteLayout->addWidget(cmdDeleteSheet_);
  layout->addWidget(frameDelete_);
  // A new workbook has no sheets to list.
  frameDelete_->setVisible(request.existingWorkbook);

  progressBar_ = new QProgressBar(this);
  progressBar_->setObjectName(QStringLiteral("ProgressBar"));
  progressBar_->setVisible(false);
  layout->addWidget(progressBar_);

  cmdDeleteSheet_->setEnabled(sheetCount() > 2);
  ListExistingSheets();
}

// Rebuilds both lists from remaining_, so the name of a deleted sheet is no longer among those
// given to CheckSheetName.
void FormXtabXLprogress::ListExistingSheets() {
  ExistingSheetNames.clear();
  lstExistingWorkSheets_->clear();
  // Worksheets first, then chart sheets.
  for (bool charts : {false, true})
    for (const WorkbookSheet& sheet : remaining_)
      if (sheet.isChart == charts) {
        lstExistingWorkSheets_->addItem(sheet.name);
        ExistingSheetNames << sheet.name.toLower();
      }
}

// CheckSheetName may change the text, so the field is updated before a refusal returns. The window
// then stays open for another try, and answer_ is left untouched.
void FormXtabXLprogress::cmdOK_Click() {
  QString text = txtNewSheetName_->text();
  const bool usable = CheckSheetName(text, ExistingSheetNames);
  if (text != txtNewSheetName_->text()) txtNewSheetName_->setText(text);
  if (!usable) return;
  answer_.accepted = true;
  answer_.name = text.trimmed();
  accept();
}

// Resetting the answer also drops the deletions recorded earlier in this window.
void FormXtabXLprogress::cmdCancel_Click() {
  answer_ = SheetNamingAnswer();
  reject();
}

void FormXtabXLprogress::cmdClear_Click() { txtNewSheetName_->clear(); }

void FormXtabXLprogress::cmdDeleteSheet_Click() {
  QListWidgetItem* item = lstExistingWorkSheets_->currentItem();
  if (!item) {
    MsgBox(QStringLiteral("Please select a sheet name from the list!"), vbInformation);
    return;
  }
  // A workbook keeps at least one sheet besides the new one.
  if (sheetCount() == 2) {
    BeepIfEnabled();
    return;
  }
  // The name is taken out first, because ListExistingSheets clears the list widget, which deletes
  // the item.
  const QString name = item->text();
  std::erase_if(remaining_, [&](const WorkbookSheet& s) { return s.name == name; });
  answer_.deletedSheets << name;
  if (sheetCount() <= 2) cmdDeleteSheet_->setEnabled(false);
  ListExistingSheets();
}

// exec blocks until the window closes. The answer is returned by value, since the window itself
// ends with this function.
SheetNamingAnswer showSheetNamingWindow(const SheetNamingRequest& request) {
  FormXtabXLprogress window(request);
  window.exec();
  return window.answer();
}
