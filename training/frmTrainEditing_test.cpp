// The training window's network editing and display options, driven as a user would: its
// buttons, real mouse clicks on the weights graph, the pruning dialog, its option controls.
#include "training/frmTrain.h"

#include "training/GraphState.h"
#include "core/BatchRun.h"
#include "platform/PictureBox.h"
#include "platform/testing/Responders.h"
#include "core/WindowRegistry.h"
#include "training/Evaluation.h"
#include "training/GraphOptions.h"
#include "training/Network.h"
#include "training/NetworkEditing.h"
#include "training/TrainingState.h"
#include "training/frmPruneAuto.h"
#include "training/testing/DemoPatterns.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {
// Drives the training window on small demo data sets and checks what its controls leave behind in
// the network, training, graph and option records. A test loads patterns, opens the window, then
// clicks widgets or sends mouse events to the weights graph, so the window's own signal
// connections carry the action to the handlers. Those records are reached through free functions
// and are not owned by the window, so the fixture destroys the window and then resets them after
// each test. An answer to a message box has to be set before the click that asks for it, and an
// empty list of shown boxes proves that nothing was asked or reported.
const QStringList kCreditInputs = {"Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards", "LoanAmount"};
const QStringList kHousingInputs = {"FloorArea", "Bedrooms", "AgeYears"};
// Index into optGraph; it has to match the WEIGHTS case of SelectGraph, which showWeights confirms
// through GraphType.
constexpr int kWeightsOption = 3;

class TrainWindowHandlers : public ::testing::Test {
 protected:
  // The window goes first, while the records its controls refer to still hold their values;
  // resetting them under a live window would leave it showing a network that is gone.
  void TearDown() override {
    window.reset();
    resetGraphOptionFields();
    resetTrainingRecords();
  }
  // Housing over three inputs, two real hidden neurons, every fourth pattern a test pattern.
  frmTrain& openHousing() {
    // The final 3 is one more than the two real neurons, because the hidden range also holds a
    // last slot that realNeurons leaves out.
    loadDemoPatterns({"housing.csv", kHousingInputs, "Price", 80, 4, false, 3}, recording);
    return open();
  }
  // The fixture keeps ownership, so the returned reference is good until the next open or
  // TearDown. Patterns must be loaded beforehand, as the window fills its controls from them.
  frmTrain& open() {
    window = std::make_unique<frmTrain>();
    window->resize(1200, 800);
    return *window;
  }
  // Trains for a fixed number of blocks by pressing Start in batch mode. The run makes one block
  // more than BatchEpochs, hence the minus one: runBlocks(3) sets 2 and ends with Epoch at 3. The
  // click returns when training is over, so callers can check results on the next line and the
  // batch flag can be cleared straight away.
  void runBlocks(int blocks) {
    batchRun().BatchRunning = true;
    batchRun().BatchEpochs = blocks - 1;
    window->btnStart->click();
    batchRun().BatchRunning = false;
  }
  // No plus one here: the slot at LastHidden is not a real neuron. A newly added neuron therefore
  // sits at LastHidden - 1, which is where the tests look for it.
  int realNeurons() const { return network().LastHidden - network().FirstHidden; }

