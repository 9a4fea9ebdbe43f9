// The training window on the demo tables, driven as a user would: buttons, up-downs, options.
#include "training/frmTrain.h"

#include "data/PatternSet.h"
#include "training/GraphState.h"
#include "core/BatchRun.h"
#include "platform/PictureBox.h"
#include "platform/Twips.h"
#include "platform/testing/Responders.h"
#include "core/AppState.h"
#include "core/WindowRegistry.h"
#include "core/ProgramSettings.h"
#include "core/ShellServices.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/graphs/PlotGraph.h"
#include "training/TrainingState.h"
#include "training/testing/DemoPatterns.h"
#include "training/testing/StopAtEpoch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {
// Tests the training window through its own controls, checking both what the widgets show and the
// shared records behind them (training, graph and application state, network, evaluation). A test
// loads one of two demo tables, opens the window, which reads those records as it is built, and
// then clicks or types. Training runs inside the click on Start, so the end of a run has to be
// arranged beforehand, by a stop at a given epoch, a batch limit or data that ends it. The records
// outlive a window, so they are reset after each test.
const QStringList kCreditInputs = {"Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards", "LoanAmount"};
const QStringList kHousingInputs = {"FloorArea", "Bedrooms", "AgeYears", "DistanceToCentre", "GardenArea"};

// The responder, the settings store and the recording interface are declared before the window, so
// they would outlive it even without the explicit reset in TearDown.
class TrainingWindow : public ::testing::Test {
 protected:
  void TearDown() override {
    // The window goes first, so that it is not left standing on records that have been reset under
    // it.
    window.reset();
    resetTrainingRecords();
  }
  // Credit serves the tests that need a classification, with its costs and classes; housing,
  // below, those that need a plain numeric output.
  void loadCredit() { loadDemoPatterns({"credit.csv", kCreditInputs, "Bad", 600, 4, true, 4}, recording); }
  void loadHousing() { loadDemoPatterns({"housing.csv", kHousingInputs, "Price", 300, 5, false, 3}, recording); }
  frmTrain& open() {
    // The new window is built before the assignment destroys an old one, so a test that opens
    // several must reset the pointer in between.
    window = std::make_unique<frmTrain>();
    return *window;
  }
  template <typename W>
  W* find(const QString& name) {
    return window->findChild<W*>(name);
  }
  // Call this before starting: the click on Start does not return until the run is over.
  void stopAtEpoch(int epoch) { clickStopAtEpoch(*window, epoch); }
  // A batch line's limit: the run stops itself after epochs + 1 blocks.
  void runBlocks(int blocks) {
    batchRun().BatchRunning = true;
    // The limit is one less than the blocks wanted: runBlocks(3) sets 2, and the run ends with
    // Epoch at 3.
    batchRun().BatchEpochs = blocks - 1;
    window->btnStart->click();
    // The click has returned by now, so the run is over; clearing the flag keeps the limit from a
    // later start in the same test.
    batchRun().BatchRunning = false;
  }

  // Collects the message boxes a test brings up; many tests end by checking that there were none.
  ScopedMsgBoxResponder boxes;
  ScopedSettingsStore settings;
  RecordingTrainingUi recording;
  std::unique_ptr<frmTrain> window;
};

