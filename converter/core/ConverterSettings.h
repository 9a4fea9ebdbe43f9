#pragma once
// The converter's settings: the folders of its file dialogs (section "Directories", keys
// "1Model", "2Model", "1Save", "2Save", default the program's demos folder) and five texts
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
void saveConverterDialogFolder(const QString& key, const QString& folder);
