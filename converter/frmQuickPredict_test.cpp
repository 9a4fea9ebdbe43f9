// Quick prediction on the demo credit classifier and on a small regression network.
#include "converter/ConverterForms.h"
#include "converter/ConverterFixture_test.h"
#include "converter/core/ConverterModel.h"
#include "converter/core/ExportControl.h"
#include "converter/core/NetworkOutput.h"
#include "converter/core/testing/KwfFixture.h"
#include "converter/frmControl.h"
#include "converter/frmMain.h"
#include "converter/frmQuickPredict.h"
#include "platform/Grid.h"
#include "platform/NumberFormat.h"
#include "platform/testing/Responders.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include "platform/testing/Demos.h"
#include "platform/testing/Screenshots.h"

namespace {
// Each test calls start() with a model file, drives the window through its grid, and reads the
// labels and text fields back. The model is reached through converterNetwork(), outside the
// fixture, so it has to be put back to a known state between tests.
class QuickPredictTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The records outlive a single test; without the reset a model loaded by an earlier test could
    // still be there when this one starts.
    resetConverterRecords();
  }
  void TearDown() override {
    // The form goes first, while it is still registered as the main form. The registration is then
    // cleared so that nobody is left holding a pointer to a destroyed window.
    main.reset();
    setConverterMainForm(nullptr);
    setConverterArguments({});
  }
  void start(const QString& model) {
    // The model is handed over as a program argument, so it must be in place before the main form
    // is built and loaded.
    setConverterArguments({model});
    main = std::make_unique<frmMain>();
    setConverterMainForm(main.get());
    main->Form_Load();
    main->show();
    // Queued events are worked off here so that the window is looked up after start-up has
    // settled.
    QApplication::processEvents();
    window = qobject_cast<frmQuickPredict*>(converterForm("frmQuickPredict"));
    ASSERT_NE(window, nullptr);
    grid = window->vaSpread1;
  }
  // What the converter's own evaluation gives for the values now in the grid.
  NetworkPrediction expected() {
    // The reference is calculated from the text shown in the grid, not from stored values, so it
    // sees the same rounding to four decimals as a reader does. Grid rows and the values array
    // both count inputs from 1.
    const ConverterNetwork& n = converterNetwork();
    Array1<double> values(1, n.InputCount + 1);
    for (int i = 1; i <= n.InputCount; ++i) values(i) = parseNumber(grid->text(5, i));
    return ComputeNetworkOutput(n, values, n.IsClassifier);
  }
  void type(int row, const QString& text) {
    grid->setText(5, row, text);
    // The signal is raised by hand so that the window treats the new text as a finished edit and
    // predicts again.
    emit grid->cellEdited(5, row);
  }
  QString prediction() { return window->txtPredicition->text(); }

  ScopedSettingsStore settings;
  ScopedMsgBoxResponder boxes;
  ScopedFileDialogResponder dialogs;
  std::unique_ptr<frmMain> main;
  frmQuickPredict* window = nullptr;
  Grid* grid = nullptr;
  QTemporaryDir dir;
};
}  // namespace

