/*
 * Writes the report as a fixed sequence of sections, each only when it is chosen: model box,
 * summary plots, ranking table, details per variable, code box. The names and values come from the
 * shared workbench, the bins from the state record and the user's picks from the choices, so all
 * three must describe the same run. Text goes through IVReportOut, while boxes and charts go
 * straight to the sink; the sink receives everything in call order.
 */
#include "workbench/results/IVReportWriter.h"

#include "platform/Progress.h"
#include "workbench/results/IVRankTable.h"
#include "workbench/results/ReportContent.h"
#include "workbench/scorecard/Binning.h"
#include "workbench/setup/ClassifierState.h"
#include "workbench/setup/Workbench.h"

#include <algorithm>

namespace {
const QString kIVLineEnd = QStringLiteral("\r\n");
const QString kIVPageMarker = QStringLiteral("<page>");

QString ivRule(int n) { return QString(n, QLatin1Char('-')); }

// Holds references only, so the state, the choices and the sink must outlive it.
class IVReportOut {
 public:
  IVReportOut(const ClassifierState& state, const IVReportChoices& choices, ReportSink& sink)
      : state_(state), choices_(choices), sink_(sink) {}

  void text(const QString& t, bool bold = false, bool italic = false, bool underline = false) {
    sink_.text(t, bold, italic, underline);
  }
  void pageBreak() {
    // The marker is plain text that TidyRTF later turns into a real page break; without a file the
    // break is only four line ends.
    text(kIVLineEnd + kIVLineEnd + (choices_.toFile ? kIVPageMarker : QString()) + kIVLineEnd + kIVLineEnd, false, true);
  }

  void rankingTable() {
    const Array1<QString>& names = workbench().IVVarName;
    // Counts the names in use, and the rows are then read from 1 to that count, so the filled
    // names must come first, without gaps.
    int32_t n = 0;
    if (!names.empty())
      for (int64_t p = names.lbound(); p <= names.ubound(); ++p) n += names(p).isEmpty() ? 0 : 1;
    QString line;
    for (int32_t i = 0; i <= n; ++i) {
      for (int32_t c = 1; c <= 5; ++c) {
        line += i == 0 ? getIVRankTableHeading(c) : getIVRankTableVal(c, i).toString();
        if (c < 5) line += QLatin1Char('\t');
      }
      // Row 0 is the heading; testing i first keeps names(0) from being read.
      const bool unselected = i > 0 && !choices_.selected.contains(names(i), Qt::CaseSensitive);
      text(line, i == 0, false, unselected);
      // From the second line on, each line begins with its line end, so nothing trails the last
      // row.
      line = kIVLineEnd;
    }
  }

  void binTables(int32_t position, const QString& name) {
    // The end lies one past the bin count: an end of 23 is reported as 22 bins and gets no table,
    // while 22 is still written out.
    const int32_t end = getBinTableEnd(state_.IVTable.IVBinsUp, position);
    if (end > 22) {
      text(kIVLineEnd + kIVLineEnd + QStringLiteral("\tThis variable has ") + QString::number(end - 1) + QStringLiteral(" bins.") +
           kIVLineEnd);
      return;
    }
    const bool categorical = choices_.categorical.contains(name);
    const auto categoryText = [this, &name](int category) {
      return choices_.categoryText ? choices_.categoryText(category, name) : QString();
    };
    // One variable's bins may be split over several tables, each set off by a line end.
    for (const auto& [first, last] : binTableSpans(end)) {
      text(kIVLineEnd);
      sink_.binTable(binTableRows(state_, categorical, categoryText, position, first, last));
    }
  }

 private:
  const ClassifierState& state_;
  const IVReportChoices& choices_;
  ReportSink& sink_;
};
}  // namespace

void writeIVReport(const ClassifierState& state, const IVReportChoices& choices, ReportSink& sink, Progress& progress) {
  const Workbench& b = workbench();
  progress.setStep(QStringLiteral("Writing Report..."));
  progress.setVisible(true);
  // The upper end is at least 1, so a report without detailed variables still has a valid range.
  progress.setRange(0, std::max(choices.topCount, 1));
  progress.setValue(0);
  progress.yield();
  IVReportOut out(state, choices, sink);
  const bool scorecard = b.AlgorithmCode == 3;
  out.text(kIVLineEnd + (scorecard ? QStringLiteral("Scorecard Builder Model Report") : QStringLiteral("Information Value Report")),
           true);
  if (isReportSectionChosen(0)) {
    out.pageBreak();
    sink.box(ReportSink::Box::Model);
    out.text(kIVLineEnd);
  }
  if (scorecard && isReportSectionChosen(3)) {
    out.pageBreak();
    out.text(QStringLiteral("Summary Plots") + kIVLineEnd + ivRule(34) + kIVLineEnd + kIVLineEnd, true);
    // The sink decides how many summary charts there are; this callback puts the blank space after
    // each.
    sink.summaryCharts([&out] { out.text(kIVLineEnd + kIVLineEnd); });
  }
  if (isReportSectionChosen(1)) {
    out.pageBreak();
    out.text(kIVLineEnd + kIVLineEnd);
    out.text(QStringLiteral("Information Value Summary") + kIVLineEnd + ivRule(42) + kIVLineEnd + kIVLineEnd, true);
    out.rankingTable();
  }
  const bool charts = isReportSectionChosen(4), tables = isReportSectionChosen(5);
  if (charts || tables) {
    out.pageBreak();
    out.text(QStringLiteral("Information Value Detail") + kIVLineEnd + ivRule(42) + kIVLineEnd + kIVLineEnd, true);
    const std::vector<int32_t> positions = detailedPositions(b.IVVarName, choices.selected, choices.topCount);
    for (size_t i = 0; i < positions.size(); ++i) {
      // k counts the detailed variables, while p is the place in the ranking: with the second
      // variable unselected, k = 2 can go with p = 3.
      const int32_t k = static_cast<int32_t>(i) + 1, p = positions[i];
      const QString name = b.IVVarName(p);
      // The guard keeps the bar within its range should more variables be detailed than it was set
      // up for.
      if (progress.maximum() >= k) progress.setValue(k);
      // Without tables two variables share a page: odd k starts a new one, even k follows after
      // four line ends. With tables each variable gets its own page.
      if (!tables && k % 2 == 0) out.text(kIVLineEnd.repeated(4));
      else out.pageBreak();
      out.text(variableHeaderLine(p, b.IVValue(p), name), true);
      const QString mean = ivMeanLine(b.IVValue(p), ivPartitionSums(state.IVTable, p));
      if (!mean.isEmpty()) out.text(kIVLineEnd + mean);
      out.text(kIVLineEnd + kIVLineEnd);
      if (charts) {
        // The kinds are drawn as probability, contribution, then weight of evidence, parted by
        // blanks so that they stand on one line.
        const int16_t kinds[] = {1, 3, 2};
        for (int j = 0; j < 3; ++j) {
          sink.ivChart(name, kinds[j]);
          out.text(j < 2 ? QStringLiteral(" ") : kIVLineEnd);
        }
      }
      if (tables) out.binTables(p, name);
    }
  }
  if (isReportSectionChosen(6)) {
    out.pageBreak();
    out.text((scorecard ? QStringLiteral("Model Generation Code") : QStringLiteral("Probability Generation Code")) + kIVLineEnd +
                 ivRule(34) + kIVLineEnd + kIVLineEnd,
             true);
    // The sink supplies the code itself; only the heading above it is written here.
    sink.box(ReportSink::Box::Code);
    out.text(kIVLineEnd);
  }
}
