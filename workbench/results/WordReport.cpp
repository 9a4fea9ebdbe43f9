#include "workbench/results/WordReport.h"

#include "platform/MsgBox.h"
#include "platform/PictureBox.h"
#include "platform/office/DocxDocument.h"
#include "workbench/results/IVRankTable.h"
#include "workbench/results/ReportContent.h"
#include "workbench/scorecard/Binning.h"
#include "workbench/scorecard/IVChart.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/formRarorOzeControls.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QGroupBox>
#include <QLocale>
#include <QProgressBar>
#include <QTextEdit>
#include <exception>

namespace {
const QString kWordCrLf = QStringLiteral("\r\n");
// Unselected variables in the ranking table.
constexpr QRgb kWordUnselectedColour = qRgb(102, 102, 153);

// Typing keeps its bold state between calls, as at a word processor's insertion point.
struct WordTyping {
  DocxDocument& doc;
  bool bold = false;
  void type(const QString& text, DocxRun style = {}) {
    style.bold = style.bold || bold;
    doc.addText(text, style);
  }
};

void wordRankingTable(formRarorOze& w, WordTyping& typing) {
  DocxDocument& doc = typing.doc;
  const Array1<QString>& names = workbench().IVVarName;
  int32_t n = 0;
  if (!names.empty())
    for (int64_t p = names.lbound(); p <= names.ubound(); ++p) n += names(p).isEmpty() ? 0 : 1;
  const QStringList selected = reportSelectedVariables(w);
  doc.addParagraphs(1);
  const int table = doc.addTable(n + 1, 5);
  w.StepProgressBar();
  for (int32_t i = 0; i <= n; ++i) {
    w.StepProgressBar();
    for (int32_t c = 1; c <= 5; ++c) {
      DocxRun style;
      style.bold = typing.bold;
      QString text;
      if (i == 0) {
        text = getIVRankTableHeading(c);
      } else {
        if (!selected.contains(names(i), Qt::CaseSensitive)) {
          style.italic = true;
          style.colour = kWordUnselectedColour;
        }
        text = getIVRankTableVal(c, i).toString();
      }
      doc.setCell(table, i, c - 1, text, style);
      w.StepProgressBar();
    }
  }
}

void wordBinTables(formRarorOze& w, DocxDocument& doc, int32_t position, const QString& name) {
  const int32_t end = getBinTableEnd(w.IVTable.IVBinsUp, position);
  if (end >= 23) {
    doc.addParagraphs(2);
    doc.addText(QStringLiteral("\tThis variable has ") + QString::number(end - 1) + QStringLiteral(" bins."));
    return;
  }
  // No end row: no bin column to show, and a table needs at least one.
  if (end == 0) return;
  const bool categorical = w.isMarkerCategorical(name);
  const auto categoryText = [&w, &name](int category) { return w.getMarkerCategoryText(category, name); };
  for (const auto& [first, last] : binTableSpans(end)) {
    doc.addParagraphs(1);
    const int table = doc.addTable(11, last - first + 1);
    const std::vector<QStringList> rows = binTableRows(w.state(), categorical, categoryText, position, first, last);
    for (int32_t statistic = 1; statistic <= 11; ++statistic)
      for (int32_t c = first; c <= last; ++c) doc.setCell(table, statistic - 1, c - first, rows[statistic - 1][c - first]);
  }
}
}  // namespace

