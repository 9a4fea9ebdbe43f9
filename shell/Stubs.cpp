/*
 * Puts the given feature name in front of a fixed text and shows both in an information box.
 */
#include "shell/Stubs.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/MsgBox.h"
#include "core/AppState.h"
#include "shell/Initial.h"
#include "training/Network.h"
#include "training/TrainingSets.h"

#include <QFile>
#include <QFileInfo>

void FeatureNotBuiltYet(const QString& feature) {
  MsgBox(feature + QStringLiteral(" is not built yet."), vbInformation);
}
