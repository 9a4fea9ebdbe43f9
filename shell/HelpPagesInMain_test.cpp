// The help as a user reads it: every page parses, every link inside the help leads to a page
// and anchor that are there, every page can be reached from the start page, the topics the
// messages send the user to exist, and each caption, menu item and button a page names is
// shown, visible, under that text by the window the page says it is on (the windows opened
// headless on the demo data).
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "data/frmDataLink.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "platform/testing/HelpPages.h"
#include "platform/testing/QStringPrinter.h"
#include "platform/testing/Responders.h"
#include "shell/MainWindowFixture_test.h"
#include "shell/WorkbenchWindows.h"
#include "shell/frmAbout.h"
#include "shell/frmMain.h"
#include "shell/frmSettings.h"
#include "shell/frmTip1.h"
#include "training/PublicFunctions.h"
#include "training/testing/DemoPatterns.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHash>
#include <QMdiArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString helpFolder() { return QStringLiteral(KOR_SOURCE_DIR "/help"); }

// The windows a page of the help describes, by registry name.
const char* const kWindows[] = {"frmInputs", "frmTrain", "frmPruneAuto", "FrmExcludeAuto", "frmSASFiles",
                                "frmVariableImportance", "frmCreateBatchFile", "frmSummary", "formNetDescription",
                                "frmOutput", "frmQuery", "frmViewWeights", "formNetFinder", "formClassifierCosts",
                                "frmDataSummary", "formScorecard", "formAV", "formHTML2XL", "formKeepCode"};

// What the window shows as a user goes through it: its visible texts, then those of each page
// of each tab control, brought up by a click on the page's tab (pages inside pages too).
void addTextsTabByTab(QSet<QString>& texts, QWidget* window, int depth = 0) {
  helppages::addTexts(texts, window, true);
  if (depth > 2) return;
  for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
    if (!helppages::seenIn(tabs, window)) continue;
    const int was = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i) {
      if (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i)) continue;
      QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
      QCoreApplication::processEvents();
      helppages::addTexts(texts, window, true);
    }
    if (was >= 0) QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(was).center());
    QCoreApplication::processEvents();
  }
}

class HelpPages : public MainWindowTest {
 protected:
  // The texts each window shows the user, by the name the pages give it (data-window): the
  // main window and the launcher, each window of the list, the workbench under each of its
  // algorithms ("ClassifierForm", and "ClassifierForm:mnuLogistic" for one), the recoder and
  // the dialogs of the shell. Only what is visible there counts.
  QHash<QString, QSet<QString>> windowTexts() {
    loadDemoPatterns({"credit.csv", {"Age", "Income", "YearsAtAddress", "DelinquentPayments", "LoanAmount"}, "Bad", 300, 4,
                      true, 3},
                     recording);
    appState().DllsUsable = true;
    setScreenSizeTwips({13365, 10010});
    registerWorkbenchWindows();
    auto* main = new frmMain;
    setMainForm(main);
    main->Form_Load();
    QCoreApplication::processEvents();
    QHash<QString, QSet<QString>> texts;
    helppages::addTexts(texts[QStringLiteral("frmMain")], main, true);
    if (QWidget* launcher = loadedForm(QStringLiteral("frmWhat"))) helppages::addTexts(texts[QStringLiteral("frmWhat")], launcher, true);
    for (const char* name : kWindows) {
      QWidget* form = workbenchWindow(QString::fromLatin1(name));
      EXPECT_NE(form, nullptr) << name;
      if (!form) continue;
      form->show();
      QCoreApplication::processEvents();
      addTextsTabByTab(texts[QString::fromLatin1(name)], form);
      unloadForm(QString::fromLatin1(name));
    }
    for (const char* item : {"mnuLogistic", "mnuNeuralC", "mnuCSVM", "mnuMIVBuilder", "mnuIVRanker", "mnuDecisionTree",
                             "mnuNeuralBoosting"}) {
      QAction* action = main->menuItem(QString::fromLatin1(item));
      EXPECT_NE(action, nullptr) << item;
      if (!action) continue;
      action->trigger();
      QCoreApplication::processEvents();
      if (QWidget* form = loadedForm(QStringLiteral("ClassifierForm"))) {
        QSet<QString> shown;
        addTextsTabByTab(shown, form);
        texts[QStringLiteral("ClassifierForm")] += shown;
        texts[QStringLiteral("ClassifierForm:") + QString::fromLatin1(item)] += shown;
      }
      // Each method sets the workbench up as it opens: closed, it opens anew for the next.
      unloadForm(QStringLiteral("ClassifierForm"));
      QCoreApplication::processEvents();
    }
    unloadForm(QStringLiteral("ClassifierForm"));
    if (QWidget* recoder = workbenchWindow(QStringLiteral("RecodingForm"))) {
      recoder->show();
      addTextsTabByTab(texts[QStringLiteral("RecodingForm")], recoder);
    }
    unloadForm(QStringLiteral("RecodingForm"));
    for (QWidget* dialog :
         std::initializer_list<QWidget*>{new frmAbout, new frmSettings, new frmTip1, new frmDataLink, new frmDataLinkDialog}) {
      std::unique_ptr<QWidget> kept(dialog);
      dialog->show();
      QCoreApplication::processEvents();
      addTextsTabByTab(texts[dialog->objectName()], dialog);
    }
    return texts;
  }

