/*
 * Runs a table whose cells carry type, value, limits and look as data roles on the table's items.
 * The setters without a cell argument work through forChosen on the chosen cell or block; the
 * readers go through cellAt and give defaults where nothing is set. refreshCell derives flags,
 * shown text and alignment from the roles. GridDelegate paints and edits the cells and reports
 * what the user did through userEdited and userPressedButton. Cells are named column first and
 * count from 1, row 0 being the heading, while Qt counts from 0 with the row first.
 */
#include "platform/Grid.h"

#include "platform/NumberBox.h"
#include "platform/NumberFormat.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSpinBox>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Used for a cell whose number of decimals was never set.
constexpr int kDefaultDecimals = 2;

// Numbers typed by a user may use "," or "."; a text holding both takes "," as grouping.
bool readTypedNumber(const QString& text, double* value) {
  // With a point present commas are dropped, so "1,234.5" gives 1234.5. Without one a comma is the
  // decimal point, so "1,5" gives 1.5.
  QString t = text.trimmed();
  if (t.isEmpty()) return false;
  if (t.contains(QLatin1Char('.'))) t.remove(QLatin1Char(','));
  else t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = parseNumber(t, &ok);
  // Infinity and NaN are refused too. The caller's value is written only on success, so a failed
  // read leaves it as it was.
  if (!ok || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

// Puts commas in from the right, ending before the sign. For "-1234567.89" the point is at 8, so
// commas go in at 5 and then at 2, giving "-1,234,567.89". For "-123" the first place would be 1,
// which is not past the sign, so nothing is added.
QString groupThousands(QString number) {
  const int start = number.startsWith(QLatin1Char('-')) ? 1 : 0;
  int end = number.indexOf(QLatin1Char('.'));
  if (end < 0) end = number.size();
  for (int i = end - 3; i > start; i -= 3) number.insert(i, QLatin1Char(','));
  return number;
}

Qt::Alignment qtAlignment(Grid::HAlign align) {
  switch (align) {
    case Grid::AlignRight: return Qt::AlignRight | Qt::AlignVCenter;
    case Grid::AlignCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

bool isNumericType(Grid::CellType type) { return type == Grid::Float || type == Grid::Integer; }

}  // namespace

// Paints button and check-box cells and gives each editable type its editor.
class GridDelegate : public QStyledItemDelegate {
 public:
  // The grid is the delegate's parent and deletes it, so grid_ lives at least as long as the
  // delegate is in use.
  explicit GridDelegate(Grid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  // Plain cells are left to Qt. For the other two the empty cell is drawn first, so that its
  // colour and selection show around the button or check box drawn on top.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int col = index.column() + 1, row = index.row() + 1;
    const Grid::CellType type = grid_->cellType(col, row);
    if (type != Grid::Button && type != Grid::CheckBox) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    // A button cell has its caption as display text, which would otherwise be painted underneath
    // the button as well.
    background.text.clear();
    QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

    QStyleOptionButton button;
    button.state = QStyle::State_Enabled;
    // A locked cell is drawn as disabled, in line with editorEvent, which does nothing for it.
    if (grid_->isLocked(col, row)) button.state &= ~QStyle::State_Enabled;
    if (type == Grid::Button) {
      button.rect = option.rect.adjusted(1, 1, -1, -1);
      button.text = grid_->buttonText(col, row);
      button.state |= QStyle::State_Raised;
      style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
      return;
    }
    // The box keeps the style's own size and is placed by the cell's alignment, not stretched over
    // the cell.
    button.rect = checkRect(option, col, row, style);
    button.state |= grid_->isChecked(col, row) ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &button, painter, option.widget);
  }

  // Handles clicks and keys for buttons and check boxes, which have no editor. Returning true uses
  // the event up; false hands it back to the view. The action comes on the release of the mouse
  // button, not on the press.
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    const int col = index.column() + 1, row = index.row() + 1;
    const Grid::CellType type = grid_->cellType(col, row);
    if (type != Grid::Button && type != Grid::CheckBox)
      return QStyledItemDelegate::editorEvent(event, model, option, index);
    bool act = false;
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        return true;  // no editor for these cells
      case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Letting go outside the cell, or with another button than the left, does nothing.
        act = mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint());
        break;
      }
      case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        act = key == Qt::Key_Space || key == Qt::Key_Select;
        // Other keys go back to the view, which needs them to move between cells.
        if (!act) return false;
        break;
      }
      default:
        return false;
    }
    // A locked cell still uses the event up, but nothing changes and nothing is reported.
    if (!act || grid_->isLocked(col, row)) return true;
    if (type == Grid::CheckBox) {
      // The new state is stored before userEdited runs, so whoever reads the cell there sees it. A
      // check box then goes on to report a press as well, just like a button.
      grid_->setChecked(col, row, !grid_->isChecked(col, row));
      grid_->userEdited(col, row);
    }
    grid_->userPressedButton(col, row);
    return true;
  }

  // The cell's type picks the editor: a drop-down for ComboBox, a number box for an Integer with
  // spin on, and a line of text for the rest, Integer without spin included.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int col = index.column() + 1, row = index.row() + 1;
    if (grid_->cellType(col, row) == Grid::ComboBox) {
      auto* combo = new QComboBox(parent);
      combo->setObjectName(QStringLiteral("gridComboEditor"));
      combo->addItems(grid_->comboItems(col, row));
      // A pick ends the edit at once, as a drop-down cell does.
      connect(combo, &QComboBox::activated, this, [this, combo] {
        // This method is const while Qt's two signals are not, so the constness has to be cast
        // away to send them.
        auto* self = const_cast<GridDelegate*>(this);
        // The commit has to come first, because closing alone would drop the pick.
        emit self->commitData(combo);
        emit self->closeEditor(combo);
      });
      return combo;
    }
    if (grid_->cellType(col, row) == Grid::Integer && grid_->hasSpin(col, row)) {
      auto* spin = new NumberBox(parent);
      spin->setObjectName(QStringLiteral("gridSpinEditor"));
      // A limit that was never set comes back as INT_MIN or INT_MAX, so such a box allows every
      // int.
      spin->setRange(grid_->integerMin(col, row), grid_->integerMax(col, row));
      spin->setSingleStep(grid_->spinInc(col, row));
      spin->setWrapping(grid_->spinWraps(col, row));
      spin->setFrame(false);
      spin->setAlignment(qtAlignment(grid_->hAlign(col, row)));
      return spin;
    }
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("gridLineEditor"));
    edit->setFrame(false);
    edit->setAlignment(qtAlignment(grid_->hAlign(col, row)));
    return edit;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    const int col = index.column() + 1, row = index.row() + 1;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) combo->setCurrentIndex(grid_->comboCurSel(col, row));
    // The view puts the cell's value in again whenever the cell changes while its editor is
    // open; what the user has begun to type stays (the number box decides what a key replaces).
    else if (auto* spin = dynamic_cast<NumberBox*>(editor)) {
      if (!spin->isBeingTyped()) spin->setValue(static_cast<int>(grid_->value(col, row)));
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
      // setText clears the editor's modified mark, so only typing by the user counts as a change
      // and blocks a refill.
      if (!edit->isModified()) edit->setText(grid_->text(col, row));
    }
  }

  // Writes through the grid and not through the model passed in, so that the type's rules hold and
  // the shown text is worked out again. The text from before is kept to tell whether anything
  // changed.
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    const int col = index.column() + 1, row = index.row() + 1;
    const QString before = grid_->text(col, row);
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      grid_->setComboCurSel(col, row, combo->currentIndex());
    } else if (auto* spin = qobject_cast<QSpinBox*>(editor)) {
      spin->interpretText();  // a number typed past a limit is taken to it now
      grid_->setValue(col, row, spin->value());
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
      double typedNumber = 0;
      const QString typed = edit->text();
      // A number cell keeps its value when the typed text is not a number.
      if (isNumericType(grid_->cellType(col, row)) && !typed.trimmed().isEmpty() && !readTypedNumber(typed, &typedNumber))
        return;
      // A number outside the cell's range is refused as well.
      if (grid_->cellType(col, row) == Grid::Float && !typed.trimmed().isEmpty() && !grid_->floatInRange(col, row, typedNumber))
        return;
      // The rounded number is checked, as that is what gets stored: with a maximum of 10, a typed
      // 10.4 becomes 10 and is taken, while 10.6 becomes 11 and is refused.
      if (grid_->cellType(col, row) == Grid::Integer && !typed.trimmed().isEmpty() &&
          (std::nearbyint(typedNumber) < grid_->integerMin(col, row) || std::nearbyint(typedNumber) > grid_->integerMax(col, row)))
        return;
      // Empty text passes all the checks above and empties a number cell.
      grid_->setText(col, row, typed);
    }
    // Opening an editor and leaving it without a change is not reported.
    if (grid_->text(col, row) != before) grid_->userEdited(col, row);
  }

  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override {
    editor->setGeometry(option.rect);
  }

 private:
  // Centred in a cell 100 wide, a box of 14 starts 43 from the left edge. At the left or right it
  // stays a few pixels off the edge, and vertically it is in the middle.
  QRect checkRect(const QStyleOptionViewItem& option, int col, int row, QStyle* style) const {
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, option.widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, option.widget);
    const QRect r = option.rect;
    int x = r.left() + 3;
    if (grid_->hAlign(col, row) == Grid::AlignCenter) x = r.left() + (r.width() - w) / 2;
    else if (grid_->hAlign(col, row) == Grid::AlignRight) x = r.right() - w - 3;
    return QRect(x, r.top() + (r.height() - h) / 2, w, h);
  }

  Grid* grid_;
};

