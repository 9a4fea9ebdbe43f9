// The training window as a child of the main window, on the demo credit table: its fit at
// the main window's starting size, its class table and the menus that follow it.
#include "training/frmTrain.h"

#include "platform/Settings.h"
#include "platform/Twips.h"
#include "platform/testing/Responders.h"
#include "platform/testing/TextFit.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "core/ProgramSettings.h"
#include "core/ShellServices.h"
#include "training/PublicFunctions.h"
#include "core/WindowRegistry.h"
#include "shell/MainWindowFixture_test.h"
#include "shell/frmMain.h"
#include "shell/WorkbenchWindows.h"
#include "training/TrainingState.h"
#include "training/testing/DemoPatterns.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QScrollArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <algorithm>
#include <optional>
#include <gtest/gtest.h>

namespace {
const QStringList kCreditInputs = {"Age", "Income", "YearsAtAddress", "DelinquentPayments", "LoanAmount"};

QString screenshotFolder() {
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
  QDir().mkpath(folder);
  return folder;
}

class TrainingInMainWindow : public MainWindowTest {
 protected:
  // The main window at its starting size on a screen of that size, with the credit table
  // loaded and the training window shown in it.
  frmMain* openOnScreen(const QSize& screenTwips) {
    // The numeric library is bound from the real program folder before the test's own
    // folder stands in for it.
    loadDemoPatterns({"credit.csv", kCreditInputs, "Bad", 600, 4, true, 2}, recording);
    if (!folder) folder.emplace();
    setScreenSizeTwips(screenTwips);
    registerWorkbenchWindows();
    auto* main = new frmMain;
    setMainForm(main);
    main->Form_Load();
    starting = main->size();
    train = qobject_cast<frmTrain*>(showWorkbenchWindow(QStringLiteral("frmTrain")));
    EXPECT_NE(train, nullptr);
    QCoreApplication::processEvents();
    return main;
  }
  QMdiSubWindow* frameOf(QWidget* form) { return qobject_cast<QMdiSubWindow*>(form->parentWidget()); }

  ScopedSettingsStore store;
  std::optional<ScopedProgramFolder> folder;
  ScopedMsgBoxResponder boxes;
  RecordingTrainingUi recording;
  frmTrain* train = nullptr;
  QSize starting;
};
}  // namespace

