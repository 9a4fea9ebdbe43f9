/*
 * Finds the entry under the mouse by dividing its height by the font's line height and counting
 * from the topmost visible row.
 */
#include "training/ListItemTip.h"

#include <QFontMetrics>
#include <QListWidget>
#include <cmath>

void ShowListItemTip(QListWidget* list, double y, const QString& defaultTip) {
  if (!list) return;
  const int lineHeight = std::max(1, QFontMetrics(list->font()).height());
  // With 16-pixel lines, y 40 gives row 2.
  const int row = static_cast<int>(std::lround(y)) / lineHeight;
  const QModelIndex top = list->indexAt(QPoint(0, 0));
  const int index = (top.isValid() ? top.row() : 0) + row;
  if (row < 0 || index >= list->count()) {
    list->setToolTip(defaultTip);
    return;
  }
  list->setToolTip(QLatin1Char(' ') + list->item(index)->text() + QLatin1Char(' '));
}
