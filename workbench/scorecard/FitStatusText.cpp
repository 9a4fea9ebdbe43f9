/*
 * Maps the status code of a logistic fit to a short text, empty for 0 and for codes outside the
 * list.
 */
#include "workbench/scorecard/FitStatusText.h"

#include "platform/MsgBox.h"

QString getFitErrorText(int16_t& kind, int32_t& code) {
  // Leaves before the switch, so code 1 of another kind shows no message.
  if (kind != 0) return QString();
  switch (code) {
    case -1: return QStringLiteral("issues with matrix multiplication");
    case 1:
      MsgBox(QStringLiteral("not enough memory to perform this algorithm"), vbCritical | vbOKOnly);
      return QStringLiteral("not enough memory");
    case 2: return QStringLiteral("more than 1 class");
    case 3: return QStringLiteral("large weights");
    case 4: return QStringLiteral("small weights");
    case 5: return QStringLiteral("not enough iterations");
    default: return QString();
  }
}