  // The weights graph on show, and a mouse event at the middle of one cell of its grid
  // (rows of inputs, bias and the neuron itself; one column per real hidden neuron).
  void showWeights() {
    // Selecting the graph also unticks the key and sets the shading back to its first choice, so a
    // test changes those after this call.
    window->optGraph[kWeightsOption]->click();
    ASSERT_EQ(graphState().GraphType, "WEIGHTS");
  }
  // Works in graph units from 0 to 100 on both axes and aims at the centre of a cell. With two
  // neurons the columns centre on 25 and 75; with BiasIndex 4 there are five rows, so row 2 lies
  // at 30 and the neuron row, 5, at 90. Rows count from 1, while neuron is an index starting at
  // FirstHidden. The position is worked out afresh at each call, so it stays right after a neuron
  // is removed and the columns widen.
  void mouse(QEvent::Type type, Qt::MouseButton button, int row, int neuron) {
    const Network& n = network();
    const double x = (neuron - n.FirstHidden + 0.5) * 100.0 / realNeurons();
    const double y = (row - 0.5) * 100.0 / (n.BiasIndex + 1);
    PictureBox* pic = window->pic4;
    const QPointF at = pic->toPixels(x, y);
    // A move carries no button, as when the mouse only hovers; otherwise it would look like a
    // drag.
    QMouseEvent event(type, at, pic->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button,
                      type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier);
    // sendEvent delivers at once, so the handler has finished by the time the test reads the
    // network.
    QCoreApplication::sendEvent(pic, &event);
  }
  // The editor is connected to the press, so the edit happens there; the release completes the
  // gesture as a real mouse would.
  void click(Qt::MouseButton button, int row, int neuron) {
    mouse(QEvent::MouseButtonPress, button, row, neuron);
    mouse(QEvent::MouseButtonRelease, button, row, neuron);
  }

  // These stand before the window because members are destroyed in reverse order: the responder,
  // the settings store and the recorder must outlast the window that uses them.
  ScopedMsgBoxResponder boxes;
  ScopedSettingsStore settings;
  RecordingTrainingUi recording;
  std::unique_ptr<frmTrain> window;
};

// The count goes from 2 to 3 to 4 with the two additions. Five removals then pass 3 and 2 and stop
// at 1, so the last two clicks must do nothing, and do it without a message.
TEST_F(TrainWindowHandlers, NeuronButtonsAddAndRemoveButNeverTheLastNeuron) {
  frmTrain& w = openHousing();
  Network& n = network();
  w.btnAddNonLin->click();
  ASSERT_EQ(realNeurons(), 3);
  EXPECT_EQ(n.IsLinear(n.LastHidden - 1), vbFalse);
  EXPECT_FALSE(w.btnAddLinear->isHidden());
  w.btnAddLinear->click();
  ASSERT_EQ(realNeurons(), 4);
  EXPECT_EQ(n.IsLinear(n.LastHidden - 1), vbTrue);
  // Linearity is held twice, as a flag and as a number, and both have to agree for the new neuron.
  EXPECT_EQ(n.LinearFlags(n.LastHidden - 1), 1.0);
  EXPECT_TRUE(w.btnAddLinear->isHidden()) << "one linear neuron only";
  for (int i = 0; i < 5; ++i) w.btnRemoveNeuron->click();
  EXPECT_EQ(realNeurons(), 1);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join('|').toStdString();
}

// A left click on a weight cell is a toggle. The first click moves the value into WeightMask and
// puts zero in WIH; the second brings it back from there. The comparisons are exact because the
// value is stored and copied, never recomputed.
TEST_F(TrainWindowHandlers, ClicksOnTheWeightsGraphPruneAndRestoreAWeight) {
  frmTrain& w = openHousing();
  showWeights();
  Network& n = network();
  const int neuron = n.FirstHidden + 1;
  const double weight = n.WIH(2, neuron);
  // A weight that was zero from the start would make pruning and restoring look the same, so the
  // test stops here in that case.
  ASSERT_NE(weight, 0.0);
  click(Qt::LeftButton, 2, neuron);
  EXPECT_EQ(n.WIH(2, neuron), 0.0);
  EXPECT_EQ(n.WeightMask(2, neuron), weight);
  EXPECT_EQ(n.BestTrainWIH(2, neuron), 0.0) << "the edited network is the kept one";
  click(Qt::LeftButton, 2, neuron);
  EXPECT_EQ(n.WIH(2, neuron), weight) << "the saved value comes back exactly";
  EXPECT_EQ(n.BestTrainWIH(2, neuron), weight);
  // Clicks in a weight row must not be taken for clicks in the neuron row, which would remove the
  // neuron.
  EXPECT_EQ(realNeurons(), 2);

  // The read-out under the mouse names the connection.
  mouse(QEvent::MouseMove, Qt::NoButton, 2, neuron);
  EXPECT_FALSE(w.txtWeightName->text().isEmpty());
  EXPECT_FALSE(w.txtWeightVal->text().isEmpty());
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join('|').toStdString();
}

