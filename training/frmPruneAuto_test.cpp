/*
 * Drives the auto-prune dialog through its controls and checks the training state it leaves
 * behind. Each test loads the housing data into a small network, opens the dialog, finds controls
 * by object name and clicks the real buttons. Message boxes are captured, so a refused entry shows
 * as one recorded prompt and not as a window that waits.
 */
#include "training/frmPruneAuto.h"

#include "platform/testing/Responders.h"
#include "training/Network.h"
#include "training/TrainingState.h"
#include "training/testing/DemoPatterns.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {
const QStringList kHousingInputs = {"FloorArea", "Bedrooms", "AgeYears"};

class PruneDialogTest : public ::testing::Test {
 protected:
  // Two real hidden neurons over three inputs and the bias: 8 live input weights.
  void SetUp() override { loadDemoPatterns({"housing.csv", kHousingInputs, "Price", 40, 0, false, 3}, ui); }
  void TearDown() override { resetTrainingRecords(); }
  template <typename W>
  W* child(QWidget& w, const char* name) {
    // The lookup goes by object name and type, so renaming a control in the dialog makes this fail
    // with the name in the message.
    W* found = w.findChild<W*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  ScopedMsgBoxResponder boxes;
  RecordingTrainingUi ui;
};

TEST_F(PruneDialogTest, OpensWithTheNetworkAndStartsPruning) {
  // A weight of exactly 0 counts as removed, which brings the 8 live weights down to 7. It has to
  // be set before the dialog opens, because the counts are taken in its constructor.
  network().WIH(2, network().FirstHidden) = 0.0;  // one weight already removed
  frmPruneAuto dialog;
  EXPECT_EQ(dialog.windowTitle(), "Auto Prune");
  EXPECT_EQ(child<QLineEdit>(dialog, "txtNeurons")->text(), "2");
  EXPECT_EQ(child<QLineEdit>(dialog, "txtWeights")->text(), "7");
  EXPECT_EQ(child<QSpinBox>(dialog, "UpDownWeights")->maximum(), 4);  // 7 x 0.75 = 5.25 -> 5, less 1
  EXPECT_EQ(child<QLineEdit>(dialog, "txtPruneEpochs")->text(), "50");
  // Two steps of 1 from the starting value 1 give 3, and the text box must follow.
  child<QSpinBox>(dialog, "UpDownWeights")->stepBy(2);
  EXPECT_EQ(child<QLineEdit>(dialog, "txtPruneWeights")->text(), "3");
  // Switched on beforehand to show that starting to prune turns automatic exclusion off.
  trainingState().AutoExclude = true;
  child<QPushButton>(dialog, "btnOK")->click();
  const TrainingState& t = trainingState();
  EXPECT_TRUE(t.AutoPrune);
  EXPECT_EQ(t.AutoPruneMax, 3);
  EXPECT_EQ(t.AutoPruneEpochs, 50);
  EXPECT_FALSE(t.AutoExclude);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(PruneDialogTest, TextThatIsNoCountIsAskedAgain) {
  frmPruneAuto dialog;
  for (const char* text : {"abc", "0", ""}) {
    // Emptied on every round, so that the count of 1 below belongs to this text alone.
    boxes.clear();
    child<QLineEdit>(dialog, "txtPruneEpochs")->setText(text);
    child<QPushButton>(dialog, "btnOK")->click();
    EXPECT_FALSE(trainingState().AutoPrune) << text;
    EXPECT_EQ(boxes.shown().size(), 1u) << text;
  }
  child<QPushButton>(dialog, "btnCancel")->click();
  EXPECT_FALSE(trainingState().AutoPrune);
  EXPECT_FALSE(ui.isVisible("picPruning"));
}

}  // namespace
