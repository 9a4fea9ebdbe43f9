// The SVM's VB6/VBA code run on every record of the table in LibreOffice Calc (its module in
// a macro workbook, VBA support on): each record's probability must be one the window
// scored.
#include "workbench/svmtree/SvmWindowFixture_test.h"

#include "platform/RichText.h"
#include "platform/testing/Engines.h"
#include "workbench/codegen/CodeFormats.h"
#include "workbench/codegen/SasReadBack_test.h"
#include "workbench/codegen/VbInCalc_test.h"
#include "workbench/results/ResultCharts.h"
#include "workbench/setup/ControlByName_test.h"

#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

class SvmVbCodeInCalc : public SvmWindowFixture {};

// Go builds the machine on 300 records with no validation share. The code is then written as VB6,
// run in Calc, and its probabilities are compared with the window's chart series.
TEST_F(SvmVbCodeInCalc, ScoresAsTheWindow) {
  KOR_NEED_ENGINE(!calcProgram().isEmpty(), "LibreOffice Calc");
  constexpr int kRecords = 300;
  formRarorOze* w = openSvm("0", kRecords);
  ASSERT_NE(w, nullptr);
  w->findChild<QPushButton*>("cmdGo")->click();
  ASSERT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  workbenchParts().writecode(*w, kCodeVb6);
  const QString code = qobject_cast<RichText*>(control<QTextEdit>(*w, "txtConversion"))->text();
  ASSERT_TRUE(code.contains("Sub CalculateSVM")) << code.left(400).toStdString();

  std::vector<vbincalc::Record> records;
  // Stops at 300, the count given to openSvm, so that both sides score equally many records.
  for (const sasreadback::Record& r : sasreadback::readCredit())
    if (static_cast<int>(records.size()) < kRecords) records.push_back(r);
  const QStringList inputs = {"Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards", "LoanAmount",
                              "ShoeSize"};
  QString why;
  std::vector<double> scores = vbincalc::scoresInCalc(code, inputs, records, &why);
  ASSERT_EQ(scores.size(), records.size()) << why.toStdString() << "\n" << code.toStdString();

  // A validation percentage of 0 leaves the training series alone.
  ASSERT_EQ(w->ChartResults.ubound(), 1);
  const ResultSet& set = w->ChartResults(1);
  ASSERT_EQ(seriesLength(set), kRecords);
  // The chart series stands in ascending score order, not record order, so Calc's scores are
  // sorted too and compared rank by rank.
  std::sort(scores.begin(), scores.end());
  double largest = 0;
  // The vector counts from 0 and the series from 1: scores[0] meets entry 1 and scores[299] meets
  // entry 300.
  for (size_t i = 0; i < scores.size(); ++i)
    largest = std::max(largest, std::fabs(scores[i] - seriesScore(set, static_cast<int64_t>(i + 1))));
  EXPECT_LT(largest, 1e-6);
}

}  // namespace
