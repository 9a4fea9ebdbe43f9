// The classification-costs dialog by its controls' names.
#include "inspect/formClassifierCosts.h"

#include "inspect/InspectFixture_test.h"
#include "training/Evaluation.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <memory>
#include "platform/testing/Screenshots.h"

namespace {

// Drives the dialog as a user would, finding the controls by object name. The names set in the
// dialog's constructor are therefore part of what these tests rely on.
class ClassifierCostsTest : public InspectTest {
 protected:
  // Uses show, which returns at once, where exec would wait for the dialog to close. A second call
  // builds a new dialog and destroys the one before it.
  formClassifierCosts& open() {
    window = std::make_unique<formClassifierCosts>();
    window->show();
    return *window;
  }
  // An unknown name gives a null pointer, which the tests use without a check. Text set through
  // this box sends textChanged, so the dialog's handlers run as they do for typing.
  QLineEdit* edit(const char* name) const { return window->findChild<QLineEdit*>(QString::fromLatin1(name)); }
  QRadioButton* option(const char* name) const { return window->findChild<QRadioButton*>(QString::fromLatin1(name)); }
  void click(const char* name) const { window->findChild<QAbstractButton*>(QString::fromLatin1(name))->click(); }
  // The order is that of the dialog's rows from top to bottom: the two losses first, then the two
  // gains.
  void costs(const char* incorrectFalse, const char* incorrectTrue, const char* correctTrue, const char* correctFalse) {
    edit("txtIncorrectFalse")->setText(incorrectFalse);
    edit("txtIncorrectTrue")->setText(incorrectTrue);
    edit("txtCorrectTrue")->setText(correctTrue);
    edit("txtCorrectFalse")->setText(correctFalse);
  }
  // The dialog is destroyed before the base class clears up, so it does not outlive the fixture's
  // own state.
  void TearDown() override {
    window.reset();
    InspectTest::TearDown();
  }
  std::unique_ptr<formClassifierCosts> window;
};

TEST_F(ClassifierCostsTest, LoadShowsTheStoredSettings) {
  buildSmallModel({.classifier = true});
  open();
  EXPECT_EQ(window->windowTitle(), "Classification Costs");
  EXPECT_EQ(edit("txtIncorrectFalse")->text(), "1");
  EXPECT_EQ(edit("txtCorrectTrue")->text(), "0");
  EXPECT_TRUE(option("optEqualise(0)")->isChecked());
  EXPECT_TRUE(option("optClassTrainAll(0)")->isChecked());
  // As in Data: the data's shares (18 true of 40) in disabled boxes.
  EXPECT_EQ(edit("txtPercentTrue")->text(), "45");
  EXPECT_EQ(edit("txtPercentFalse")->text(), "55");
  EXPECT_FALSE(edit("txtPercentTrue")->isEnabled());
  EXPECT_EQ(window->findChild<QLabel*>("lblTrueDescription")->text(), "True = 1");
  EXPECT_EQ(window->findChild<QLabel*>("lblFalseDescription")->text(), "False = 0");
  EXPECT_TRUE(window->findChild<QLabel*>("lblAbout2")->text().startsWith("Training can be speeded up"));
}

// Each case passes the checks before the one it aims at. For instance, -1 with three zeros is
// numeric and not all zero, so only the sign check can refuse it.
TEST_F(ClassifierCostsTest, OKChecksInOrderAndRefusesWithoutClosing) {
  buildSmallModel({.classifier = true});
  open();
  struct Case { const char *a, *b, *c, *d, *message; };
  const Case cases[] = {
      {"1", "x", "0", "0", "The costs must be numeric values."},
      {"", "1", "0", "0", "The costs must be numeric values."},
      {"0", "0", "0", "0", "All values cannot be 0 otherwise all solutions are equal and you don't need a model!"},
      {"-1", "0", "0", "0", "All values must be 0 or more!"},
      {"1", "1", "-0,5", "0", "All values must be 0 or more!"},
  };
  for (const Case& c : cases) {
    // Earlier messages are dropped, so the comparison below also proves that each OK shows exactly
    // one message.
    boxes.clear();
    costs(c.a, c.b, c.c, c.d);
    click("cmdOK");
    EXPECT_EQ(boxes.prompts(), QStringList{c.message}) << c.a << c.b << c.c << c.d;
    // In the usual VB values the exclamation icon shares bits with the critical and question
    // icons, so the masked value is compared with the whole constant and not just with 0.
    EXPECT_EQ(boxes.shown().back().buttons & vbExclamation, vbExclamation);
    EXPECT_TRUE(window->isVisible());
  }
  EXPECT_EQ(classifierSettings().IncorrectFalseCost, 1.0) << "nothing stored";
}

// The default costs 1, 1, 0, 0 equal the stored ones and nothing else is touched, so OK takes the
// branch that closes without recalculating.
TEST_F(ClassifierCostsTest, NothingChangedSaysSoAndCloses) {
  buildSmallModel({.classifier = true});
  open();
  click("cmdDefaultCosts");
  click("cmdOK");
  EXPECT_EQ(boxes.prompts(), QStringList{"No Changes Made!"});
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->result(), QDialog::Accepted);
}

