/*
 * Runs the real start-up sequence against a scoped program folder, settings store and message-box
 * responder. Main() blocks while a modal window is open, so a repeating timer set up by the
 * fixture looks for those windows, records what the tests need and lets them close. Each test
 * prepares the folder, settings or data-access version first, then calls Main() or the version
 * check and examines the windows and state left behind.
 */
#include "shell/Startup.h"

#include "platform/DataAccessVersion.h"
#include "platform/Library.h"
#include "platform/QtMessages.h"
#include "platform/Settings.h"
#include "platform/testing/Responders.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "core/ProgramSettings.h"
#include "shell/cRegistry.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// Start-up with a program folder, settings store and message boxes of the test's own.
// The modal windows of start-up are watched: the splash is let go at once (after its
// timer has been checked), the data-access notice is answered with OK.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setProgramName("Korvalen");
    resetAppState();
    resetProgramSettings();
    resetProgramEnded();
    setProgramEnder([] {});
    // Start-up must bind the library anew from this test's folder; one still loaded from an
    // earlier test would hide a missing file.
    BoundLibrary::korLog().unload();
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [this] { watch(); });
    // Has to run before Main() is called, since its ticks are delivered by the event loops of the
    // modal windows.
    watcher.start();
  }
  void TearDown() override {
    watcher.stop();
    // Deleting null is harmless, which covers the test where start-up ends before a main window
    // exists. The pointer is cleared afterwards so that nothing finds the deleted window.
    delete MainForm();
    setMainForm(nullptr);
    // No event loop runs between tests, so objects waiting for deleteLater are destroyed here,
    // before the next test looks for windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    BoundLibrary::korLog().unload();
    setDataAccessVersion(std::nullopt);
    setProgramEnder(nullptr);
    resetProgramEnded();
    setProgramName(QString());
  }

  void watch() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible()) continue;
      if (w->objectName() == "frmSplash") {
        // A busy machine may poll again before the restarted timer closes the splash.
        if (w->property("seenByTest").toBool()) continue;
        // The mark stays on the window itself, so splashesSeen counts each splash once however
        // often the timer ticks.
        w->setProperty("seenByTest", true);
        auto* timer = w->findChild<QTimer*>("Timer1");
        // Must be read before start(0) below, which overwrites the interval with 0.
        splashInterval = timer->interval();
        mainExistedDuringSplash = MainForm() != nullptr;
        ++splashesSeen;
        timer->start(0);
      } else if (w->objectName() == "formMDACrequired") {
        // The text is kept now because the notice is a local object of the check and is gone once
        // OK closes it.
        noticeText = w->findChild<QLabel*>("lblMDAC")->text();
        w->findChild<QPushButton*>("cmdOK")->click();
      }
    }
  }

  // A failed ASSERT leaves only this helper: the test is marked as failed but its body continues.
  void copyLibraryIntoProgramFolder() {
    const QString built = QString::fromLocal8Bit(qgetenv("KOR_PROGRAM_DIR")) + "/libkorLog.so";
    ASSERT_TRUE(QFile::copy(built, folder.folder() + "/libkorLog.so")) << built.toStdString();
  }

  ScopedSettingsStore store;
  ScopedProgramFolder folder;
  ScopedMsgBoxResponder boxes;
  QTimer watcher;
  int splashInterval = 0;
  int splashesSeen = 0;
  bool mainExistedDuringSplash = false;
  QString noticeText;
};
}  // namespace

TEST_F(StartupTest, MissingNumericLibraryIsReportedOnceAndTheMainWindowStillOpens) {
  // True although the library is absent, because the probe deals with that exception itself and
  // the later steps still run.
  ASSERT_TRUE(Main());
  ASSERT_EQ(boxes.shown().size(), 1u);
  const MsgBoxRequest& box = boxes.shown()[0];
  EXPECT_EQ(box.buttons, vbCritical | vbOKOnly);
  EXPECT_EQ(box.prompt, "Critical Error\n\nCannot find the following files:\n\n\tlibkorLog.so\n\nThey should be in...\n" +
                            folder.folder() + "\nPlease correct!");
  EXPECT_FALSE(appState().DllsUsable);
  ASSERT_NE(MainForm(), nullptr);
  EXPECT_TRUE(MainForm()->isVisible());
  EXPECT_NE(loadedForm("frmWhat"), nullptr);
  // Without a display (these tests' platform) no splash holds the start-up up.
  EXPECT_EQ(splashesSeen, 0);
}

