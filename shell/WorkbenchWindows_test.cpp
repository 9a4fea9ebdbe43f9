// Every window the program opens by name has a factory: a name asked for without one shows
// "... is not built yet." to a user who pressed a working button.
#include "shell/WorkbenchWindows.h"

#include "core/WindowRegistry.h"
#include "platform/testing/Responders.h"
#include "training/FrmTrRange.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {
// Window names passed as literals to the registry's openers, in the program's own sources.
QSet<QString> windowNamesAskedFor() {
  static const QRegularExpression call(QStringLiteral(
      R"re((?:showWorkbenchWindowModal|showWorkbenchWindow|workbenchWindow|callWindowOperation)\(\s*(?:QStringLiteral\(|QString::fromLatin1\()?\s*"(\w+)")re"));
  QSet<QString> names;
  const QDir root(QStringLiteral(KOR_SOURCE_DIR));
  for (const char* folder : {"core", "data", "training", "inspect", "summary", "workbench", "monitor", "viewer3d", "shell"}) {
    QDirIterator files(root.filePath(QLatin1String(folder)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString path = files.next();
      if (path.endsWith(QLatin1String("_test.cpp")) || path.contains(QLatin1String("/testing/"))) continue;
      QFile file(path);
      if (!file.open(QIODevice::ReadOnly)) continue;
      auto matches = call.globalMatch(QString::fromUtf8(file.readAll()));
      while (matches.hasNext()) names.insert(matches.next().captured(1));
    }
  }
  return names;
}
}  // namespace

TEST(WorkbenchWindows, EveryWindowAskedForByNameIsRegistered) {
  registerWorkbenchWindows();
  const QSet<QString> names = windowNamesAskedFor();
  ASSERT_TRUE(names.contains(QStringLiteral("frmTrain"))) << "the sources were not found under " KOR_SOURCE_DIR;
  for (const QString& name : names) EXPECT_TRUE(hasWindowFactory(name)) << name.toStdString();
}

TEST(WorkbenchWindows, TrainingRangeOpensItsDialog) {
  registerWorkbenchWindows();
  ScopedMsgBoxResponder boxes;
  QWidget* range = workbenchWindow(QStringLiteral("FrmTrRange"));
  ASSERT_NE(qobject_cast<FrmTrRange*>(range), nullptr);
  EXPECT_TRUE(boxes.shown().empty());
  unloadForm(QStringLiteral("FrmTrRange"));
}
