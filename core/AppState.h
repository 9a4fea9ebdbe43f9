#pragma once
// The shell's global records: what the launcher chose, the current model file and the
// flags the main window's refusal checks read. Plain fields, read and written directly.
#include <QString>
#include <cstdint>

struct AppState {
  QString LauncherChoice;          // "train", "predict", "resume" or "exit"
  bool NewDataSource = true;       // "train" asks for a new data source
  bool PredictMode = false;
  QString WeightsFileToOpen;
  QString CommandLineModelFile;
  QString ModelFile;
  QString ModelDescription;
  bool ModelChanged = false;
  bool TrainShown = false;         // the training window is loaded
  bool NewNetwork = true;
  bool ResumingModel = false;
  bool AutoSave = false;
  bool InvalidFileName = false;    // the last CheckFileName refused its name
  bool DllsUsable = false;
  QString CurrentView = QStringLiteral("What");  // "Train", "Query", "VariableImportance", "ViewWeights", "Output", "Netfinder", "What", "Inputs"
  QString InterfaceLanguage = QStringLiteral("English");
  bool SummaryValid = false;
  bool LoadingSelections = false;
  QString ModelDataSource;         // data source and view named in the weights file last read
  QString ModelView;
  bool DatabaseMoved = false;
  bool ConnectionFailed = false;
  bool UseFavouritesList = false;
  int16_t FavouritesKind = 0;      // favourites list being edited: 1 SAS, 2 Teradata, 3 Oracle, 4 SQL Server or other link
};

// Whether each launcher/result window is loaded; set by its load, cleared by its unload.
struct OpenForms {
  bool WhatOpen = false;
  bool TrainOpen = false;
  bool QueryOpen = false;
  bool ViewWeightsOpen = false;
  bool OutputOpen = false;
  bool ImportanceOpen = false;
  bool NetFinderOpen = false;
};

AppState& appState();
OpenForms& openForms();
// Back to a fresh start (tests).
void resetAppState();
