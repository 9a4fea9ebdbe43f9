/*
 * These tests drive the settings dialog with synthetic key presses and clicks, then compare up to
 * three things: the text a control shows, the text held in the settings store, and the member in
 * programSettings(). The fixture supplies a scoped store and resets the in-memory settings and
 * application state around each test. A test that needs starting values saves them first, calls
 * readProgramSettings() to bring them into memory, and only then opens the dialog, because the
 * controls are filled at opening. Calling resetProgramSettings() and reading again stands in for a
 * program restart.
 */
#include "shell/frmSettings.h"

#include "platform/Settings.h"
#include "platform/testing/Responders.h"
#include "core/AppState.h"
#include "core/ProgramSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kSettings = QStringLiteral("Settings");
// Returned for a missing key, so that "never stored" can be told apart from "stored as empty
// text", which the bracket boxes allow.
const QString kUnset = QStringLiteral("<unset>");

QString stored(const QString& key) { return GetSetting(kSettings, key, kUnset); }

// Sends straight to the widget and returns once both events are handled, so a caller can check the
// outcome on its next line.
void pressKey(QWidget* widget, int key, const QString& text = QString()) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &press);
  QApplication::sendEvent(widget, &release);
}

// Replaces the box's text key by key and presses Enter, as a user does.
void typeInto(QLineEdit* box, const QString& text) {
  box->setFocus();
  box->selectAll();
  // Needed for empty input: the loop below would then send nothing and the old text would stay.
  pressKey(box, Qt::Key_Delete);
  for (QChar c : text) pressKey(box, 0, QString(c));
  // Ends the edit. The number boxes are checked at this point, not on each key.
  pressKey(box, Qt::Key_Return);
}

class SettingsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetProgramSettings();
    resetAppState();
  }
  // The dialog goes first, while the store and the settings it writes to on closing still exist;
  // the resets then clear whatever it left in memory.
  void TearDown() override {
    dialog.reset();
    resetProgramSettings();
    resetAppState();
  }
  // Shows the dialog as well as building it, since visibility checks depend on that. Values to be
  // displayed must be in place before the call.
  frmSettings& open() {
    dialog = std::make_unique<frmSettings>();
    dialog->show();
    return *dialog;
  }
  // Finds a control by its object name and type, at any depth. A miss records a failure but does
  // not stop the test, and the result is then null. Needs open() first, as there is no dialog
  // before it.
  template <typename T>
  T* control(const char* name) {
    T* found = dialog->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  // Declaration order matters: members are destroyed in reverse, so the store and the message box
  // responder outlive the dialog.
  ScopedSettingsStore store;
  ScopedMsgBoxResponder boxes;
  std::unique_ptr<frmSettings> dialog;
};

// Also checks that merely opening the dialog raises no message box.
TEST_F(SettingsDialogTest, ShowsNineTabsInOrderStartingOnClues) {
  open();
  auto* tabs = control<QTabWidget>("TabStrip");
  ASSERT_NE(tabs, nullptr);
  const QStringList expected = {"Clues",      "Text Files", "Chart Colours",  "Directories", "Categorical",
                                "Importance", "Plot Direction", "Excl Data", "Database"};
  QStringList captions;
  for (int i = 0; i < tabs->count(); ++i) captions << tabs->tabText(i);
  EXPECT_EQ(captions, expected);
  EXPECT_EQ(tabs->currentIndex(), 0);
  EXPECT_EQ(dialog->windowTitle(), "Settings");
  EXPECT_TRUE(boxes.shown().empty());
}

struct NumberCase {
  const char* typed;
  // Null means the box falls back to its own default text.
  const char* shown;  // also the stored text
};

