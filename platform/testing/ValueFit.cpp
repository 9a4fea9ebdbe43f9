#include "platform/testing/ValueFit.h"

#include "platform/Grid.h"

#include <QAbstractSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableWidget>
#include <algorithm>

namespace {

// The width a line edit draws its text in: its contents less the frame, the text margins
// and the two pixels QLineEdit keeps on each side (negative when those do not fit).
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

QString headingText(const QTableWidget* grid, int c) {
  const QTableWidgetItem* item = grid->horizontalHeaderItem(c);
  return item && !item->text().trimmed().isEmpty() ? item->text() : QString();
}

// The room a heading needs: on one line, the header's own size for it (its height left at
// 0, as a row always holds one line); wrapped by the header, its longest word on a line
// and all its lines in the heading row.
QSize headingRoom(const QTableWidget* grid, int c) {
  const QHeaderView* header = grid->horizontalHeader();
  const QTableWidgetItem* item = grid->horizontalHeaderItem(c);
  const QVariant own = item->data(Qt::TextAlignmentRole);
  const int alignment = own.isValid() ? own.toInt() : int(header->defaultAlignment());
  if (!(alignment & Qt::TextWordWrap)) return {header->sectionSizeHint(c), 0};
  const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  const QFontMetrics fm = header->fontMetrics();
  int widest = 0;
  for (const QString& word : item->text().split(QLatin1Char(' '), Qt::SkipEmptyParts))
    widest = std::max(widest, fm.horizontalAdvance(word));
  const QRect lines = fm.boundingRect(QRect(0, 0, std::max(1, grid->columnWidth(c) - margin), 1 << 16),
                                      (alignment & ~int(Qt::AlignVertical_Mask)) | Qt::AlignTop, item->text());
  return {widest + margin, lines.height() + margin};
}

}  // namespace

QString clippedValue(const QLineEdit* edit) {
  if (edit->text().isEmpty() || edit->echoMode() != QLineEdit::Normal) return QString();
  const int room = textRoom(edit);
  // The text starts two pixels into the box's contents: a box with no more than those shows
  // none of it (a spin box drawn as its arrows alone). With one pixel more, a sliver shows.
  if (room <= -2) return QString();
  const int needed = edit->fontMetrics().horizontalAdvance(edit->text());
  if (needed <= room) return QString();
  const auto* spin = qobject_cast<const QAbstractSpinBox*>(edit->parentWidget());
  const QWidget* named = spin ? static_cast<const QWidget*>(spin) : edit;
  return QStringLiteral("%1 (%2) \"%3\": needs %4 px, shows %5")
      .arg(named->objectName().isEmpty() ? QStringLiteral("(unnamed)") : named->objectName(),
           QString::fromLatin1(named->metaObject()->className()), edit->text())
      .arg(needed)
      .arg(room);
}

QStringList clippedValues(const QWidget* window) {
  QStringList found;
  if (!window) return found;
  for (const QLineEdit* edit : window->findChildren<QLineEdit*>()) {
    if (!edit->isVisibleTo(window) || edit->isHidden()) continue;
    const QString line = clippedValue(edit);
    if (!line.isEmpty()) found << line;
  }
  return found;
}

QStringList clippedCells(const QString& window, const QTableWidget* grid) {
  QStringList found;
  const QString where =
      window.isEmpty() ? QStringLiteral("%1 (%2)").arg(grid->objectName().isEmpty() ? QStringLiteral("(unnamed)")
                                                                                     : grid->objectName(),
                                                       QString::fromLatin1(grid->metaObject()->className()))
                       : window + QLatin1Char(' ') + grid->objectName();
  const QHeaderView* header = grid->horizontalHeader();
  // The delegate's text margins, and the pixel of the column that the grid line takes.
  const int margins =
      2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + (grid->showGrid() ? 1 : 0);
  for (int c = 0; c < grid->columnCount(); ++c) {
    if (grid->isColumnHidden(c) || grid->columnWidth(c) == 0) continue;
    const int width = grid->columnWidth(c);
    if (const QString heading = headingText(grid, c); header->isVisible() && !heading.isEmpty()) {
      const QSize room = headingRoom(grid, c);
      if (room.width() > width)
        found << QStringLiteral("%1 heading \"%2\": needs %3 px, column %4").arg(where, heading).arg(room.width()).arg(width);
      else if (room.height() > header->height())
        found << QStringLiteral("%1 heading \"%2\": needs %3 px high, heading row %4")
                     .arg(where, heading)
                     .arg(room.height())
                     .arg(header->height());
    }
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
        found << QStringLiteral("%1 cell (%2,%3) \"%4\": needs %5 px, column %6")
                     .arg(where)
                     .arg(r)
                     .arg(c)
                     .arg(text)
                     .arg(needed)
                     .arg(width);
    }
  }
  return found;
}