TEST_F(QuickPredictTest, TheDemoClassifierGetsItsRowsMidpointsAndClass) {
  start(demoFile("credit_nn3.kwf"));
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join('\n').toStdString();  // the cursor file ships
  EXPECT_TRUE(grid->hasButtonCursor());
  ASSERT_EQ(grid->maxRows(), 5);
  ASSERT_EQ(grid->maxCols(), 6);
  QStringList headings;
  // Header items count columns from 0, while the grid's own text(), cellType() and isCellBold()
  // count from 1.
  for (int c = 0; c < 6; ++c) headings << grid->horizontalHeaderItem(c)->text();
  EXPECT_EQ(headings, (QStringList{"Variable", "Min", "Max", "Toggle Down", "Value", "Toggle Up"}));
  struct Row {
    const char* name;
    const char* min;
    const char* max;
    const char* value;
  };
  // Seen ranges equal the normalisation ranges here (stored as -1..1); midpoints to two decimals.
  const Row rows[] = {{"Age", "18.000", "80.000", "49.0000"},
                      {"Income", "8000.000", "230613.000", "119306.5000"},
                      {"DelinquentPayments", "0.000", "6.000", "3.0000"},
                      {"CreditCards", "0.000", "6.000", "3.0000"},
                      {"ShoeSize", "30.600", "50.400", "40.5000"}};
  // The expected values are the middle of each range: Age gives (18 + 80) / 2 = 49, Income gives
  // (8000 + 230613) / 2 = 119306.5. A midpoint lies inside its range, so neither limit may be
  // bold.
  for (int i = 1; i <= 5; ++i) {
    const Row& r = rows[i - 1];
    EXPECT_EQ(grid->text(1, i), r.name);
    EXPECT_EQ(grid->text(2, i), r.min);
    EXPECT_EQ(grid->text(3, i), r.max);
    EXPECT_EQ(grid->text(5, i), r.value);
    EXPECT_EQ(grid->cellType(4, i), Grid::Button);
    EXPECT_EQ(grid->cellType(6, i), Grid::Button);
    EXPECT_EQ(grid->cellType(5, i), Grid::Float);
    EXPECT_FALSE(grid->isCellBold(2, i));
    EXPECT_FALSE(grid->isCellBold(3, i));
  }
  EXPECT_TRUE(window->lblWarning->isHidden());
  EXPECT_FALSE(window->frameClass->isHidden());
  const NetworkPrediction p = expected();
  // The prediction is compared as text with 15 significant digits, so a small difference in the
  // calculation shows up too.
  EXPECT_EQ(prediction(), formatGeneral(p.value, 15));
  EXPECT_EQ(window->txtClassifierTrueFalse->text(), p.classText);
  EXPECT_EQ(window->txtClassifierPrediction->text(), formatFixed(p.strength, 3));
}

TEST_F(QuickPredictTest, TogglesStepByAShareOfTheRange) {
  start(demoFile("credit_nn3.kwf"));
  window->vaSpread1_ButtonClicked(6, 1);  // Age up by 10 % of 62
  EXPECT_EQ(grid->text(5, 1), "55.2000");
  window->vaSpread1_ButtonClicked(4, 1);
  // Two steps down from 55.2 take off 2 * 6.2 and end at 42.8, one step below the starting
  // midpoint.
  window->vaSpread1_ButtonClicked(4, 1);
  EXPECT_EQ(grid->text(5, 1), "42.8000");
  EXPECT_EQ(prediction(), formatGeneral(expected().value, 15));
  struct Case {
    const char* percent;
    const char* shown;
    const char* value;
  };
  // Text that is no number and a negative share both fall back to 10, which is also written back
  // into the field: 42.8 + 6.2 = 49. Zero is accepted and moves nothing; 50 adds half of 62 and
  // gives 73.8.
  for (const Case& c : {Case{"abc", "10", "49.0000"}, Case{"-5", "10", "49.0000"}, Case{"0", "0", "42.8000"},
                        Case{"50", "50", "73.8000"}}) {
    // Each case starts again from 42.8, so the results do not build on one another.
    grid->setValue(5, 1, 42.8);
    window->txtTogglePercent->setText(c.percent);
    window->vaSpread1_ButtonClicked(6, 1);
    EXPECT_EQ(window->txtTogglePercent->text(), c.shown) << c.percent;
    EXPECT_EQ(grid->text(5, 1), c.value) << c.percent;
  }
}

TEST_F(QuickPredictTest, ValuesOutsideTheSeenRangeAreMarked) {
  start(demoFile("credit_nn3.kwf"));
  // The limits belong to the range: 80 is unmarked, and 80.001 is the first value here that counts
  // as outside.
  type(1, "80");  // exactly the maximum
  EXPECT_FALSE(grid->isCellBold(3, 1));
  EXPECT_TRUE(window->lblWarning->isHidden());
  type(1, "80.001");
  EXPECT_TRUE(grid->isCellBold(3, 1));
  EXPECT_FALSE(grid->isCellBold(2, 1));
  EXPECT_FALSE(window->lblWarning->isHidden());
  // Two rows are now outside at once, one above its maximum and one below its minimum. The warning
  // may go away when both are back in range.
  type(3, "-1");
  EXPECT_TRUE(grid->isCellBold(2, 3));
  type(1, "50");
  type(3, "2");
  EXPECT_FALSE(grid->isCellBold(3, 1));
  EXPECT_FALSE(grid->isCellBold(2, 3));
  EXPECT_TRUE(window->lblWarning->isHidden());
}

