#pragma once
// What the MARS windows need of the converter's loaded-model record and its file
// helpers: the common model fields, the model kind, the save name, and the helpers that
// split, save and name generated text.
#include <QString>
#include <QStringList>
#include <functional>

struct ConverterCommonModel {
  QString ModelFilePath;
  QString ModelName;
  QString ModelFileTitle;
  int InputCount = 0;
  QStringList InputNames;     // 0-based here: InputNames[0] is the first input
  QString OutputName;
  std::vector<double> InputSeenMax, InputSeenMin;
  QString ModelKind;          // "1" network, "2" MARS, "" while switching
  bool NetworkLoaded = false;
  QString SaveFileName;
  QString SaveIdentifier;
  bool StartedFromMainProgram = false;
};
ConverterCommonModel& converterCommon();
void resetConverterCommon();

// Trimmed pieces of the text at every CR LF; false (lines untouched) for an empty text.
bool SplitIntoLines(QStringList& lines, const QString& text);
// Trimmed, blanks to "_"; the argument takes the result too.
QString SpacesToUnderscores(QString& name);
QString SpacesToUnderscores(const QString& name);
QString MakeIdentifierFromFileName(const QString& path);
QString GetParentFolder(const QString& path);
// "Can't find the file: " and the path when it names no file.
bool CheckFileFound(const QString& path);
// "Please select a model" / "Please select a name to save the file as".
bool CheckModelAndSaveName(const QString& saveName, const QString& kind, bool marsLoaded);
// The save dialog with the filter's second entry chosen; "" when cancelled.
QString ChooseSaveFile(const QString& filter);
// Writes every line trimmed, CR LF, single-byte, through a temporary name; the status
// caption gets "Files Generated..." and the path; "Done it!" when written.
void SaveGeneratedText(const QString& text, const std::function<void(const QString&)>& setStatus);

class QWidget;
// Each converter window calls this when it is shown; the main window installs the
// placer that puts it under the control panel and renames itself.
using ConverterFormPlacer = std::function<void(QWidget* form, const QString& caption, int width)>;
void setConverterFormPlacer(ConverterFormPlacer placer);
void PlaceConverterForm(QWidget* form, const QString& caption, int width);
