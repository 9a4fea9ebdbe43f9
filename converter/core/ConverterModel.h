#pragma once
// The converter's one loaded model, program-wide: the fields a network and a MARS model
// share, and the network read from a weights file. Windows read it and never write back.
#include "platform/VbArray.h"

#include <QString>
#include <cstdint>

struct ConverterNetwork {
  // Common fields; the MARS reader fills these as well.
  QString ModelFilePath;   // "" when no model is loaded
  QString ModelName;       // file name less folder and extension, blanks as "_"
  QString ModelFileTitle;  // file name with extension, as the open dialog gave it
  int16_t InputCount = 0;
  Array1<QString> InputNames;                // 1..InputCount
  QString OutputName;
  Array1<double> InputSeenMax, InputSeenMin;  // raw units; a MARS model leaves them 0

  // The network.
  QString DataSource, ViewName;
  bool IsClassifier = false;
  Array1<double> InputMax, InputMin;  // normalisation ranges, raw units
  double OutputMax = 0, OutputMin = 0;
  double OutputSeenMax = 0, OutputSeenMin = 0;              // raw units
  double OutputSeenMaxScaled = 0, OutputSeenMinScaled = 0;  // as stored, -1..1
  int16_t HiddenCount = 0;  // hidden neurons with the hidden bias neuron
  int16_t InputBiasIndex = 0, FirstHiddenIndex = 0, HiddenBiasIndex = 0;
  int16_t LinearNeuronCount = 0;
  Array1<QString> NeuronKinds;           // FirstHiddenIndex..HiddenBiasIndex: "NonLinear", "Linear", "Bias"
  Array2<double> InputHiddenWeights;     // (1..InputBiasIndex, FirstHiddenIndex..HiddenBiasIndex); last column 0
  Array1<double> HiddenOutputWeights;    // FirstHiddenIndex..HiddenBiasIndex
  QString Description;                   // lines joined by CR LF
  bool NetworkLoaded = false;
  // A file the workbench handed over names the model it was written from: its own weights
  // file, or "" for a model never saved. Code headers name that model.
  bool HandedOver = false;
  QString HandedOverModelFile;

  // Set by the MARS reader when a MARS model was loaded; a network load clears it.
  bool MarsLoaded = false;
};

ConverterNetwork& converterNetwork();
void resetConverterNetwork();

// Which kind of model the panel works on. The design holds empty text while the software
// is switched; here that is kNoModelKind.
inline constexpr int kNoModelKind = 0;
inline constexpr int kNetworkModel = 1;
inline constexpr int kMarsModel = 2;
int& modelKind();
// "1", "2" or "": the prefix of the save-folder settings ("1Save").
QString modelKindText();

// The converter-wide save state of its windows.
struct ConverterState {
  QString SaveFileName;     // output path last chosen in a save dialog
  QString SaveIdentifier;   // MakeIdentifierFromFileName(SaveFileName)
  bool StartedFromMainProgram = false;
};
ConverterState& converterState();
void resetConverterState();

// "Please select a model" when the kind's model is not loaded, else "Please select a name
// to save the file as" for an empty name; true when both are there.
bool CheckModelAndSaveName(const QString& saveName, int kind);
// "Can't find the file: " for an empty path or a missing file.
bool CheckFileFound(const QString& path);

// Colour of the save and copy buttons of the converter windows: black.
inline constexpr unsigned kSaveButtonColour = 0x000000;