// The windows carry the program's icon and belong to its desktop entry, so a desktop shows
// them under the entry it started them from.
TEST_F(StartupTest, TheWindowsCarryTheProgramsIconAndDesktopEntry) {
  copyLibraryIntoProgramFolder();
  const QString icon = QString::fromLocal8Bit(qgetenv("KOR_PROGRAM_DIR")) + "/korvalen.svg";
  ASSERT_TRUE(QFile::copy(icon, folder.folder() + "/korvalen.svg")) << icon.toStdString();
  // Identity and icon belong to the whole application, so they are emptied first; otherwise values
  // from an earlier start-up could satisfy the checks.
  QGuiApplication::setDesktopFileName(QString());
  QGuiApplication::setWindowIcon(QIcon());
  ASSERT_TRUE(Main());
  EXPECT_EQ(QGuiApplication::desktopFileName(), "korvalen");
  EXPECT_FALSE(MainForm()->windowIcon().pixmap(32, 32).isNull());
  QWidget* launcher = loadedForm("frmWhat");
  ASSERT_NE(launcher, nullptr);
  EXPECT_FALSE(launcher->window()->windowIcon().pixmap(32, 32).isNull());
  QGuiApplication::setWindowIcon(QIcon());
}

// On a display (scripts/on-xvfb) the splash shows for its three seconds before the main
// window is made.
class StartupOnDisplay : public StartupTest {};

TEST_F(StartupOnDisplay, TheSplashComesFirst) {
  if (!onADisplay()) GTEST_SKIP() << "runs on an X server (scripts/on-xvfb)";
  copyLibraryIntoProgramFolder();
  ASSERT_TRUE(Main());
  EXPECT_EQ(splashesSeen, 1);
  // The value seen before the watcher shortened the timer, so the test checks three seconds
  // without waiting for them.
  EXPECT_EQ(splashInterval, 3000);
  EXPECT_FALSE(mainExistedDuringSplash);
  EXPECT_TRUE(MainForm()->isVisible());
}

TEST_F(StartupTest, PresentLibraryAndHandEditedSettingsStartQuietly) {
  copyLibraryIntoProgramFolder();
  // Unusable values must not stop the start: "loud" ends as Beep off, "lots" as 25 rows, "-5" as 3
  // loops, and a number too large for 64 bits leaves mnuKorTips checked. Only "false" is a proper
  // value here, and it does uncheck its menu item.
  SaveSetting("Settings", "Beep", "loud");
  SaveSetting("Settings", "ScanRows", "lots");
  SaveSetting("Settings", "ImportanceLoops", "-5");
  SaveSetting("Settings", "PlotExcluded", "false");
  SaveSetting("Settings", "Kortips", "99999999999999999999");
  ASSERT_TRUE(Main());
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join(" | ").toStdString();
  EXPECT_TRUE(appState().DllsUsable);
  EXPECT_FALSE(programSettings().Beep);
  EXPECT_EQ(programSettings().ScanRows, 25);
  EXPECT_EQ(programSettings().ImportanceLoops, 3);
  EXPECT_FALSE(MainForm()->menuItem("mnuPlotExcluded")->isChecked());
  EXPECT_TRUE(MainForm()->menuItem("mnuKorTips")->isChecked());
  EXPECT_TRUE(MainForm()->menuItem("mnuExtrapolate")->isChecked());
  EXPECT_FALSE(MainForm()->menuItem("mnuDllsOff")->isVisible());
}

TEST_F(StartupTest, DataAccessVersionMustBeAtLeastTwoPointFive) {
  struct Case { std::optional<QString> version; bool present; };
  // The version counts as a decimal number, not part by part: "2.49" is refused because 2.49 is
  // less than 2.5, although 49 is greater than 5. "2.1.4202.3" is cut to "2.1." and reads as 2.1.
  const Case cases[] = {{QString("2.5"), true},   {QString("2.49"), false},      {QString("2.1.4202.3"), false},
                        {QString("6.0"), true},   {QString("10.0.19041"), true}, {QString(""), false},
                        {std::nullopt, true}};  // the real SQLite driver of this build
  for (const Case& c : cases) {
    setDataAccessVersion(c.version);
    EXPECT_EQ(DataAccessComponentsPresent(), c.present) << c.version.value_or("driver").toStdString();
  }
  // The key present without its value: refused.
  setDataAccessVersion(QString());
  cRegistry key;
  key.setClassKey(HKEY_LOCAL_MACHINE);
  key.setSectionKey("SOFTWARE\\MICROSOFT\\DataAccess");
  key.CreateKey();
  // Makes sure the refusal below comes from the missing value and not from the early return for a
  // missing key.
  ASSERT_TRUE(key.KeyExists());
  EXPECT_FALSE(DataAccessComponentsPresent());
}

TEST_F(StartupTest, OldDataAccessComponentsShowTheNoticeAndEndBeforeTheSplash) {
  // 2.1 is below 2.5, so Main() returns at its second step. The library is missing too, and the
  // responder answers that message first.
  setDataAccessVersion(QString("2.1"));
  EXPECT_FALSE(Main());
  EXPECT_TRUE(noticeText.startsWith("MDAC 2.5 is required for this software to run"));
  EXPECT_TRUE(noticeText.contains("\n\nIf you have the Korvalen CD then you need to run Mdac_typ.exe or if"));
  EXPECT_EQ(splashesSeen, 0);
  EXPECT_EQ(MainForm(), nullptr);
}