// Covers the bottom row of the grid, one below the bias, where a right click changes the neuron's
// state and a left click removes it.
TEST_F(TrainWindowHandlers, TheNeuronRowTicksFreezesAndRemovesANeuron) {
  openHousing();
  showWeights();
  Network& n = network();
  const int neuron = n.FirstHidden;
  const int neuronRow = n.BiasIndex + 1;
  struct Case {
    int answer;
    bool plot, frozen;
  };
  // Yes flips the plot tick, No the freeze, Cancel neither.
  const Case cases[] = {{vbYes, true, false}, {vbNo, true, true}, {vbCancel, true, true}, {vbYes, false, true}};
  // The cases build on each other, as the neuron keeps its state between rounds. Both ticks start
  // off; Yes sets plot, No adds freeze, Cancel leaves both, and the second Yes clears plot while
  // freeze stays. Reordering the table would change the expected values.
  for (const Case& c : cases) {
    boxes.clear();
    boxes.answer(c.answer);
    click(Qt::RightButton, neuronRow, neuron);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].prompt, "Plot Neuron (yes) or Freeze Neuron Weights (no)");
    EXPECT_EQ(boxes.shown()[0].title, "Change neuron state");
    EXPECT_EQ(n.PlotNeuron(neuron) != vbFalse, c.plot) << c.answer;
    EXPECT_EQ(n.FrozenNeuron(neuron) != vbFalse, c.frozen) << c.answer;
  }
  EXPECT_EQ(realNeurons(), 2);

  // A left click asks before removing the neuron.
  boxes.clear();
  boxes.answer(vbNo);
  // The row number stays valid through the removals, since it depends on the inputs and not on how
  // many neurons there are.
  click(Qt::LeftButton, neuronRow, n.FirstHidden + 1);
  EXPECT_EQ(boxes.prompts(), QStringList{"Permanently remove this neuron?"});
  EXPECT_EQ(realNeurons(), 2);
  boxes.answer(vbYes);
  click(Qt::LeftButton, neuronRow, n.FirstHidden + 1);
  EXPECT_EQ(realNeurons(), 1);
  boxes.clear();
  // With one neuron left the count is checked before the question, so no box may appear at all.
  click(Qt::LeftButton, neuronRow, n.FirstHidden);  // the only one is never removed
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(realNeurons(), 1);
}

