/*
 * Lets the user build or edit one condition that excludes patterns from training. The caller's two
 * list widgets run in parallel: display_ holds the readable text and items_ the tagged text that
 * can be parsed again. The constructor reads the current items_ row and prepares either a number
 * box or a list of values queried from the table. OK replaces the current row in both lists, while
 * Cancel removes it unless an existing condition was being edited.
 */
#include "data/frmQualifier.h"

#include "data/Connect.h"
#include "data/DataHelpers.h"
#include "data/DataSelection.h"
#include "data/FieldSelectionState.h"
#include "data/Qualifier.h"
#include "platform/MsgBox.h"
#include "platform/FitToText.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

namespace {
constexpr int kMargin = 120;
// An item's text starts with the field name, then this tag and a two-character condition code; the
// value follows kValueTag.
const QString kFieldTag = QStringLiteral("!!SH!!");
const QString kValueTag = QStringLiteral("!!FH!!");

// Decides whether a field is treated as numeric: it is when its trimmed name matches an entry of
// TableColumns, case included. Other fields are handled as text.
bool isListedField(const QString& field) {
  const QString name = field.trimmed();
  for (const QString& column : dataSelection().TableColumns)
    if (column.trimmed() == name) return true;
  return false;
}

// Takes the text before the field tag, so "AGE!!SH!!" gives "AGE". An item without the tag is a
// bare field name and is returned whole, trimmed.
QString fieldOfItem(const QString& item) {
  const qsizetype tag = item.indexOf(kFieldTag);
  return (tag < 0 ? item : item.left(tag)).trimmed();
}
}  // namespace