TEST_F(TrainingWindow, LoadsWithItsControlsAndBecomesTheTrainingUi) {
  loadCredit();
  frmTrain& w = open();
  // Building the window is enough to install it; it has not been shown here.
  EXPECT_EQ(&trainingUi(), static_cast<TrainingUi*>(&w));
  EXPECT_TRUE(openForms().TrainOpen);
  EXPECT_TRUE(appState().TrainShown);
  EXPECT_EQ(appState().CurrentView, "Train");

  struct Caption {
    const char* name;
    const char* text;
  };
  // The texts are read through the window's own lookup by name, so this also covers its casts for
  // buttons, labels and line edits. Members of a control array carry their index in the name, as
  // in Option1(5). The comparison is exact, spaces at the ends included.
  for (auto [name, text] : {Caption{"btnStart", "Press to Train"}, {"btnStop", "Press to Pause"},
                            {"btnTrainHalf", "Training Range"}, {"btnResetWts", "Reset Weights"},
                            {"cmdRestoreWts", "Reset and Restore Weights"}, {"btnAddNonLin", "Add Non Linear Neuron"},
                            {"btnAddLinear", "Add Linear Neuron"}, {"btnRemoveNeuron", "Remove Neuron"},
                            {"Check1", "Graph On"}, {"chkKey", "Key"}, {"Option1(5)", "TURBO"},
                            {"optGraph(13)", "CL1"}, {"optGraph(7)", "Lrn"}, {"btnZoom(0)", "All"},
                            {"ChkLock", "Exclude Disabled"}, {"cmdSingleSeries", "Multi"}, {"btnDIST", "Re Plot"},
                            {"TxtReDisplay", "10"}, {"txtColumns", "50"}, {"Label1(8)", "Learning Rate"},
                            {"Label36", "Minimmum taining error"}, {"Label48(0)", "Expected Random "}})
    EXPECT_EQ(w.text(name), text) << name;
  for (auto [name, tip] : {Caption{"btnStart", " Start training "}, {"optGraph(13)", " Classification Lift and Gains plots  "},
                           {"Option1(5)", "Competative Learning"}, {"optGraph(0)", " Errors "}})
    EXPECT_EQ(find<QWidget>(name)->toolTip(), tip) << name;
  // Object names are matched with their case, so Pic9, Pic10 and Pic11 must keep their capital.
  for (const char* name : {"pic1", "pic2", "pic3", "pic4", "pic5", "pic6", "pic7", "pic8", "Pic9", "Pic10", "Pic11",
                           "pic12", "pic13", "pic14"}) {
    ASSERT_NE(find<PictureBox>(name), nullptr) << name;
    // The window answers these names from its array of pictures; the search through the children
    // must arrive at the same widget.
    EXPECT_EQ(w.picture(name), find<PictureBox>(name)) << name;
    EXPECT_NE(w.graphArea(name), nullptr) << name;
  }
  for (const char* name : {"FrameKeyLearning", "FrameKeyAct", "FrameKeyActClass", "FrameKeyXY", "FrameKeyXY1",
                           "FrameKeyCL1", "FrameKeyHotSpots", "FrameKeyWts", "FrameERRORS", "FrameMarkers", "FrameColumns",
                           "frameALLorClass", "frameLiftData", "FrameRDRate", "FrameGraphType", "Frame2"})
    EXPECT_NE(find<QGroupBox>(name), nullptr) << name;

  // Idle after set-up: the network diagram, Start offered, the classifier's labels.
  EXPECT_TRUE(trainingState().TrainingStopped);
  EXPECT_EQ(graphState().GraphType, "CONNECTIONS");
  EXPECT_FALSE(w.pic5->isHidden());
  EXPECT_TRUE(w.pic1->isHidden());
  EXPECT_FALSE(w.btnStart->isHidden());
  EXPECT_TRUE(w.btnStop->isHidden());
  EXPECT_EQ(w.Label1[1]->text(), "Best");
  EXPECT_EQ(w.Label1[2]->text(), "Cost");
  EXPECT_EQ(w.txtALR->text(), "0.700000");
  EXPECT_EQ(graphState().RedisplayInterval, 10);
  EXPECT_EQ(w.cmbLiftZoom->count(), 11);
  // Index 10 is the last of the 11 entries, and 1024 is 2 to the power of 10.
  EXPECT_EQ(w.cmbLiftZoom->itemText(10), "x 1024");
  EXPECT_FALSE(w.lblThisErrorTr->text().isEmpty());
  EXPECT_EQ(w.lstX->currentText(), "Age");
  EXPECT_EQ(w.lstY->currentText(), "Income");
  // The output column ends the list, after the inputs.
  EXPECT_EQ(w.lstY->itemText(w.lstY->count() - 1), "Bad");

  // Closing, not destruction, takes the window out of the records: the object still exists here,
  // so its address can be compared below.
  w.close();
  EXPECT_FALSE(openForms().TrainOpen);
  EXPECT_FALSE(appState().TrainShown);
  EXPECT_NE(&trainingUi(), static_cast<TrainingUi*>(&w));
}

TEST_F(TrainingWindow, OpensFromTheWorkbenchByName) {
  // The window comes from the factory this time, and the fixture's own pointer stays empty.
  registerWindowFactory("frmTrain", [] { return new frmTrain; });
  loadCredit();
  QWidget* form = workbenchWindow("frmTrain");
  ASSERT_NE(qobject_cast<frmTrain*>(form), nullptr);
  EXPECT_EQ(loadedForm("frmTrain"), form);
  EXPECT_EQ(workbenchWindow("frmTrain"), form) << "one instance";
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  EXPECT_TRUE(unloadForm("frmTrain"));
  // No event loop runs in the test, so deletions posted for later are carried out here before the
  // state is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(openForms().TrainOpen);
}

TEST_F(TrainingWindow, StartAndStopButtonsTrainAndTheErrorLabelsChange) {
  loadCredit();
  frmTrain& w = open();
  const QString costBefore = w.lblBestErrorTr->text();
  const double bestBefore = evaluation().BestErrorTr;
  // Arranged before the click, since nothing after the click runs until training has ended.
  stopAtEpoch(3);
  w.btnStart->click();  // returns once Stop was clicked at a yield

  const TrainingState& t = trainingState();
  EXPECT_TRUE(t.TrainingStopped);
  EXPECT_EQ(t.Epoch, 3);
  // The label reads block, dot, pass. The stop may fall before or after the first label of block 3
  // is written, so both blocks are accepted.
  EXPECT_TRUE(w.lblIter->text().startsWith("2.") || w.lblIter->text().startsWith("3.")) << w.lblIter->text().toStdString();
  EXPECT_FALSE(w.btnStart->isHidden());
  EXPECT_TRUE(w.btnStop->isHidden());
  // Check1 is hidden while the window is idle and FrameGraphType is shown, so the two tell that
  // the idle layout is back.
  EXPECT_TRUE(w.Check1->isHidden());
  EXPECT_FALSE(w.FrameGraphType->isHidden());
  EXPECT_TRUE(appState().ModelChanged);
  EXPECT_NE(w.lblBestErrorTr->text(), costBefore);
  // A lower best error shows that the passes really trained the network, beyond changing the
  // labels.
  EXPECT_LT(evaluation().BestErrorTr, bestBefore);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
}

