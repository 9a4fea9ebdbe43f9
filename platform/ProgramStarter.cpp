/*
 * Starts a program detached in the program folder, or hands the whole call to a replacement that
 * both functions share through one static slot.
 */
#include "platform/ProgramStarter.h"

#include "platform/ProgramFolder.h"

#include <QFileInfo>
#include <QProcess>

namespace {
ProgramStarter& starterSlot() {
  static ProgramStarter starter;
  return starter;
}
}  // namespace

bool startProgram(const QString& program, const QStringList& arguments, QString* error) {
  if (starterSlot()) return starterSlot()(program, arguments, error);
  if (!QFileInfo(program).isExecutable()) {
    *error = QStringLiteral("File not found");
    return false;
  }
  QProcess process;
  process.setProgram(program);
  process.setArguments(arguments);
  process.setWorkingDirectory(programFolder());
  if (process.startDetached()) return true;
  *error = process.errorString();
  return false;
}

ProgramStarter setProgramStarter(ProgramStarter starter) {
  // The old starter is moved out and returned so that a caller can restore it with a second call.
  ProgramStarter previous = std::move(starterSlot());
  starterSlot() = std::move(starter);
  return previous;
}
