// The answers the results side's small control helpers show, worked out with no control: the
// calibration settings' texts and the information-value chart's plot kind.
#include "workbench/results/RunReports.h"

#include "platform/Settings.h"
#include "platform/testing/Responders.h"

#include <gtest/gtest.h>

TEST(RunReportsEngine, CalibrationTextsFallBackToTheirDefaultsAndOnlyNumbersAreSaved) {
  ScopedSettingsStore store;
  setProgramName("Korvalen");
  EXPECT_EQ(loadCalibrationTexts(), (QStringList{"600", "60", "20"}));
  struct Case {
    int index;
    const char* text;
    const char* key;
    const char* saved;  // "-": left unset
  };
  // The rows share one store and run in order. The last one uses index 3, outside the table, and
  // expects korX to keep the 500 saved by the first.
  for (const Case& c : {Case{0, " 500 ", "korX", "500"}, Case{1, "fifty", "korY", "-"}, Case{2, "", "korZ", "-"},
                        Case{2, "2.5", "korZ", "2.5"}, Case{3, "7", "korX", "500"}}) {
    saveCalibrationText(c.index, c.text);
    EXPECT_EQ(GetSetting("Settings", c.key, "-"), c.saved) << c.index << " " << c.text;
  }
  // Only korX and korZ were stored, so korY still answers with its default 60 despite the attempt
  // to save "fifty".
  EXPECT_EQ(loadCalibrationTexts(), (QStringList{"500", "60", "2.5"}));
  setProgramName(QString());
}

TEST(RunReportsEngine, ThePlotKindIsTheFirstChosenOptionAndNoneIsReported) {
  ScopedMsgBoxResponder boxes;
  struct Case {
    bool probability, contribution, woe;
    int16_t kind;
  };
  // The last two rows tick two options at once: probability wins over contribution, and
  // contribution over weight of evidence.
  for (const Case& c : {Case{true, false, false, 1}, Case{false, true, false, 2}, Case{false, false, true, 3},
                        Case{true, true, false, 1}, Case{false, true, true, 2}})
    EXPECT_EQ(ivPlotKind(c.probability, c.contribution, c.woe), c.kind);
  // Checked before the call with no option chosen, so the single prompt expected below can come
  // only from that call.
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(ivPlotKind(false, false, false), 1);
  EXPECT_EQ(boxes.prompts(), QStringList{"unknown option!"});
  EXPECT_EQ(boxes.shown()[0].buttons & vbCritical, vbCritical);
}