TEST_F(TrainingWindow, StopAtTheFirstYieldRunsNoPass) {
  loadHousing();
  frmTrain& w = open();
  const auto weights = network().WIH.values();
  stopAtEpoch(0);
  w.startTraining();
  EXPECT_EQ(trainingState().Epoch, 0);
  // A plain 0 means that no pass began; a pass that begins and then fails leaves 0.0, as in the
  // test on too little data.
  EXPECT_EQ(w.lblIter->text(), "0");
  EXPECT_EQ(network().WIH.values(), weights);
}

TEST_F(TrainingWindow, ABatchLineOfNEpochsRunsNPlusOneBlocks) {
  loadHousing();
  frmTrain& w = open();
  runBlocks(3);
  EXPECT_EQ(trainingState().Epoch, 3);
  // Blocks and passes both count from 0 on the label, so block 2, pass 9 is the last of three
  // blocks, while Epoch already stands at 3.
  EXPECT_EQ(w.lblIter->text(), "2.9") << "the tenth pass of the last block";
  EXPECT_TRUE(trainingState().TrainingStopped);
  EXPECT_FALSE(w.btnStart->isHidden());
}

TEST_F(TrainingWindow, APassThatFindsTooLittleDataEndsTheRunWithTheButtonsBack) {
  loadHousing();
  frmTrain& w = open();
  PatternSet& p = patternSet();
  // Patterns are numbered from 1. With every one excluded, the first pass has nothing to train on.
  for (int32_t i = 1; i <= p.PatternCount; ++i) p.IsExcluded(i) = vbTrue;
  w.btnStart->click();
  // An assertion that stops the test: the checks below describe the window after this very
  // refusal.
  ASSERT_TRUE(boxes.anyContains("too little training data"));
  EXPECT_TRUE(trainingState().TrainingStopped);
  EXPECT_EQ(trainingState().Epoch, 0);
  // The pass had begun, so the label has its pass digit although no block was completed.
  EXPECT_EQ(w.lblIter->text(), "0.0");
  EXPECT_FALSE(w.btnStart->isHidden());
  EXPECT_TRUE(w.btnStop->isHidden());
  EXPECT_TRUE(w.Check1->isHidden());
  EXPECT_FALSE(w.FrameLOCK->isHidden());
  EXPECT_FALSE(w.FrameGraphType->isHidden());
}

TEST_F(TrainingWindow, LearningRateUpDownsStepTheRateAndBothRatesFollow) {
  loadHousing();
  frmTrain& w = open();
  int beeps = 0;
  programSettings().Beep = true;
  setBeeper([&] { ++beeps; });
  // start and step are put into the window, coarse and up choose the arrow, and the last three are
  // what must come out.
  struct Case {
    const char* start;
    double step;
    bool coarse, up;
    const char* text;
    double stepAfter;
    int beeps;
  };
  // The coarse arrows move the rate and the step by a factor of ten: 0.5 with step 0.01 becomes 5
  // with step 0.1. The rate stays between 0.0000001 and 10; a press that would pass a limit lands
  // on it, beeps once and leaves a step of a tenth of that limit, so 5 goes to 10 with step 1.
  for (const Case& c : {Case{"0.5", 0.01, true, true, "5.0000000", 0.1, 0},
                        Case{"5", 0.01, true, true, "10.0000000", 1, 1},
                        Case{"0.5", 0.1, true, false, "0.0500000", 0.01, 0},
                        Case{"0.0000005", 0.01, true, false, "0.0000001", 1e-8, 1},
                        Case{"0.0100000", 0.01, false, false, "0.0100000", 0.001, 1},
                        Case{"0.0100000", 0.001, false, false, "0.0090000", 0.001, 0},
                        Case{"0.5", 0.01, false, true, "0.5100000", 0.01, 0},
                        Case{"9.995", 0.01, false, true, "10.0000000", 0.01, 1},
                        Case{"0,25", 0.01, false, true, "0.2600000", 0.01, 0}}) {
    // The fine arrows add or subtract the step: 0.5 becomes 0.51. Taking 0.01 from 0.01 would
    // leave zero, so the rate stays, the step shrinks to 0.001 and a beep sounds; the next press
    // then gives 0.009. Going up, 9.995 is held at 10. A comma is read as a decimal point, so 0,25
    // becomes 0.26.
    w.txtALR->setText(c.start);
    w.LearningRateStep = c.step;
    // Set to zero after the text and step are in place, so that only the beeps of the press itself
    // are counted.
    beeps = 0;
    QSpinBox* upDown = c.coarse ? w.lr_UpDown : w.lr_UpDown1;
    c.up ? upDown->stepUp() : upDown->stepDown();
    const std::string name = std::string(c.start) + (c.coarse ? " coarse " : " fine ") + (c.up ? "up" : "down");
    EXPECT_EQ(w.txtALR->text(), c.text) << name;
    EXPECT_DOUBLE_EQ(w.LearningRateStep, c.stepAfter) << name;
    EXPECT_EQ(beeps, c.beeps) << name;
    // The up-down gives only a direction; back at 0, it has room to move either way at the next
    // press.
    EXPECT_EQ(upDown->value(), 0) << name;
    EXPECT_DOUBLE_EQ(network().LearningRateWIH, QString(c.text).toDouble()) << name;
    // The second rate follows at a tenth of the first: 0.51 gives 0.051.
    EXPECT_DOUBLE_EQ(network().LearningRateWHO, QString(c.text).toDouble() / 10) << name;
  }
  // The beeper refers to a local variable, so it has to be taken out before the test returns.
  setBeeper({});
}