void WriteWordReport(formRarorOze& w, int32_t topCount, DocxDocument& doc) {
  const Workbench& b = workbench();
  controls(w).frameProgress->setTitle(QStringLiteral("Writing Report..."));
  controls(w).frameProgress->show();
  controls(w).ProgressBar1->setRange(0, std::max(topCount, 1));
  controls(w).ProgressBar1->setValue(0);
  w.setCursor(Qt::WaitCursor);
  QCoreApplication::processEvents();
  doc.setFont(QStringLiteral("Arial"), 8);
  WordTyping typing{doc};
  try {
    const QString date = QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("dddd, d MMM yyyy, h:mm:ss AP"));
    const bool scorecard = b.AlgorithmCode == 3;
    doc.setOrientation(DocxDocument::Portrait);
    typing.bold = true;
    typing.type(scorecard ? QStringLiteral("Scorecard Builder Model Report") : QStringLiteral("Information Value Report"));
    if (isReportSectionChosen(0)) {
      doc.addParagraphs(4);
      doc.addFormattedText(*controls(w).txtModel->document());
      // Typing goes on in the pasted text's plain format.
      typing.bold = false;
      QCoreApplication::processEvents();
    }
    if (scorecard && isReportSectionChosen(3)) {
      doc.addSectionBreak(doc.orientation());
      w.StepProgressBar();
      copySummaryCharts(w, [&](const QImage& image) {
        w.StepProgressBar();
        doc.addPicture(image);
        doc.addParagraphs(2);
      });
      // The next part opens its own section; a second break here would leave a blank page.
    }
    if (isReportSectionChosen(1)) {
      doc.addSectionBreak(doc.orientation());
      doc.addParagraphs(2);
      wordRankingTable(w, typing);
    }
    doc.addParagraphs(1);
    doc.addSectionBreak(DocxDocument::Landscape);
    doc.addParagraphs(5);
    typing.bold = true;
    typing.type(QStringLiteral("\t\tCharacteristics Summary"));
    typing.bold = false;

    if (isReportSectionChosen(4) || isReportSectionChosen(5)) {
      const std::vector<int32_t> positions = detailedPositions(b.IVVarName, reportSelectedVariables(w), topCount);
      for (size_t i = 0; i < positions.size(); ++i) {
        const int32_t k = static_cast<int32_t>(i) + 1, p = positions[i];
        const QString name = b.IVVarName(p);
        if (controls(w).ProgressBar1->maximum() >= k) controls(w).ProgressBar1->setValue(k);
        if (!isReportSectionChosen(5) && k % 2 == 0) doc.addParagraphs(4);
        else doc.addPageBreak();
        typing.type(variableHeaderLine(p, b.IVValue(p), name) + QStringLiteral("\tGeneration Date = ") + date);
        if (const QString mean = ivMeanLine(b.IVValue(p), ivPartitionSums(w.IVTable, p)); !mean.isEmpty()) {
          doc.addParagraphs(1);
          typing.type(mean);
        }
        doc.addParagraphs(2);
        if (isReportSectionChosen(4)) {
          // Three profiles side by side on one line of the landscape page.
          const double width = doc.pageTextWidthInches() / 3 - 0.1;
          const int16_t kinds[] = {1, 3, 2};
          for (int j = 0; j < 3; ++j) {
            ::plotIVGraph(w, *controls(w).picProbDist, name, kinds[j]);
            QCoreApplication::processEvents();
            doc.addPicture(controls(w).picProbDist->image().copy(), width);
            if (j < 2) doc.addText(QStringLiteral(" "));
          }
        }
        doc.addParagraphs(2);
        if (isReportSectionChosen(5)) wordBinTables(w, doc, p, name);
      }
    }
    if (isReportSectionChosen(6)) {
      doc.addSectionBreak(DocxDocument::Portrait);
      doc.addParagraphs(1);
      typing.bold = true;
      typing.type((scorecard ? QStringLiteral("Model Generation Code") : QStringLiteral("Probability Generation Code")) +
                  kWordCrLf + QString(34, QLatin1Char('-')) + kWordCrLf + kWordCrLf);
      typing.bold = false;
      doc.addFormattedText(*controls(w).txtConversion->document());
    }
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Premature end to writing report!\r\n") + QString::fromUtf8(e.what()));
  }
  controls(w).frameProgress->hide();
  w.unsetCursor();
  QCoreApplication::processEvents();
}

bool SaveWordReport(formRarorOze& w, int32_t topCount, const QString& fileName) {
  DocxDocument doc;
  WriteWordReport(w, topCount, doc);
  QString error;
  if (doc.save(fileName, &error)) return true;
  MsgBox(QStringLiteral("The report cannot be written to ") + fileName + QStringLiteral("\r\n") + error,
         vbOKOnly | vbCritical);
  return false;
}
