/*
 * Builds the information-value report in a DocxDocument, one chosen section after another, from
 * the title to the model code. writeWordReport reads the variables from the global workbench and
 * the bins from the state record, and asks the sink for the boxes and charts. Content goes in by
 * call order, so moving a call moves its part of the report. A shared WordTyping carries the bold
 * state from one part to the next, ranking table included.
 */
#include "workbench/results/WordReport.h"

#include "platform/Progress.h"
#include "platform/office/DocxDocument.h"
#include "workbench/results/IVRankTable.h"
#include "workbench/results/ReportContent.h"
#include "workbench/scorecard/Binning.h"
#include "workbench/setup/ClassifierState.h"
#include "workbench/setup/Workbench.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>

namespace {
const QString kWordCrLf = QStringLiteral("\r\n");
// Unselected variables in the ranking table.
constexpr QRgb kWordUnselectedColour = qRgb(102, 102, 153);

// Typing keeps its bold state between calls, as at a word processor's insertion point.
struct WordTyping {
  DocxDocument& doc;
  bool bold = false;
  // A run is bold when either its style or the kept state asks for it, so a plain style cannot
  // switch off bold typing; clear bold first.
  void type(const QString& text, DocxRun style = {}) {
    style.bold = style.bold || bold;
    doc.addText(text, style);
  }
};

// The names are counted first because the table's size is given when it is added: three names make
// 4 rows with the heading. The rows then read names(1) to names(n), which relies on the filled
// names standing together from index 1. With no names the heading row remains.
void wordRankingTable(const IVReportChoices& choices, WordTyping& typing, Progress& progress) {
  DocxDocument& doc = typing.doc;
  const Array1<QString>& names = workbench().IVVarName;
  int32_t n = 0;
  if (!names.empty())
    for (int64_t p = names.lbound(); p <= names.ubound(); ++p) n += names(p).isEmpty() ? 0 : 1;
  doc.addParagraphs(1);
  const int table = doc.addTable(n + 1, 5);
  progress.step();
  for (int32_t i = 0; i <= n; ++i) {
    progress.step();
    for (int32_t c = 1; c <= 5; ++c) {
      DocxRun style;
      style.bold = typing.bold;
      QString text;
      if (i == 0) {
        text = getIVRankTableHeading(c);
      } else {
        if (!choices.selected.contains(names(i), Qt::CaseSensitive)) {
          style.italic = true;
          style.colour = kWordUnselectedColour;
        }
        text = getIVRankTableVal(c, i).toString();
      }
      doc.setCell(table, i, c - 1, text, style);
      progress.step();
    }
  }
}

// The end row is one past the last bin, so an end of 23 means 22 bins, which are reported in a
// sentence instead of a table. Fewer bins are split by binTableSpans into one table for each span
// of columns.
void wordBinTables(const ClassifierState& state, const IVReportChoices& choices, DocxDocument& doc, int32_t position,
                   const QString& name) {
  const int32_t end = getBinTableEnd(state.IVTable.IVBinsUp, position);
  if (end >= 23) {
    doc.addParagraphs(2);
    doc.addText(QStringLiteral("\tThis variable has ") + QString::number(end - 1) + QStringLiteral(" bins."));
    return;
  }
  // No end row: no bin column to show, and a table needs at least one.
  if (end == 0) return;
  const bool categorical = choices.categorical.contains(name);
  // The callback is optional; without one the category names are left empty.
  const auto categoryText = [&choices, &name](int category) {
    return choices.categoryText ? choices.categoryText(category, name) : QString();
  };
  for (const auto& [first, last] : binTableSpans(end)) {
    doc.addParagraphs(1);
    const int table = doc.addTable(11, last - first + 1);
    const std::vector<QStringList> rows = binTableRows(state, categorical, categoryText, position, first, last);
    // Each row list starts at the span's first column, so both indexes are shifted: with first =
    // 9, column 10 is read from and written to position 1.
    for (int32_t statistic = 1; statistic <= 11; ++statistic)
      for (int32_t c = first; c <= last; ++c) doc.setCell(table, statistic - 1, c - first, rows[statistic - 1][c - first]);
  }
}
}  // namespace