TEST_F(TrainingInMainWindow, TheMainWindowGrowsToHoldItWithinTheScreenAndScrollsBeyond) {
  struct Case { const char* name; QSize screen; bool fits; };
  for (const Case& c : {Case{"large", {24000, 18000}, true}, Case{"starting", {13365, 10010}, false},
                        Case{"1024x768", {15360, 11520}, false}}) {
    frmMain* main = openOnScreen(c.screen);
    ASSERT_TRUE(train) << c.name;
    QMdiArea* mdi = main->mdiArea();
    const QRect child = frameOf(train)->geometry();
    const QSize room = mdi->viewport()->size();
    // Grown at most to the screen (the starting size may already pass it by its frame).
    const QSize frame = main->frameGeometry().size() - main->size();
    EXPECT_LE(main->width(), std::max(starting.width(), twipsToPixelsX(c.screen.width()) - frame.width())) << c.name;
    EXPECT_LE(main->height(), std::max(starting.height(), twipsToPixelsY(c.screen.height()) - frame.height()))
        << c.name;
    if (c.fits) {
      EXPECT_GT(main->width(), starting.width()) << c.name;
    }
    // The whole frame, its close box with it, stands in the child area.
    EXPECT_GE(room.width(), child.right() + 1) << c.name;
    EXPECT_GE(room.height(), child.bottom() + 1) << c.name;
    EXPECT_GE(child.top(), 0) << c.name;
    EXPECT_GE(child.left(), 0) << c.name;
    if (!c.fits) {
      // The errors, epochs, learning rate and cost below the graphs are reached by the
      // window's own scroll bars.
      auto* scroll = train->findChild<QScrollArea*>(QStringLiteral("scrollPage"));
      ASSERT_NE(scroll, nullptr) << c.name;
      EXPECT_TRUE(scroll->verticalScrollBar()->isVisible()) << c.name;
      for (const char* name : {"lblIter", "txtALR", "lblThisErrorTr", "lblBestErrorTr"}) {
        auto* control = train->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(control, nullptr) << name;
        scroll->ensureWidgetVisible(control, 0, 0);
        QCoreApplication::processEvents();
        const QRect shown(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << c.name << " " << name;
        const QRect inArea(control->mapTo(mdi->viewport(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(mdi->viewport()->rect().intersects(inArea)) << c.name << " " << name;
      }
    }
    EXPECT_TRUE(main->grab().save(screenshotFolder() + "/frmTrain_in_main_" + c.name + ".png"));
    delete main;
    setMainForm(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(TrainingInMainWindow, ClassTableColumnsHoldTheirTextsApart) {
  openOnScreen({24000, 18000});
  ASSERT_TRUE(train);
  auto* table = train->findChild<QWidget*>("FrameClassBreakdown");
  ASSERT_TRUE(table && table->isVisible());
  const auto labelOf = [&](const char* name) { return train->findChild<QLabel*>(QLatin1String(name)); };
  // Each pair stands side by side in one row of the table.
  const std::pair<const char*, const char*> rows[] = {
      {"Label41", "Label38"}, {"lblCorrectClass1", "lblTotClass1"}, {"lblTotClass1", "lblCorrectClass1Percent"},
      {"lblCorrectClass2", "lblTotClass2"}, {"lblTotClass2", "lblCorrectClass2Percent"},
      {"lblCorrectTotal", "lblTotTotal"}, {"lblTotTotal", "lblPerTotal"}};
  // The widest texts of the full table: 7745 records of a class, a share like 58.3.
  labelOf("lblTotClass2")->setText("7745");
  labelOf("lblCorrectClass1Percent")->setText("100.0");
  for (const auto& [left, right] : rows) {
    QLabel* a = labelOf(left);
    QLabel* b = labelOf(right);
    ASSERT_TRUE(a && b) << left << " " << right;
    for (QLabel* l : {a, b})
      EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << l->objectName().toStdString();
    EXPECT_GE(b->x() - (a->x() + a->width()), 4) << left << " runs into " << right;
  }
  EXPECT_TRUE(table->grab().save(screenshotFolder() + "/frmTrain_class_table.png"));
}

TEST_F(TrainingInMainWindow, MenusFollowTheTrainingWindowWhenItIsActiveAgain) {
  frmMain* main = openOnScreen({24000, 18000});
  ASSERT_TRUE(train);
  QWidget* importance = showWorkbenchWindow(QStringLiteral("frmVariableImportance"));
  ASSERT_NE(importance, nullptr);
  QCoreApplication::processEvents();
  EXPECT_FALSE(main->menuItem("mnuNeur")->isEnabled());
  EXPECT_FALSE(main->menuItem("mnuCopy")->isEnabled());
  main->mdiArea()->setActiveSubWindow(frameOf(train));
  QCoreApplication::processEvents();
  for (const char* name : {"mnuNeur", "mnuData", "mnuClassifiers", "mnuCopy"})
    EXPECT_TRUE(main->menuItem(name)->isEnabled()) << name;
}

// Maximised on a 1024 x 768 screen, the classification table's columns ("of" and the shares
// beside "correct") stand in view across, and down are reached by the window's scroll bars.
TEST_F(TrainingInMainWindow, MaximisedOnASmallScreenEveryClassTableColumnIsReached) {
  openOnScreen({15360, 11520});
  ASSERT_TRUE(train);
  frameOf(train)->showMaximized();
  QCoreApplication::processEvents();
  auto* scroll = train->findChild<QScrollArea*>(QStringLiteral("scrollPage"));
  ASSERT_NE(scroll, nullptr);
  const char* const columns[] = {"Label41", "Label38", "lblCorrectClass1", "lblTotClass1", "lblCorrectClass1Percent",
                                 "lblCorrectTotal", "lblTotTotal", "lblPerTotal"};
  // Across, the whole table is in view as the window opens, its scroll bar at the left.
  ASSERT_EQ(scroll->horizontalScrollBar()->value(), 0);
  for (const char* name : columns) {
    auto* label = train->findChild<QLabel*>(QLatin1String(name));
    ASSERT_NE(label, nullptr) << name;
    const QRect shown(label->mapTo(scroll->viewport(), QPoint(0, 0)), label->size());
    EXPECT_LE(shown.right(), scroll->viewport()->width() - 1) << name << " lies past the right edge";
  }
  for (const char* name : columns) {
    auto* label = train->findChild<QLabel*>(QLatin1String(name));
    ASSERT_NE(label, nullptr) << name;
    ASSERT_TRUE(label->isVisible()) << name;
    scroll->ensureWidgetVisible(label, 0, 0);
    QCoreApplication::processEvents();
    const QRect shown(label->mapTo(scroll->viewport(), QPoint(0, 0)), label->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << name;
  }
  // Every text of the table whole, none cut at the frame's edge.
  const QStringList cut = clippedTexts(train->findChild<QWidget*>(QStringLiteral("FrameERRORS")));
  EXPECT_TRUE(cut.isEmpty()) << cut.join("\n").toStdString();
  EXPECT_TRUE(train->grab().save(screenshotFolder() + "/frmTrain_maximised_small_screen.png"));
}
