// The workbench window's life around a real build: closing a window whose model has not
// been taken out asks first, and the window that started a modal step or that the main
// window names in its refusal is the one in front.
#include "workbench/trainers/TrainerFixture_test.h"

#include "platform/Grid.h"
#include "platform/testing/Responders.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "shell/frmMain.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/ControlByName_test.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include "platform/testing/Demos.h"

namespace {

const QString kUnsaved =
    QStringLiteral("The model has not been saved or copied.\r\nDo you really want to close 'Logistic Regression'?");

class WindowLife : public TrainerWindowFixture {
 protected:
  // The first 1000 records of the demo credit table: a least-squares build takes a moment.
  void loadCredit() {
    QFile source(demoFile(QStringLiteral("credit.csv")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QFile copy(dir.filePath(QStringLiteral("credit.csv")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    for (int line = 0; line <= 1000 && !source.atEnd(); ++line) copy.write(source.readLine());
    copy.close();
    open(QStringLiteral("credit.csv"));
    ASSERT_TRUE(commit(lists(QStringLiteral("credit.csv"), demoCreditInputs(), QStringLiteral("Bad"))))
        << boxes.prompts().join("|").toStdString();
    ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
    boxes.clear();
  }
  formRarorOze* openLeastSquares() {
    loadCredit();
    if (HasFatalFailure()) return nullptr;
    main->menuItem(QStringLiteral("mnuLogistic"))->trigger();
    auto* w = qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("ClassifierForm")));
    if (!w) return nullptr;
    auto* algorithm = w->findChild<QComboBox*>("cmbWhichLogisticAlgorithm");
    algorithm->setCurrentIndex(algorithm->findText("Iterative Least Squares"));
    w->findChild<QLineEdit*>("txtTestPercent")->setText("20");
    boxes.clear();
    return w;
  }
  void go(formRarorOze* w) {
    w->findChild<QPushButton*>("cmdGo")->click();
    ASSERT_TRUE(control<QTabWidget>(*w, "SSTab1")->isTabVisible(4)) << boxes.prompts().join("|").toStdString();
    boxes.clear();
  }
  // The Exit button, then whatever the close left to be destroyed.
  static void exit(formRarorOze* w) {
    w->findChild<QPushButton*>("cmdOK")->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static QMdiSubWindow* frame(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
  ScopedFileDialogResponder dialogs;
};

TEST_F(WindowLife, ClosingAnUnsavedModelAsksAndNoKeepsTheWindow) {
  formRarorOze* w = openLeastSquares();
  ASSERT_NE(w, nullptr);
  go(w);
  boxes.answer(vbNo);
  exit(w);
  ASSERT_EQ(boxes.prompts(), QStringList{kUnsaved});
  EXPECT_EQ(boxes.shown()[0].buttons, vbYesNo | vbQuestion);
  EXPECT_EQ(boxes.shown()[0].title, "Exit");
  EXPECT_EQ(loadedForm("ClassifierForm"), w);
  EXPECT_TRUE(workbench().WorkbenchOpen);

  // The title bar's close button asks the same; Yes closes.
  boxes.clear();
  boxes.answer(vbNo);
  EXPECT_FALSE(frame(w)->close());
  EXPECT_EQ(boxes.prompts(), QStringList{kUnsaved});
  EXPECT_EQ(loadedForm("ClassifierForm"), w);
  boxes.clear();
  boxes.answer(vbYes);
  exit(w);
  EXPECT_EQ(boxes.prompts(), QStringList{kUnsaved});
  EXPECT_EQ(loadedForm("ClassifierForm"), nullptr);
  EXPECT_FALSE(workbench().WorkbenchOpen);
}

// Each way of taking the model out counts as saved; the next build is unsaved again.
TEST_F(WindowLife, CodeModelTextOrReportTakenOutCountsAsSaved) {
  formRarorOze* w = openLeastSquares();
  ASSERT_NE(w, nullptr);
  const QString codeFile = dir.filePath(QStringLiteral("model.sas"));
  struct Case { const char* button; bool choosesFile; };
  for (const Case& c : {Case{"cmdCopyConversion", false}, Case{"cmdSaveConversion", true}, Case{"cmdCopyModel", false},
                        Case{"cmdCopyReport", false}}) {
    SCOPED_TRACE(c.button);
    go(w);
    EXPECT_TRUE(w->ResultsUnsaved);
    if (c.choosesFile) dialogs.choose(codeFile);
    auto* button = w->findChild<QPushButton*>(QString::fromLatin1(c.button));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_FALSE(w->ResultsUnsaved);
    boxes.clear();
  }
  EXPECT_TRUE(QFile::exists(codeFile));
  exit(w);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  EXPECT_EQ(loadedForm("ClassifierForm"), nullptr);
}

// Nobody there to answer: the question takes its default, and the window closes. The
// main window's New unloads the workbench without its question, having asked its own.
TEST_F(WindowLife, UnattendedAndNewCloseWithoutWaiting) {
  formRarorOze* w = openLeastSquares();
  ASSERT_NE(w, nullptr);
  go(w);
  exit(w);
  EXPECT_EQ(boxes.prompts(), QStringList{kUnsaved});
  EXPECT_EQ(loadedForm("ClassifierForm"), nullptr);

  main->menuItem(QStringLiteral("mnuLogistic"))->trigger();
  w = qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("ClassifierForm")));
  ASSERT_NE(w, nullptr);
  w->findChild<QLineEdit*>("txtTestPercent")->setText("20");
  boxes.clear();
  go(w);
  appState().CurrentView = QStringLiteral("Train");
  boxes.answer(vbYes);  // "Are you sure you want to load new data"
  main->menuItem(QStringLiteral("mnuFileNew"))->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(boxes.anyContains("has not been saved")) << boxes.prompts().join("|").toStdString();
  EXPECT_EQ(loadedForm("ClassifierForm"), nullptr);
}

// The Classifiers menu refuses a second workbench: the open one comes to the front, so the
// user sees the window its message names.
TEST_F(WindowLife, TheRefusalBringsTheOpenWorkbenchToTheFront) {
  formRarorOze* w = openLeastSquares();
  ASSERT_NE(w, nullptr);
  QWidget* train = showWorkbenchWindow(QStringLiteral("frmTrain"));
  ASSERT_NE(train, nullptr);
  QMdiArea* area = main->mdiArea();
  area->setActiveSubWindow(frame(train));
  ASSERT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), frame(train));
  boxes.clear();
  main->menuItem(QStringLiteral("mnuMIVBuilder"))->trigger();
  EXPECT_EQ(boxes.prompts(), QStringList{"Please close the form 'Logistic Regression' in order to continue."});
  EXPECT_EQ(area->currentSubWindow(), frame(w));
  EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), frame(w));
}

// A modal step started from the workbench (its About box) leaves it in front of the
// training window, even when the training window came forward meanwhile (as the platform
// may put it when the modal window closes).
TEST_F(WindowLife, AModalStepLeavesItsWindowInFront) {
  formRarorOze* w = openLeastSquares();
  ASSERT_NE(w, nullptr);
  QWidget* train = showWorkbenchWindow(QStringLiteral("frmTrain"));
  ASSERT_NE(train, nullptr);
  QMdiArea* area = main->mdiArea();
  area->setActiveSubWindow(frame(w));
  go(w);
  ASSERT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), frame(w));
  bool answered = false;
  QTimer::singleShot(0, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() != "formClassifierAbout" || !top->isVisible()) continue;
      area->setActiveSubWindow(frame(train));
      top->findChild<QPushButton*>("cmdOK")->click();
      answered = true;
    }
  });
  w->findChild<QPushButton*>("cmdAbout")->click();
  QCoreApplication::processEvents();
  ASSERT_TRUE(answered);
  EXPECT_EQ(area->currentSubWindow(), frame(w));
  EXPECT_EQ(area->subWindowList(QMdiArea::StackingOrder).last(), frame(w));
}

}  // namespace