frmQualifier::frmQualifier(QListWidget* display, QListWidget* items, const QString& table, QWidget* parent)
    : QDialog(parent), display_(display), items_(items), table_(table) {
  setObjectName(QStringLiteral("frmQualifier"));
  setWindowTitle(QStringLiteral("Exclude"));
  setModal(true);
  const int m = twipsToPixelsX(kMargin);
  const int width = twipsToPixelsX(5200);
  const int row = twipsToPixelsY(315);

  Label2 = new QLabel(QStringLiteral("Exclude from training all patterns where the variable:"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setGeometry(m, m, width, row);
  lblWhat = new QLabel(QStringLiteral("what"), this);
  lblWhat->setObjectName(QStringLiteral("lblWhat"));
  lblWhat->setGeometry(m, m + row + m / 2, width, row);
  QFont bold = lblWhat->font();
  bold.setBold(true);
  lblWhat->setFont(bold);

  int top = lblWhat->geometry().bottom() + m;
  // Two halves and the gap between them fill the width: in twips, (5200 - 120) / 2 = 2540, and
  // 2540 + 120 + 2540 = 5200.
  const int half = (width - m) / 2;
  lstCondition = new QComboBox(this);
  lstCondition->setObjectName(QStringLiteral("lstCondition"));
  lstCondition->setGeometry(m, top, half, row);
  lstQualifier = new QComboBox(this);
  lstQualifier->setObjectName(QStringLiteral("lstQualifier"));
  lstQualifier->setEditable(true);
  lstQualifier->setInsertPolicy(QComboBox::NoInsert);
  lstQualifier->setGeometry(m + half + m, top, half, row);
  txtQualifier = new QLineEdit(this);
  txtQualifier->setObjectName(QStringLiteral("txtQualifier"));
  // Both value controls occupy the same rectangle; lstCondition_Change decides which one is
  // visible.
  txtQualifier->setGeometry(lstQualifier->geometry());
  top += row + m;

  cmdGetMAXandMin = new QPushButton(QStringLiteral("Get Max and Min values"), this);
  cmdGetMAXandMin->setObjectName(QStringLiteral("cmdGetMAXandMin"));
  cmdGetMAXandMin->setGeometry(m, top, half, twipsToPixelsY(375));
  const int labelWidth = twipsToPixelsX(500);
  lblMinn = new QLabel(QStringLiteral("Min"), this);
  lblMinn->setObjectName(QStringLiteral("lblMinn"));
  lblMinn->setGeometry(m + half + m, top, labelWidth, row);
  LblMin = new QLabel(QStringLiteral("min"), this);
  LblMin->setObjectName(QStringLiteral("LblMin"));
  LblMin->setGeometry(m + half + m + labelWidth, top, half - labelWidth, row);
  lblMaxx = new QLabel(QStringLiteral("Max"), this);
  lblMaxx->setObjectName(QStringLiteral("lblMaxx"));
  lblMaxx->setGeometry(m + half + m, top + row, labelWidth, row);
  LblMax = new QLabel(QStringLiteral("max"), this);
  LblMax->setObjectName(QStringLiteral("LblMax"));
  LblMax->setGeometry(m + half + m + labelWidth, top + row, half - labelWidth, row);
  top += 2 * row + m;

  lblQuery = new QLabel(this);
  lblQuery->setObjectName(QStringLiteral("lblQuery"));
  lblQuery->setWordWrap(true);
  lblQuery->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lblQuery->setGeometry(m, top, width, 3 * row);
  top += 3 * row + m;

  const int bw = twipsToPixelsX(1100), bh = twipsToPixelsY(375);
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setGeometry(m + width - 2 * bw - m, top, bw, bh);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setGeometry(m + width - bw, top, bw, bh);
  // With auto-default off on all three buttons, pressing Enter in a value control does not trigger
  // one of them.
  btnOK->setAutoDefault(false);
  btnCancel->setAutoDefault(false);
  cmdGetMAXandMin->setAutoDefault(false);
  setFixedSize(width + 2 * m, top + bh + m);
  growTextsToFit(this);
  growToHoldControls(this, m);

  connect(lstCondition, &QComboBox::currentIndexChanged, this, &frmQualifier::lstCondition_Change);
  connect(cmdGetMAXandMin, &QPushButton::clicked, this, &frmQualifier::cmdGetMAXandMin_Click);
  connect(btnOK, &QPushButton::clicked, this, &frmQualifier::btnOK_Click);
  connect(btnCancel, &QPushButton::clicked, this, &frmQualifier::btnCancel_Click);
  // Comes last because it fills the controls created above. Any value query therefore runs before
  // the window is shown, and a result without values is remembered in NoValues for Form_Activate
  // to report.
  SetUpQualifierWindow();
}

frmQualifier::~frmQualifier() = default;

QString frmQualifier::selectedItem() const {
  const int row = items_->currentRow();
  // With no current row the result is an empty string, which leads to an empty field name.
  return row >= 0 && row < items_->count() ? items_->item(row)->text() : QString();
}

void frmQualifier::SetUpQualifierWindow() {
  // Qt stacks override cursors, so this needs the matching restoreOverrideCursor at the end of the
  // method.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  setWindowTitle(QStringLiteral("Running Query..."));
  MaxMinFetched = false;
  const QString item = selectedItem();
  QualifierField = fieldOfItem(item);
  StoredCode.clear();
  StoredValue.clear();
  if (fieldSelectionState().EditingQualifier) {
    const qsizetype tag = item.indexOf(kFieldTag);
    // For "AGE!!SH!!" plus a code, the tag is at 3 and is 6 long, so the code is the two
    // characters from position 9.
    if (tag >= 0) StoredCode = item.mid(tag + kFieldTag.size(), 2);
    const qsizetype value = item.indexOf(kValueTag);
    if (value >= 0) StoredValue = storedValueOf(item.mid(value + kValueTag.size()));
  }
  IsNumericField = isListedField(QualifierField);
  lblWhat->setText(QLatin1Char('\'') + QualifierField + QLatin1Char('\''));
  {
    // Clearing and refilling the box would fire lstCondition_Change at each index change; it is
    // called once below instead, when the list is complete.
    const QSignalBlocker block(lstCondition);
    lstCondition->clear();
    lstCondition->addItems(IsNumericField ? numericConditionWords() : textConditionWords());
    lstCondition->setCurrentIndex(0);
  }
  lstQualifier->setEditText(QString());
  for (QWidget* w : std::initializer_list<QWidget*>{LblMin, LblMax, lblMinn, lblMaxx, cmdGetMAXandMin})
    w->setVisible(IsNumericField);
  lstCondition_Change();
  // A numeric field runs no query here; its limits wait for the button. A text field loads its
  // values right away, and FillValueList restores an edited row itself once the list is filled.
  if (IsNumericField) {
    txtQualifier->raise();
    LblMin->setText(QStringLiteral("???"));
    LblMax->setText(QStringLiteral("???"));
    RestoreEditedRow();
  } else {
    lstQualifier->raise();
    FillValueList();
  }
  setWindowTitle(QStringLiteral("Exclude..."));
  QApplication::restoreOverrideCursor();
}

void frmQualifier::lstCondition_Change() {
  // Only the value control of the field's kind is in use; the other stays hidden under it.
  const bool isNull = lstCondition->currentText() == QLatin1String("IS NULL");
  // IS NULL takes no value, so both value controls are hidden for it.
  txtQualifier->setVisible(!isNull && IsNumericField);
  lstQualifier->setVisible(!isNull && !IsNumericField);
}

void frmQualifier::RestoreEditedRow() {
  if (!fieldSelectionState().EditingQualifier) return;
  const QString word = wordOfCode(StoredCode);
  // Starts at the last condition, which stays selected if the stored code's word is not in the
  // list.
  int index = lstCondition->count() - 1;
  for (int i = 0; i < lstCondition->count(); ++i)
    if (lstCondition->itemText(i) == word) {
      index = i;
      break;
    }
  lstCondition->setCurrentIndex(index);
  if (IsNumericField) {
    // A stored value that is not a number is left out, and the box is not filled.
    if (isQualifierNumber(StoredValue)) txtQualifier->setText(StoredValue);
  } else {
    lstQualifier->setEditText(StoredValue);
  }
}

void frmQualifier::FillValueList() {
  ConnectionState& state = connectionState();
  // For a SAS source the schema part is taken off the table name before the queries are built.
  const QString table = state.IsSASSource ? StripSchemaName(table_) : table_;
  const QStringList queries = valueListQueries(QualifierField, table, state.IsTeradata, sqlQuoter());
  ado::Recordset rows;
  QString used, error;
  for (const QString& query : queries) {
    // Tries each query up to twice, in order, and stops at the first that opens. If the first
    // fails twice and the second opens on its second try, execute has run four times. The error
    // text kept is that of the latest failure.
    for (int round = 0; round < 2 && used.isEmpty(); ++round) {
      if (!state.DataConnection) {
        error = QStringLiteral("Operation is not allowed when the object is closed.");
        continue;
      }
      rows = state.DataConnection->execute(query);
      if (rows.isOpen()) used = query;
      else error = state.DataConnection->errorText();
    }
    if (!used.isEmpty()) break;
  }
  if (used.isEmpty()) {
    MsgBox(error + QStringLiteral("\r\n") + queries.first() + QStringLiteral("\r\nProblem filling list with values!"),
           vbInformation, QString(), this);
    NoValues = true;
    return;
  }
  lblQuery->setText(QStringLiteral("Selection list populated with...\r\n") + used);
  QCoreApplication::processEvents();
  const ValueListRead read = readValueList(rows);
  rows.close();
  // NoRows sets NoValues, which makes Form_Activate report it and cancel the window. AllMissing
  // and OneValue tell the user here and leave the window open.
  switch (read.outcome) {
    case ValueListRead::NoRows:
      NoValues = true;
      return;
    case ValueListRead::AllMissing:
      MsgBox(QStringLiteral("There appears to be no data for this variable - they are all missing values!"), vbOKOnly,
             QString(), this);
      return;
    case ValueListRead::OneValue:
      lstQualifier->addItems(read.values);
      MsgBox(QStringLiteral("There appears to be only 1 value for for this variable"), vbOKOnly, QString(), this);
      return;
    case ValueListRead::Values:
      break;
  }
  lstQualifier->addItems(read.values);
  lstQualifier->setCurrentIndex(0);
  // Must follow setCurrentIndex(0), which puts the first value in the edit field; the stored value
  // then replaces it.
  if (fieldSelectionState().EditingQualifier) RestoreEditedRow();
  else lstCondition->setCurrentIndex(0);
  NoValues = false;
}

void frmQualifier::cmdGetMAXandMin_Click() {
  // Limits are fetched once per window; a failed attempt leaves the flag false, so the button can
  // be pressed again.
  if (MaxMinFetched) return;
  ConnectionState& state = connectionState();
  const QString field = fieldOfItem(selectedItem());
  bool opened = false;
  ado::Recordset rows;
  for (const QString& query : limitQueries(field, table_, sqlQuoter())) {
    for (int round = 0; round < 2 && !opened; ++round) {
      if (!state.DataConnection) continue;
      rows = state.DataConnection->execute(query);
      opened = rows.isOpen();
    }
    if (opened) break;
  }
  bool minOk = false, maxOk = false;
  double minimum = 0, maximum = 0;
  // The values are read by the column names Mini and Maxi, so every query from limitQueries has to
  // use these names.
  if (opened && !rows.eof()) {
    minimum = rows.field(QStringLiteral("Mini")).toDouble(&minOk);
    maximum = rows.field(QStringLiteral("Maxi")).toDouble(&maxOk);
  }
  rows.close();
  // Every value missing gives null limits: nothing to check against.
  if (!opened || !minOk || !maxOk) {
    MsgBox(QStringLiteral("Can't get the Max and Min of these properties"), vbOKOnly, QString(), this);
    return;
  }
  LblMin->setText(FormatLimitValue(minimum));
  LblMax->setText(FormatLimitValue(maximum));
  // From here on btnOK_Click also checks the entered number against the two labels.
  MaxMinFetched = true;
  FocusValueEntry();
}

// Validates the entry, then swaps the current row for the new condition. A rejected value shows a
// message and leaves the window open with both lists untouched.
void frmQualifier::btnOK_Click() {
  QString value = (IsNumericField ? txtQualifier->text() : lstQualifier->currentText()).trimmed();
  const QString word = lstCondition->currentText();
  const bool isNull = word == QLatin1String("IS NULL");
  if (!isNull) {
    double number = 0;
    if (IsNumericField && !qualifierNumber(value, number)) {
      ShowOKMessage(QStringLiteral("This variable is numeric and so must have a numeric condition"));
      txtQualifier->clear();
      return;
    }
    if (value.isEmpty()) {
      ShowOKMessage(QStringLiteral("Please enter a qualifier"));
      return;
    }
    if (IsNumericField && MaxMinFetched) {
      double low = 0, high = 0;
      // The limits are read back from the labels, so the comparison uses the numbers as displayed.
      // With 18 and 65 shown, 17 is refused while 18 and 65 themselves pass.
      qualifierNumber(LblMin->text(), low);
      qualifierNumber(LblMax->text(), high);
      if (number < low) {
        ShowOKMessage(QStringLiteral("The value you have chosen is lower than the mimimum"));
        txtQualifier->clear();
        return;
      }
      if (number > high) {
        ShowOKMessage(QStringLiteral("The value you have chosen is higher than the maximum"));
        txtQualifier->clear();
        return;
      }
    }
  } else {
    // Drops any text typed before IS NULL was chosen, so the condition is built with an empty
    // value.
    value.clear();
    txtQualifier->clear();
    lstQualifier->setEditText(QString());
  }
  const QualifierTexts texts = buildQualifier(QualifierField, operatorOfWord(word), value, !IsNumericField);
  // The row number is saved first because removing items can move the current row. The same number
  // is used for both lists to keep them parallel.
  const int i = display_->currentRow();
  // takeItem hands ownership to the caller, so the item has to be deleted here.
  if (i >= 0 && i < display_->count()) delete display_->takeItem(i);
  if (i >= 0 && i < items_->count()) delete items_->takeItem(i);
  // Counted after the removal: replacing row 2 of 4 leaves 3 rows, and min(2, 3) puts the new one
  // back at 2. With no current row the condition is appended.
  const int at = i < 0 ? display_->count() : std::min(i, display_->count());
  // The old row is already gone, so confirming an edit without changes does not count as a
  // duplicate. If another row has the same text, the replaced row stays removed and the dialog
  // still closes.
  if (!display_->findItems(texts.display, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty()) {
    ShowOKMessage(QStringLiteral("You already have this condition"));
  } else {
    display_->insertItem(at, texts.display);
    items_->insertItem(std::min(at, items_->count()), texts.item);
    display_->setCurrentRow(at);
  }
  items_->setCurrentRow(display_->currentRow());
  accept();
}

void frmQualifier::btnCancel_Click() {
  // A new condition has a row that was selected before the window opened, and cancelling takes it
  // out of both lists. An edited condition keeps its row.
  if (!fieldSelectionState().EditingQualifier) {
    if (display_->count() > 0 && display_->currentRow() >= 0) delete display_->takeItem(display_->currentRow());
    if (items_->count() > 0 && items_->currentRow() >= 0) delete items_->takeItem(items_->currentRow());
  }
  reject();
}

void frmQualifier::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // After the window is up, as an activation handler runs.
  QTimer::singleShot(0, this, &frmQualifier::Form_Activate);
}

void frmQualifier::Form_Activate() {
  // The window may have been closed before the queued call arrives.
  if (!isVisible()) return;
  if (NoValues && !NoValuesReported) {
    // Set before the message so that showing the window again cannot report the same thing twice.
    NoValuesReported = true;
    ShowOKMessage(QStringLiteral("The selected Table or Query contains no data!"));
    btnCancel_Click();
    return;
  }
  FocusValueEntry();
}

void frmQualifier::FocusValueEntry() {
  // The number box is hidden under IS NULL, and the focus then stays where it is.
  if (!IsNumericField) lstQualifier->setFocus();
  else if (txtQualifier->isVisible()) txtQualifier->setFocus();
}