Grid::Grid(QWidget* parent) : QTableWidget(parent) {
  setItemDelegate(new GridDelegate(this));
  // One cell at a time, until setMultiSelect switches to whole rows.
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
}

// Qt's own counts start at nothing, so a negative count is taken as 0 here and for the rows below.
void Grid::setMaxCols(int count) { setColumnCount(std::max(0, count)); }
void Grid::setMaxRows(int count) { setRowCount(std::max(0, count)); }

// Gives the item of a cell and makes it on first use, for callers that write. Null means the cell
// lies outside the grid, so each caller has to check for it.
QTableWidgetItem* Grid::cell(int col, int row) {
  if (col < 1 || row < 1 || col > columnCount() || row > rowCount()) return nullptr;
  QTableWidgetItem* it = item(row - 1, col - 1);
  if (!it) {
    it = new QTableWidgetItem;
    // The table owns the item from here on. refreshCell has to follow, because it asks the item
    // for its row and column, which it has only once it is in the table.
    setItem(row - 1, col - 1, it);
    refreshCell(it);
  }
  return it;
}

// For callers that only read: null stands for a cell outside the grid and also for one that was
// never written, and the readers answer both with their defaults.
const QTableWidgetItem* Grid::cellAt(int col, int row) const {
  if (col < 1 || row < 1 || col > columnCount() || row > rowCount()) return nullptr;
  return item(row - 1, col - 1);
}