TEST_F(QuickPredictTest, AnEmptyValueAsksForValues) {
  start(demoFile("credit_nn3.kwf"));
  type(2, "");
  EXPECT_EQ(prediction(), "Enter Values");
  EXPECT_EQ(window->txtClassifierTrueFalse->text(), "?");
  EXPECT_EQ(window->txtClassifierPrediction->text(), "?");
  // A complete row of values brings the prediction back without any further action.
  type(2, "100000");
  EXPECT_EQ(prediction(), formatGeneral(expected().value, 15));
}

// Typed as a user types, into the cell's own editor.
TEST_F(QuickPredictTest, ValueCellsRefuseWhatIsNoNumberOrPastTheirLimits) {
  start(demoFile("credit_nn3.kwf"));
  EXPECT_EQ(grid->floatMin(5, 1), -9999999999.9999);
  EXPECT_EQ(grid->floatMax(5, 1), 9999999999.9999);
  EXPECT_EQ(grid->floatDecimals(5, 1), 4);
  auto typeIntoCell = [this](int row, const QString& typed) {
    // The Qt model counts from 0, so grid column 5 is model column 4 and the row is one less.
    const QModelIndex index = grid->model()->index(row - 1, 4);
    grid->setCurrentIndex(index);
    grid->edit(index);
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(typed);
    // Return commits the editor's text, which is the point where the cell accepts or refuses it.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    QApplication::processEvents();
    // A closed editor is deleted later, and processEvents() may leave that pending. Sending the
    // deletion now keeps the next findChild() from picking up the old editor.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  };
  typeIntoCell(2, "123456.78");
  EXPECT_EQ(grid->text(5, 2), "123456.7800");
  const QString good = prediction();
  EXPECT_EQ(good, formatGeneral(expected().value, 15));
  // The first entry is just 0.0001 above the maximum. A refused entry must leave both the earlier
  // value and its prediction standing.
  for (const char* typed : {"10000000000", "-99999999999", "1e308", "nan", "inf", "twelve"}) {
    typeIntoCell(2, typed);
    EXPECT_EQ(grid->text(5, 2), "123456.7800") << typed;
    EXPECT_EQ(prediction(), good) << typed;
  }
  // At the limit the network still gives a number, and stepping past it is refused.
  typeIntoCell(2, "9999999999.9999");
  EXPECT_EQ(grid->text(5, 2), "9999999999.9999");
  EXPECT_EQ(prediction(), formatGeneral(expected().value, 15));
  window->txtTogglePercent->setText("50");
  // Half of the Income range is 111306.5, so this step would pass the upper limit and the value
  // stays where it is.
  window->vaSpread1_ButtonClicked(6, 2);
  EXPECT_EQ(grid->text(5, 2), "9999999999.9999");
  for (const QString& shown : {prediction(), window->txtClassifierPrediction->text()})
    EXPECT_FALSE(shown.contains("nan", Qt::CaseInsensitive) || shown.contains("inf", Qt::CaseInsensitive)) << shown.toStdString();
  // An input whose range is empty cannot be scaled: no number is shown for it.
  converterNetwork().InputMax(1) = converterNetwork().InputMin(1) = 18;
  // Typing the value is what triggers a new prediction after the range was changed directly in the
  // network.
  typeIntoCell(1, "18");
  EXPECT_EQ(prediction(), "?");
  EXPECT_EQ(window->txtClassifierTrueFalse->text(), "?");
  EXPECT_EQ(window->txtClassifierPrediction->text(), "?");
}

TEST_F(QuickPredictTest, ARegressionModelShowsNoClass) {
  const QString path = dir.filePath("hand.kwf");
  // The model is written to a temporary folder that is removed together with the fixture.
  ASSERT_TRUE(handWorkedNetwork().write(path));
  start(path);
  EXPECT_TRUE(window->frameClass->isHidden());
  type(1, "2");
  type(2, "1");
  // The hand-worked case: 25.5 (see the engine's test).
  EXPECT_EQ(prediction(), "25.5");
}

// With KOR_SCREENSHOT_DIR set to a folder, the panel and the window are saved there to be looked at.
TEST_F(QuickPredictTest, Screenshots) {
  const ScreenshotFolder folder;
  start(demoFile("credit_nn3.kwf"));
  // 85 is above the maximum Age of 80, so the pictures include the out-of-range warning.
  type(1, "85");
  EXPECT_TRUE(folder.save(main, "converter-main.png"));
  EXPECT_TRUE(folder.save(main->panel(), "converter-panel.png"));
  EXPECT_TRUE(folder.save(window, "converter-quickpredict.png"));
}
