/*
 * Checks the format list, the output prefixes and the field brackets against literal expected
 * values, so a reordered list or a changed prefix fails here before it alters generated code. The
 * bracket test works on shared program settings and a scoped settings store, so it resets those
 * settings at both ends.
 */
#include "workbench/codegen/CodeFormats.h"

#include "platform/Settings.h"
#include "platform/testing/Responders.h"
#include "core/ProgramSettings.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {
TEST(CodeFormats, ListOfFormatsInIndexOrder) {
  QComboBox list;
  // An old item first, so the comparison below fails if filling only appends.
  list.addItem("stale");
  fillComboCodeFormat(list);
  QStringList items;
  for (int i = 0; i < list.count(); ++i) items << list.itemText(i);
  EXPECT_EQ(items, QStringList({"SAS", "SQL (MS Access)", "SQL (MS SQL Server)", "SQL (MySQL)", "VB2005", "VB6/VBA",
                                "SPSS"}));
  EXPECT_EQ(list.currentIndex(), kCodeSas);
}

TEST(CodeFormats, LongAndShortOutputPrefixes) {
  const OutputPrefixes full = SetOutputPrefixes(false);
  EXPECT_EQ(QStringList({full.VarProbPrefix, full.ProbPrefix, full.Prob1Prefix, full.ScorePrefix, full.ModelPrefix,
                         full.BinPrefix, full.SvmPrefix}),
            QStringList({"Prob_", "Prob_", "Prob1_", "Score_", "Model_", "Bin_", "svm_"}));
  const OutputPrefixes brief = SetOutputPrefixes(true);
  EXPECT_EQ(QStringList({brief.VarProbPrefix, brief.ProbPrefix, brief.Prob1Prefix, brief.ScorePrefix,
                         brief.ModelPrefix, brief.BinPrefix, brief.SvmPrefix}),
            QStringList({"P_", "P_", "Q_", "S_", "M_", "B_", "V_"}));
}

TEST(CodeFormats, FieldBracketsByDialectAndSetting) {
  ScopedSettingsStore store;
  setProgramName("Korvalen");
  resetProgramSettings();
  struct Case { int32_t format; const char* left; const char* right; };
  // SAS stands for the formats without a bracket of their own: whatever is not MySQL gets square
  // brackets.
  for (const Case& c : {Case{kCodeSqlAccess, "[", "]"}, Case{kCodeSqlServer, "[", "]"}, Case{kCodeMySql, "`", "`"},
                        Case{kCodeSas, "[", "]"}}) {
    EXPECT_EQ(getLeftBracket(c.format), c.left) << c.format;
    EXPECT_EQ(getRightBracket(c.format), c.right) << c.format;
  }
  // With the option on the dialect no longer counts: MySQL gives up its backtick for the stored
  // bracket.
  programSettings().OverwriteBrackets = true;
  EXPECT_EQ(getLeftBracket(kCodeMySql), "{");  // the stored brackets' defaults
  EXPECT_EQ(getRightBracket(kCodeSqlServer), "}");
  SaveSetting("Settings", "txtLeftBracket", "\"");
  SaveSetting("Settings", "txtRightBracket", "\"");
  EXPECT_EQ(getLeftBracket(kCodeSqlAccess), "\"");  // read afresh on every call
  EXPECT_EQ(getRightBracket(kCodeMySql), "\"");
  // The option was switched on in shared settings and would otherwise carry over into later tests.
  resetProgramSettings();
  setProgramName(QString());
}
}  // namespace