// Runs a change over the chosen cells and refreshes each. A coordinate of -1 takes in the whole
// direction: column 2 with row -1 in a grid of five rows means rows 1 to 5 of column 2. In block
// mode a -1 at either corner does the same, and the corners may be given in any order.
void Grid::forChosen(const std::function<void(QTableWidgetItem*)>& apply) {
  int c1 = col_, c2 = col_, r1 = row_, r2 = row_;
  if (blockMode_) {
    c1 = std::min(col_, col2_), c2 = std::max(col_, col2_);
    r1 = std::min(row_, row2_), r2 = std::max(row_, row2_);
  }
  if (col_ == -1 || (blockMode_ && col2_ == -1)) c1 = 1, c2 = columnCount();
  if (row_ == -1 || (blockMode_ && row2_ == -1)) r1 = 1, r2 = rowCount();
  // Both ends are held to the grid. Outside block mode row 0 gives r1 = 1 and r2 = 0, so the loop
  // does not run and the heading is left alone.
  c1 = std::max(c1, 1), r1 = std::max(r1, 1);
  c2 = std::min(c2, columnCount()), r2 = std::min(r2, rowCount());
  for (int c = c1; c <= c2; ++c)
    for (int r = r1; r <= r2; ++r)
      if (QTableWidgetItem* it = cell(c, r)) {
        // Roles are set first and the look is derived afterwards, so the setters need not call
        // refreshCell themselves.
        apply(it);
        refreshCell(it);
      }
}

void Grid::setCellType(CellType type) {
  forChosen([this, type](QTableWidgetItem* it) {
    const int col = it->column() + 1, row = it->row() + 1;
    const CellType old = cellType(col, row);
    // Setting the same type again must not touch the value, which would be wiped further down.
    if (old == type) return;
    // The value survives the change of type as far as the new type can hold it.
    const QString carried = old == ComboBox || old == CheckBox ? QString() : text(col, row);
    // The old text was read before this point, while the old type still applied. The new type has
    // to be in place before setText, which reads the text by it: "12.6" in an Edit cell becomes 13
    // as Integer. Text that the new type cannot hold leaves the cell empty.
    it->setData(TypeRole, int(type));
    it->setData(ValueRole, QVariant());
    if (!carried.isEmpty()) setText(col, row, carried);
  });
}

void Grid::setLock(bool locked) {
  forChosen([locked](QTableWidgetItem* it) { it->setData(LockRole, locked); });
}

void Grid::setTypeFloatDecimalPlaces(int decimals) {
  // Counts outside 0 to 15 go to the nearer end, so 20 is stored as 15.
  forChosen([decimals](QTableWidgetItem* it) { it->setData(DecimalsRole, std::clamp(decimals, 0, 15)); });
}

void Grid::setTypeFloatSeparator(bool on) {
  forChosen([on](QTableWidgetItem* it) { it->setData(SeparatorRole, on); });
}

void Grid::setTypeFloatMin(double minimum) {
  // Only the limit is stored. A value already in the cell stays, even below it; the limit counts
  // for what is set later.
  forChosen([minimum](QTableWidgetItem* it) { it->setData(FloatMinRole, minimum); });
}

void Grid::setTypeFloatMax(double maximum) {
  forChosen([maximum](QTableWidgetItem* it) { it->setData(FloatMaxRole, maximum); });
}

// Without a limit this is minus infinity, so a check against it passes for every finite number
// without a special case.
double Grid::floatMin(int col, int row) const {
  const QTableWidgetItem* it = cellAt(col, row);
  const QVariant v = it ? it->data(FloatMinRole) : QVariant();
  return v.isValid() ? v.toDouble() : -std::numeric_limits<double>::infinity();
}

