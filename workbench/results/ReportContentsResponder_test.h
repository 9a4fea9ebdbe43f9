#pragma once
// Acts on the modal "Report Contents" window once it shows, as a user would.
#include "workbench/results/formReportContents.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

inline void onReportContents(std::function<void(formReportContents&)> act) {
  QTimer::singleShot(0, [act] {
    auto* contents = qobject_cast<formReportContents*>(QApplication::activeModalWidget());
    if (!contents) {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<formReportContents*>(top); c && c->isVisible()) contents = c;
    }
    ASSERT_NE(contents, nullptr);
    act(*contents);
  });
}
