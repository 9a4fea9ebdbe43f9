/*
 * Lays a second table view over the left edge of a host table and keeps the two in step. freeze
 * replaces the present overlay, which is found again by its object name among the host's children.
 * The constructor shares the host's model, selection and delegate and ties the host's signals to
 * syncColumns, syncRows and place. Those read the host's state when they run, so a late or
 * repeated call does no harm. The host needs its model before freeze, as the model is connected
 * just once.
 */
#include "platform/FrozenColumns.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

namespace {
const char* const kFrozenName = "frozenColumns";
}

FrozenColumns* FrozenColumns::of(const QTableView& host) {
  return host.findChild<FrozenColumns*>(QLatin1String(kFrozenName), Qt::FindDirectChildrenOnly);
}

void FrozenColumns::freeze(QTableView& host, int count) {
  FrozenColumns* existing = of(host);
  if (existing) {
    existing->hide();
    existing->setParent(nullptr);  // out of the children before findChild looks again
    // Deletion waits for the event loop, so a call that came from the overlay itself can still
    // return into it.
    existing->deleteLater();
  }
  // The host becomes the parent and owns the overlay, so no pointer is kept here.
  if (count > 0) new FrozenColumns(host, count);
}

FrozenColumns::FrozenColumns(QTableView& host, int count) : QTableView(&host), host_(host), count_(count) {
  setObjectName(QLatin1String(kFrozenName));
  setModel(host.model());
  setSelectionModel(host.selectionModel());
  setItemDelegate(host.itemDelegate());
  setFocusPolicy(Qt::NoFocus);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollMode(host.verticalScrollMode());
  verticalHeader()->hide();
  horizontalHeader()->setVisible(!host.horizontalHeader()->isHidden());  // shown or not, as the host's
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setStyleSheet(QStringLiteral("QTableView { border: none; }"));
  // The host's cells must lie below the overlay, or they would cover the frozen columns.
  host.viewport()->stackUnder(this);

  // The host's signals arrive queued: while the host is destroyed its model still signals,
  // and a queued call to this (destroyed with it) is dropped.
  const auto queued = Qt::QueuedConnection;
  connect(
      host.horizontalHeader(), &QHeaderView::sectionResized, this,
      [this](int column, int, int size) {
        if (column < count_) {
          setColumnWidth(column, size);
          place();
        }
      },
      queued);
  connect(
      host.verticalHeader(), &QHeaderView::sectionResized, this,
      [this](int row, int, int size) {
        // The call is queued, so the row may have been removed in the meantime.
        if (row >= host_.model()->rowCount()) return;
        setRowHidden(row, host_.isRowHidden(row) || size == 0);
        if (size > 0) setRowHeight(row, size);
      },
      queued);
  // The two bars drive each other; this comes to rest because a bar set to the value it already
  // has sends no signal.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, host.verticalScrollBar(), &QScrollBar::setValue);
  connect(host.verticalScrollBar(), &QScrollBar::valueChanged, verticalScrollBar(), &QScrollBar::setValue);
  connect(host.model(), &QAbstractItemModel::columnsInserted, this, [this] { syncColumns(); }, queued);
  connect(host.model(), &QAbstractItemModel::rowsInserted, this, [this] { syncRows(); }, queued);
  connect(
      host.model(), &QAbstractItemModel::modelReset, this,
      [this] {
        syncColumns();
        syncRows();
      },
      queued);
  connect(host.horizontalHeader(), &QHeaderView::geometriesChanged, this, [this] { place(); }, queued);
  connect(host.verticalHeader(), &QHeaderView::geometriesChanged, this, [this] { place(); }, queued);
  host.installEventFilter(this);

  syncColumns();
  syncRows();
  place();
  show();
}

void FrozenColumns::syncColumns() {
  const int columns = model() ? model()->columnCount() : 0;
  for (int c = 0; c < columns; ++c) {
    // With count 2, columns 0 and 1 show unless the host hides them, and all later ones are
    // hidden.
    setColumnHidden(c, c >= count_ || host_.isColumnHidden(c));
    if (c < count_) setColumnWidth(c, host_.columnWidth(c));
  }
  place();
}

void FrozenColumns::syncRows() {
  const int rows = model() ? model()->rowCount() : 0;
  for (int r = 0; r < rows; ++r) {
    const bool hidden = host_.isRowHidden(r);
    setRowHidden(r, hidden);
    // A hidden row reports height 0, so only the height of a shown row is worth copying.
    if (!hidden) setRowHeight(r, host_.rowHeight(r));
  }
}

// With a frame of 1, row headings 30 wide and frozen columns of 50 and 70, the overlay starts at
// 31 and is 120 wide.
void FrozenColumns::place() {
  int width = 0;
  for (int c = 0; c < count_ && model() && c < model()->columnCount(); ++c)
    if (!host_.isColumnHidden(c)) width += host_.columnWidth(c);
  horizontalHeader()->setFixedHeight(host_.horizontalHeader()->height());
  const int frame = host_.frameWidth();
  const int left = frame + (host_.verticalHeader()->isHidden() ? 0 : host_.verticalHeader()->width());
  const int headerHeight = host_.horizontalHeader()->isHidden() ? 0 : host_.horizontalHeader()->height();
  setGeometry(left, frame, width, host_.viewport()->height() + headerHeight);
  verticalScrollBar()->setValue(host_.verticalScrollBar()->value());
}

bool FrozenColumns::eventFilter(QObject* watched, QEvent* event) {
  // The filter only looks on; the event still goes to the host.
  if (watched == &host_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) place();
  return QTableView::eventFilter(watched, event);
}
