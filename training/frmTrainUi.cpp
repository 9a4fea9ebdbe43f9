// The training window as the installed TrainingUi: the engines reach its controls by their
// design names.
#include "training/frmTrain.h"
#include "training/frmTrainInternal.h"

#include "core/MainWindowPort.h"
#include "core/WindowRegistry.h"
#include "platform/PictureBox.h"
#include "training/graphs/PlotGraph.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>

using train_window::kPictureNames;

// Finds widgets by object name with a recursive findChild and reads or writes them through
// qobject_cast, so one string call serves several widget types. A name that matches nothing, or a
// widget of a type the call cannot handle, is passed over: writers do nothing and readers answer
// an empty value, false or -1. Menu and toolbar calls go to the main window's port instead. Graph
// areas are built on first request and kept in areas_ for later calls.
QWidget* frmTrain::control(const QString& name) const { return findChild<QWidget*>(name); }

void frmTrain::setText(const QString& name, const QString& value) {
  // lblIter is written through its member pointer, which skips the search through the children and
  // the casts below.
  if (name == QLatin1String("lblIter")) {
    lblIter->setText(value);
    return;
  }
  QWidget* w = control(name);
  // At most one branch runs. A combo box that is not editable changes only if the value matches
  // one of its entries; otherwise its choice stays.
  if (auto* l = qobject_cast<QLabel*>(w)) l->setText(value);
  else if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(value);
  else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(value);
  else if (auto* f = qobject_cast<QGroupBox*>(w)) f->setTitle(value);
  else if (auto* c = qobject_cast<QComboBox*>(w)) c->setCurrentText(value);
}

QString frmTrain::text(const QString& name) const {
  QWidget* w = control(name);
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* f = qobject_cast<QGroupBox*>(w)) return f->title();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  return QString();
}

void frmTrain::setVisible(const QString& name, bool visible) {
  if (QWidget* w = control(name)) w->setVisible(visible);
}

bool frmTrain::isVisible(const QString& name) const {
  QWidget* w = control(name);
  // isHidden reads the widget's own flag, so a control counts as visible even while the window
  // around it has not been shown.
  return w && !w->isHidden();
}

void frmTrain::setChecked(const QString& name, bool checked) {
  if (auto* b = qobject_cast<QAbstractButton*>(control(name))) b->setChecked(checked);
}

bool frmTrain::isChecked(const QString& name) const {
  auto* b = qobject_cast<QAbstractButton*>(control(name));
  return b && b->isChecked();
}

void frmTrain::setMenuChecked(const QString& item, bool checked) {
  // Without a main window, or without an item of that name, the call has no effect.
  if (MainWindowPort* main = mainWindowPort())
    if (QAction* action = main->menuItem(item)) action->setChecked(checked);
}

void frmTrain::setMenuEnabled(const QString& item, bool enabled) {
  if (MainWindowPort* main = mainWindowPort())
    if (QAction* action = main->menuItem(item)) action->setEnabled(enabled);
}

void frmTrain::setToolbarEnabled(const QString& key, bool enabled) {
  if (MainWindowPort* main = mainWindowPort())
    if (QAction* button = main->toolbarButton(key)) button->setEnabled(enabled);
}

GraphArea* frmTrain::graphArea(const QString& name) {
  PictureBox* pic = picture(name);
  if (!pic) return nullptr;
  // operator[] adds an empty slot for a new name, filled once below; areas_ keeps ownership of
  // what is returned. Names without a picture have left already, so they add no slot.
  auto& slot = areas_[name];
  if (!slot) slot = makePictureGraphArea(pic);
  return slot.get();
}

PictureBox* frmTrain::picture(const QString& name) {
  // The bound must match the lengths of both arrays, which run in parallel: entry i of the names
  // belongs to picture i.
  for (int i = 0; i < 14; ++i)
    if (name == QLatin1String(kPictureNames[i])) return graphPictures[i];
  return findChild<PictureBox*>(name);
}

QStringList frmTrain::items(const QString& list) const {
  QStringList entries;
  if (auto* c = qobject_cast<QComboBox*>(control(list)))
    for (int i = 0; i < c->count(); ++i) entries << c->itemText(i);
  return entries;
}

void frmTrain::setItems(const QString& list, const QStringList& entries) {
  if (auto* c = qobject_cast<QComboBox*>(control(list))) {
    const QSignalBlocker quiet(c);  // filling a list is no choice of the user's
    c->clear();
    c->addItems(entries);
    // Adding to an empty combo box selects its first entry, so the selection is taken off again,
    // still under the blocker.
    c->setCurrentIndex(-1);
  }
}

int frmTrain::listIndex(const QString& list) const {
  auto* c = qobject_cast<QComboBox*>(control(list));
  // -1 stands both for no selection and for a name that is no combo box.
  return c ? c->currentIndex() : -1;
}

void frmTrain::setListIndex(const QString& list, int index) {
  if (auto* c = qobject_cast<QComboBox*>(control(list))) c->setCurrentIndex(index);
}

void frmTrain::setEnabled(const QString& name, bool enabled) {
  if (QWidget* w = control(name)) w->setEnabled(enabled);
}

void frmTrain::setToolTip(const QString& name, const QString& tip) {
  if (QWidget* w = control(name)) w->setToolTip(tip);
}

void frmTrain::setGridCells(const QString& grid, const std::vector<QStringList>& rows) {
  auto* table = qobject_cast<QTableWidget*>(control(grid));
  if (!table) return;
  int columns = 0;
  // The widest row sets the column count; shorter rows leave their last cells without an item.
  for (const QStringList& row : rows) columns = std::max(columns, static_cast<int>(row.size()));
  table->clear();
  table->setRowCount(static_cast<int>(rows.size()));
  table->setColumnCount(columns);
  // The table takes ownership of the new items.
  for (int r = 0; r < static_cast<int>(rows.size()); ++r)
    for (int c = 0; c < rows[r].size(); ++c) table->setItem(r, c, new QTableWidgetItem(rows[r][c]));
}

void frmTrain::setLineColour(const QString& line, long colour) {
  if (QWidget* w = control(line)) {
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, colourFromPacked(colour));
    w->setPalette(palette);
  }
}

bool frmTrain::trainingRangeShown() const {
  QWidget* range = loadedForm(QStringLiteral("FrmTrRange"));
  // Unlike isVisible above, this asks whether the form is really on show: one loaded but hidden
  // counts as not shown.
  return range && range->isVisible();
}

// Calls the free function, whose name differs by its capital P, so this does not call itself.
void frmTrain::plotGraph() { PlotGraph(); }
