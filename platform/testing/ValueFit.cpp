#include "platform/testing/ValueFit.h"

#include "platform/Grid.h"

#include <QAbstractSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableWidget>

namespace {

// The width a line edit draws its text in: its contents less the frame, the text margins
// and the two pixels QLineEdit keeps on each side.
int textRoom(const QLineEdit* edit) {
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.rect = edit->contentsRect();
  option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
  option.midLineWidth = 0;
  option.state |= QStyle::State_Sunken;
  const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
  const QMargins margins = edit->textMargins();
  return contents.width() - margins.left() - margins.right() - 2 * 2;
}

}  // namespace

QStringList clippedValues(const QWidget* window) {
  QStringList found;
  if (!window) return found;
  for (const QLineEdit* edit : window->findChildren<QLineEdit*>()) {
    if (!edit->isVisibleTo(window) || edit->isHidden() || edit->text().isEmpty()) continue;
    if (edit->echoMode() != QLineEdit::Normal) continue;
    const auto* spin = qobject_cast<const QAbstractSpinBox*>(edit->parentWidget());
    const QWidget* named = spin ? static_cast<const QWidget*>(spin) : edit;
    const int needed = edit->fontMetrics().horizontalAdvance(edit->text());
    const int room = textRoom(edit);
    if (needed > room)
      found << QStringLiteral("%1 (%2) \"%3\": needs %4 px, shows %5")
                   .arg(named->objectName().isEmpty() ? QStringLiteral("(unnamed)") : named->objectName(),
                        QString::fromLatin1(named->metaObject()->className()), edit->text())
                   .arg(needed)
                   .arg(room);
  }
  return found;
}

QStringList clippedCells(const QString& window, const QTableWidget* grid) {
  QStringList found;
  const QHeaderView* header = grid->horizontalHeader();
  // The delegate's text margins, and the pixel of the column that the grid line takes.
  const int margins =
      2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + (grid->showGrid() ? 1 : 0);
  for (int c = 0; c < grid->columnCount(); ++c) {
    if (grid->isColumnHidden(c) || grid->columnWidth(c) == 0) continue;
    const int width = grid->columnWidth(c);
    if (header->isVisible() && grid->horizontalHeaderItem(c) &&
        !grid->horizontalHeaderItem(c)->text().trimmed().isEmpty() && header->sectionSizeHint(c) > width)
      found << QStringLiteral("%1 %2 heading \"%3\": needs %4 px, column %5")
                   .arg(window, grid->objectName(), grid->horizontalHeaderItem(c)->text())
                   .arg(header->sectionSizeHint(c))
                   .arg(width);
    for (int r = 0; r < grid->rowCount(); ++r) {
      if (grid->isRowHidden(r)) continue;
      const QTableWidgetItem* item = grid->item(r, c);
      if (!item) continue;
      const auto* g = qobject_cast<const Grid*>(grid);
      const QString text = g ? g->displayText(c + 1, r + 1) : item->text();
      if (text.trimmed().isEmpty()) continue;
      const QFont font = item->data(Qt::FontRole).isValid() ? item->font() : grid->font();
      const int needed = QFontMetrics(font).horizontalAdvance(text) + margins;
      if (needed > width)
        found << QStringLiteral("%1 %2 cell (%3,%4) \"%5\": needs %6 px, column %7")
                     .arg(window, grid->objectName())
                     .arg(r)
                     .arg(c)
                     .arg(text)
                     .arg(needed)
                     .arg(width);
    }
  }
  return found;
}
