#pragma once
// Columns that stay in view while a table scrolls sideways: a second view over the same
// model, laid over the table's left edge, showing only its first columns and following the
// table's rows (scrolling, heights, hidden rows) and column widths.
#include <QTableView>

class FrozenColumns : public QTableView {
  Q_OBJECT

 public:
  // The first count columns of host stay in view; count 0 removes the overlay.
  static void freeze(QTableView& host, int count);
  // The host's overlay, null when none is set.
  static FrozenColumns* of(const QTableView& host);
  int count() const { return count_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FrozenColumns(QTableView& host, int count);
  void syncColumns();
  void syncRows();
  void place();

  QTableView& host_;
  int count_;
};