// Halves round to the even neighbour: 12.5 gives 12, 13.5 gives 14 and 0.5 gives 0. Values above
// 1000 are cut to 1000, while -5 stays, so zero is no lower bound. "1e2" is read as 100, but
// "7xyz" is rejected whole and gives the default instead of 7.
TEST_F(SettingsDialogTest, WholeNumberBoxesAreDefaultedMadeWholeAndBoundedWhenLeft) {
  struct Box {
    const char* name;
    const char* key;
    const char* defaultText;
  };
  const Box boxesUnderTest[] = {{"txtScanRows", "Scanrows", "25"},
                                {"txtCat", "ClassLimit", "30"},
                                {"txtMaxBins", "MaxBins", "40"},
                                {"txtDatabaseListSize", "DatabaseListSize", "100"}};
  const NumberCase cases[] = {
      {"", nullptr},       {"abc", nullptr},  {"12.5", "12"},     {"13.5", "14"},   {"0.5", "0"},
      {"1500", "1000"},    {"1000", "1000"},  {"1000.4", "1000"}, {"-5", "-5"},     {" 42 ", "42"},
      {"1e2", "100"},      {"7xyz", nullptr}, {"0", "0"},         {"999.5", "1000"}, {"3.49", "3"},
  };
  open();
  for (const Box& b : boxesUnderTest) {
    auto* box = control<QLineEdit>(b.name);
    ASSERT_NE(box, nullptr);
    for (const NumberCase& c : cases) {
      typeInto(box, QString::fromLatin1(c.typed));
      const QString expected = QString::fromLatin1(c.shown ? c.shown : b.defaultText);
      EXPECT_EQ(box->text(), expected) << b.name << " typed '" << c.typed << "'";
      EXPECT_EQ(stored(b.key), expected) << b.name << " typed '" << c.typed << "'";
      // For the other two boxes only the shown and stored text are compared.
      if (QLatin1String(b.name) == QLatin1String("txtScanRows")) {
        EXPECT_EQ(QString::number(programSettings().ScanRows), expected) << c.typed;
      }
      if (QLatin1String(b.name) == QLatin1String("txtDatabaseListSize")) {
        EXPECT_EQ(QString::number(programSettings().DatabaseListSize), expected) << c.typed;
      }
    }
  }
}

TEST_F(SettingsDialogTest, ScanRowsIsWrittenUnderScanrowsAndReadBackAtTheNextStart) {
  open();
  typeInto(control<QLineEdit>("txtScanRows"), "12.5");
  // Clears the value in memory, so the 12 checked below can only have come from the store.
  resetProgramSettings();
  readProgramSettings();
  EXPECT_EQ(programSettings().ScanRows, 12);
  EXPECT_TRUE(GetSettingKeys(programName(), kSettings).contains("Scanrows"));
}

// Only the low end can be reached by typing, because large values are already cut to 1000. Scan
// rows stop at the 16-bit minimum, the database list size at the 32-bit one.
TEST_F(SettingsDialogTest, ANumberBeyondTheSettingsRangeIsHeldToIt) {
  open();
  typeInto(control<QLineEdit>("txtScanRows"), "-99999");
  EXPECT_EQ(programSettings().ScanRows, -32768);
  EXPECT_EQ(stored("Scanrows"), "-32768");
  typeInto(control<QLineEdit>("txtDatabaseListSize"), "-1e12");
  EXPECT_EQ(programSettings().DatabaseListSize, std::numeric_limits<int32_t>::min());
}

// Here the shown text and the value kept can differ: "0" and "-3" stay in the box, yet 1 is held
// and stored. Text that is no number gives 10, although the box starts at 3. The upper limit is
// 100, and 7.5 rounds to 8.
TEST_F(SettingsDialogTest, ImportanceSweepsFollowTheirOwnRules) {
  struct Case {
    const char* typed;
    const char* shown;
    int member;
  };
  const Case cases[] = {{"0", "0", 1},     {"abc", "10", 10}, {"250", "100", 100}, {"7.5", "8", 8},
                        {"-3", "-3", 1},   {"5", "5", 5},     {"100.5", "100", 100}};
  open();
  auto* box = control<QLineEdit>("txtVarImportanceLoops");
  EXPECT_EQ(box->text(), "3");
  for (const Case& c : cases) {
    typeInto(box, QString::fromLatin1(c.typed));
    EXPECT_EQ(box->text(), c.shown) << c.typed;
    EXPECT_EQ(programSettings().ImportanceLoops, c.member) << c.typed;
    EXPECT_EQ(stored("ImportanceLoops"), QString::number(c.member)) << c.typed;
  }
}

// Blank input keeps the earlier 6, unlike "abc", which gives 10, and unlike the other number
// boxes, where empty text brings the default.
TEST_F(SettingsDialogTest, EmptyingTheSweepsBoxStoresNothing) {
  SaveSetting(kSettings, "ImportanceLoops", "6");
  readProgramSettings();
  open();
  typeInto(control<QLineEdit>("txtVarImportanceLoops"), "   ");
  EXPECT_EQ(programSettings().ImportanceLoops, 6);
  EXPECT_EQ(stored("ImportanceLoops"), "6");
}

