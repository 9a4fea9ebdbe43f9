// The support vector machine in the workbench window, worked by object name: the option
// page's rules, and builds on the first records of the demo credit table through Go.
#include "workbench/svmtree/SvmWindowFixture_test.h"

#include "numeric/facade/SvmFacade.h"
#include "workbench/svmtree/SvmOptionPage.h"
#include "workbench/setup/ControlByName_test.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <algorithm>
#include <cmath>

namespace {

// Asks for the control's own hidden flag, not isVisible(), so a control on a tab that is not in
// front can still count as shown. An absent name counts as not shown.
bool shownOn(formRarorOze* w, const char* name) {
  auto* c = w->findChild<QWidget*>(QString::fromLatin1(name));
  return c && !c->isHidden();
}
QCheckBox* box(formRarorOze* w, const char* name) { return w->findChild<QCheckBox*>(QString::fromLatin1(name)); }

using SvmPage = SvmWindowFixture;

// Walks one window through a chain of choices. Each block starts from the state the block before
// it left, so moving or dropping a step changes what the later checks see.
TEST_F(SvmPage, DefaultsAndVisibilityRules) {
  formRarorOze* w = openSvm("0");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(control<QTabWidget>(*w, "SSTab1")->tabText(3), "SVM Options");
  EXPECT_TRUE(control<QTabWidget>(*w, "SSTab1")->isTabVisible(3));
  EXPECT_EQ(combo(w, "cmbSVM_Tnorm")->currentIndex(), 2);
  EXPECT_TRUE(shownOn(w, "lblN"));
  EXPECT_TRUE(shownOn(w, "vaSVM_tNN"));
  EXPECT_FALSE(shownOn(w, "vaSVM_nBit"));
  EXPECT_EQ(combo(w, "cmbSVM_Kernel")->currentText(), "Normalized Polynomial");
  EXPECT_TRUE(shownOn(w, "chkSVM_PSearch"));
  EXPECT_FALSE(shownOn(w, "chkSVM_GSearch"));
  EXPECT_TRUE(shownOn(w, "lblPolyNomialDegree"));
  EXPECT_TRUE(shownOn(w, "vaSVM_Polydegree"));
  EXPECT_FALSE(shownOn(w, "lblKernelWidth"));
  EXPECT_EQ(combo(w, "cmbSVM_errEstimate")->currentText(), "None");
  EXPECT_FALSE(shownOn(w, "lblConfidence"));
  EXPECT_FALSE(shownOn(w, "vaSVM_Confidence"));
  EXPECT_EQ(combo(w, "cmbSVM_Ram")->currentText(), "256");
  EXPECT_FALSE(box(w, "chkSVM_PerformModelSelection")->isChecked()) << "created ticked, cleared with no search";
  EXPECT_FALSE(shownOn(w, "chkSVM_PerformModelSelection"));
  EXPECT_FALSE(shownOn(w, "lblSVM_ModSelection"));
  EXPECT_FALSE(shownOn(w, "cmbSVM_Grid"));
  EXPECT_TRUE(box(w, "chkSVM_NFoldStratified")->isChecked());
  control<QTabWidget>(*w, "SSTab1")->setCurrentIndex(3);
  saveShot(w, "svm_options_default.png");

  box(w, "chkSVM_ASearch")->click();
  EXPECT_TRUE(box(w, "chkSVM_PerformModelSelection")->isChecked());
  EXPECT_TRUE(shownOn(w, "cmbSVM_Grid"));
  for (const char* name : {"vaSVMOptModel_0", "vaSVMOptModel_1", "vaSVMOptModel_2", "lblOptModel_2"})
    EXPECT_TRUE(shownOn(w, name)) << name;
  EXPECT_TRUE(shownOn(w, "vaSVM_alphaupperbound")) << "C stays shown during its search";
  // The second click takes the search on C off again, so that the gamma search below is the one
  // that ticks the model selection box.
  box(w, "chkSVM_ASearch")->click();

  combo(w, "cmbSVM_Kernel")->setCurrentIndex(1);
  box(w, "chkSVM_GSearch")->click();
  EXPECT_TRUE(shownOn(w, "vaSVMOptModel_3"));
  EXPECT_TRUE(shownOn(w, "lblOptModel_5"));
  EXPECT_FALSE(shownOn(w, "vaSVMOptModel_6"));
  // Unlike C, the kernel width leaves the page while it is searched for.
  EXPECT_FALSE(shownOn(w, "lblKernelWidth"));
  EXPECT_FALSE(shownOn(w, "vaSVM_KernelWidth"));
  EXPECT_TRUE(box(w, "chkSVM_PerformModelSelection")->isChecked());
  saveShot(w, "svm_options_gaussian_gamma_search.png");
  // Kernel 0 has no width to search, so the gamma controls go and model selection is cleared,
  // although chkSVM_GSearch stays ticked underneath. Going back to kernel 1 brings the search
  // cells back without a click.
  combo(w, "cmbSVM_Kernel")->setCurrentIndex(0);
  EXPECT_FALSE(shownOn(w, "vaSVMOptModel_3"));
  EXPECT_FALSE(shownOn(w, "chkSVM_GSearch"));
  EXPECT_FALSE(shownOn(w, "vaSVM_KernelWidth"));
  EXPECT_FALSE(box(w, "chkSVM_PerformModelSelection")->isChecked());
  combo(w, "cmbSVM_Kernel")->setCurrentIndex(1);
  EXPECT_TRUE(shownOn(w, "vaSVMOptModel_3")) << "the box kept its tick";

  // Estimate 4 brings the fold controls and the confidence label; the bootstrap cell stays away.
  combo(w, "cmbSVM_errEstimate")->setCurrentIndex(4);
  for (const char* name : {"vaSVM_NFolds", "lblSVMGEestimate_4", "lblSVMGEestimate_5", "cmbSVM_FoldType",
                           "chkSVM_NFoldStratified", "lblConfidence"})
    EXPECT_TRUE(shownOn(w, name)) << name;
  EXPECT_FALSE(shownOn(w, "vaSVM_BootstrapReplicants"));
  saveShot(w, "svm_options_kfold.png");
  // One label serves two estimates: its text names bootstrap replicates at index 3 and Rademacher
  // replicates at index 9, so the text is checked as well as the visibility.
  auto* replicates = w->findChild<QLabel*>("lblSVMGEestimate_3");
  combo(w, "cmbSVM_errEstimate")->setCurrentIndex(3);
  EXPECT_TRUE(shownOn(w, "vaSVM_BootstrapReplicants"));
  EXPECT_EQ(replicates->text(), "No. Bootstrap Replicates");
  EXPECT_FALSE(shownOn(w, "vaSVM_NFolds"));
  combo(w, "cmbSVM_errEstimate")->setCurrentIndex(9);
  EXPECT_EQ(replicates->text(), "No. Rademacher Replicates");
  EXPECT_TRUE(shownOn(w, "lblSVMGEestimate_3"));
  combo(w, "cmbSVM_errEstimate")->setCurrentIndex(1);
  EXPECT_TRUE(shownOn(w, "vaSVM_testPercent"));
  EXPECT_FALSE(shownOn(w, "lblSVMGEestimate_3"));

  // The choice of norm decides which cell goes with it: index 4 shows vaSVM_nBit in place of
  // vaSVM_tNN, and index 1 hides the lblN label.
  combo(w, "cmbSVM_Tnorm")->setCurrentIndex(4);
  EXPECT_TRUE(shownOn(w, "vaSVM_nBit"));
  EXPECT_FALSE(shownOn(w, "vaSVM_tNN"));
  combo(w, "cmbSVM_Tnorm")->setCurrentIndex(1);
  EXPECT_FALSE(shownOn(w, "lblN"));

  // Preparing the page again resets the lists, not the ticks.
  ShowSVMOptions(*w);
  // The kernel stood at index 1 before the call, so 2 shows that the list was filled anew with its
  // default. The gamma tick dates from the click further up.
  EXPECT_EQ(combo(w, "cmbSVM_Kernel")->currentIndex(), 2);
  EXPECT_TRUE(box(w, "chkSVM_GSearch")->isChecked());
}

TEST_F(SvmPage, CellReadersWriteBackWhatTheyUsed) {
  formRarorOze* w = openSvm("0");
  ASSERT_NE(w, nullptr);
  struct Case { const char* text; int32_t value; const char* shown; };
  // The default is 2 and the limits are 1 and 3. An entry of 7 comes back as 2, not clipped to 3;
  // an empty cell gives 2 as well; 3 is on the limit and is kept.
  for (const Case c : {Case{"2.5", 2, "2"}, {"7", 2, "2"}, {"", 2, "2"}, {"3", 3, "3"}}) {
    Grid* g = cell(w, "vaSVM_tNN");
    g->setText(1, 1, QString::fromLatin1(c.text));
    int32_t value = 0;
    ReadSvmIntegerCell(*g, 2, 1, 3, value);
    EXPECT_EQ(value, c.value) << c.text;
    // The cell must show the number used, so the user sees that an entry was replaced.
    EXPECT_EQ(g->text(1, 1), c.shown) << c.text;
  }
  Grid* confidence = cell(w, "vaSVM_Confidence");
  double value = 0;
  // 0.995 lies above the limit of 0.99, and the reader falls back to the default 0.95 instead of
  // the nearest limit.
  confidence->setText(1, 1, "0.995");
  ReadSvmDoubleCell(*confidence, 0.95, 0.5, 0.99, value);
  EXPECT_EQ(value, 0.95);
  EXPECT_EQ(confidence->text(1, 1), "0.95");
}

}  // namespace