  ScopedSettingsStore store;
  ScopedMsgBoxResponder boxes;
  RecordingTrainingUi recording;
};

TEST_F(HelpPages, EveryPageParsesAndEveryLinkLeadsSomewhere) {
  const std::vector<helppages::Page> pages = helppages::readPages(helpFolder());
  ASSERT_GE(pages.size(), 10u);
  QStringList reached{QStringLiteral("index.html")};
  for (const helppages::Page& page : pages) {
    EXPECT_TRUE(page.error.isEmpty()) << page.file.toStdString() << ": " << page.error.toStdString();
    EXPECT_FALSE(page.title.isEmpty()) << page.file.toStdString();
    EXPECT_FALSE(page.headings.isEmpty()) << page.file.toStdString();
    for (const helppages::Link& link : page.links) {
      EXPECT_FALSE(link.text.isEmpty()) << page.file.toStdString() << ": " << link.href.toStdString();
      reached << link.href.section(QLatin1Char('#'), 0, 0);
    }
  }
  EXPECT_EQ(helppages::deadLinks(pages), QStringList());
  for (const helppages::Page& page : pages) EXPECT_TRUE(reached.contains(page.file)) << page.file.toStdString() << " is linked from no page";
}

// The messages that send the user to a help topic name it by its heading.
TEST_F(HelpPages, TheTopicsMessagesReferToHaveAPage) {
  QStringList headings;
  for (const helppages::Page& page : helppages::readPages(helpFolder())) headings << page.headings;
  for (const char* topic : {"Other ODBC"}) EXPECT_TRUE(headings.contains(QString::fromLatin1(topic))) << topic;
}

// Each caption a page names is looked for on the window the page says it is on, among
// what that window shows: not among every window's texts, nor among hidden items.
TEST_F(HelpPages, EveryCaptionAPageNamesIsShownOnItsWindow) {
  const QHash<QString, QSet<QString>> texts = windowTexts();
  QStringList missing;
  int checked = 0;
  for (const helppages::Page& page : helppages::readPages(helpFolder()))
    for (const helppages::Mark& mark : page.marks) {
      if (mark.program != QLatin1String("Korvalen")) continue;
      ++checked;
      const QString where = page.file + QStringLiteral(": ") + mark.text + QStringLiteral(" [") + mark.window + QLatin1Char(']');
      if (mark.window.isEmpty() || !texts.contains(mark.window)) missing << where + QStringLiteral(" (no such window)");
      else if (!texts[mark.window].contains(mark.text)) missing << where;
    }
  EXPECT_GE(checked, 100);
  EXPECT_EQ(missing, QStringList()) << missing.join(QStringLiteral("\n")).toStdString();
}

}  // namespace
