#pragma once
// Checks an SPSS data file against a model's inputs and runs the model's syntax on it
// (through SpssSession, on PSPP), then offers to save the data file. The network code
// window and the MARS SPSS window share it; they differ in the names they need and in
// their messages.
#include "platform/office/SpssSession.h"

#include <QString>
#include <QStringList>
#include <functional>

struct SpssCheckRequest {
  QString dataFile;
  QStringList requiredNames;   // as the syntax uses them
  QStringList reportNames;     // as the mismatch message names them, one per required name
  QString syntax;              // the code box's whole text
  bool marsWindow = false;     // MARS: show first, then "Save file?"; "Problem" alone on failure
  std::function<void(bool busy)> setBusy;   // hourglass on and off
};

// Keeps the session of the last check: SPSS "stays running" with its data shown.
class SpssDataFileCheck {
 public:
  void CheckSpssDataFile(const SpssCheckRequest& request);
  SpssSession* session() const { return session_.get(); }

 private:
  bool CompareSpssVariables(const SpssCheckRequest& request);
  std::unique_ptr<SpssSession> session_;
};

// The syntax as it goes to the run: one line per CR LF piece. False (nothing to run) for
// an empty text.
bool WriteTemporarySyntaxText(const QString& text, QString* syntax);
