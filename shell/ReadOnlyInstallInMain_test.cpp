// Installed read-only, File > Save Model As... starts where the user can save, and saves
// there: never among the installed demos, where saving fails with "Permission denied".
#include "core/AppState.h"
#include "platform/FileDialog.h"
#include "platform/ProgramFolder.h"
#include "platform/testing/Responders.h"
#include "shell/MainWindowFixture_test.h"
#include "shell/WorkbenchWindows.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

class ReadOnlyInstall : public MainWindowTest {};

TEST_F(ReadOnlyInstall, SaveModelAsStartsInTheUsersFolderAndSavesThere) {
  ScopedSettingsStore store;
  ScopedMsgBoxResponder boxes;
  ScopedProgramFolder program;
  RecordingTrainingUi recording;
  QTemporaryDir user;
  // Root writes anywhere: the program folder is made read-only by the check.
  setFolderWritableCheck([&](const QString& f) { return !QDir(f).absolutePath().startsWith(program.folder()); });
  loadDemoPatterns({"credit.csv", {"Age", "Income", "DelinquentPayments"}, "Bad", 200, 3, true, 3}, recording);
  appState().DllsUsable = true;
  setScreenSizeTwips({13365, 10010});
  registerWorkbenchWindows();
  auto* main = new frmMain;
  setMainForm(main);
  main->Form_Load();
  // The user opened a demo model before: that is the folder the dialogs remember.
  SaveSetting("Directories", "Last", demosFolder());
  SaveSetting("Directories", "LastFolder", user.path());
  std::vector<FileDialogRequest> asked;
  const FileDialogResponder previous = setFileDialogResponder([&](const FileDialogRequest& r) {
    asked.push_back(r);
    FileDialogAnswer a;
    a.accepted = true;
    a.path = QDir(r.folder).filePath(QStringLiteral("mine.kwf"));
    a.paths = {a.path};
    return a;
  });
  boxes.answer(vbNo);  // no autosave
  QAction* saveAs = main->menuItem(QStringLiteral("mnuFileSaveAs"));
  saveAs->setEnabled(true);
  saveAs->trigger();
  QCoreApplication::processEvents();
  setFileDialogResponder(previous);
  setFolderWritableCheck({});
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].folder, user.path());
  EXPECT_TRUE(QFileInfo(user.filePath("mine.kwf")).size() > 0) << boxes.prompts().join(" | ").toStdString();
  EXPECT_FALSE(boxes.anyContains("Permission denied")) << boxes.prompts().join(" | ").toStdString();
}

}  // namespace
