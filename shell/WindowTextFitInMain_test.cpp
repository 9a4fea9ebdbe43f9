// Every window of the workbench, its data windows, training, inspection and summary windows
// opened at its starting size on loaded data: each text it shows is shown whole.
#include "data/Connect.h"
#include "data/DataSelection.h"
#include "data/FieldSelectionState.h"
#include "data/frmInputs.h"
#include "data/PatternSet.h"
#include "data/FrmSelectTable.h"
#include "data/frmDataLink.h"
#include "data/frmLogin.h"
#include "data/frmProgress.h"
#include "data/frmQualifier.h"
#include "data/frmRandomSample.h"
#include "data/frmSASFiles.h"
#include "data/frmTimeLag.h"
#include "inspect/frmOutput.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "platform/testing/Demos.h"
#include "platform/testing/Responders.h"
#include "platform/testing/TextFit.h"
#include "platform/testing/ValueFit.h"
#include "core/AppState.h"
#include "core/ShellServices.h"
#include "core/WindowRegistry.h"
#include "shell/MainWindowFixture_test.h"
#include "shell/WorkbenchWindows.h"
#include "shell/formMDACrequired.h"
#include "shell/frmAbout.h"
#include "shell/frmKorMsgBoxOK.h"
#include "shell/frmMain.h"
#include "shell/frmSettings.h"
#include "shell/frmSplash.h"
#include "shell/frmTip1.h"
#include "shell/frmUpdate.h"
#include "training/FrmTrRange.h"
#include "training/PublicFunctions.h"
#include "training/TrainingSets.h"
#include "training/graphs/FormXtabXLprogress.h"
#include "training/graphs/XLGeneration.h"
#include "training/testing/DemoPatterns.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

const QStringList kCredit = {"Age", "Income", "YearsAtAddress", "DelinquentPayments", "LoanAmount"};
const QStringList kHousing = {"FloorArea", "Bedrooms", "AgeYears"};

// The windows of the registry in the shell, data, training, inspection and summary folders.
const char* const kRegistered[] = {"frmInputs", "frmTrain", "frmPruneAuto", "FrmExcludeAuto", "frmSASFiles",
                                   "frmVariableImportance", "frmCreateBatchFile", "frmSummary",
                                   "formNetDescription", "frmOutput", "frmQuery", "frmViewWeights",
                                   "formNetFinder", "formClassifierCosts", "frmDataSummary", "frmDistData"};

QStringList prefixed(const QString& window, const QStringList& lines) {
  QStringList out;
  for (const QString& line : lines) out << window + QStringLiteral(": ") + line;
  return out;
}

class WindowTextFit : public MainWindowTest {
 protected:
  void SetUp() override {
    // The font of a desktop session, a little larger than the bare platform's.
    kept = QApplication::font();
    QFont desktop(QStringLiteral("DejaVu Sans"));
    desktop.setPointSize(10);
    QApplication::setFont(desktop);
    MainWindowTest::SetUp();
  }
  void TearDown() override {
    MainWindowTest::TearDown();
    QApplication::setFont(kept);
  }
  // The main window at its starting size on a screen of the design's size, with a demo
  // table loaded (the launcher shown in it).
  frmMain* openMain(const DemoOptions& data) {
    loadDemoPatterns(data, recording);
    appState().DllsUsable = true;
    // On an X server the screen is the one the run was given.
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) setScreenSizeTwips({13365, 10010});
    registerWorkbenchWindows();
    auto* main = new frmMain;
    setMainForm(main);
    main->Form_Load();
    QCoreApplication::processEvents();
    return main;
  }
  QWidget* showRegistered(const QString& name) {
    QWidget* form = showWorkbenchWindow(name);
    EXPECT_NE(form, nullptr) << name.toStdString();
    QCoreApplication::processEvents();
    return form;
  }
  // Shows a window of its own; what it clips, then it goes.
  QStringList clippedInOwn(const QString& name, QWidget* window) {
    std::unique_ptr<QWidget> kept(window);
    showSettled(window);
    return prefixed(name, clippedTexts(window) + titleCut(window));
  }
  static QStringList titleCut(const QWidget* window) {
    const QString line = clippedTitle(window);
    return line.isEmpty() ? QStringList() : QStringList{line};
  }
  // On an X server a window is mapped, sized and laid out by events that come back from the
  // server, later under load: measured before, a frame may still have a few pixels.
  static void showSettled(QWidget* window) {
    window->show();
    QElapsedTimer waited;
    waited.start();
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && waited.elapsed() < 5000)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QCoreApplication::processEvents();
  }

  ScopedSettingsStore store;
  ScopedMsgBoxResponder boxes;
  RecordingTrainingUi recording;
  QFont kept;
};