TEST_F(TrainingWindow, TypedLearningRateThatIsNotPositiveLeavesBothRates) {
  loadHousing();
  frmTrain& w = open();
  w.txtALR->setText("0.3");
  // Every change of the text is looked at as it happens, but a text without a positive number
  // leaves the last good rate, 0.3, in both places.
  for (const char* text : {"0", "-1", "abc", ""}) {
    w.txtALR->setText(text);
    EXPECT_DOUBLE_EQ(network().LearningRateWIH, 0.3) << text;
    EXPECT_DOUBLE_EQ(network().LearningRateWHO, 0.03) << text;
  }
}

// A rate typed in the box counts once the user presses Enter or leaves the box: one the box
// cannot read is refused by name, and the box shows the rate training goes on with.
TEST_F(TrainingWindow, UnreadableTypedLearningRateIsRefusedAndTheRateInUseShown) {
  loadHousing();
  frmTrain& w = open();
  struct Case {
    const char* typed;
    const char* shown;
    double rate;
  };
  for (auto [typed, shown, rate] : {Case{"abc", "0.300000", 0.3}, {"-1", "0.300000", 0.3}, {"0", "0.300000", 0.3},
                                    {"", "0.300000", 0.3}, {"0.5", "0.5", 0.5}, {"0,25", "0,25", 0.25}}) {
    // Each case begins from a good rate, so a refusal has a known value to fall back on.
    w.txtALR->setText("0.3");
    boxes.clear();
    w.txtALR->setText(typed);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Sent straight to the box, so the test needs neither focus nor a visible window.
    QCoreApplication::sendEvent(w.txtALR, &enter);
    // An accepted text stays as typed, comma included; a refused one is replaced by the rate in
    // use with six decimals.
    EXPECT_EQ(w.txtALR->text(), shown) << typed;
    EXPECT_DOUBLE_EQ(network().LearningRateWIH, rate) << typed;
    // The table needs no separate flag: a text that comes back changed was refused.
    const bool refused = std::string(shown) != typed;
    ASSERT_EQ(boxes.shown().size(), refused ? 1u : 0u) << typed;
    if (refused) {
      // The refusal quotes the typed text, so even an empty box yields a pair of quotes.
      EXPECT_TRUE(boxes.prompts().front().contains(QStringLiteral("\"%1\"").arg(typed))) << typed;
    }
  }
  // Start takes the box's text as it stands.
  w.txtALR->setText("xyz");
  boxes.clear();
  // Start goes ahead with the old rate after the refusal, so the run still needs its end arranged.
  stopAtEpoch(1);
  w.btnStart->click();
  EXPECT_NE(w.txtALR->text(), "xyz");
  EXPECT_TRUE(boxes.anyContains(QStringLiteral("\"xyz\" is not one")));
}

TEST_F(TrainingWindow, RedisplayIntervalStepsByTensAndIsNeverZero) {
  loadHousing();
  frmTrain& w = open();
  // A reference to the live field, so the checks below see each new value.
  const int16_t& interval = graphState().RedisplayInterval;
  // From 10, each press multiplies by ten. The next value after 10000 would not fit the 16-bit
  // field, so the interval stays there.
  for (int expected : {100, 1000, 10000, 10000}) {
    w.redisplay_UpDown->stepUp();
    EXPECT_EQ(interval, expected);
    EXPECT_EQ(w.TxtReDisplay->text(), QString::number(expected));
  }
  w.TxtReDisplay->setText("1");
  // A tenth of 1 would be less than one epoch, so the interval stays at 1.
  w.redisplay_UpDown->stepDown();
  EXPECT_EQ(w.TxtReDisplay->text(), "1");
  struct Typed {
    const char* text;
    int interval;
  };
  w.TxtReDisplay->setText("7");
  // The order matters: the first three texts are refused and must find the 7 set above. The others
  // are rounded to a whole number, halves to the even one, so 2.5 gives 2 and 3,5 gives 4; 0.2
  // rounds to 0 and is raised to 1, and 99999 is held at the largest 16-bit value.
  for (auto [text, expected] : {Typed{"0", 7}, {"-5", 7}, {"abc", 7}, {"2.5", 2}, {"3,5", 4}, {"0.2", 1}, {"99999", 32767}}) {
    w.TxtReDisplay->setText(text);
    EXPECT_EQ(interval, expected) << text;
  }
}