double Grid::floatMax(int col, int row) const {
  const QTableWidgetItem* it = cellAt(col, row);
  const QVariant v = it ? it->data(FloatMaxRole) : QVariant();
  return v.isValid() ? v.toDouble() : std::numeric_limits<double>::infinity();
}

// The limits themselves are allowed. Infinity and NaN are refused even where no limit is set.
bool Grid::floatInRange(int col, int row, double value) const {
  return std::isfinite(value) && value >= floatMin(col, row) && value <= floatMax(col, row);
}

void Grid::setTypeHAlign(HAlign align) {
  forChosen([align](QTableWidgetItem* it) { it->setData(AlignRole, int(align)); });
}

void Grid::setTypeButtonText(const QString& caption) {
  forChosen([&caption](QTableWidgetItem* it) { it->setData(ButtonTextRole, caption); });
}

void Grid::setTypeComboBoxList(const QString& tabSeparatedItems) {
  // Splitting an empty text would give one empty item, so it is turned into a list without items.
  const QStringList items = tabSeparatedItems.isEmpty() ? QStringList() : tabSeparatedItems.split(QLatin1Char('\t'));
  forChosen([&items](QTableWidgetItem* it) {
    it->setData(ComboItemsRole, items);
    // The pick is kept by its place and not by its text: place 1 stays 1 even if another item now
    // stands there. It is dropped only when the new list is too short for it.
    if (it->data(ComboSelRole).toInt() >= items.size()) it->setData(ComboSelRole, -1);
  });
}

void Grid::setTypeComboBoxCurSel(int index) {
  forChosen([index](QTableWidgetItem* it) {
    const int count = int(it->data(ComboItemsRole).toStringList().size());
    // A place outside the cell's list is stored as -1, meaning nothing picked. Cells of a block
    // may have different lists, so each is checked against its own.
    it->setData(ComboSelRole, index >= 0 && index < count ? index : -1);
  });
}

void Grid::setBackColour(const QColor& colour) {
  forChosen([&colour](QTableWidgetItem* it) { it->setBackground(colour); });
}

void Grid::setForeColour(const QColor& colour) {
  forChosen([&colour](QTableWidgetItem* it) { it->setForeground(colour); });
}

QColor Grid::backColour(int col, int row) const {
  const QTableWidgetItem* it = cellAt(col, row);
  // A cell without a colour of its own gives an invalid QColor, which the caller can test with
  // isValid.
  return it && it->background().style() != Qt::NoBrush ? it->background().color() : QColor();
}

QColor Grid::foreColour(int col, int row) const {
  const QTableWidgetItem* it = cellAt(col, row);
  return it && it->foreground().style() != Qt::NoBrush ? it->foreground().color() : QColor();
}

// The selection holds one index per cell, so a selected row of five cells turns up five times; it
// is listed once. The result counts from 1 and is in ascending order, whatever order the rows were
// picked in.
QList<int> Grid::selectedRowNumbers() const {
  QList<int> rows;
  if (!selectionModel()) return rows;
  for (const QModelIndex& index : selectionModel()->selectedIndexes())
    if (!rows.contains(index.row() + 1)) rows.push_back(index.row() + 1);
  std::sort(rows.begin(), rows.end());
  return rows;
}

