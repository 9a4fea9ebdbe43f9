#pragma once
// What the inputs window's own source files share: small reads of its lists and the top of
// the text-field list, which a resize keeps.
#include <QListWidget>
#include <QString>
#include <QStringList>

namespace inputs_window {

inline constexpr int kTextListTop = 4410;

inline QStringList itemsOf(const QListWidget* l) {
  QStringList out;
  for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
  return out;
}

inline bool listHas(const QListWidget* l, const QString& text) {
  for (int i = 0; i < l->count(); ++i)
    if (l->item(i)->text() == text) return true;
  return false;
}

inline QString currentText(const QListWidget* l) {
  const int row = l->currentRow();
  return row >= 0 && row < l->count() ? l->item(row)->text() : QString();
}

inline bool hasCurrent(const QListWidget* l) {
  return l->count() > 0 && l->currentRow() >= 0 && l->currentRow() < l->count();
}

// A time lag or running average made in the window, not a field of the table.
inline bool isLagName(const QString& name) { return name.startsWith(QLatin1Char('*')); }

}  // namespace inputs_window