TEST_F(TrainingWindow, RedisplayIntervalOfZeroDrawsEveryEpoch) {
  // Typed 0 keeps the interval; one forced to 0 is read as 1 instead of dividing by it.
  loadHousing();
  frmTrain& w = open();
  w.TxtReDisplay->setText("0");
  EXPECT_EQ(graphState().RedisplayInterval, 10);
  // Written past the text box, which would not have let a zero through.
  graphState().RedisplayInterval = 0;
  w.Check1->setChecked(true);
  w.optGraph[7]->click();
  w.pic8->Cls();
  runBlocks(3);
  EXPECT_EQ(trainingState().Epoch, 3);
  // A point in the error history shows that the interval check came through the zero and let a
  // drawing happen.
  EXPECT_GE(graphState().ErrorHistoryCount, 1);
}

TEST_F(TrainingWindow, ErrorMeasureOptionsSetTheMeasureAndItsLabels) {
  loadHousing();
  frmTrain& w = open();
  struct Case {
    int option;
    const char* measure;
    const char* best;
    const char* current;
  };
  // A value other than 0, so that the return to 0 after the click can be seen; it is set again at
  // the end of each case.
  trainingState().Epoch = 5;
  for (auto [option, measure, best, current] :
       {Case{1, "MA", "MAE best", "MAE"}, {2, "SMR", "SMRE best", "SMRE"}, {3, "MAPE", "MAPE best", "MAPE"},
        {4, "MAX", "MAX best", "MAX"}, {5, "NONE", "N/A", "N/A"}, {0, "RMS", "RMSE best", "RMSE"}}) {
    // Option 0 comes last in the table, after NONE, so its click is a true change of measure.
    w.Option1[option]->click();
    EXPECT_EQ(classifierSettings().ErrorBeingMininised, measure);
    EXPECT_EQ(w.Label1[1]->text(), best) << measure;
    EXPECT_EQ(w.Label1[2]->text(), current) << measure;
    EXPECT_EQ(trainingState().Epoch, 0) << measure;
    EXPECT_EQ(w.PreviousErrorOption, option);
    // An error in the old measure cannot be compared with one in the new, so the best starts again
    // from the current error.
    EXPECT_DOUBLE_EQ(evaluation().BestErrorTr, evaluation().ErrorTr) << measure;
    trainingState().Epoch = 5;
  }
  // The measure is what the training minimises: MA of the same weights differs from RMS.
  w.Option1[1]->click();
  const double ma = evaluation().ErrorTr;
  w.Option1[0]->click();
  EXPECT_NE(evaluation().ErrorTr, ma);
}

TEST_F(TrainingWindow, StoredMeasureIsTickedAtLoad) {
  struct Case {
    const char* stored;
    int option;
    const char* measure;
  };
  for (auto [stored, option, measure] : {Case{"", 0, "RMS"}, {"NONE", 5, "NONE"}, {"MAPE", 3, "MAPE"}}) {
    loadHousing();
    // Stored after the table is loaded and before the window opens, because the window ticks its
    // option from this value while it is built.
    classifierSettings().ErrorBeingMininised = stored;
    frmTrain& w = open();
    EXPECT_TRUE(w.Option1[option]->isChecked()) << stored;
    // An empty stored measure is replaced by RMS in the settings as well as on the option.
    EXPECT_EQ(classifierSettings().ErrorBeingMininised, measure) << stored;
    EXPECT_EQ(w.PreviousErrorOption, option) << stored;
    if (option == 5) {
      EXPECT_EQ(w.Label1[1]->text(), "N/A");
      EXPECT_EQ(w.Label1[2]->text(), "N/A");
    }
    // The window goes before the next round loads the table again.
    window.reset();
  }
}

TEST_F(TrainingWindow, TrainingWithTheMeasureChosenLowersThatMeasure) {
  loadHousing();
  frmTrain& w = open();
  w.Option1[1]->click();  // MA
  // Taken after the click, which has restarted the best error in the new measure; a value from
  // before would be in another unit.
  const double start = evaluation().BestErrorTr;
  runBlocks(3);
  EXPECT_EQ(classifierSettings().ErrorBeingMininised, "MA");
  EXPECT_LT(evaluation().BestErrorTr, start);
  EXPECT_EQ(w.Label1[2]->text(), "MAE");
}

