#pragma once
// A workbench window opened from the main window's menu on records loaded through the data
// layer, with the numeric library of the real program folder.
#include "data/LoadFixture_test.h"
#include "platform/Settings.h"
#include "platform/testing/Responders.h"
#include "shell/AppState.h"
#include "shell/FormRegistry.h"
#include "shell/frmMain.h"
#include "workbench/setup/Workbench.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>

class WorkbenchOnLoadedRecords : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    setProgramName(QStringLiteral("Korvalen"));
    resetWorkbench();
    QFile::link(qEnvironmentVariable("KOR_PROGRAM_DIR") + "/libkorLog.so", folder.folder() + "/libkorLog.so");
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
  ScopedProgramFolder folder;
  frmMain* main = nullptr;
};