// Compares the two resets on a network with one pruned weight: btnResetWts keeps the gap,
// cmdRestoreWts fills it. Both ask first and give the weights small new values.
TEST_F(TrainWindowHandlers, ResetsAskFirstAndKeepOrRestoreRemovedWeights) {
  frmTrain& w = openHousing();
  runBlocks(3);
  ASSERT_EQ(trainingState().Epoch, 3);
  showWeights();
  Network& n = network();
  click(Qt::LeftButton, 1, n.FirstHidden);
  ASSERT_EQ(n.WIH(1, n.FirstHidden), 0.0);
  // Taken after the pruning click, so the check after No compares against the network with its
  // gap, and the one after Yes shows that new values were drawn.
  const auto trained = n.WIH.values();

  boxes.clear();
  boxes.answer(vbNo);
  w.btnResetWts->click();
  EXPECT_EQ(boxes.prompts(), QStringList{"Are you sure you want to reset the weights?"});
  EXPECT_EQ(n.WIH.values(), trained) << "No changes nothing";
  EXPECT_EQ(trainingState().Epoch, 3);

  // True when all input weights, the bias row and the last hidden slot included, are below 0.1 in
  // size. A pruned weight passes too, being zero, so the same check serves after either reset.
  const auto small = [&] {
    for (int j = n.FirstHidden; j <= n.LastHidden; ++j)
      for (int i = 1; i <= n.BiasIndex; ++i)
        if (std::fabs(n.WIH(i, j)) >= 0.1) return false;
    return true;
  };
  boxes.answer(vbYes);
  w.btnResetWts->click();
  EXPECT_EQ(n.WIH(1, n.FirstHidden), 0.0) << "a removed weight stays removed";
  EXPECT_NE(n.WIH.values(), trained);
  EXPECT_TRUE(small());
  // New weights make the earlier training meaningless, so the epoch count and its label both go
  // back to zero.
  EXPECT_EQ(trainingState().Epoch, 0);
  EXPECT_EQ(w.lblIter->text(), "0");

  boxes.clear();
  boxes.answer(vbYes);
  w.cmdRestoreWts->click();
  EXPECT_EQ(boxes.prompts(),
            QStringList{"Are you sure you want to reset the weights, restoring the network to a fully connected state?"});
  EXPECT_NE(n.WIH(1, n.FirstHidden), 0.0) << "fully connected again";
  EXPECT_TRUE(small());
}

// Training goes on past the best test error, so the current weights and the best ones drift apart.
// The test takes the best ones back and checks both weight layers, the recomputed error and the
// label.
TEST_F(TrainWindowHandlers, BestTestWeightsAreTakenBackAfterTraining) {
  frmTrain& w = openHousing();
  runBlocks(20);
  Network& n = network();
  bool differ = false;
  for (int j = n.FirstHidden; j <= n.LastHidden; ++j)
    for (int i = 1; i <= n.BiasIndex; ++i) differ |= n.WIH(i, j) != n.BestTestWIH(i, j);
  // If the last epoch happened to be the best, the copy below would change nothing and the test
  // would prove nothing.
  ASSERT_TRUE(differ) << "the last weights are not the best on test";
  UseBestTestWeights();  // the main window's "Best Test"
  for (int j = n.FirstHidden; j <= n.LastHidden; ++j) {
    for (int i = 1; i <= n.BiasIndex; ++i) EXPECT_EQ(n.WIH(i, j), n.BestTestWIH(i, j));
    EXPECT_EQ(n.WHO(j), n.BestTestWHO(j));
  }
  const Evaluation& e = evaluation();
  // The error is worked out again from the weights, so rounding is allowed for. The tolerance
  // grows with the error: about 1e-9 near zero, 1e-7 at 99.
  EXPECT_NEAR(e.ErrorTe, e.BestErrorTe, 1e-9 * (1 + e.BestErrorTe)) << "the test error is the best one again";
  EXPECT_EQ(w.lblThisErrorTe->text(), w.lblBestErrorTe->text());
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join('|').toStdString();
}

// Sets a limit of two weights and an interval of ten epochs in the dialog, then trains past both
// prunings. The live count falls from 8 to 6, one weight at each pruning.
TEST_F(TrainWindowHandlers, AutomaticPruningSetUpInItsDialogPrunesWhileTraining) {
  frmTrain& w = openHousing();
  const int32_t live = CountLiveInputWeights();
  ASSERT_EQ(live, 8);  // (3 inputs + bias) x 2 neurons
  // Exclusion is switched on by hand, with its panel showing, so that accepting the dialog has
  // something to switch off.
  trainingState().AutoExclude = true;
  w.picExcluding->show();
  {
    frmPruneAuto dialog(&w);
    // The controls are found by object name, so renaming one in the dialog means changing it here
    // too.
    dialog.findChild<QLineEdit*>("txtPruneWeights")->setText("2");
    dialog.findChild<QLineEdit*>("txtPruneEpochs")->setText("10");
    dialog.findChild<QPushButton*>("btnOK")->click();
  }
  // A reference to the live record, so the checks after runBlocks see the state as training left
  // it.
  const TrainingState& t = trainingState();
  EXPECT_TRUE(t.AutoPrune);
  EXPECT_FALSE(t.AutoExclude) << "pruning and exclusion never run together";
  EXPECT_FALSE(w.picPruning->isHidden());
  EXPECT_TRUE(w.picExcluding->isHidden());

  runBlocks(25);  // prunes at epochs 10 and 20, then stops by itself
  EXPECT_EQ(t.AutoPrunedCount, 2);
  EXPECT_EQ(CountLiveInputWeights(), live - 2);
  EXPECT_FALSE(t.AutoPrune);
  EXPECT_TRUE(w.picPruning->isHidden());
}

