#pragma once
// The converter's settings: the folders of its file dialogs (section "Directories", keys
// "1Model", "2Model", "1Save", "2Save", default defaultDialogFolder()) and five texts
// of section "Settings" that a user may change without a new build.
#include <QString>

enum class ConverterText {
  MakerWebAddress,       // "Visit Our Web Page"
  MarsVendorWebAddress,  // the MARS about box
  SasWebAddress,
  SpssWebAddress,
  HtmlPageTitle,         // title of generated web pages
};
QString converterSetting(ConverterText which);
// The key of each text in section "Settings".
QString converterSettingKey(ConverterText which);

QString converterDialogFolder(const QString& key);
// The folder of the loaded model's file; "" when none is loaded or it came from no file
// (a pasted model).
QString loadedModelFolder();
// Where an open dialog that offers the loaded model's name starts: that model's folder,
// so that the name denotes the loaded file and not a namesake; with nothing loaded, the
// folder remembered under key.
QString converterOpenDialogFolder(const QString& key);
// Where a save dialog starts: the folder remembered under key, else the loaded model's
// folder; defaultDialogFolder() only when neither is there.
QString converterSaveDialogFolder(const QString& key);
// Where a data-file dialog starts: the folder of the data file last chosen there, else the
// loaded model's folder, else defaultDialogFolder().
QString converterDataDialogFolder(const QString& lastDataFile);
void saveConverterDialogFolder(const QString& key, const QString& folder);