// A cost of 0 in one box is fine; "," and "." both give the decimal point, for the checks
// and for what is stored alike. Hand-worked cost of the small classifier (outputs tanh(x1),
// true when x1 > 0.1): of 18 true training patterns all are right (pT = 100), of 22 false
// ones 20 are (x1 = 0.024 and 0.073 come out true; pF = 1000/11). With shares 0.3 and 0.7:
// 0.3 x (0 x 2 - 100 x 0.5) + 0.7 x ((100 - 1000/11) x 3 - 1000/11 x 0.25) = -15 + 35/11.
TEST_F(ClassifierCostsTest, OKStoresCostsAndSharesAndTheErrorIsTheirCost) {
  buildSmallModel({.classifier = true});
  open();
  costs("3", "2", "0,5", "0.25");
  // The share is already a whole 45, so rounding leaves the text the same and no change signal
  // comes. The 55 below then depends on the direct call to txtPercent_Change.
  click("optEqualise(1)");
  EXPECT_TRUE(edit("txtPercentTrue")->isEnabled());
  EXPECT_EQ(edit("txtPercentTrue")->text(), "45");
  EXPECT_EQ(edit("txtPercentFalse")->text(), "55");
  edit("txtPercentTrue")->setText("30");
  EXPECT_EQ(edit("txtPercentFalse")->text(), "70");
  click("cmdOK");
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_FALSE(window->isVisible());
  const ClassifierSettings& c = classifierSettings();
  EXPECT_EQ(c.IncorrectFalseCost, 3.0);
  EXPECT_EQ(c.IncorrectTrueCost, 2.0);
  EXPECT_EQ(c.CorrectTrueCost, 0.5);
  EXPECT_EQ(c.CorrectFalseCost, 0.25);
  EXPECT_TRUE(c.ConsiderSetSize);
  EXPECT_DOUBLE_EQ(c.TruePercent, 0.3);
  EXPECT_DOUBLE_EQ(c.FalsePercent, 0.7);
  const Evaluation& e = evaluation();
  // The expected value is about -11.818. It is negative because the gains on right answers
  // outweigh the losses.
  EXPECT_NEAR(e.ErrorTr, -15.0 + 35.0 / 11.0, 1e-12);
  EXPECT_EQ(e.BestErrorTr, e.ErrorTr);
  EXPECT_EQ(e.ThisErrorTr, e.ErrorTr);
  EXPECT_FALSE(ui.text("lblTotTotal").isEmpty()) << "the training window's labels are refreshed";
  // The next opening shows what was stored.
  open();
  // The new dialog has nothing but classifierSettings() to read from, so these values prove the
  // round trip: 0.3 is stored and 30 is shown.
  EXPECT_TRUE(option("optEqualise(1)")->isChecked());
  EXPECT_EQ(edit("txtPercentTrue")->text(), "30");
  EXPECT_EQ(edit("txtPercentFalse")->text(), "70");
  EXPECT_EQ(edit("txtCorrectTrue")->text(), "0.5");
}

TEST_F(ClassifierCostsTest, ShareBoxesAnswerEachOtherAndMustAddUp) {
  buildSmallModel({.classifier = true});
  open();
  click("optEqualise(1)");
  QLineEdit* t = edit("txtPercentTrue");
  QLineEdit* f = edit("txtPercentFalse");
  EXPECT_EQ(t->maxLength(), 2);
  // Goes the other way from the test above: the False box leads and the True box follows with 100
  // - 20.
  f->setText("20");
  EXPECT_EQ(t->text(), "80");
  t->setText("");
  EXPECT_EQ(f->text(), "20") << "emptying one box leaves the other";
  // Choosing Specify already counts as a change, so OK gets past SettingsChanged and reaches the
  // check of the shares.
  click("cmdOK");
  EXPECT_EQ(boxes.prompts(), QStringList{"The percentages are missing!"});
  boxes.clear();
  // The handler clears the box while the signal of this very setText is being handled, so the text
  // is empty again on the next line.
  t->setText("a");
  EXPECT_EQ(t->text(), "") << "a letter empties the box";
  click("cmdOK");
  EXPECT_EQ(boxes.prompts(), QStringList{"The percentages are missing!"});
  EXPECT_TRUE(window->isVisible());
}

// The learning choice skips the OK step, while the costs do not: after Cancel the first has
// changed and the cost is still 1.
TEST_F(ClassifierCostsTest, LearningChoiceIsStoredAtOnceAndKeptAfterCancel) {
  buildSmallModel({.classifier = true});
  open();
  click("optClassTrainAll(1)");
  EXPECT_FALSE(classifierSettings().ClassTrainAll);
  click("cmdCancel");
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(classifierSettings().ClassTrainAll);
  EXPECT_EQ(classifierSettings().IncorrectFalseCost, 1.0);
}

// Saves the dialog as it looks just after loading. Only the result of the save is checked, not the
// content of the picture.
TEST_F(ClassifierCostsTest, PictureWhenAsked) {
  const ScreenshotFolder folder;
  buildSmallModel({.classifier = true});
  open();
  EXPECT_TRUE(folder.save(window, "formClassifierCosts.png"));
}

}  // namespace