// The legend texts must follow the shading choice while the key is open. The key is ticked after
// the graph is chosen, because choosing a graph unticks it.
TEST_F(TrainWindowHandlers, WeightShadingChangesTheLegend) {
  frmTrain& w = openHousing();
  showWeights();
  w.chkKey->setChecked(true);
  ASSERT_FALSE(w.FrameKeyWts->isHidden());
  w.optWeights[1]->click();
  EXPECT_FALSE(graphState().WeightsPlotOption);
  EXPECT_EQ(w.findChild<QLabel*>("lblWtsHigh")->text(), "Positive Influence");
  EXPECT_EQ(w.findChild<QLabel*>("lblWtsLow")->text(), "Negative Influence");
  w.optWeights[0]->click();
  EXPECT_TRUE(graphState().WeightsPlotOption);
  EXPECT_EQ(w.findChild<QLabel*>("lblWtsHigh")->text(), "Strong Connection");
}

TEST_F(TrainWindowHandlers, ZoomButtonsAndBoxes) {
  // With 101 patterns the full range spans 100, which divides by 4 and by 2 without rounding and
  // keeps the expected limits plain.
  loadDemoPatterns({"credit.csv", kCreditInputs, "Bad", 101, 4, true, 3}, recording);
  frmTrain& w = open();
  w.optGraph[0]->click();  // ERROR
  w.txtZoom[0]->setText("1");
  w.txtZoom[1]->setText("101");
  w.btnZoom[1]->click();  // In: 1 + Int(100 / 4), then + Int(100 / 2)
  EXPECT_EQ(graphState().ZoomFrom, 26);
  EXPECT_EQ(graphState().ZoomTo, 76);
  EXPECT_EQ(w.txtZoom[0]->text(), "26");
  w.txtZoom[0]->setText("50");
  w.txtZoom[1]->setText("20");
  // Setting the text does not press Return, so the signal is emitted to have the boxes read. From
  // 50 to 20 is no valid range.
  emit w.txtZoom[0]->returnPressed();  // reversed: the full range
  EXPECT_EQ(graphState().ZoomFrom, 1);
  EXPECT_EQ(graphState().ZoomTo, 101);
  w.txtZoom[1]->setText("60");
  emit w.txtZoom[1]->returnPressed();
  EXPECT_EQ(graphState().ZoomTo, 60);
  w.zoomfrom_UpDown->stepBy(1);
  EXPECT_EQ(graphState().ZoomFrom, 2);
  // The up-down reports single steps and holds no position of its own; returning to 0 leaves it
  // free to step either way again.
  EXPECT_EQ(w.zoomfrom_UpDown->value(), 0) << "the up-down rests at 0 again";
  w.btnZoom[0]->click();
  EXPECT_EQ(graphState().ZoomTo, 101);
}

