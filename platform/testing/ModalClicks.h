#pragma once
// Test support: answers the modal windows a test opens, in turn, by clicking their buttons.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <utility>
#include <vector>

// Each step names a modal window and the buttons to click in it, in order; a step waits
// until its window is the active modal one.
inline void clickInModals(std::vector<std::pair<QString, QStringList>> steps) {
  if (steps.empty()) return;
  QTimer::singleShot(0, [steps]() mutable {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog || dialog->objectName() != steps.front().first) return clickInModals(steps);
    for (const QString& button : steps.front().second) dialog->findChild<QPushButton*>(button)->click();
    steps.erase(steps.begin());
    clickInModals(steps);
  });
}
