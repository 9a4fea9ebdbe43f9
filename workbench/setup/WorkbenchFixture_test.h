#pragma once
// A workbench window opened from the main window's menu on records loaded through the data
// layer, with the numeric library of the real program folder.
#include "training/LoadFixture_test.h"
#include "platform/Settings.h"
#include "platform/testing/Responders.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "shell/frmMain.h"
#include "shell/WorkbenchWindows.h"
#include "workbench/setup/Workbench.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include "platform/testing/Demos.h"

class WorkbenchOnLoadedRecords : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    setProgramName(QStringLiteral("Korvalen"));
    resetWorkbench();
    QFile::link(qEnvironmentVariable("KOR_PROGRAM_DIR") + "/libkorLog.so", folder.folder() + "/libkorLog.so");
    registerWorkbenchWindows();
    main = new frmMain;
    setMainForm(main);
    main->Form_Load();
    appState().DllsUsable = true;
    boxes.clear();
  }
  void TearDown() override {
    for (const char* name : {"ClassifierForm", "RecodingForm"}) unloadForm(QString::fromLatin1(name));
    delete main;
    setMainForm(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    resetWorkbench();
    setProgramName(QString());
    LoadFixture::TearDown();
  }
  // The demo credit table copied in and loaded with those inputs, "Bad" as the output and
  // those markers (its text fields, say).
  void loadDemoCredit(const QStringList& inputs, const QStringList& markers = {}) {
    EXPECT_TRUE(QFile::copy(demoFile("credit.csv"), dir.filePath("credit.csv")));
    open(QStringLiteral("credit.csv"));
    FieldSelectionLists l = lists(QStringLiteral("credit.csv"), inputs, QStringLiteral("Bad"));
    l.markers = markers;
    EXPECT_TRUE(commit(l)) << boxes.prompts().join("|").toStdString();
    EXPECT_TRUE(load()) << boxes.prompts().join("|").toStdString();
  }
  // Every numeric field of the demo credit table but its key and its output.
  static QStringList demoCreditInputs() {
    return {"Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards", "LoanAmount", "ShoeSize"};
  }
  ScopedProgramFolder folder;
  frmMain* main = nullptr;
};
