#pragma once
// The converter's shared records as a freshly started, attended converter has them.
#include "converter/core/ConverterModel.h"
#include "converter/core/ExportControl.h"
#include "converter/ConverterForms.h"
#include "converter/core/ModuleMars.h"
#include "converter/frmMain.h"
#include "platform/office/DesktopOpen.h"
#include "platform/MsgBox.h"

#include <QApplication>
#include <QSize>
#include <gtest/gtest.h>
#include <memory>

inline void resetConverterRecords() {
  resetConverterNetwork();
  resetExportControl();
  resetConverterState();
  modelKind() = kNoModelKind;
  setForcedUnattended(false);
}

// The converter's main window started as a user starts it, with the given command line, and
// torn down with the records it leaves behind.
class ConverterMainWindowTest : public ::testing::Test {
 protected:
  void TearDown() override {
    main.reset();
    setConverterMainForm(nullptr);
    setConverterArguments({});
    if (openerReplaced) setDesktopOpener(previousOpener);
    resetMarsState();
  }
  void replaceDesktopOpener(DesktopOpener opener) {
    previousOpener = setDesktopOpener(std::move(opener));
    openerReplaced = true;
  }
  void start(const QStringList& arguments, QSize size = {}) {
    setConverterArguments(arguments);
    main = std::make_unique<frmMain>();
    setConverterMainForm(main.get());
    main->Form_Load();
    if (size.isValid()) main->resize(size);
    main->show();
    QApplication::processEvents();
  }
  std::unique_ptr<frmMain> main;

 private:
  DesktopOpener previousOpener;
  bool openerReplaced = false;
};