TEST_F(SettingsDialogTest, OpeningRepairsStoredNumbersAndStoresTheMembersBack) {
  SaveSetting(kSettings, "MaxBins", "abc");
  SaveSetting(kSettings, "ClassLimit", "2000");
  // Spelled differently from the "Scanrows" key the dialog writes; both spellings reach the same
  // setting.
  SaveSetting(kSettings, "ScanRows", "60");
  readProgramSettings();
  open();
  EXPECT_EQ(control<QLineEdit>("txtMaxBins")->text(), "40");
  EXPECT_EQ(stored("MaxBins"), "40");
  EXPECT_EQ(control<QLineEdit>("txtCat")->text(), "1000");
  EXPECT_EQ(stored("ClassLimit"), "1000");
  EXPECT_EQ(control<QLineEdit>("txtScanRows")->text(), "60");
  // This key was never saved by the test, so opening alone wrote the default.
  EXPECT_EQ(stored("DatabaseListSize"), "100");
}

TEST_F(SettingsDialogTest, AnEditLeftUnfinishedIsCheckedWhenTheDialogCloses) {
  open();
  auto* box = control<QLineEdit>("txtMaxBins");
  box->setFocus();
  box->selectAll();
  // No Return is sent, so the edit is still open when the dialog closes. The first digit replaces
  // the selected text.
  for (QChar c : QStringLiteral("5000")) pressKey(box, 0, QString(c));
  EXPECT_EQ(stored("MaxBins"), "40") << "not checked while typing";
  dialog->close();
  EXPECT_EQ(stored("MaxBins"), "1000");
}

// Three of the boxes switch something off, so a tick stores "False"; the other three store "True"
// when ticked. Unlike the number boxes, they write nothing on opening.
TEST_F(SettingsDialogTest, CheckBoxesStoreAtOnceWithTheirOwnSense) {
  struct Case {
    const char* box;
    const char* key;
    const char* whenTicked;
    const char* whenCleared;
    bool ProgramSettings::*member;  // null when the option is not held in memory
    bool memberWhenTicked;
  };
  const Case cases[] = {
      {"chkActiveKorTips", "Kortips", "False", "True", &ProgramSettings::Kortips, false},
      {"chkBatchFinishedMessage", "BatchFinishedMessage", "False", "True", nullptr, false},
      {"chkBeep", "Beep", "False", "True", &ProgramSettings::Beep, false},
      {"chkDisableAutoSaveReminder", "DisableAutoSaveReminder", "True", "False",
       &ProgramSettings::DisableAutoSaveReminder, true},
      {"chkDontExclude", "DontExclude", "True", "False", nullptr, false},
      {"chkOverwriteBrackets", "OverwriteBrackets", "True", "False", &ProgramSettings::OverwriteBrackets, true},
  };
  open();
  for (const Case& c : cases) {
    auto* box = control<QCheckBox>(c.box);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(stored(c.key), kUnset) << c.box << ": opening stores nothing";
    // Two clicks cover both the ticked and the cleared state, whichever one the box starts in.
    for (int round = 0; round < 2; ++round) {
      box->click();
      const bool ticked = box->isChecked();
      EXPECT_EQ(stored(c.key), ticked ? c.whenTicked : c.whenCleared) << c.box;
      if (c.member) {
        // For chkBeep memberWhenTicked is false: ticked gives false == true, so the member must be
        // false; cleared gives false == false, so it must be true.
        EXPECT_EQ(programSettings().*c.member, ticked == c.memberWhenTicked) << c.box;
      }
    }
  }
}

TEST_F(SettingsDialogTest, DisablingTheBeepHoldsAtTheNextStart) {
  SaveSetting(kSettings, "Beep", "True");
  readProgramSettings();
  open();
  auto* beep = control<QCheckBox>("chkBeep");
  EXPECT_FALSE(beep->isChecked());
  beep->click();
  EXPECT_FALSE(programSettings().Beep);
  EXPECT_EQ(stored("Beep"), "False");
  resetProgramSettings();
  readProgramSettings();
  EXPECT_FALSE(programSettings().Beep);
}

