/*
 * Holds the loaded model, its kind and the save state in function-local statics that callers share
 * by reference, so a change made through one is seen by the others. A reset assigns fresh values
 * to the same object, so references already held stay valid.
 */
#include "converter/core/ConverterModel.h"

#include "platform/MsgBox.h"

#include <QFileInfo>

ConverterNetwork& converterNetwork() {
  static ConverterNetwork network;
  return network;
}
void resetConverterNetwork() { converterNetwork() = ConverterNetwork(); }

int& modelKind() {
  static int kind = kNoModelKind;
  return kind;
}

QString modelKindText() { return modelKind() == kNoModelKind ? QString() : QString::number(modelKind()); }

ConverterState& converterState() {
  static ConverterState state;
  return state;
}
void resetConverterState() { converterState() = ConverterState(); }

bool CheckModelAndSaveName(const QString& saveName, int kind) {
  const ConverterNetwork& model = converterNetwork();
  // The model is checked before the name, so only one message appears when both are missing.
  if ((kind == kNetworkModel && !model.NetworkLoaded) || (kind == kMarsModel && !model.MarsLoaded)) {
    MsgBox(QStringLiteral("Please select a model"), vbOKOnly);
    return false;
  }
  if (!saveName.isEmpty()) return true;
  MsgBox(QStringLiteral("Please select a name to save the file as"), vbOKOnly);
  return false;
}

bool CheckFileFound(const QString& path) {
  // isFile() is false for a folder as well, so a folder path gets the same message.
  if (!path.isEmpty() && QFileInfo(path).isFile()) return true;
  MsgBox(QStringLiteral("Can't find the file: ") + path, vbOKOnly);
  return false;
}
