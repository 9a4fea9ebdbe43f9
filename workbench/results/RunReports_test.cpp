#include "workbench/results/RunReports.h"

#include "platform/Grid.h"
#include "platform/Settings.h"
#include "platform/testing/Responders.h"
#include "workbench/setup/Workbench.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {
TEST(RunReports, GridIntegerFallsBackToTheDefaultAndWritesTheAnswerBack) {
  struct Case { const char* text; int16_t expected; };
  // The default is 7 and the minimum 1, so "0" and "-3" fall back by range, "" and "abc" by not
  // being numbers, and "40000" by exceeding 16 bits. Halves go to the even neighbour: "6.5" gives
  // 6 and "7.5" gives 8.
  for (const Case& c : {Case{"12", 12}, Case{"1", 1}, Case{"0", 7}, Case{"", 7}, Case{"abc", 7}, Case{"2.5", 2},
                        Case{"3.5", 4}, Case{"40000", 7}, Case{"7.5", 8}, Case{"6.5", 6}, Case{"-3", 7}}) {
    Grid grid;
    grid.setMaxCols(1);
    grid.setMaxRows(1);
    grid.setText(1, 1, c.text);
    EXPECT_EQ(getGridInteger(grid, 7, 1), c.expected) << c.text;
    EXPECT_EQ(grid.text(1, 1), QString::number(c.expected)) << c.text;
  }
}

TEST(RunReports, AppendedTextKeepsItsStyleAtTheEnd) {
  QTextEdit box;
  box.setPlainText("Model");
  AppendRichText(&box, "\r\nGini", true, false, false);
  AppendRichText(&box, " 0.41", false, true, true);
  EXPECT_EQ(box.toPlainText(), "Model\nGini 0.41");
  QTextCursor at(box.document());
  // A cursor reports the format of the character before it, so one step past the "G" reads the
  // bold "G" itself.
  at.setPosition(box.toPlainText().indexOf("Gini") + 1);
  EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
  EXPECT_FALSE(at.charFormat().fontItalic());
  at.setPosition(box.toPlainText().size());
  EXPECT_TRUE(at.charFormat().fontItalic());
  EXPECT_TRUE(at.charFormat().fontUnderline());
  EXPECT_NE(at.charFormat().fontWeight(), QFont::Bold);
  // Passes only if a missing box is tolerated.
  AppendRichText(nullptr, "ignored", false, false, false);

  QTextCursor start(box.document());
  box.setTextCursor(start);
  ScrollProgressReport(&box);
  EXPECT_EQ(box.textCursor().position(), box.toPlainText().size());
  EXPECT_FALSE(box.textCursor().hasSelection());
}

TEST(RunReports, CalibrationBoxesRoundTripThroughTheSettings) {
  ScopedSettingsStore store;
  setProgramName("Korvalen");
  QLineEdit x, y, z;
  LoadCalibrationSettings(&x, &y, &z);
  EXPECT_EQ(x.text(), "600");
  EXPECT_EQ(y.text(), "60");
  EXPECT_EQ(z.text(), "20");
  x.setText(" 500 ");
  y.setText("fifty");
  z.setText("");
  SaveCalibrationSettings(&x, &y, &z);
  EXPECT_EQ(GetSetting("Settings", "korX"), "500");
  EXPECT_EQ(GetSetting("Settings", "korY", "-"), "-");
  EXPECT_EQ(GetSetting("Settings", "korZ", "-"), "-");
  setProgramName(QString());
}

TEST(RunReports, PlotKindFromTheChosenOption) {
  ScopedMsgBoxResponder boxes;
  QRadioButton probability, contribution, woe;
  // With auto-exclusion off, each button is ticked and unticked independently, so the state with
  // none chosen can be set up.
  probability.setAutoExclusive(false);
  contribution.setAutoExclusive(false);
  woe.setAutoExclusive(false);
  EXPECT_EQ(getIVPlotKind(&probability, &contribution, &woe), 1);
  EXPECT_EQ(boxes.prompts(), QStringList{"unknown option!"});
  EXPECT_EQ(boxes.shown()[0].buttons & vbCritical, vbCritical);
  contribution.setChecked(true);
  EXPECT_EQ(getIVPlotKind(&probability, &contribution, &woe), 2);
  contribution.setChecked(false);
  woe.setChecked(true);
  EXPECT_EQ(getIVPlotKind(&probability, &contribution, &woe), 3);
  // Still one box: the two calls with an option chosen raised none.
  EXPECT_EQ(boxes.shown().size(), 1u);
}
}  // namespace
