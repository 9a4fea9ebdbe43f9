/*
 * Works out how wide a line edit must be by adding its margins to the width of the text and
 * letting the widget's style add the frame. The keeping function applies that as a minimum width
 * at once and again on each change of text, measured against the minimum found at its first call.
 */
#include "platform/EditFit.h"

#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

int widthForText(const QLineEdit* edit) { return widthForText(edit, edit->text()); }

int widthForText(const QLineEdit* edit, const QString& shown) {
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
  option.state |= QStyle::State_Sunken;
  const QMargins text = edit->textMargins();
  const QMargins contents = edit->contentsMargins();
  // QLineEdit keeps two pixels clear on each side of its text, and one more for the cursor.
  const int inner = edit->fontMetrics().horizontalAdvance(shown) + 2 * 2 + 1 + text.left() + text.right() +
                    contents.left() + contents.right();
  return edit->style()
      ->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, edit->fontMetrics().height()), edit)
      .width();
}

void keepTextWhole(QLineEdit* edit) {
  // Once per box: a layout pass may ask again.
  static const char* const kKept = "keptTextWhole";
  if (edit->property(kKept).toBool()) return;
  edit->setProperty(kKept, true);
  // Read before the first fit, which overwrites it. With 80 here, a text needing 120 sets 120, and
  // a later one needing 60 goes back to 80.
  const int designed = edit->minimumWidth();
  auto fit = [box = QPointer<QLineEdit>(edit), designed] {
    if (!box) return;
    box->setMinimumWidth(std::max(designed, widthForText(box)));
  };
  fit();
  QObject::connect(edit, &QLineEdit::textChanged, edit, fit);
}
