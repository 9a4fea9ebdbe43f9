#include "shell/ProgramIdentity.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#ifndef KOR_VERSION_MAJOR
// Only the major number is tested, so a build that defines it must define the other two as well.
#define KOR_VERSION_MAJOR 1
#define KOR_VERSION_MINOR 0
#define KOR_VERSION_PATCH 0
#endif

QString programTitle() { return QStringLiteral("Korvalen"); }

QString programVersionText() {
  return QStringLiteral("Version %1.%2.%3").arg(KOR_VERSION_MAJOR).arg(KOR_VERSION_MINOR).arg(KOR_VERSION_PATCH);
}

QString programCopyright() { return QStringLiteral("Copyright \u00A9 2026 The Korvalen developers"); }

QPixmap programLogo(const QSize& size) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal h = size.height();
  // Emblem: three layers of nodes joined as a small network.
  const qreal r = h * 0.07;
  const qreal cx[] = {h * 0.18, h * 0.5, h * 0.82};
  // Rows are layers of 3, 2 and 1 nodes; -1 marks an empty slot, which both loops skip.
  const qreal ys[3][3] = {{h * 0.25, h * 0.5, h * 0.75}, {h * 0.35, h * 0.65, -1}, {h * 0.5, -1, -1}};
  p.setPen(QPen(QColor(45, 79, 140), h * 0.02));
  // Lines go first so that the filled nodes cover their ends.
  for (int layer = 0; layer < 2; ++layer)
    for (qreal y0 : ys[layer])
      for (qreal y1 : ys[layer + 1])
        if (y0 >= 0 && y1 >= 0) p.drawLine(QPointF(cx[layer], y0), QPointF(cx[layer + 1], y1));
  p.setBrush(QColor(45, 79, 140));
  for (int layer = 0; layer < 3; ++layer)
    for (qreal y : ys[layer])
      if (y >= 0) p.drawEllipse(QPointF(cx[layer], y), r, r);
  // Name beside the emblem when there is room.
  if (size.width() > size.height() * 2) {
    QFont font(QStringLiteral("Sans Serif"));
    font.setBold(true);
    font.setPixelSize(static_cast<int>(h * 0.45));
    p.setFont(font);
    p.setPen(QColor(45, 79, 140));
    // The text starts at x = h, past the square emblem: 300x100 leaves it 200 pixels.
    p.drawText(QRectF(h, 0, size.width() - h, h), Qt::AlignVCenter | Qt::AlignLeft, programTitle());
  }
  return pixmap;
}
