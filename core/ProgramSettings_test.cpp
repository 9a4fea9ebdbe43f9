/*
 * Checks the options and dialog folders against a settings store: defaults from an empty store,
 * fallbacks for unusable text, and the folder key with the switch on and off. Tests write text
 * with SaveSetting, call readProgramSettings and look at the members. The settings object is
 * shared by the whole process, so the fixture resets it before and after each test.
 */
#include "core/ProgramSettings.h"

#include "platform/Settings.h"
#include "platform/testing/Responders.h"

#include <gtest/gtest.h>

class ProgramSettingsTest : public ::testing::Test {
 protected:
  // The store and folder members are constructed before SetUp and destroyed after TearDown, so
  // both run while they exist.
  void SetUp() override { setProgramName("Korvalen"); resetProgramSettings(); }
  void TearDown() override { setProgramName(QString()); resetProgramSettings(); }
  ScopedSettingsStore store;
  ScopedProgramFolder folder;
};

TEST_F(ProgramSettingsTest, EmptyStoreGivesEveryDefault) {
  readProgramSettings();
  const ProgramSettings& s = programSettings();
  EXPECT_FALSE(s.DisableAutoSaveReminder);
  EXPECT_FALSE(s.OverwriteBrackets);
  EXPECT_FALSE(s.Beep);
  EXPECT_TRUE(s.Directories);
  EXPECT_EQ(s.ScanRows, 25);
  EXPECT_EQ(s.DatabaseListSize, 100);
  EXPECT_TRUE(s.DisplayForward);
  EXPECT_EQ(s.ImportanceLoops, 3);
  EXPECT_TRUE(s.Kortips && s.StopExtrapolation && s.PlotExcluded && s.ExtrapolationWarnings);
}

TEST_F(ProgramSettingsTest, ImportanceLoopsBelowOneBecomesThreeAndStoreKeepsText) {
  // Both texts fit 16 bits, so the 3 comes from the check on ImportanceLoops and not from the
  // range test.
  for (const char* text : {"0", "-5"}) {
    SaveSetting("Settings", "ImportanceLoops", text);
    readProgramSettings();
    EXPECT_EQ(programSettings().ImportanceLoops, 3) << text;
    EXPECT_EQ(GetSetting("Settings", "ImportanceLoops", ""), text);
  }
}

TEST_F(ProgramSettingsTest, HandEditedValuesFallBackToDefaultsInsteadOfFailing) {
  SaveSetting("Settings", "Scanrows", "40000");   // does not fit 16 bits
  SaveSetting("Settings", "Beep", "loud");
  SaveSetting("Settings", "DatabaseListSize", "2.5");  // rounds half to even
  SaveSetting("Settings", "Kortips", "FALSE");
  readProgramSettings();
  EXPECT_EQ(programSettings().ScanRows, 25);
  EXPECT_FALSE(programSettings().Beep);
  EXPECT_EQ(programSettings().DatabaseListSize, 2);
  EXPECT_FALSE(programSettings().Kortips);
}

TEST_F(ProgramSettingsTest, DirectoriesSwitchSharesOneFolderOrKeepsOnePerKind) {
  readProgramSettings();
  EXPECT_EQ(dialogFolder("Save"), folder.folder() + "/demos");
  rememberDialogFolder("Save", "/data/models/a.kwf");
  EXPECT_EQ(dialogFolder("Excel"), "/data/models");  // shared while Directories is on

  // With the switch off "Excel" is looked up under its own key, which is still unwritten, although
  // "Last" holds /data/models.
  programSettings().Directories = false;
  EXPECT_EQ(dialogFolder("Excel"), folder.folder() + "/demos");
  rememberDialogFolder("Excel", "/data/sheets/b.xlsx");
  EXPECT_EQ(dialogFolder("Excel"), "/data/sheets");
  // The earlier "Save" call wrote to "Last", so the key "Save" itself has no folder yet.
  EXPECT_EQ(dialogFolder("Save"), folder.folder() + "/demos");
  // Keys that never follow the switch keep their own folder either way.
  programSettings().Directories = true;
  rememberDialogFolder("UDLFileDirectory", "/links/x.udl", false);
  EXPECT_EQ(dialogFolder("UDLFileDirectory", false), "/links");
  // Neither the "Excel" call nor the unswitched one touched "Last", so the first folder is found
  // again.
  EXPECT_EQ(dialogFolder("Save"), "/data/models");
}
