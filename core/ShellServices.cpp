#include "core/ShellServices.h"

#include "platform/ProgramFolder.h"
#include "core/ProgramSettings.h"

#include <QApplication>

namespace {
Beeper& beeperSlot() {
  static Beeper beeper;
  return beeper;
}
QString& helpFileSlot() {
  static QString path;
  return path;
}
}  // namespace

void BeepIfEnabled() {
  if (!programSettings().Beep) return;
  if (beeperSlot()) beeperSlot()();
  else QApplication::beep();
}

Beeper setBeeper(Beeper beeper) {
  Beeper previous = std::move(beeperSlot());
  beeperSlot() = std::move(beeper);
  return previous;
}

QString HelpFile() { return helpFileSlot(); }
void setHelpFile(const QString& path) { helpFileSlot() = path; }

void OpenHelpFile() {
  const QString path = HelpFile().isEmpty() ? programFolder() + QStringLiteral("/help/index.html") : HelpFile();
  ShellOpenWithVerb(QStringLiteral("help"), path, programFolder());
}

QString handoverModelPath() { return runtimeFilePath(QStringLiteral("handover.kwf")); }