// Lower-case "true" counts as on, so the beep box is unticked. A stored sweep count of -2 shows as
// 3, whereas a typed negative is held as 1. The right bracket is not seeded and shows its default.
TEST_F(SettingsDialogTest, OpeningShowsTheStoredOptions) {
  SaveSetting(kSettings, "Beep", "true");
  SaveSetting(kSettings, "DisableAutoSaveReminder", "True");
  SaveSetting(kSettings, "Kortips", "False");
  SaveSetting(kSettings, "Directories", "False");
  SaveSetting(kSettings, "DisplayForward", "False");
  SaveSetting(kSettings, "DontExclude", "True");
  SaveSetting(kSettings, "BatchFinishedMessage", "False");
  SaveSetting(kSettings, "OverwriteBrackets", "True");
  SaveSetting(kSettings, "txtLeftBracket", "[");
  SaveSetting(kSettings, "ImportanceLoops", "-2");
  readProgramSettings();
  open();
  EXPECT_FALSE(control<QCheckBox>("chkBeep")->isChecked());
  EXPECT_TRUE(control<QCheckBox>("chkDisableAutoSaveReminder")->isChecked());
  EXPECT_TRUE(control<QCheckBox>("chkActiveKorTips")->isChecked());
  EXPECT_TRUE(control<QRadioButton>("optUseTypeDirectory")->isChecked());
  EXPECT_TRUE(control<QRadioButton>("optDirection(1)")->isChecked());
  EXPECT_TRUE(control<QCheckBox>("chkDontExclude")->isChecked());
  EXPECT_TRUE(control<QCheckBox>("chkBatchFinishedMessage")->isChecked());
  EXPECT_TRUE(control<QCheckBox>("chkOverwriteBrackets")->isChecked());
  EXPECT_EQ(control<QLineEdit>("txtLeftBracket")->text(), "[");
  EXPECT_EQ(control<QLineEdit>("txtRightBracket")->text(), "}");
  EXPECT_EQ(control<QLineEdit>("txtVarImportanceLoops")->text(), "3");
}

// Each pair is switched away and back, so both choices are seen to store their value.
TEST_F(SettingsDialogTest, DirectionAndDirectoryOptionsStoreTheirChoice) {
  open();
  EXPECT_TRUE(control<QRadioButton>("optDirection(0)")->isChecked());
  control<QRadioButton>("optDirection(1)")->click();
  EXPECT_FALSE(programSettings().DisplayForward);
  EXPECT_EQ(stored("DisplayForward"), "False");
  control<QRadioButton>("optDirection(0)")->click();
  EXPECT_TRUE(programSettings().DisplayForward);
  EXPECT_EQ(stored("DisplayForward"), "True");

  EXPECT_TRUE(control<QRadioButton>("optUseLastDirectory")->isChecked());
  control<QRadioButton>("optUseTypeDirectory")->click();
  EXPECT_FALSE(programSettings().Directories);
  EXPECT_EQ(stored("Directories"), "False");
  control<QRadioButton>("optUseLastDirectory")->click();
  EXPECT_TRUE(programSettings().Directories);
  EXPECT_EQ(stored("Directories"), "True");
}

TEST_F(SettingsDialogTest, BracketBoxesStoreEveryChangeEvenEmpty) {
  open();
  auto* left = control<QLineEdit>("txtLeftBracket");
  typeInto(left, "\"");
  EXPECT_EQ(stored("txtLeftBracket"), "\"");
  left->setFocus();
  left->selectAll();
  // No Return follows: the bracket boxes store on each change, and the empty text is kept as a
  // real value.
  pressKey(left, Qt::Key_Delete);
  EXPECT_EQ(stored("txtLeftBracket"), "");
  typeInto(control<QLineEdit>("txtRightBracket"), "]]");
  EXPECT_EQ(stored("txtRightBracket"), "]]");
}

TEST_F(SettingsDialogTest, ColourPageIsCoveredUnlessTheTrainingViewIsShown) {
  appState().CurrentView = "What";
  open();
  // Brings the colour page to the front. On a page that is not current both frames would count as
  // invisible, whatever the view.
  control<QTabWidget>("TabStrip")->setCurrentIndex(2);
  EXPECT_TRUE(control<QFrame>("frameDISALLOW")->isVisible());
  EXPECT_FALSE(control<QFrame>("frameALLOW")->isVisible());
  EXPECT_EQ(control<QLabel>("lblColoursDisabled")->text(),
            "This option is not available until the graph you want to change the colour of is visible");
  dialog.reset();

  // The view is changed before a new dialog is opened, so that opening picks it up.
  appState().CurrentView = "Train";
  open();
  control<QTabWidget>("TabStrip")->setCurrentIndex(2);
  EXPECT_FALSE(control<QFrame>("frameDISALLOW")->isVisible());
  EXPECT_TRUE(control<QFrame>("frameALLOW")->isVisible());
}

TEST_F(SettingsDialogTest, OKClosesAndEveryChangeIsAlreadyStored) {
  open();
  control<QCheckBox>("chkDontExclude")->click();
  control<QPushButton>("cmdOK")->click();
  // Closing only hides the dialog; the fixture still owns it, so its result can be read.
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(stored("DontExclude"), "True");
}

}  // namespace