TEST_F(TrainingWindow, GraphOptionsArrangeThePanelForTheirKind) {
  loadHousing();
  frmTrain& w = open();
  struct Case {
    int option;
    const char* kind;
    const char* shown;
    std::vector<const char*> visible, hidden;
  };
  // Option n belongs to the picture with number n + 1: option 0 shows pic1 and option 12 shows
  // pic13. Each row names controls that must be shown and others that must not.
  const std::vector<Case> cases = {
      {0, "ERROR", "pic1", {"FrameZOOM", "frameGraphOptions", "chkLine", "ChkDot"}, {"FrameColumns", "chkKey", "optWeights(0)"}},
      {1, "XY", "pic2", {"FrameZOOM", "chkKey"}, {"frameGraphOptions", "FrameColumns"}},
      {3, "WEIGHTS", "pic4", {"FrameWeightInfo", "optWeights(0)", "chkKey"}, {"FrameZOOM", "chkLine", "ChkDot"}},
      {4, "CONNECTIONS", "pic5", {}, {"FrameZOOM", "frameGraphOptions", "chkKey"}},
      {5, "COMPONENTS", "pic6", {}, {"FrameZOOM", "frameGraphOptions", "FrameRDRate"}},
      {7, "ERPLOT", "pic8", {"chkKey"}, {"FrameZOOM", "frameGraphOptions"}},
      {9, "DIST", "Pic10", {"FrameColumns", "FrameZOOM"}, {"frameGraphOptions", "chkKey", "frameALLorClass"}},
      {10, "ERRSMOOTH", "Pic11", {"FrameSmooth", "frameGraphOptions"}, {"FrameRDRate", "FrameZOOM"}},
      {11, "ERRTIME", "pic12", {"FrameTime", "frameGraphOptions"}, {"chkKey", "FrameRDRate"}},
      {12, "XY1", "pic13", {"FrameXY", "FrameZOOM", "chkKey"}, {"frameXY1ColourTrainTest", "FrameLOCK"}},
  };
  for (const Case& c : cases) {
    w.optGraph[c.option]->click();
    EXPECT_EQ(graphState().GraphType, c.kind);
    EXPECT_EQ(graphState().GraphOption, c.option);
    // One picture is on show at a time; the other thirteen must be hidden.
    for (PictureBox* pic : w.graphPictures)
      EXPECT_EQ(pic->isHidden(), pic->objectName() != c.shown) << c.kind << " " << pic->objectName().toStdString();
    // The check reads each control's own hidden flag, so it works although this window is never
    // shown.
    for (const char* name : c.visible) EXPECT_TRUE(w.isVisible(name)) << c.kind << " " << name;
    for (const char* name : c.hidden) EXPECT_FALSE(w.isVisible(name)) << c.kind << " " << name;
  }
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
}

TEST_F(TrainingWindow, WeightsAlwaysReturnToMagnitudeAndForgetThePick) {
  loadHousing();
  frmTrain& w = open();
  // The option, the flag and the pick are all put in the opposite state first, so the click has
  // something to undo.
  w.optWeights[1]->setChecked(true);
  graphState().WeightsPlotOption = false;
  graphState().PickedWeightNeuron = 3;
  w.optGraph[3]->click();
  EXPECT_TRUE(w.optWeights[0]->isChecked());
  EXPECT_TRUE(graphState().WeightsPlotOption);
  EXPECT_EQ(graphState().PickedWeightNeuron, 0);
}

TEST_F(TrainingWindow, XY1OnDataThatIsNoClassificationColoursTrainAndTest) {
  loadHousing();
  frmTrain& w = open();
  // Housing has no classes to colour by, so the choice made here is overruled and the frame
  // offering it is hidden.
  graphState().ColourTrainTest = false;
  w.optGraph[12]->click();
  EXPECT_TRUE(graphState().ColourTrainTest);
  EXPECT_TRUE(w.frameXY1ColourTrainTest->isHidden());
}

TEST_F(TrainingWindow, XY1DrawsThePointsOfTheFirstTwoListedVariablesFromTheStart) {
  loadCredit();
  frmTrain& w = open();
  // Variables are numbered from 1, unlike the entries of the lists, so the first two listed are 1
  // and 2.
  EXPECT_EQ(graphState().XY1VarX, 1);  // Age
  EXPECT_EQ(graphState().XY1VarY, 2);  // Income
  w.optGraph[12]->click();
  auto* pic = w.findChild<PictureBox*>("pic13");
  ASSERT_NE(pic, nullptr);
  // Points in the colours of the false class or of the sets, not only the frame and diagonal
  // (light red, as the true class is).
  const QImage& image = pic->image();
  int classPixels = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      // The mask drops the alpha byte, leaving red, green and blue to compare.
      const QRgb c = image.pixel(x, y) & 0xFFFFFF;
      if (c == 0x0000FF || c == 0x008000 || c == 0xFF00FF) ++classPixels;
    }
  EXPECT_GT(classPixels, 100);
  const QString shots = QCoreApplication::applicationDirPath() + "/../screenshots";
  // Saving does not create folders, so the folder has to exist first.
  QDir().mkpath(shots);
  EXPECT_TRUE(pic->grab().save(shots + "/graph-xy1-credit.png"));
}

TEST_F(TrainingWindow, TheWeightValuesAndTheErrorsPanelLieWithinTheWindow) {
  loadCredit();
  frmTrain& w = open();
  w.optGraph[3]->click();
  for (const char* name : {"FrameWeightInfo", "FrameERRORS"}) {
    auto* panel = find<QGroupBox>(name);
    ASSERT_NE(panel, nullptr) << name;
    EXPECT_FALSE(panel->isHidden()) << name;
    // Geometry is relative to the parent, so the right edge is held against the window's width.
    EXPECT_LT(panel->geometry().right(), w.width()) << name;
  }
  // The weight read-out stays clear of the graph below it.
  EXPECT_LT(find<QGroupBox>("FrameWeightInfo")->geometry().bottom(), find<PictureBox>("pic4")->y());
}

