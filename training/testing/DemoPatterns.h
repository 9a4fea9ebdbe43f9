#pragma once
// Test fixtures of the training engine: a demo table read straight into the pattern set,
// scaled per column, with a fresh seeded network, training and test sets and a recording
// window installed.
#include "training/TrainingUi.h"

#include <QString>
#include <QStringList>
#include <cstdint>

constexpr uint64_t kTrainingTestSeed = 20261215;

struct DemoOptions {
  QString file;            // under demos/
  QStringList inputs;      // numeric columns, in this order
  QString output;
  int32_t maxPatterns = 0;  // 0 = every record
  int testEvery = 5;        // every n-th pattern is a test pattern; 0 = no test set
  bool classifier = false;
  int16_t hiddenCount = 2;  // computing neurons + 1
};

// Resets every training record, loads the table and leaves the network evaluated with
// its errors taken as the best ones. Installs `ui` (kept by the caller).
void loadDemoPatterns(const DemoOptions& options, RecordingTrainingUi& ui);

// Resets every record and loads the demo housing table (FloorArea, Bedrooms, AgeYears to
// Price), copied into folder, through the real data link, selection and loader, as the
// program does. "" when loaded, else the boxes shown.
QString loadHousingThroughTheLoader(const QString& folder);
// The loader run again on the current selection, without progress display.
bool runQuietLoad();

// Every record back to a fresh start (no data).
void resetTrainingRecords();

// The network output for every pattern (normalised units), computed by a plain forward pass.
std::vector<double> networkOutputs();
