#pragma once
// The workbench window's tab controls, whose page area the layout rules (WindowLayout.h) use.
#include <QSize>
#include <QTabWidget>

// A tab control that tells the size of its pages for a size of its own, also while it
// is hidden (a page that is not showing is not laid out by the tab control).
class TabPages : public QTabWidget {
 public:
  using QTabWidget::QTabWidget;
  QSize pageSize(QSize ownSize) const;
};