TEST_F(TrainWindowHandlers, LiftChartViewsAndTheDecileTable) {
  loadDemoPatterns({"credit.csv", kCreditInputs, "Bad", 200, 4, true, 3}, recording);
  frmTrain& w = open();
  w.optGraph[13]->click();  // CLASS1
  w.cmbLiftZoom->setCurrentIndex(3);
  // Qt emits activated when a user picks an entry, not on setCurrentIndex, so the tests send it
  // themselves after moving the index.
  emit w.cmbLiftZoom->activated(3);
  EXPECT_EQ(graphState().LiftZoom, 8.0);
  w.optClassChartType[1]->click();
  EXPECT_TRUE(graphState().RegularGridLines) << "the gains view takes the square grid";
  EXPECT_TRUE(w.chkWhichGridLines[1]->isChecked());
  EXPECT_TRUE(w.chkWhichGridLines[0]->isHidden());
  w.optClassChartType[0]->click();
  // The two grid boxes exclude each other: ticking the first clears the second and with it
  // RegularGridLines.
  w.chkWhichGridLines[0]->click();
  EXPECT_FALSE(w.chkWhichGridLines[1]->isChecked());
  EXPECT_FALSE(graphState().RegularGridLines);

  w.optClassChartType[3]->click();
  EXPECT_EQ(graphState().ClassChartType, 3);
  EXPECT_FALSE(w.frameLiftData->isHidden());
  ASSERT_NE(w.MSFlexGridLiftDataTrain->item(1, 0), nullptr);
  // The headings are an ordinary first row of the grid, so decile 1 is found in row 1.
  EXPECT_EQ(w.MSFlexGridLiftDataTrain->item(0, 0)->text(), "Decile");
  EXPECT_EQ(w.MSFlexGridLiftDataTrain->item(1, 0)->text(), "1");
  w.OptTrainOrTest[1]->click();
  EXPECT_TRUE(graphOptionFields().ShowTestGrid);
  w.cmdCopyToClipboard->click();
  const QString copied = QApplication::clipboard()->text();
  EXPECT_TRUE(copied.startsWith("Decile\t")) << copied.toStdString();
  // Rows are parted by a carriage return with none after the last, so eleven rows give ten. The
  // count is taken from the test grid because that is the one on show.
  EXPECT_EQ(copied.count('\r'), w.MSFlexGridLiftDataTest->rowCount() - 1);
}

