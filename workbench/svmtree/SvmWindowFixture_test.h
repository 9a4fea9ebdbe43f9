#pragma once
// The workbench window opened for the support vector machine on the first 400 records of
// the demo credit table, with both libraries of the real program folder and the run folders
// inside the test's own folder.
#include "workbench/setup/WorkbenchFixture_test.h"

#include "platform/Grid.h"
#include "core/WindowRegistry.h"
#include "shell/frmMain.h"
#include "workbench/setup/WorkbenchParts.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/ControlByName_test.h"
#include "workbench/svmtree/SvmTreeOptions.h"
#include "workbench/svmtree/SvmWorkbench.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTextStream>
#include "platform/testing/Demos.h"

class SvmWindowFixture : public WorkbenchOnLoadedRecords {
 protected:
  void SetUp() override {
    WorkbenchOnLoadedRecords::SetUp();
    QFile::link(qEnvironmentVariable("KOR_PROGRAM_DIR") + "/libkorSVM.so", folder.folder() + "/libkorSVM.so");
    setSvmRunsBase(dir.filePath(QStringLiteral("svm-runs")));
  }
  void TearDown() override {
    setSvmRunsBase(QString());
    setWorkbenchParts(nullptr);
    WorkbenchOnLoadedRecords::TearDown();
  }
  // Header and the first `records` records; a few hundred keep a sanitizer build quick.
  void loadCredit(int records = 400) {
    QFile source(demoFile(QStringLiteral("credit.csv")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QFile copy(dir.filePath(QStringLiteral("credit.csv")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    for (int line = 0; line <= records && !source.atEnd(); ++line) copy.write(source.readLine());
    copy.close();
    open(QStringLiteral("credit.csv"));
    ASSERT_TRUE(commit(lists(QStringLiteral("credit.csv"),
                             {"Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards", "LoanAmount",
                              "ShoeSize"},
                             QStringLiteral("Bad"))))
        << boxes.prompts().join("|").toStdString();
    ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
    boxes.clear();
  }
  formRarorOze* openSvm(const QString& validationPercent, int records = 400) {
    loadCredit(records);
    if (HasFatalFailure()) return nullptr;
    main->menuItem(QStringLiteral("mnuCSVM"))->trigger();
    auto* w = qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("ClassifierForm")));
    if (!w) return nullptr;
    control<QLineEdit>(*w, "txtTestPercent")->setText(validationPercent);
    // The smallest C keeps the solver's iterations, and so the sanitizer build, short.
    if (Grid* c = w->findChild<Grid*>(QStringLiteral("vaSVM_alphaupperbound"))) c->setText(1, 1, QStringLiteral("10"));
    boxes.clear();
    return w;
  }
  static QComboBox* combo(formRarorOze* w, const char* name) {
    return w->findChild<QComboBox*>(QString::fromLatin1(name));
  }
  static Grid* cell(formRarorOze* w, const char* name) { return w->findChild<Grid*>(QString::fromLatin1(name)); }
  static QString fileText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  static void saveShot(QWidget* widget, const QString& name) {
    const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    QDir().mkpath(shots);
    widget->grab().save(QDir(shots).filePath(name));
  }
};
