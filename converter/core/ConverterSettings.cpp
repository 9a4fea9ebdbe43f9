/*
 * Reads and writes the converter's stored texts and dialog folders through GetSetting and
 * SaveSetting. Texts fall back to built-in values. The folder functions differ in what they try
 * first: open dialogs prefer the loaded model's folder, save dialogs the remembered one, and data
 * dialogs that of the last data file.
 */
#include "converter/core/ConverterSettings.h"

#include "converter/core/ConverterModel.h"
#include "platform/ProgramFolder.h"
#include "platform/Settings.h"

#include <QFileInfo>

namespace {
struct TextSetting {
  const char* key;
  const char* fallback;
};
TextSetting textSetting(ConverterText which) {
  switch (which) {
    case ConverterText::MakerWebAddress: return {"MakerWebAddress", "https://korvalen.example.org/"};
    case ConverterText::MarsVendorWebAddress: return {"MarsVendorWebAddress", "https://www.salford-systems.com/"};
    case ConverterText::SasWebAddress: return {"SasWebAddress", "https://www.sas.com/"};
    case ConverterText::SpssWebAddress: return {"SpssWebAddress", "https://www.ibm.com/spss"};
    case ConverterText::HtmlPageTitle: return {"HtmlPageTitle", "Korvalen Model Calculator"};
  }
  // Reached only by a value outside the enumeration; the switch has no default, so a compiler can
  // warn when a new text lacks its case.
  return {"", ""};
}
}  // namespace

QString converterSettingKey(ConverterText which) { return QString::fromLatin1(textSetting(which).key); }

QString converterSetting(ConverterText which) {
  const TextSetting setting = textSetting(which);
  const QString value = GetSetting(QStringLiteral("Settings"), QString::fromLatin1(setting.key));
  // Trimming serves only the test: a value of blanks alone gives the fallback, while any other
  // value is returned with its blanks.
  return value.trimmed().isEmpty() ? QString::fromLatin1(setting.fallback) : value;
}

QString converterDialogFolder(const QString& key) { return GetSetting(QStringLiteral("Directories"), key, defaultDialogFolder()); }

QString loadedModelFolder() {
  const ConverterNetwork& model = converterNetwork();
  if (!model.NetworkLoaded && !model.MarsLoaded) return QString();
  // The main program hands its network over in a file of its own folder: no folder of the
  // user's, so the dialogs start where they would without a model.
  if (model.NetworkLoaded && converterState().StartedFromMainProgram) return QString();
  // An empty path or a file since removed fails isFile(), so no folder is offered.
  const QFileInfo file(model.ModelFilePath);
  return file.isFile() ? file.absolutePath() : QString();
}

QString converterOpenDialogFolder(const QString& key) {
  const QString loaded = loadedModelFolder();
  return loaded.isEmpty() ? converterDialogFolder(key) : loaded;
}

QString converterSaveDialogFolder(const QString& key) {
  // No default is passed here, so an empty result means that nothing was remembered;
  // converterDialogFolder would hide that behind its default and the model's folder would never be
  // tried.
  const QString remembered = GetSetting(QStringLiteral("Directories"), key);
  if (!remembered.isEmpty()) return remembered;
  const QString loaded = loadedModelFolder();
  return loaded.isEmpty() ? defaultDialogFolder() : loaded;
}

QString converterDataDialogFolder(const QString& lastDataFile) {
  // Only the folder part is taken, without checking that the data file still exists.
  if (!lastDataFile.isEmpty()) return QFileInfo(lastDataFile).absolutePath();
  const QString loaded = loadedModelFolder();
  return loaded.isEmpty() ? defaultDialogFolder() : loaded;
}

void saveConverterDialogFolder(const QString& key, const QString& folder) {
  SaveSetting(QStringLiteral("Directories"), key, folder);
}