TEST_F(TrainWindowHandlers, DistributionOptionsSetTheBinsAndHistogramChoices) {
  loadDemoPatterns({"credit.csv", kCreditInputs, "Bad", 200, 4, true, 3}, recording);
  frmTrain& w = open();
  w.optGraph[9]->click();  // DIST
  ASSERT_EQ(graphState().GraphType, "DIST");
  EXPECT_EQ(w.cmbDistBinRange[1]->count(), w.txtColumns->text().toInt()) << "filled at load";
  // Entry 0 is Error and the inputs follow from 1, so entry 4 is the fourth input.
  w.lstWhatDistribution->setCurrentIndex(4);  // DelinquentPayments, a few whole numbers
  emit w.lstWhatDistribution->activated(4);
  EXPECT_EQ(graphOptionFields().LastDistributionChoice, 4);
  const int bins = w.txtColumns->text().toInt();
  EXPECT_GE(bins, 2);
  EXPECT_LE(bins, 50);
  EXPECT_EQ(w.cmbDistBinRange[1]->count(), bins);
  EXPECT_EQ(w.cmbDistBinRange[1]->currentText(), QString::number(bins));
  EXPECT_FALSE(w.txtDistUserDefinedBinWidth->text().isEmpty());

  // One step has to reach the text box, the slider and both range lists together, as they all
  // state the same number of bins.
  w.cols_UpDown->stepBy(1);
  EXPECT_EQ(w.txtColumns->text().toInt(), bins + 1);
  EXPECT_EQ(w.sldColumns->value(), bins + 1);
  EXPECT_EQ(w.cmbDistBinRange[0]->count(), bins + 1);

  // The slider greys the range lists until Re Plot.
  w.sldColumns->setSliderDown(true);
  w.sldColumns->setValue(20);
  emit w.sldColumns->sliderMoved(20);
  w.sldColumns->setSliderDown(false);
  EXPECT_EQ(w.txtColumns->text(), "20");
  // Checked after the slider is let go: releasing it is not enough to enable the lists, btnDIST
  // has to be pressed.
  EXPECT_FALSE(w.cmbDistBinRange[0]->isEnabled());
  w.btnDIST->click();
  EXPECT_TRUE(w.cmbDistBinRange[0]->isEnabled());

  // Ratio ticks step through points with line, line only, points only.
  w.optALLorClass[1]->click();
  EXPECT_EQ(graphState().ALLorClass, 2);
  w.chkHistogram->click();
  ASSERT_TRUE(w.chkHistogram->isChecked());
  EXPECT_FALSE(w.chkHistRatio->isHidden());
  w.chkHistRatio->click();
  EXPECT_TRUE(graphState().HistRatio && graphState().HistRatioSpline);
  // Three clicks are two ticks with an untick between them, and the ticks alone advance the
  // choice: from both flags set to the spline alone.
  w.chkHistRatio->click();  // unticked: the pair stays
  w.chkHistRatio->click();
  EXPECT_FALSE(graphState().HistRatio);
  EXPECT_TRUE(graphState().HistRatioSpline);
  w.chkHistHist->click();
  EXPECT_TRUE(w.chkHistDifferential->isHidden()) << "Hist and Diff are never offered together";
  w.optALLorClass[0]->click();
  EXPECT_FALSE(w.chkHistogram->isEnabled());

  const int width = w.FrameColumns->width();
  w.cmdShrinkDistFrame->click();
  EXPECT_EQ(w.cmdShrinkDistFrame->text(), "<<");
  // Both widths are compared with the one before the first click: unfolded it may equal that
  // width, folded it must be smaller.
  EXPECT_GE(w.FrameColumns->width(), width);
  w.cmdShrinkDistFrame->click();
  EXPECT_EQ(w.cmdShrinkDistFrame->text(), ">>");
  EXPECT_LT(w.FrameColumns->width(), width);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join('|').toStdString();
}

TEST_F(TrainWindowHandlers, AxesColouringAndDistributionDataControls) {
  loadDemoPatterns({"credit.csv", kCreditInputs, "Bad", 200, 4, true, 3}, recording);
  frmTrain& w = open();
  w.optGraph[12]->click();  // XY1
  w.lstX->setCurrentIndex(1);
  emit w.lstX->activated(1);
  // The list counts from 0 and the variables from 1, so entry 1 is variable 2.
  EXPECT_EQ(graphState().XY1VarX, 2);
  w.optColourTrainTest[1]->click();
  EXPECT_FALSE(graphState().ColourTrainTest);
  w.optColourTrainTest[0]->click();
  EXPECT_TRUE(graphState().ColourTrainTest);

  w.optGraph[9]->click();  // DIST
  w.updownSplineSignificance->setValue(4);
  EXPECT_EQ(w.txtSplineSignificance->text(), "4");
  // DistChanged reads the other way round from its name: true means the counted table still holds
  // and may be reused, false that it must be counted again.
  EXPECT_TRUE(graphState().DistChanged) << "drawing only: the table is reused";
  w.chkIncludeOmittedPatterns->click();
  EXPECT_FALSE(graphState().DistChanged) << "what is counted changed";
  // Both ends are moved inwards first, so that cmdDistAll has a narrowed range to widen.
  w.cmbDistBinRange[0]->setCurrentIndex(3);
  w.cmbDistBinRange[1]->setCurrentIndex(5);
  w.cmdDistAll->click();
  EXPECT_EQ(w.cmbDistBinRange[0]->currentIndex(), 0);
  EXPECT_EQ(w.cmbDistBinRange[1]->currentIndex(), w.cmbDistBinRange[1]->count() - 1);

  // A classifier's error has no data to show; an input's goes to the data window (the
  // summary's; a plain window stands in for it here).
  registerWindowFactory(QStringLiteral("frmDistData"), [] { return new QWidget; });
  boxes.clear();
  w.lstWhatDistribution->setCurrentIndex(0);
  w.cmdShowDistData->click();
  EXPECT_EQ(boxes.prompts(), QStringList{"Choose data to plot from the drop down list box"});
  boxes.clear();
  w.lstWhatDistribution->setCurrentIndex(1);
  emit w.lstWhatDistribution->activated(1);
  w.cmdShowDistData->click();
  EXPECT_TRUE(boxes.prompts().isEmpty()) << boxes.prompts().join("|").toStdString();
  QWidget* data = loadedForm(QStringLiteral("frmDistData"));
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->isVisible());
  unloadForm(QStringLiteral("frmDistData"));
  // The registry outlives this test, so the plain window's factory is taken out again and later
  // tests do not open it by mistake.
  registerWindowFactory(QStringLiteral("frmDistData"), nullptr);
}

