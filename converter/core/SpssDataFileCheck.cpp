/*
 * Opens the data file in a session, compares its variables with the required names and, on a
 * match, runs the syntax and asks whether to save. The session is a member so that its data can
 * stay shown after the call; a successful open replaces it and a failure drops it. The busy
 * callback goes on once the file is found and off on every way out after that.
 */
#include "converter/core/SpssDataFileCheck.h"

#include "converter/core/MarsShared.h"
#include "platform/MsgBox.h"

bool WriteTemporarySyntaxText(const QString& text, QString* syntax) {
  if (text.trimmed().isEmpty()) return false;
  // Lines keep their indentation: PSPP reads a line that starts with "+" or "-" as a new
  // command, so the continued sums of the generated code must stay indented.
  *syntax = text;
  return true;
}

// Names are compared without case or outer spaces, so " age" matches "Age". All missing names are
// collected before the message is shown. Needs an open session_.
bool SpssDataFileCheck::CompareSpssVariables(const SpssCheckRequest& request) {
  QString missing;
  for (qsizetype k = 0; k < request.requiredNames.size(); ++k) {
    const QString wanted = request.requiredNames[k].trimmed().toLower();
    bool found = false;
    for (const QString& variable : session_->variables())
      if (variable.trimmed().toLower() == wanted) {
        found = true;
        break;
      }
    // Falls back to the required name where the report list is shorter.
    if (!found) missing += (k < request.reportNames.size() ? request.reportNames[k] : request.requiredNames[k]) + QLatin1Char(' ');
  }
  if (missing.isEmpty()) {
    MsgBox(QStringLiteral("This file matches OK - the syntax script can be run."), vbOKOnly | vbInformation);
    return true;
  }
  MsgBox(QStringLiteral("The file you are loading doesn't match the model file.\r\nCan't find the variables;\r\n\r\n") + missing,
         vbOKOnly);
  return false;
}

void SpssDataFileCheck::CheckSpssDataFile(const SpssCheckRequest& request) {
  if (!CheckFileFound(request.dataFile)) return;
  auto busy = [&](bool on) {
    if (request.setBusy) request.setBusy(on);
  };
  busy(true);
  // Ends the busy state before the box waits for the user. The reset also drops the session of an
  // earlier check when the new file does not open.
  auto problem = [&](const QString& description) {
    busy(false);
    session_.reset();
    MsgBox(request.marsWindow ? QStringLiteral("Problem") : QStringLiteral("Problem\r\n") + description, vbOKOnly);
  };
  auto session = std::make_unique<SpssSession>();
  QString error;
  if (!session->open(request.dataFile, &error)) return problem(error);
  session_ = std::move(session);
  if (CompareSpssVariables(request)) {
    QString syntax;
    // With an empty syntax nothing is run or asked, but the session stays open.
    if (WriteTemporarySyntaxText(request.syntax, &syntax)) {
      if (!session_->runSyntax(syntax, &error)) return problem(error);
      if (request.marsWindow) {
        session_->showData();
        if (MsgBox(QStringLiteral("Save file?"), vbYesNo | vbQuestion) == vbYes && !session_->saveOverDataFile(&error))
          return problem(error);
      } else {
        if (MsgBox(QStringLiteral("Done. Save file as \r\n") + request.dataFile + QStringLiteral(" ?"), vbYesNo | vbQuestion) ==
                vbYes &&
            !session_->saveOverDataFile(&error))
          return problem(error);
        session_->showData();
      }
    }
  }
  busy(false);
}