TEST_F(TrainingWindow, InputsWithNothingFlaggedPlotsTheFirstInput) {
  loadHousing();
  frmTrain& w = open();
  w.optGraph[8]->click();
  // Variable 1 is entry 0 of the list: the variables count from 1, the list from 0.
  EXPECT_EQ(graphState().WhichVariable, 1);
  EXPECT_NE(network().PlotInput(1), vbFalse);
  EXPECT_EQ(w.lstWhichVariable->currentIndex(), 0);
  EXPECT_FALSE(w.LblINPUT->isHidden());
}

TEST_F(TrainingWindow, DistributionListWhileTrainingRunsHoldsErrorAndModelledOutput) {
  loadHousing();
  frmTrain& w = open();
  // The flag alone makes the window behave as during a run; no training takes place here.
  trainingState().TrainingStopped = false;
  w.WhatDistribution();
  ASSERT_EQ(w.lstWhatDistribution->count(), 2);
  EXPECT_EQ(w.lstWhatDistribution->itemText(0), "Error");
  // The entry for the modelled output is the output column's name with a prefix.
  EXPECT_EQ(w.lstWhatDistribution->itemText(1), "modelled_Price");
  trainingState().TrainingStopped = true;
  w.WhatDistribution();
  // The 5 stands for the inputs of the housing table; with the three other entries the list has
  // eight.
  EXPECT_EQ(w.lstWhatDistribution->count(), 1 + 5 + 1 + 1);
  EXPECT_EQ(w.lstWhatDistribution->currentIndex(), 0);
}

TEST_F(TrainingWindow, KeyShowsTheLegendOfTheKindOnShow) {
  loadHousing();
  frmTrain& w = open();
  w.optGraph[7]->click();
  // Ticking the box brings up the legend for the graph on show, here that of option 7.
  w.chkKey->setChecked(true);
  EXPECT_FALSE(w.FrameKeyLearning->isHidden());
  w.optGraph[1]->click();  // a new kind unticks the key
  EXPECT_FALSE(w.chkKey->isChecked());
  EXPECT_TRUE(w.FrameKeyLearning->isHidden());
  w.chkKey->setChecked(true);
  EXPECT_FALSE(w.FrameKeyXY->isHidden());
}

TEST_F(TrainingWindow, ResizeBelowTheMinimumGivesTheMinimumGraphArea) {
  loadHousing();
  frmTrain& w = open();
  // A hidden widget gets its resize event only when it is shown, so the window is shown before the
  // sizes are tried.
  w.show();
  // Only the height too small still gives both minimum sides.
  w.resize(twipsToPixelsX(40000), twipsToPixelsY(3000));
  // The width asked for was ample, yet the graph falls back to its minimum width because the
  // height was too small.
  EXPECT_EQ(w.pic1->width(), twipsToPixelsX(10935));
  EXPECT_EQ(w.pic14->height(), twipsToPixelsY(5415));
  w.resize(twipsToPixelsX(30000), twipsToPixelsY(20000));
  EXPECT_GT(w.pic1->width(), twipsToPixelsX(10935));
  // The legend and the errors panel hang on the lower edge of the graph, so they move down as it
  // grows.
  EXPECT_EQ(w.FrameKeyLearning->y(), w.pic1->y() + w.pic1->height());
  EXPECT_EQ(w.FrameERRORS->y(), w.pic1->y() + w.pic1->height());
}

// Maximising and restoring the window: the idle graph is drawn again for its new area, as
// a fresh drawing at that size would be, not left at the old size or cut off.
TEST_F(TrainingWindow, IdleGraphIsDrawnAgainForTheAreaAfterAResize) {
  loadCredit();
  frmTrain& w = open();
  w.resize(twipsToPixelsX(14000), twipsToPixelsY(9000));
  w.show();
  // Lets the first layout and drawing finish, so that they do not mix with the resizes below.
  QCoreApplication::processEvents();
  PictureBox* shown = w.pic5;  // the network diagram after set-up
  ASSERT_FALSE(shown->isHidden());
  // Larger first, then back to the starting size, which covers both growing and shrinking.
  for (QSize size : {QSize(twipsToPixelsX(24000), twipsToPixelsY(16000)), QSize(twipsToPixelsX(14000), twipsToPixelsY(9000))}) {
    w.resize(size);
    QCoreApplication::processEvents();
    // A copy with its own pixels is needed, since the next call draws into the same picture.
    const QImage afterResize = shown->image().copy();
    PlotGraph();
    const QImage& fresh = shown->image();
    ASSERT_EQ(afterResize.size(), fresh.size());
    // Lines drawn over themselves shade a few pixels of their antialiased edges: the two agree
    // but for those, where a picture left at the old size differs along every line.
    const QRgb background = fresh.pixel(0, fresh.height() - 1);
    int drawn = 0, differ = 0;
    for (int y = 0; y < fresh.height(); ++y)
      for (int x = 0; x < fresh.width(); ++x) {
        drawn += fresh.pixel(x, y) != background;
        differ += afterResize.pixel(x, y) != fresh.pixel(x, y);
      }
    // Without enough drawn pixels, two blank pictures would agree and the comparison would prove
    // nothing.
    EXPECT_GT(drawn, 1000);
    // Fewer than one differing pixel in twenty drawn ones is allowed: with 2000 drawn, at most 99
    // may differ.
    EXPECT_LT(differ * 20, drawn) << size.width() << "x" << size.height() << ": " << differ << " of " << drawn;
  }
}