void writeWordReport(const ClassifierState& state, const IVReportChoices& choices, WordReportSink& sink,
                     DocxDocument& doc, Progress& progress) {
  const Workbench& b = workbench();
  progress.setStep(QStringLiteral("Writing Report..."));
  progress.setVisible(true);
  progress.setRange(0, std::max(choices.topCount, 1));
  progress.setValue(0);
  progress.yield();
  doc.setFont(QStringLiteral("Arial"), 8);
  WordTyping typing{doc};
  // Taken once, so each variable's header bears the same time. The C locale keeps the day and
  // month names in English whatever the system's language.
  const QString date = QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("dddd, d MMM yyyy, h:mm:ss AP"));
  const bool scorecard = b.AlgorithmCode == 3;
  doc.setOrientation(DocxDocument::Portrait);
  // Bold stays on until the model box is pasted or the characteristics heading is typed. Without
  // section 0 the ranking table's cells therefore come out bold too.
  typing.bold = true;
  typing.type(scorecard ? QStringLiteral("Scorecard Builder Model Report") : QStringLiteral("Information Value Report"));
  if (isReportSectionChosen(0)) {
    doc.addParagraphs(4);
    sink.box(ReportSink::Box::Model, doc);
    // Typing goes on in the pasted text's plain format.
    typing.bold = false;
    progress.yield();
  }
  if (scorecard && isReportSectionChosen(3)) {
    doc.addSectionBreak(doc.orientation());
    progress.step();
    sink.summaryCharts([&](const QImage& image) {
      progress.step();
      doc.addPicture(image);
      doc.addParagraphs(2);
    });
    // The next part opens its own section; a second break here would leave a blank page.
  }
  if (isReportSectionChosen(1)) {
    doc.addSectionBreak(doc.orientation());
    doc.addParagraphs(2);
    wordRankingTable(choices, typing, progress);
  }
  doc.addParagraphs(1);
  // The landscape part and its heading are written even when no detail section is chosen.
  doc.addSectionBreak(DocxDocument::Landscape);
  doc.addParagraphs(5);
  typing.bold = true;
  typing.type(QStringLiteral("\t\tCharacteristics Summary"));
  typing.bold = false;

  if (isReportSectionChosen(4) || isReportSectionChosen(5)) {
    const std::vector<int32_t> positions = detailedPositions(b.IVVarName, choices.selected, choices.topCount);
    for (size_t i = 0; i < positions.size(); ++i) {
      const int32_t k = static_cast<int32_t>(i) + 1, p = positions[i];
      const QString name = b.IVVarName(p);
      if (progress.maximum() >= k) progress.setValue(k);
      // Without bin tables two variables share a page: k = 1 starts a page, k = 2 follows after
      // four paragraphs, k = 3 starts the next. With bin tables each variable starts its own page.
      if (!isReportSectionChosen(5) && k % 2 == 0) doc.addParagraphs(4);
      else doc.addPageBreak();
      typing.type(variableHeaderLine(p, b.IVValue(p), name) + QStringLiteral("\tGeneration Date = ") + date);
      if (const QString mean = ivMeanLine(b.IVValue(p), ivPartitionSums(state.IVTable, p)); !mean.isEmpty()) {
        doc.addParagraphs(1);
        typing.type(mean);
      }
      doc.addParagraphs(2);
      if (isReportSectionChosen(4)) {
        // Three profiles side by side on one line of the landscape page.
        const double width = doc.pageTextWidthInches() / 3 - 0.1;
        const int16_t kinds[] = {1, 3, 2};
        for (int j = 0; j < 3; ++j) {
          doc.addPicture(sink.ivChart(name, kinds[j]), width);
          if (j < 2) doc.addText(QStringLiteral(" "));
        }
      }
      doc.addParagraphs(2);
      if (isReportSectionChosen(5)) wordBinTables(state, choices, doc, p, name);
    }
  }
  if (isReportSectionChosen(6)) {
    doc.addSectionBreak(DocxDocument::Portrait);
    doc.addParagraphs(1);
    typing.bold = true;
    typing.type((scorecard ? QStringLiteral("Model Generation Code") : QStringLiteral("Probability Generation Code")) +
                kWordCrLf + QString(34, QLatin1Char('-')) + kWordCrLf + kWordCrLf);
    typing.bold = false;
    sink.box(ReportSink::Box::Code, doc);
  }
}