// In multi mode WhichVariable acts as the number of columns plotted, not as a column's index: it
// goes from 1 to 2 when a second column is picked and back to 1 when the same entry is picked
// again.
TEST_F(TrainWindowHandlers, InputsColumnsInMultiModeAndTheStyleBoxes) {
  frmTrain& w = openHousing();
  w.optGraph[8]->click();  // INPUTS
  ASSERT_EQ(graphState().GraphType, "INPUTS");
  ASSERT_FALSE(graphOptionFields().SingleSeries);
  const int first = graphState().WhichVariable;
  ASSERT_EQ(first, 1);
  w.lstWhichVariable->setCurrentIndex(1);
  emit w.lstWhichVariable->activated(1);
  EXPECT_EQ(graphState().WhichVariable, 2);
  EXPECT_TRUE(w.LblINPUT->isHidden()) << "no single value read-out for two columns";
  EXPECT_TRUE(w.lstWhichVariable->itemText(1).endsWith(">>"));
  w.lstWhichVariable->setCurrentIndex(1);
  emit w.lstWhichVariable->activated(1);
  EXPECT_EQ(graphState().WhichVariable, 1);
  EXPECT_FALSE(w.LblINPUT->isHidden());

  // One of Points and Lines stays ticked.
  w.ChkDot->setChecked(true);
  w.chkLine->setChecked(false);
  // The click unticks the last of the two that was on, which must tick the other so that the graph
  // never ends up with nothing to draw.
  w.ChkDot->click();
  EXPECT_TRUE(w.chkLine->isChecked());
}

TEST_F(TrainWindowHandlers, ErrorGraphSwitchesAndWidths) {
  frmTrain& w = openHousing();
  w.optGraph[10]->click();  // ERRSMOOTH
  w.chkAbsolute->click();
  EXPECT_EQ(graphState().AbsoluteErrors, w.chkAbsolute->isChecked());
  EXPECT_EQ(w.sldSmooth->minimum(), 1);
  const int smooth = w.sldSmooth->value();
  // The up-down, slider and text box must move together; one step down and one up bring the text
  // back to where it started.
  w.runave_UpDown->stepBy(-1);
  EXPECT_EQ(w.sldSmooth->value(), smooth - 1);
  EXPECT_EQ(w.txtSmooth->text(), QString::number(smooth - 1));
  w.runave_UpDown->stepBy(1);
  EXPECT_EQ(w.txtSmooth->text(), QString::number(smooth));
  w.optGraph[11]->click();  // ERRTIME
  w.chkHotSpots->click();
  EXPECT_TRUE(graphState().HotSpots);
  // SelectGraph hides the key box of this graph unless hot spots are on, so the click itself has
  // to bring it into view.
  EXPECT_FALSE(w.chkKey->isHidden());
  w.ld_UpDown->stepBy(-1);
  EXPECT_EQ(w.txtTime->text(), QString::number(w.sldTime->value()));
}

}  // namespace
