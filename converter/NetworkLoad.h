#pragma once
// Loading a network into the converter, and the file dialogs and save checks that every
// converter window shares.
#include "converter/core/ConverterModel.h"  // CheckModelAndSaveName, CheckFileFound

#include <QString>

class QLabel;

// Loads a network: the one the command line names at the first load, else one the user
// picks. Only a whole, valid file replaces the loaded model; anything else leaves it as it
// was. True when a network was loaded.
bool LoadNetworkModel();
// Sets up the open network window again after a load.
void RefreshNetworkWindow();

// The weights-file dialog; on OK sets ModelFilePath and ModelName.
bool AskForWeightsFile();
QString ChooseWeightsFile();
// The save dialog of the converter windows; filter "desc|pattern|desc|pattern", the
// second entry chosen. "" when cancelled.
QString ChooseSaveFile(const QString& filter);
// Writes the text's lines, each trimmed, to SaveFileName and reports in the label.
void SaveGeneratedText(const QString& text, QLabel* status);

// "desc|pattern|..." as a dialog filter ("desc (pattern);;..."). Patterns of letters match
// in either case ("*.TXT" and "*.txt").
QString dialogFilter(const QString& pairs);