std::string lines(const QStringList& found) { return found.join(QLatin1Char('\n')).toStdString(); }

// A scan of the network finder under settings at which the housing table shows special points.
void findSpecialPoints(QWidget* finder) {
  const auto edit = [&](const char* name) { return finder->findChild<QLineEdit*>(QLatin1String(name)); };
  ASSERT_TRUE(edit("txtMaxKNots") && edit("txtSmoothing") && edit("txtWindowSize") && edit("txtNoiseReduction"));
  edit("txtMaxKNots")->setText("3");
  edit("txtSmoothing")->setText("75");
  edit("txtWindowSize")->setText("10");
  edit("txtNoiseReduction")->setText("1");
  finder->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
  QCoreApplication::processEvents();
}

TEST_F(WindowTextFit, TheMainWindowTheLauncherAndEveryChildWindowShowTheirTextsWhole) {
  for (const bool classifier : {true, false}) {
    SCOPED_TRACE(classifier ? "classifier" : "regression");
    QStringList found;
    frmMain* main = classifier ? openMain({"credit.csv", kCredit, "Bad", 300, 4, true, 3})
                               : openMain({"housing.csv", kHousing, "Price", 120, 5, false, 3});
    found << prefixed("frmMain", clippedTexts(main));
    if (QWidget* launcher = loadedForm(QStringLiteral("frmWhat")))
      found << prefixed("frmWhat", clippedTexts(launcher));
    for (const char* name : kRegistered) {
      if (!classifier && QLatin1String(name) == QLatin1String("formClassifierCosts")) continue;
      const QString n = QString::fromLatin1(name);
      if (QWidget* form = showRegistered(n)) found << prefixed(n, clippedTexts(form));
      unloadForm(n);
      QCoreApplication::processEvents();
    }
    boxes.clear();
    EXPECT_TRUE(found.isEmpty()) << lines(found);
    delete main;
    setMainForm(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(WindowTextFit, TheDialogsShowTheirTextsWhole) {
  openMain({"credit.csv", kCredit, "Bad", 300, 4, true, 3});
  QStringList found;
  found << clippedInOwn("frmAbout", new frmAbout);
  found << clippedInOwn("frmSettings", new frmSettings);
  found << clippedInOwn("frmSplash", new frmSplash);
  found << clippedInOwn("frmTip1", new frmTip1);
  found << clippedInOwn("frmUpdate", new frmUpdate);
  found << clippedInOwn("formMDACrequired", new formMDACrequired);
  {
    // As every notice shows it: with its message.
    auto* tip = new frmKorMsgBoxOK;
    tip->setMessage(QStringLiteral("The network is currently being trained - stop the training!"), false);
    found << clippedInOwn("frmKorMsgBoxOK", tip);
  }
  found << clippedInOwn("frmDataLink", new frmDataLink);
  found << clippedInOwn("frmDataLinkDialog", new frmDataLinkDialog);
  found << clippedInOwn("frmODBCLogin", new frmODBCLogin);
  found << clippedInOwn("frmProgress", new frmProgress);
  found << clippedInOwn("frmRandomSample", new frmRandomSample);
  found << clippedInOwn("FrmSelectTable", new FrmSelectTable);
  for (int kind = 1; kind <= 4; ++kind)
    found << clippedInOwn(QStringLiteral("frmSASFiles %1").arg(kind), new frmSASFiles(kind));
  found << clippedInOwn("frmTimeLag", new frmTimeLag(kCredit, kCredit[1], [](bool) {
                          return QStringLiteral("Patterns: 300");
                        }));
  QListWidget display, items;
  found << clippedInOwn("frmQualifier", new frmQualifier(&display, &items, QStringLiteral("credit")));
  {
    // Each way of choosing the training patterns, with its frame of boxes and up-downs.
    auto* range = new FrmTrRange;
    showSettled(range);
    for (int i : {1, 2}) {
      range->findChild<QRadioButton*>(QStringLiteral("optTrainPats(%1)").arg(i))->click();
      QCoreApplication::processEvents();
      found << prefixed(QStringLiteral("FrmTrRange %1").arg(i), clippedTexts(range) + titleCut(range));
    }
    found << clippedInOwn("FrmTrRange", range);
    // Opened on "Train on all patterns" its frames are hidden: the options alone set its width.
    const int kept = trainingSets().TrainPatsSelection;
    trainingSets().TrainPatsSelection = 0;
    found << clippedInOwn("FrmTrRange on all patterns", new FrmTrRange);
    trainingSets().TrainPatsSelection = kept;
  }
  SheetNamingRequest request;
  request.filePath = QStringLiteral("/tmp/book.xlsx");
  request.proposedName = QStringLiteral("Lift1");
  found << clippedInOwn("FormXtabXLprogress", new FormXtabXLprogress(request));
  found << clippedInOwn("frmProgressOutput", new frmProgressOutput);
  boxes.clear();
  EXPECT_TRUE(found.isEmpty()) << lines(found);
}

// The grids whose headings and values were seen cut: the network finder's knot and input
// tables after a scan, and the query window's results with their CORRECT / WRONG.
TEST_F(WindowTextFit, GridHeadingsAndValuesFitTheirColumns) {
  QStringList found;
  openMain({"housing.csv", kHousing, "Price", 120, 5, false, 3});
  QWidget* finder = showRegistered(QStringLiteral("formNetFinder"));
  ASSERT_NE(finder, nullptr);
  findSpecialPoints(finder);
  for (const char* name : {"vaSpread1", "vaSpread2"}) {
    auto* grid = finder->findChild<Grid*>(QLatin1String(name));
    ASSERT_NE(grid, nullptr) << name;
    ASSERT_GT(grid->maxRows(), 0) << name;
    found << clippedCells(QStringLiteral("formNetFinder"), grid);
  }
  unloadForm(QStringLiteral("formNetFinder"));
  delete MainForm();
  setMainForm(nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  openMain({"credit.csv", kCredit, "Bad", 300, 4, true, 3});
  QWidget* query = showRegistered(QStringLiteral("frmQuery"));
  ASSERT_NE(query, nullptr);
  for (const QTableWidget* grid : query->findChildren<QTableWidget*>())
    if (grid->isVisibleTo(query)) found << clippedCells(QStringLiteral("frmQuery"), grid);
  QWidget* results = showRegistered(QStringLiteral("frmOutput"));
  ASSERT_NE(results, nullptr);
  for (const QTableWidget* grid : results->findChildren<QTableWidget*>())
    if (grid->isVisibleTo(results)) found << clippedCells(QStringLiteral("frmOutput"), grid);
  boxes.clear();
  EXPECT_TRUE(found.isEmpty()) << lines(found);
}

// The data summary made smaller in the main window's area keeps its sort options and the
// step's caption beside its bar whole.
TEST_F(WindowTextFit, TheSummaryMadeSmallerKeepsItsSortOptionsAndStepCaptionWhole) {
  openMain({"credit.csv", kCredit, "Bad", 300, 4, true, 3});
  QWidget* summary = showRegistered(QStringLiteral("frmDataSummary"));
  ASSERT_NE(summary, nullptr);
  auto* sub = qobject_cast<QMdiSubWindow*>(summary->parentWidget());
  ASSERT_NE(sub, nullptr);
  sub->resize(sub->width() / 2, sub->height() / 2);
  summary->findChild<QLabel*>(QStringLiteral("lblProgress"))->setText(QStringLiteral("Ploting Distributions..."));
  auto* bar = summary->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
  bar->setRange(0, 100);
  bar->setValue(75);
  summary->findChild<QWidget*>(QStringLiteral("frameProgress"))->setVisible(true);
  QCoreApplication::processEvents();
  const QStringList found = clippedTexts(summary);
  boxes.clear();
  EXPECT_TRUE(found.isEmpty()) << lines(found);
}

// The network finder on a table of long field names and values of three whole digits (a
// medical table's "pregnancies" and "glucose" up to 199) shows each name and value whole.
TEST_F(WindowTextFit, TheNetworkFindersGridsShowLongNamesAndLargeValuesWhole) {
  openMain({"housing.csv", kHousing, "Price", 120, 5, false, 3});
  dataSelection().InputNames = {"Sepal.Length", "glucose_tolerance", "diastolic_pressure"};
  for (int c = 1; c <= 3; ++c) {
    patternSet().FieldMin(c) = 44.0;
    patternSet().FieldMax(c) = 199.0;
  }
  dataSelection().InputNames[1] = QStringLiteral("DelinquentPayments");
  patternSet().FieldMax(2) = 230613.0;
  QWidget* finder = showRegistered(QStringLiteral("formNetFinder"));
  ASSERT_NE(finder, nullptr);
  findSpecialPoints(finder);
  QStringList found;
  for (const char* name : {"vaSpread1", "vaSpread2"})
    found << clippedCells(QStringLiteral("formNetFinder"), finder->findChild<Grid*>(QLatin1String(name)));
  // A desktop's font may arrive after the window was built (a session's settings are read
  // late): the grids fit their columns to it as well.
  QFont later = QApplication::font();
  later.setPointSize(13);
  QApplication::setFont(later);
  QCoreApplication::processEvents();
  for (const char* name : {"vaSpread1", "vaSpread2"})
    found << prefixed("after the font changed",
                      clippedCells(QStringLiteral("formNetFinder"), finder->findChild<Grid*>(QLatin1String(name))));
  boxes.clear();
  EXPECT_TRUE(found.isEmpty()) << lines(found);
}

// On a 1024 x 768 screen (the test's own, or the X server's it runs on) every window's frame
// stands whole in the main window's child area, close box in view, and what does not fit is
// reached by the window's own scroll bars.
TEST_F(WindowTextFit, EveryWindowFitsASmallScreenOrScrollsItsControls) {
  const bool ownScreen = QGuiApplication::platformName() == QLatin1String("offscreen");
  loadDemoPatterns({"credit.csv", kCredit, "Bad", 300, 4, true, 3}, recording);
  appState().DllsUsable = true;
  if (ownScreen) setScreenSizeTwips({15360, 11520});
  registerWorkbenchWindows();
  auto* main = new frmMain;
  setMainForm(main);
  main->Form_Load();
  QCoreApplication::processEvents();
  QStringList found;
  for (const char* name : kRegistered) {
    const QString n = QString::fromLatin1(name);
    QWidget* form = showRegistered(n);
    if (!form) continue;
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (sub) {
      const QRect room = main->mdiArea()->viewport()->rect();
      if (!room.contains(sub->geometry()))
        found << QStringLiteral("%1: frame %2x%3 at %4,%5 in a child area of %6x%7")
                     .arg(n)
                     .arg(sub->width())
                     .arg(sub->height())
                     .arg(sub->x())
                     .arg(sub->y())
                     .arg(room.width())
                     .arg(room.height());
      // Every control inside the window, or on the page its scroll bars bring into view.
      for (const QWidget* control : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isHidden() || control->objectName() == QLatin1String("scrollPage")) continue;
        if (!QRect(QPoint(0, 0), form->size()).contains(control->geometry()))
          found << QStringLiteral("%1: %2 outside the window").arg(n, control->objectName());
      }
    }
    unloadForm(n);
    QCoreApplication::processEvents();
  }
  boxes.clear();
  EXPECT_TRUE(found.isEmpty()) << lines(found);
}

// The field selection window on the credit table, each list made current in turn by a
// click on its first field: the arrows, connector lines and notes it then shows (for a
// text field, "The output must be numeric") stand clear of every text.
TEST_F(WindowTextFit, TheFieldSelectionWindowsListToolsStandClearOfItsTexts) {
  openMain({"credit.csv", kCredit, "Bad", 300, 4, true, 3});
  resetFieldSelectionState();
  appState().LauncherChoice = QStringLiteral("train");
  appState().NewDataSource = true;
  QTemporaryDir dir;
  QString source = dir.filePath(QStringLiteral("credit.csv"));
  ASSERT_TRUE(QFile::copy(demoFile("credit.csv"), source));
  dataSelection().DataSource = source;
  OpenDataConnection(source);
  auto window = std::make_unique<frmInputs>();
  window->show();
  QCoreApplication::processEvents();
  QStringList found;
  for (const char* name : {"lstNumericData", "lstTextData", "lstNumericData"}) {
    auto* list = window->findChild<QListWidget*>(QLatin1String(name));
    ASSERT_TRUE(list && list->count() > 0) << name;
    list->setCurrentRow(0);
    emit list->itemClicked(list->item(0));
    QCoreApplication::processEvents();
    found << prefixed(QStringLiteral("frmInputs / ") + QLatin1String(name), clippedTexts(window.get()));
  }
  boxes.clear();
  EXPECT_TRUE(found.isEmpty()) << lines(found);
}

// The results window's count of ticked information columns stands on the row of the
// question it counts, not alone under the check boxes.
TEST_F(WindowTextFit, TheResultsWindowsCountStandsBesideItsQuestion) {
  openMain({"housing.csv", kHousing, "Price", 120, 5, false, 3});
  QWidget* results = showRegistered(QStringLiteral("frmOutput"));
  ASSERT_NE(results, nullptr);
  auto* question = results->findChild<QWidget*>(QStringLiteral("Label2"));
  auto* count = results->findChild<QWidget*>(QStringLiteral("txtselected"));
  ASSERT_TRUE(question && count);
  EXPECT_EQ(count->parentWidget(), question->parentWidget());
  EXPECT_GE(count->x(), question->geometry().right());
  const int middle = question->geometry().center().y();
  EXPECT_TRUE(count->geometry().top() <= middle && middle <= count->geometry().bottom())
      << count->geometry().top() << ".." << count->geometry().bottom() << " against " << middle;
}

}  // namespace