TEST_F(TrainingWindow, PredictModeHidesTheTrainingControls) {
  loadHousing();
  // Set before the window opens, since the window hides these controls while it is built.
  appState().PredictMode = true;
  frmTrain& w = open();
  for (QWidget* control : std::initializer_list<QWidget*>{w.btnStart, w.btnStop, w.btnResetWts, w.cmdRestoreWts,
                                                          w.btnTrainHalf, w.txtALR, w.lr_UpDown, w.lblIter, w.Label1[0],
                                                          w.Label1[8], w.ChkLock, w.optGraph[7]})
    EXPECT_TRUE(control->isHidden()) << control->objectName().toStdString();
}

TEST_F(TrainingWindow, ResetWeightsKeepsRemovedWeightsUnlessRestoring) {
  loadHousing();
  frmTrain& w = open();
  Network& n = network();
  // A weight of zero stands for one that has been removed.
  n.WIH(1, n.FirstHidden) = 0;
  trainingState().Epoch = 4;
  // The argument decides about removed weights: 0 draws new values but leaves zeros alone, 1 gives
  // them values too.
  w.resetWeights(0);
  EXPECT_EQ(n.WIH(1, n.FirstHidden), 0);
  EXPECT_EQ(trainingState().Epoch, 0);
  EXPECT_EQ(w.lblIter->text(), "0");
  // New weights make the old best meaningless, so it starts again from their own error.
  EXPECT_DOUBLE_EQ(evaluation().BestErrorTr, evaluation().ErrorTr);
  w.resetWeights(1);
  EXPECT_NE(n.WIH(1, n.FirstHidden), 0);
}

TEST_F(TrainingWindow, PictureAfterOneHundredEpochsShowsTheErrorHistory) {
  loadCredit();
  frmTrain& w = open();
  w.resize(1400, 900);
  w.show();
  // The graph is switched on, drawn at every epoch and set to the error history before the run,
  // since the run does not return until it has finished.
  w.Check1->setChecked(true);
  w.TxtReDisplay->setText("1");
  w.optGraph[7]->click();
  runBlocks(100);
  EXPECT_EQ(trainingState().Epoch, 100);

  const QImage history = w.pic8->image();
  const long background = w.pic8->BackColor();
  int best = 0, test = 0, other = 0;
  for (int y = 0; y < history.height(); ++y) {
    for (int x = 0; x < history.width(); ++x) {
      // Brought into the packed form that QBColor and BackColor use, so that colours can be
      // compared as numbers. The match is exact: blended edge pixels count for neither line.
      const long colour = packedFromColour(history.pixelColor(x, y));
      if (colour == QBColor(12)) ++best;
      else if (colour == QBColor(9)) ++test;
      else if (colour != background) ++other;
    }
  }
  // The classifier's chart has the best cost in light red and the test cost in light blue.
  EXPECT_GT(best, 50);
  EXPECT_GT(test, 50);
  // The picture goes into the folder above the one the environment variable names; if the variable
  // is not set, the path starts from the current directory.
  const QString path = QDir(qEnvironmentVariable("KOR_PROGRAM_DIR")).filePath("../training_window_100_epochs.png");
  EXPECT_TRUE(w.grab().save(path)) << path.toStdString();
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
}

}  // namespace

// A network that classifies every training record right: the run that finds it says so once;
// choosing other graphs afterwards redraws the stopped network without saying it again.
TEST_F(TrainingWindow, SuccessIsSaidOnceNotAgainWhenAnotherGraphIsChosen) {
  loadCredit();
  // The targets made the fresh network's own answers, so that it has every record right.
  const std::vector<double> outputs = networkOutputs();
  PatternSet& p = patternSet();
  // Patterns count from 1 and the outputs from 0, hence i - 1. The sign decides the class: 0.3
  // gives 1, while -0.2 and 0 give -1.
  for (int32_t i = 1; i <= p.PatternCount; ++i) p.OutputData(i) = outputs[static_cast<size_t>(i - 1)] > 0 ? 1.0 : -1.0;
  frmTrain& w = open();
  // No stop is arranged: the run is expected to end by itself when it finds every record right.
  QTest::mouseClick(w.btnStart, Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_TRUE(trainingState().TrainingStopped);
  auto successes = [&] {
    int n = 0;
    // Counted by title, so other boxes do not add to the number.
    for (const MsgBoxRequest& box : boxes.shown()) n += box.title == "Success!";
    return n;
  };
  ASSERT_GE(successes(), 1) << boxes.prompts().join("|").toStdString();
  // Cleared so that the last check counts only what the graph clicks bring up.
  boxes.clear();
  // The component graphs evaluate the stopped network again for their parts.
  for (int option : {1, 5, 0, 6, 2}) {
    // Clicked near the left edge at mid height, where a radio button has its indicator; the middle
    // of a wide button may lie outside the area that reacts.
    QTest::mouseClick(w.optGraph[option], Qt::LeftButton, {}, QPoint(4, w.optGraph[option]->height() / 2));
    // Lets anything the click has queued run now, so that a late message would still be counted.
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(successes(), 0) << boxes.prompts().join("|").toStdString();
}
