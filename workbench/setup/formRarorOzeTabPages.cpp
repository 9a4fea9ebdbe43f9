/*
 * Works out the page area by asking the style, with the given size replacing the current one.
 */
#include "workbench/setup/formRarorOzeTabPages.h"

#include <QStyle>
#include <QStyleOptionTabWidgetFrame>

QSize TabPages::pageSize(QSize ownSize) const {
  QStyleOptionTabWidgetFrame option;
  initStyleOption(&option);
  option.rect = QRect(QPoint(0, 0), ownSize);
  return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this).size();
}
