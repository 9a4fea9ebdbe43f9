// The option panels show the state the next build uses, worked by object name on the demo
// credit table: after loading selections, after switching algorithm, on Boosting Neural's
// calibration page; and Save Selections writes a name Load Selections lists.
#include "workbench/setup/WorkbenchFixture_test.h"

#include "platform/testing/Demos.h"
#include "platform/testing/Responders.h"
#include "core/WindowRegistry.h"
#include "shell/frmMain.h"
#include "workbench/setup/AlgorithmSetup.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/ControlByName_test.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Each test starts with the credit table loaded, three inputs and the output Bad committed, and an
// empty prompt log.
class OptionPanels : public WorkbenchOnLoadedRecords {
 protected:
  void SetUp() override {
    WorkbenchOnLoadedRecords::SetUp();
    // QFile::copy does not overwrite, so this also needs a directory without a credit.csv.
    ASSERT_TRUE(QFile::copy(demoFile("credit.csv"), dir.filePath("credit.csv")));
    open(QStringLiteral("credit.csv"));
    // The selections are committed before the load; a failure at either step prints the prompts
    // raised so far.
    ASSERT_TRUE(commit(lists(QStringLiteral("credit.csv"), {"Age", "Income", "LoanAmount"}, "Bad")))
        << boxes.prompts().join("|").toStdString();
    ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
    // Drops the prompts of the setup, so a later failure message shows only those of the test.
    boxes.clear();
  }
  // Gives null when the form found is not a formRarorOze, so the tests assert the result before
  // using it.
  formRarorOze* openWindow(const char* menuItem) {
    main->menuItem(QString::fromLatin1(menuItem))->trigger();
    auto* w = qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("ClassifierForm")));
    boxes.clear();
    return w;
  }
  // click() runs the connected handler before it returns, so a test can check the outcome on the
  // next line; a disabled button ignores it.
  static void press(formRarorOze* w, const char* name) { w->findChild<QPushButton*>(name)->click(); }
  // The panel agrees with the tick the build reads.
  static void expectPanelFollowsTheTick(formRarorOze* w, const char* when) {
    // The tick is read afresh at each call, so the panel is compared with the current state and
    // not with the one at opening.
    const bool removal = control<QCheckBox>(*w, "chkManualPSpline")->isChecked();
    // isHidden() reports the widget's own flag; isVisible() would also be false for a widget on a
    // tab page that is not showing.
    EXPECT_EQ(!w->findChild<QLabel*>("lblVarRemoval")->isHidden(), removal) << when;
    EXPECT_EQ(!w->findChild<QWidget*>("vaSpreadVarRemoval")->isHidden(), removal) << when;
    // The importance frame needs both ticks off: with removal off but an ensemble on it must still
    // be hidden.
    EXPECT_EQ(!control<QGroupBox>(*w, "frameImportance")->isHidden(), !removal && !control<QCheckBox>(*w, "chkBuildEnsemble")->isChecked()) << when;
    // The expected caption comes from validationShareCaption with the same three inputs, so this
    // checks that the label is up to date, not its wording.
    EXPECT_EQ(w->findChild<QLabel*>("lblRand_1")->text(),
              validationShareCaption(control<QCheckBox>(*w, "chkBuildEnsemble")->isChecked(), removal, w->algorithm()))
        << when;
  }
};

TEST_F(OptionPanels, LoadedSelectionsLeaveThePanelAsTheBuildWillUseIt) {
  formRarorOze* w = openWindow("mnuLogistic");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(control<QCheckBox>(*w, "chkManualPSpline")->isChecked()) << "automatic removal is on for a new logistic window";
  expectPanelFollowsTheTick(w, "opened");
  ScopedFileDialogResponder dialogs;
  const QString path = dir.filePath("three.ksf1");
  // The dialog's answer has to be set before the press that opens it.
  dialogs.choose(path);
  press(w, "cmdSaveSelections");
  // Without a saved file the load below would have nothing to read.
  ASSERT_TRUE(QFile::exists(path)) << boxes.prompts().join("|").toStdString();
  dialogs.choose(path);
  press(w, "cmdLoadSelections");
  expectPanelFollowsTheTick(w, "after loading");
}

TEST_F(OptionPanels, SwitchingAlgorithmRewritesTheValidationCaption) {
  formRarorOze* w = openWindow("mnuNeuralC");
  ASSERT_NE(w, nullptr);
  // Pins a different starting caption, so the last check cannot pass on a label that never
  // changed.
  ASSERT_EQ(w->findChild<QLabel*>("lblRand_1")->text(), "of patterns to exclude at each stage");
  auto* algorithms = w->findChild<QComboBox*>("cmbAlgorithm");
  // findText gives -1 for an unknown entry, which would clear the choice; the check of algorithm()
  // below guards against that.
  algorithms->setCurrentIndex(algorithms->findText("Support Vector Machine"));
  w->cmbAlgorithm_Click();
  ASSERT_EQ(w->algorithm(), kSupportVectorMachine);
  EXPECT_EQ(w->findChild<QLabel*>("lblRand_1")->text(), "of patterns as an independent validation set");
}

// Its calibration page holds the calibration frame alone, with the output's two values.
TEST_F(OptionPanels, BoostingNeuralsCalibrationPageHoldsOnlyTheCalibration) {
  formRarorOze* w = openWindow("mnuNeuralBoosting");
  ASSERT_NE(w, nullptr);
  auto* pages = w->findChild<QTabWidget*>("SSTab1");
  // Tab indexes count from 0, so this is the fourth page.
  const int calibration = 3;
  ASSERT_TRUE(pages->isTabVisible(calibration));
  EXPECT_EQ(pages->tabText(calibration), "Calibration");
  EXPECT_TRUE(w->findChild<QGroupBox*>("frameSVM")->isHidden());
  EXPECT_TRUE(w->findChild<QGroupBox*>("frameNet")->isHidden());
  EXPECT_FALSE(w->findChild<QGroupBox*>("frameCalibration")->isHidden());
  auto* target = w->findChild<QComboBox*>("cmbGoodFlag");
  // Asserted before the items are read, as both texts below depend on there being two.
  ASSERT_EQ(target->count(), 2);
  EXPECT_EQ(target->itemText(0), "0");
  EXPECT_EQ(target->itemText(1), "1");
}

// A name typed without an extension gets the selections file's own, so the load lists it.
TEST_F(OptionPanels, SavedSelectionsGetTheirExtension) {
  formRarorOze* w = openWindow("mnuLogistic");
  ASSERT_NE(w, nullptr);
  ScopedFileDialogResponder dialogs;
  dialogs.choose(dir.filePath("plain"));
  press(w, "cmdSaveSelections");
  EXPECT_TRUE(QFile::exists(dir.filePath("plain.ksf1"))) << boxes.prompts().join("|").toStdString();
  // The bare name must be absent too, or a save that wrote both files would pass.
  EXPECT_FALSE(QFile::exists(dir.filePath("plain")));
}

}  // namespace