void Grid::setRowSelected(int row, bool selected) {
  if (row < 1 || row > rowCount() || columnCount() < 1 || !selectionModel()) return;
  const QItemSelection whole(model()->index(row - 1, 0), model()->index(row - 1, columnCount() - 1));
  // The selection model is told directly, without clearing first, so other rows keep their state.
  selectionModel()->select(whole, selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void Grid::setTypeIntegerMin(int minimum) {
  forChosen([minimum](QTableWidgetItem* it) { it->setData(IntMinRole, minimum); });
}

void Grid::setTypeIntegerMax(int maximum) {
  forChosen([maximum](QTableWidgetItem* it) { it->setData(IntMaxRole, maximum); });
}

void Grid::setTypeSpin(bool on) {
  forChosen([on](QTableWidgetItem* it) { it->setData(SpinRole, on); });
}

void Grid::setTypeSpinInc(int inc) {
  // A step below 1 is raised to 1; with 0 the value would stand still and with a negative step up
  // would go down.
  forChosen([inc](QTableWidgetItem* it) { it->setData(SpinIncRole, std::max(1, inc)); });
}

void Grid::setTypeSpinWrap(bool on) {
  forChosen([on](QTableWidgetItem* it) { it->setData(SpinWrapRole, on); });
}

int Grid::integerMin(int col, int row) const {
  const QTableWidgetItem* it = cellAt(col, row);
  const QVariant v = it ? it->data(IntMinRole) : QVariant();
  return v.isValid() ? v.toInt() : INT_MIN;
}

int Grid::integerMax(int col, int row) const {
  const QTableWidgetItem* it = cellAt(col, row);
  const QVariant v = it ? it->data(IntMaxRole) : QVariant();
  return v.isValid() ? v.toInt() : INT_MAX;
}

bool Grid::hasSpin(int col, int row) const {
  const QTableWidgetItem* it = cellAt(col, row);
  return it && it->data(SpinRole).toBool();
}

int Grid::spinInc(int col, int row) const {
  const QTableWidgetItem* it = cellAt(col, row);
  const QVariant v = it ? it->data(SpinIncRole) : QVariant();
  return v.isValid() ? v.toInt() : 1;
}

bool Grid::spinWraps(int col, int row) const {
  const QTableWidgetItem* it = cellAt(col, row);
  return it && it->data(SpinWrapRole).toBool();
}

// Takes one step up or down as the arrows of a number box do. With limits 1 to 10, step 3 and
// value 9, up gives 12, which becomes 1 when wrapping and 10 when not. An empty cell starts from
// the minimum. True means that the cell can be stepped, even if it already stood at its limit.
bool Grid::spin(int col, int row, bool up) {
  if (cellType(col, row) != Integer || !hasSpin(col, row) || isLocked(col, row)) return false;
  // The sums are done in double, because a step from INT_MAX would overflow an int.
  const double lo = integerMin(col, row), hi = integerMax(col, row);
  const double inc = spinInc(col, row);
  const double now = text(col, row).isEmpty() ? lo : value(col, row);
  double next = now + (up ? inc : -inc);
  if (next > hi) next = spinWraps(col, row) ? lo : hi;
  if (next < lo) next = spinWraps(col, row) ? hi : lo;
  const QString before = text(col, row);
  setValue(col, row, next);
  // A step that left the value where it was, such as one up at the maximum, is not announced.
  if (text(col, row) != before) emit cellEdited(col, row);
  return true;
}

// A cell that was never given a type counts as Edit, the plain text cell.
Grid::CellType Grid::cellType(int col, int row) const {
  const QTableWidgetItem* it = cellAt(col, row);
  const QVariant type = it ? it->data(TypeRole) : QVariant();
  return type.isValid() ? CellType(type.toInt()) : Edit;
}

bool Grid::isLocked(int col, int row) const {
  const QTableWidgetItem* it = cellAt(col, row);
  return it && it->data(LockRole).toBool();
}

int Grid::floatDecimals(int col, int row) const {
  const QTableWidgetItem* it = cellAt(col, row);
  const QVariant d = it ? it->data(DecimalsRole) : QVariant();
  return d.isValid() ? d.toInt() : kDefaultDecimals;
}

bool Grid::floatSeparator(int col, int row) const {
  const QTableWidgetItem* it = cellAt(col, row);
  return it && it->data(SeparatorRole).toBool();
}

Grid::HAlign Grid::hAlign(int col, int row) const {
  const QTableWidgetItem* it = cellAt(col, row);
  const QVariant a = it ? it->data(AlignRole) : QVariant();
  // An alignment set for the cell wins; otherwise numbers go to the right and everything else to
  // the left.
  if (a.isValid()) return HAlign(a.toInt());
  return isNumericType(cellType(col, row)) ? AlignRight : AlignLeft;
}

QString Grid::buttonText(int col, int row) const {
  const QTableWidgetItem* it = cellAt(col, row);
  return it ? it->data(ButtonTextRole).toString() : QString();
}

QStringList Grid::comboItems(int col, int row) const {
  const QTableWidgetItem* it = cellAt(col, row);
  return it ? it->data(ComboItemsRole).toStringList() : QStringList();
}

// The stored pick counts from 0, unlike rows and columns, and -1 means none.
int Grid::comboCurSel(int col, int row) const {
  const QTableWidgetItem* it = cellAt(col, row);
  const QVariant s = it ? it->data(ComboSelRole) : QVariant();
  return s.isValid() ? s.toInt() : -1;
}

void Grid::setComboCurSel(int col, int row, int index) {
  QTableWidgetItem* it = cell(col, row);
  if (!it) return;
  // The count comes from this cell's list, so the list has to be set before the pick.
  const int count = int(comboItems(col, row).size());
  it->setData(ComboSelRole, index >= 0 && index < count ? index : -1);
  refreshCell(it);
}

// Gives the cell's value as plain text, without the thousands commas that displayText adds. Row 0
// gives the heading.
QString Grid::text(int col, int row) const {
  if (row == 0) return colHeaderText(col);
  const QTableWidgetItem* it = cellAt(col, row);
  if (!it) return QString();
  // A number cell with no value gives empty text, which tells it apart from one that holds 0. A
  // check box has no such third state: without a value it reads as "0".
  const QVariant v = it->data(ValueRole);
  switch (cellType(col, row)) {
    case Float:
      return v.isValid() ? formatFixed(v.toDouble(), floatDecimals(col, row)) : QString();
    case Integer:
      return v.isValid() ? QString::number(qint64(v.toDouble())) : QString();
    case CheckBox:
      return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case ComboBox: {
      const QStringList items = comboItems(col, row);
      const int sel = comboCurSel(col, row);
      return sel >= 0 && sel < items.size() ? items.at(sel) : QString();
    }
    default:
      return v.toString();
  }
}

// Reads the text by the cell's type. In a number cell, text that is no number empties the cell.
void Grid::setText(int col, int row, const QString& text) {
  if (row == 0) {
    setColHeaderText(col, text);
    return;
  }
  QTableWidgetItem* it = cell(col, row);
  if (!it) return;
  double number = 0;
  switch (cellType(col, row)) {
    case Float:
      if (!readTypedNumber(text, &number)) it->setData(ValueRole, QVariant());
      else if (floatInRange(col, row, number)) it->setData(ValueRole, number);
      else return;  // out of range: the cell keeps its value
      break;
    case Integer:
      // The number is rounded to a whole one, 12.6 to 13, and kept as a double. The limits of an
      // Integer are not looked at here; setModelData checks them before it calls.
      it->setData(ValueRole, readTypedNumber(text, &number) ? QVariant(std::nearbyint(number)) : QVariant());
      break;
    case CheckBox: {
      const QString t = text.trimmed();
      // Ticked by "true" in any case or by a number other than 0; anything else, empty text
      // included, clears the tick.
      it->setData(ValueRole, t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                                 (readTypedNumber(t, &number) && number != 0));
      break;
    }
    case ComboBox:
      // Text that is not in the list gives -1, which is the mark for nothing picked. Of two equal
      // items the first is taken.
      it->setData(ComboSelRole, int(comboItems(col, row).indexOf(text)));
      break;
    default:
      it->setData(ValueRole, text);
  }
  refreshCell(it);
}

// An empty number cell gives 0, just like one that holds 0; text() tells them apart. A drop-down
// gives the place of its pick, or -1, and a text cell the number it reads as, or 0.
double Grid::value(int col, int row) const {
  const QTableWidgetItem* it = cellAt(col, row);
  if (!it) return 0;
  switch (cellType(col, row)) {
    case Float:
    case Integer:
      return it->data(ValueRole).toDouble();
    case CheckBox:
      return isChecked(col, row) ? 1 : 0;
    case ComboBox:
      return comboCurSel(col, row);
    default: {
      double number = 0;
      return readTypedNumber(text(col, row), &number) ? number : 0;
    }
  }
}

bool Grid::setValue(int col, int row, double value) {
  // Refused before the type is looked at, so neither infinity nor NaN gets into any cell.
  if (!std::isfinite(value)) return false;
  switch (cellType(col, row)) {
    case Float:
    case Integer:
      // Out of range the cell keeps its value, and the caller learns of it by the false.
      if (cellType(col, row) == Float && !floatInRange(col, row, value)) return false;
      if (QTableWidgetItem* it = cell(col, row)) {
        it->setData(ValueRole, cellType(col, row) == Integer ? std::nearbyint(value) : value);
        refreshCell(it);
        return true;
      }
      return false;
    case ComboBox:
      // The number is taken as the place in the list, not as an item's text; setComboCurSel turns
      // a place outside the list into -1.
      setComboCurSel(col, row, int(value));
      return true;
    default:
      setText(col, row, formatNumber(value));
      return true;
  }
}

bool Grid::isChecked(int col, int row) const {
  const QTableWidgetItem* it = cellAt(col, row);
  // The type is checked as well, so a text or number cell never counts as ticked whatever it
  // holds.
  return it && cellType(col, row) == CheckBox && it->data(ValueRole).toBool();
}

// Does nothing for a cell of another type. It does not call userEdited, which editorEvent does
// after a click, so a change made by the program can be told from one made by the user.
void Grid::setChecked(int col, int row, bool checked) {
  if (cellType(col, row) != CheckBox) return;
  if (QTableWidgetItem* it = cell(col, row)) {
    it->setData(ValueRole, checked);
    refreshCell(it);
  }
}

// This is what the cell shows, as opposed to text(): 1234.5 with two decimals and the separator on
// shows as 1,234.50, while its editor opens with the plain number. A check box shows no text, as
// the delegate draws its box.
QString Grid::displayText(int col, int row) const {
  switch (cellType(col, row)) {
    case Float: {
      const QString t = text(col, row);
      return floatSeparator(col, row) ? groupThousands(t) : t;
    }
    case Button:
      return buttonText(col, row);
    case CheckBox:
      return QString();
    default:
      return text(col, row);
  }
}

void Grid::refreshCell(QTableWidgetItem* it) {
  // Setting flags and data makes the table send change signals; the mark keeps a handler that
  // leads back here from starting the same work inside itself.
  if (refreshing_ || !it) return;
  refreshing_ = true;
  const int col = it->column() + 1, row = it->row() + 1;
  const CellType type = cellType(col, row);
  const bool locked = isLocked(col, row);
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const bool typed = type == Edit || type == Float || type == Integer || type == ComboBox;
  // Buttons and check boxes are never editable, so the view opens no editor for them and they act
  // through editorEvent alone. Locking takes the flag from the other types but leaves the cell
  // selectable.
  if (typed && !locked) flags |= Qt::ItemIsEditable;
  it->setFlags(flags);
  it->setData(Qt::DisplayRole, displayText(col, row));
  it->setData(Qt::TextAlignmentRole, int(qtAlignment(hAlign(col, row))));
  refreshing_ = false;
}

void Grid::setCellBold(int col, int row, bool bold) {
  QTableWidgetItem* it = cell(col, row);
  if (!it) return;
  // Starts from the cell's present font, so its family and size survive. No refresh is needed,
  // since nothing refreshCell sets depends on the font.
  QFont font = it->font();
  font.setBold(bold);
  it->setFont(font);
}

bool Grid::isCellBold(int col, int row) const {
  const QTableWidgetItem* it = cellAt(col, row);
  return it && it->font().bold();
}

void Grid::setButtonCursor(const QCursor& cursor) {
  buttonCursor_ = cursor;
  hasButtonCursor_ = true;
  // Without tracking Qt sends moves only while a button is held down, and the cursor would not
  // change on merely passing over a cell.
  viewport()->setMouseTracking(true);
}

bool Grid::viewportEvent(QEvent* event) {
  if (hasButtonCursor_ && event->type() == QEvent::MouseMove) {
    const QModelIndex index = indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (index.isValid() && cellType(index.column() + 1, index.row() + 1) == Button) viewport()->setCursor(buttonCursor_);
    else viewport()->unsetCursor();
  }
  return QTableWidget::viewportEvent(event);
}

void Grid::setColHeaderText(int col, const QString& text) {
  if (col < 1 || col > columnCount()) return;
  setHorizontalHeaderItem(col - 1, new QTableWidgetItem(text));
}

QString Grid::colHeaderText(int col) const {
  if (col < 1 || col > columnCount()) return QString();
  const QTableWidgetItem* header = horizontalHeaderItem(col - 1);
  // Qt numbers a column that has no heading of its own; that number is not given here, so the text
  // is empty.
  return header ? header->text() : QString();
}

void Grid::setColWidthPixels(int col, int width) {
  if (col < 1 || col > columnCount()) return;
  // A width set by hand ends the fitting, so a later font change does not undo it.
  fittedColumns_.remove(col);
  if (width <= 0) {
    setColumnHidden(col - 1, true);
    return;
  }
  // The column may have been hidden by an earlier width of 0, so it has to be shown again.
  setColumnHidden(col - 1, false);
  setColumnWidth(col - 1, width);
}

int Grid::colWidthPixels(int col) const {
  if (col < 1 || col > columnCount() || isColumnHidden(col - 1)) return 0;
  return columnWidth(col - 1);
}

void Grid::setHeadingRowHeight(int pixels) {
  // With the height fixed the heading no longer follows its font, so a larger font needs a new
  // call.
  horizontalHeader()->setMinimumHeight(pixels);
  horizontalHeader()->setFixedHeight(pixels);
}

void Grid::setColWidthChars(int col, double chars) {
  // With an average character of 7 pixels, 10 characters make 70. As it goes through
  // setColWidthPixels, 0 characters hide the column and any fitting ends.
  setColWidthPixels(col, static_cast<int>(std::lround(chars * QFontMetrics(font()).averageCharWidth())));
}

double Grid::colWidthChars(int col) const {
  const int average = QFontMetrics(font()).averageCharWidth();
  // The way back is exact only to the pixel: 10.5 characters of 7 pixels are stored as 74, which
  // reads as about 10.57. A hidden column gives 0.
  return average > 0 ? static_cast<double>(colWidthPixels(col)) / average : 0.0;
}

// Measures the heading and each cell as shown, thousands commas and button captions included, in
// pixels and without margins.
int Grid::widestTextPixels(int col) const {
  const QFontMetrics metrics(font());
  int widest = metrics.horizontalAdvance(colHeaderText(col));
  for (int r = 1; r <= rowCount(); ++r) {
    // A bold cell is wider than the grid's font gives it.
    const QTableWidgetItem* it = cellAt(col, r);
    const bool ownFont = it && it->data(Qt::FontRole).isValid();
    const int width = ownFont ? QFontMetrics(it->font()).horizontalAdvance(displayText(col, r))
                              : metrics.horizontalAdvance(displayText(col, r));
    widest = std::max(widest, width);
  }
  return widest;
}

// Sets the width from the texts and remembers how, so changeEvent can repeat it. A hidden column
// is left hidden.
void Grid::fitColumnToText(int col, double factor, int atLeast) {
  if (col < 1 || col > columnCount() || isColumnHidden(col - 1)) return;
  // Text in a cell sits inside the focus-frame margin on each side, and the grid line takes
  // a pixel of the column: a column only that much wider than its text shows it elided.
  const int margins = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + (showGrid() ? 1 : 0);
  // The factor stretches the text only, not the margins: text of 100 pixels with factor 1.5 and
  // margins of 7 needs 157. Rounding up keeps a fraction of a pixel from cutting the text.
  const int cells = static_cast<int>(std::ceil(widestTextPixels(col) * factor)) + margins;
  // A heading is drawn with the header's own padding, wider than a cell's.
  const int heading = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sectionSizeHint(col - 1);
  // The largest of the three needs wins, so the column can also become narrower than it was.
  setColumnWidth(col - 1, std::max({cells, heading, atLeast}));
  fittedColumns_.insert(col, {factor, atLeast});
}

void Grid::changeEvent(QEvent* event) {
  QTableWidget::changeEvent(event);
  if (event->type() != QEvent::FontChange) return;
  // The heading, a child, has taken the new font already.
  const QHash<int, Fitted> fitted = fittedColumns_;
  // The loop runs over a copy, because fitColumnToText writes into fittedColumns_, which could
  // upset a loop over the table itself.
  for (auto it = fitted.begin(); it != fitted.end(); ++it) fitColumnToText(it.key(), it->factor, it->atLeast);
}

// The corners may be given in any order and are held to the grid; row 0 adds the headings, while
// columns start at 1. Each row ends in CR LF, the last one too, so a block of one cell gives its
// text and a line end.
QString Grid::blockText(int col, int row, int col2, int row2) const {
  const int c1 = std::max(1, std::min(col, col2)), c2 = std::min(columnCount(), std::max(col, col2));
  const int r1 = std::max(0, std::min(row, row2)), r2 = std::min(rowCount(), std::max(row, row2));
  QString text;
  for (int r = r1; r <= r2; ++r) {
    for (int c = c1; c <= c2; ++c) {
      if (c > c1) text += QLatin1Char('\t');
      text += r == 0 ? colHeaderText(c) : displayText(c, r);
    }
    text += QStringLiteral("\r\n");
  }
  return text;
}

// Gives the whole grid as shown, headings first, leaving out hidden rows and columns.
QString Grid::clipText() const {
  QString text;
  for (int r = 0; r <= rowCount(); ++r) {
    if (r > 0 && isRowHidden(r - 1)) continue;
    bool first = true;
    for (int c = 1; c <= columnCount(); ++c) {
      if (isColumnHidden(c - 1)) continue;
      // The tab depends on whether a cell was already written and not on the column number,
      // because column 1 may be hidden.
      if (!first) text += QLatin1Char('\t');
      first = false;
      text += r == 0 ? colHeaderText(c) : displayText(c, r);
    }
    text += QStringLiteral("\r\n");
  }
  return text;
}

void Grid::copyToClipboard() const {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(clipText());
}

void Grid::setRowHeaderText(int row, const QString& text) {
  if (row < 1 || row > rowCount()) return;
  setVerticalHeaderItem(row - 1, new QTableWidgetItem(text));
}

void Grid::setMultiSelect(bool on) {
  // Several rows can be picked only as whole rows; switching off goes back to a single cell.
  setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

// Takes all items out of the table, sorts them by a key read beforehand, and puts them back, so
// each row moves whole with types, limits and colours. Row headings are not moved.
void Grid::sortRows(int keyCol, bool ascending) {
  if (keyCol < 1 || keyCol > columnCount()) return;
  struct Row {
    std::vector<QTableWidgetItem*> items;
    bool numeric = false;
    double number = 0;
    QString text;
  };
  std::vector<Row> rows(static_cast<size_t>(rowCount()));
  for (int r = 0; r < rowCount(); ++r) {
    Row& row = rows[static_cast<size_t>(r)];
    const int gridRow = r + 1;
    // The key is read while the row is still in place; after takeItem below the cell would look
    // empty.
    const QVariant v = cellAt(keyCol, gridRow) ? cellAt(keyCol, gridRow)->data(ValueRole) : QVariant();
    row.numeric = isNumericType(cellType(keyCol, gridRow)) && v.isValid();
    if (row.numeric) row.number = v.toDouble();
    else row.text = text(keyCol, gridRow);
    // A number held as text (a trimmed figure in a text column) sorts by its value.
    if (!row.numeric && readTypedNumber(row.text, &row.number)) row.numeric = true;
    // takeItem hands the item over without deleting it, so until it is put back the list holds the
    // only pointer to it. Cells that were never written give null.
    for (int c = 0; c < columnCount(); ++c) row.items.push_back(takeItem(r, c));
  }
  auto less = [](const Row& a, const Row& b) {
    // Numbers come before texts when ascending: 10, "b", 2 and an empty cell become 2, 10, empty,
    // "b".
    if (a.numeric != b.numeric) return a.numeric;
    return a.numeric ? a.number < b.number : a.text < b.text;
  };
  // Descending swaps the two sides and does not negate the result: negated, two equal rows would
  // each come before the other, which std::stable_sort does not allow. Equal rows keep their order
  // both ways.
  std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) { return ascending ? less(a, b) : less(b, a); });
  for (int r = 0; r < rowCount(); ++r)
    for (int c = 0; c < columnCount(); ++c) {
      QTableWidgetItem* item = rows[static_cast<size_t>(r)].items[static_cast<size_t>(c)];
      // A null needs no action, as the place was already emptied when the items were taken out.
      if (item) setItem(r, c, item);
    }
}
