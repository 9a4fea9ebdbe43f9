// The information-value report written from a hand-filled record into a recording sink:
// what is written and in which order, as the report box has always shown it, and the
// detailed variables counted on the progress.
#include "workbench/results/IVReportWriter.h"

#include "platform/ProgressRecorder_test.h"
#include "workbench/setup/ClassifierState.h"
#include "workbench/setup/Workbench.h"

#include <gtest/gtest.h>

namespace {

// Keeps each call as one readable string, so a whole report can be compared as a list. Styles
// appear as the letters b, i and u in brackets, and a line end as "|": a bold heading after a line
// end reads "text[b] |Heading".
class RecordingSink final : public ReportSink {
 public:
  void text(const QString& text, bool bold, bool italic, bool underline) override {
    QString style = QString(bold ? "b" : "") + (italic ? "i" : "") + (underline ? "u" : "");
    // The text is copied because replace changes its string in place. Passing both values to one
    // arg call keeps a percent sign and digit inside the text from being taken as a placeholder.
    events << QStringLiteral("text[%1] %2").arg(style, QString(text).replace("\r\n", "|"));
  }
  void box(Box which) override { events << (which == Box::Model ? QStringLiteral("model box") : QStringLiteral("code box")); }
  void binTable(const std::vector<QStringList>& rows) override { events << QStringLiteral("table %1").arg(rows.size()); }
  void ivChart(const QString& name, int16_t kind) override { events << QStringLiteral("chart %1 %2").arg(name).arg(kind); }
  void summaryCharts(const std::function<void()>& between) override {
    events << QStringLiteral("summary charts");
    // Stands for a single summary chart, so the spacing is expected once.
    between();
  }
  QStringList events;
};

// Fills the shared workbench with three ranked variables and clears it again at the end, so it
// must be constructed before a test sets anything else there, such as the algorithm code.
struct ThreeVariables {
  ThreeVariables() {
    resetWorkbench();
    Workbench& b = workbench();
    b.IVVarName.redim(1, 3);
    b.IVValue.redim(1, 3);
    const char* names[] = {"Age", "Income", "Rent"};
    const double values[] = {0.25, 0.12, 0.0374};
    for (int p = 1; p <= 3; ++p) {
      b.IVVarName(p) = QString::fromLatin1(names[p - 1]);
      b.IVValue(p) = values[p - 1];
    }
    b.IVCategorical.redim(1, 3);
    b.IVMissingPercent.redim(1, 3);
    // Only Income is categorical and only Rent has missing values; the other cells keep their
    // cleared value and show as "False" and "0.00".
    b.IVCategorical(2) = 1;
    b.IVMissingPercent(3) = 12.5;
    b.ReportSections.redim(0, 6);
  }
  ~ThreeVariables() { resetWorkbench(); }
  void choose(std::initializer_list<int> sections) {
    // Sections not listed stay at their cleared value and count as not chosen.
    for (int s : sections) workbench().ReportSections(s) = -1;
  }
};

}  // namespace

// Runs the same report for a file and for the box, where only the page breaks may differ. Charts
// are chosen without tables, so Age opens a page and Rent follows on it after four line ends. Rent
// keeps its rank of 3 although it is the second variable detailed.
TEST(IVReportWriterEngine, ModelChartsAndCodeComeInTheReportsOrderWithPageMarkersInAFile) {
  ThreeVariables data;
  data.choose({0, 4, 6});
  // The record stays empty, so no mean line is expected under the variable headings.
  ClassifierState state;
  IVReportChoices choices;
  choices.selected = {"Age", "Rent"};  // Income is not in the profile list
  choices.topCount = 2;
  struct Case {
    bool toFile;
    // The whole event that a page break leaves: two line ends, the marker if there is one, then
    // two more.
    QString page;
  } cases[] = {{true, "text[i] ||<page>||"}, {false, "text[i] ||||"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.toFile);
    choices.toFile = c.toFile;
    RecordingSink sink;
    ProgressRecorder progress;
    writeIVReport(state, choices, sink, progress);
    // The header lines show the IV with three decimals, so 0.0374 appears as 0.037 here, against
    // 0.04 in the ranking table.
    const QStringList expected = {
        "text[b] |Information Value Report", c.page, "model box", "text[] |", c.page,
        "text[b] Information Value Detail|" + QString(42, '-') + "||",
        // The first detailed variable on a new page, the second below it.
        c.page, "text[b] Rank = 1\t IV = 0.250\t Variable = Age", "text[] ||", "chart Age 1", "text[]  ",
        "chart Age 3", "text[]  ", "chart Age 2", "text[] |", "text[] ||||",
        "text[b] Rank = 3\t IV = 0.037\t Variable = Rent", "text[] ||", "chart Rent 1", "text[]  ", "chart Rent 3",
        "text[]  ", "chart Rent 2", "text[] |", c.page,
        "text[b] Probability Generation Code|" + QString(34, '-') + "||", "code box", "text[] |"};
    // Joined into one string, a mismatch shows both reports in full.
    EXPECT_EQ(sink.events.join("\n").toStdString(), expected.join("\n").toStdString());
    EXPECT_EQ(progress.events.join(", ").toStdString(),
              "step Writing Report..., shown, range 0..2, value 0, yield, value 1, value 2");
  }
}

// Covers the scorecard's own title and summary section. Income is missing from the selected names,
// so its row alone is underlined.
TEST(IVReportWriterEngine, AScorecardsSummaryPlotsComeBeforeTheRankingTableWhichUnderlinesUnselectedVariables) {
  ThreeVariables data;
  data.choose({1, 3});
  // Section 3 is written only under this code, so choosing it above would not be enough.
  workbench().AlgorithmCode = 3;
  ClassifierState state;
  IVReportChoices choices;
  choices.selected = {"Age", "Rent"};
  RecordingSink sink;
  ProgressRecorder progress;
  writeIVReport(state, choices, sink, progress);
  // Each ranking row after the heading starts with "|", because its line end comes first.
  const QStringList expected = {
      "text[b] |Scorecard Builder Model Report", "text[i] ||||",
      "text[b] Summary Plots|" + QString(34, '-') + "||", "summary charts", "text[] ||", "text[i] ||||", "text[] ||",
      "text[b] Information Value Summary|" + QString(42, '-') + "||", "text[b] Rank\tIV\tCat\t%mis\tVar",
      "text[] |1\t0.25\tFalse\t0.00\tAge", "text[u] |2\t0.12\tTrue\t0.00\tIncome",
      "text[] |3\t0.04\tFalse\t12.50\tRent"};
  EXPECT_EQ(sink.events.join("\n").toStdString(), expected.join("\n").toStdString());
  // No variable detailed: the bar stays at its start.
  EXPECT_EQ(progress.events.join(", ").toStdString(), "step Writing Report..., shown, range 0..1, value 0, yield");
}
