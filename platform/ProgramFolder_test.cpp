#include "platform/ProgramFolder.h"

#include "platform/FileDialog.h"
#include "platform/Settings.h"
#include "platform/testing/Responders.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Root writes into any folder, so the test says which folders take files: none under the
// program folder when it is "installed read-only".
struct ReadOnlyProgramFolder {
  explicit ReadOnlyProgramFolder(bool readOnly) {
    setFolderWritableCheck([readOnly](const QString& f) {
      const QString program = QDir(programFolder()).absolutePath();
      const QString folder = QDir(f).absolutePath();
      return !(readOnly && (folder == program || folder.startsWith(program + QLatin1Char('/'))));
    });
  }
  ~ReadOnlyProgramFolder() { setFolderWritableCheck({}); }
};

QString documentsOrHome() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return QDir(documents).exists() ? documents : QDir::homePath();
}

// Installed read-only, a file dialog starts where a file can be saved: the last folder a
// dialog took, else the documents folder; never the installed demos.
TEST(DialogFolders, StartWhereAFileCanBeMadeWhenTheProgramFolderTakesNone) {
  ScopedSettingsStore store;
  ScopedProgramFolder program;
  QTemporaryDir user;
  struct Case {
    const char* what;
    bool readOnly;
    QString last;  // the last folder a dialog took
    QString expected;
  };
  const Case cases[] = {
      {"writable: the demos", false, user.path(), demosFolder()},
      {"read-only, nothing chosen yet", true, QString(), documentsOrHome()},
      {"read-only, the user's last folder", true, user.path(), user.path()},
      {"read-only, last chosen among the demos", true, demosFolder(), documentsOrHome()},
  };
  for (const Case& c : cases) {
    ReadOnlyProgramFolder check(c.readOnly);
    SaveSetting("Directories", "LastFolder", c.last);
    EXPECT_EQ(defaultDialogFolder(), c.expected) << c.what;
  }
}

// A save dialog asked to start among the read-only demos (a demo was opened from there)
// starts in the user's folder instead; the folder of every answered dialog is kept.
TEST(DialogFolders, ASaveDialogNeverStartsInAFolderThatTakesNoFiles) {
  ScopedSettingsStore store;
  ScopedProgramFolder program;
  QTemporaryDir user;
  ReadOnlyProgramFolder check(true);
  std::vector<FileDialogRequest> asked;
  const FileDialogResponder previous = setFileDialogResponder([&](const FileDialogRequest& r) {
    asked.push_back(r);
    FileDialogAnswer a;
    a.accepted = true;
    a.path = QDir(r.folder).filePath(QStringLiteral("model.kwf"));
    a.paths = {a.path};
    return a;
  });
  // Opened from the demos: the open dialog goes where it was asked, and that folder is kept.
  EXPECT_EQ(getOpenFileName("Open", demosFolder(), "Models (*.kwf)"), demosFolder() + "/model.kwf");
  EXPECT_EQ(asked.back().folder, demosFolder());
  SaveSetting("Directories", "LastFolder", user.path());
  EXPECT_EQ(getSaveFileName("Save Model As", demosFolder(), "Models (*.kwf)"), user.filePath("model.kwf"));
  EXPECT_EQ(asked.back().folder, user.path());
  setFileDialogResponder(previous);
}

}  // namespace
