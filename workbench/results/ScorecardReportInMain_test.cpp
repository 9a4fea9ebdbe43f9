// The report of a real scorecard build, tried as a new user does it: the demo credit table
// loaded, a scorecard built, the report button pressed, the report shown on the Report tab,
// then written as .rtf and .docx and laid out by LibreOffice.
#include "workbench/setup/WorkbenchFixture_test.h"

#include "numeric/facade/korLogFacade.h"
#include "platform/PictureBox.h"
#include "platform/office/ZipPackage.h"
#include "platform/office/testing/HeadlessWriter.h"
#include "core/ProgramRandom.h"
#include "workbench/results/ReportContent.h"
#include "workbench/results/ReportContentsResponder_test.h"
#include "workbench/results/ResultCharts.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/ControlByName_test.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>
#include "platform/testing/Engines.h"

namespace {

// 2 x AUC - 1 by the Mann-Whitney count over every (positive, negative) pair, ties half:
// worked out apart from the library's sorted sweep.
double mannWhitneyGini(const ResultSet& series) {
  std::vector<double> positives, negatives;
  // The series counts from 1. Class 1.0 makes a record positive and any other value makes it
  // negative.
  for (int64_t i = 1; i <= seriesLength(series); ++i)
    (seriesClass(series, i) == 1.0 ? positives : negatives).push_back(seriesScore(series, i));
  std::sort(negatives.begin(), negatives.end());
  double wins = 0.0;
  for (double p : positives) {
    const auto below = std::lower_bound(negatives.begin(), negatives.end(), p);
    const auto upTo = std::upper_bound(negatives.begin(), negatives.end(), p);
    // With positives 0.8 and 0.4 and negatives 0.2 and 0.4, the first beats two and the second
    // beats one and ties one, so wins = 2 + 1.5 = 3.5. The result is 2 * 3.5 / (2 * 2) - 1 = 0.75.
    wins += static_cast<double>(below - negatives.begin()) + 0.5 * static_cast<double>(upTo - below);
  }
  // Both classes must be present, because the number of pairs is the divisor. The counts are
  // turned to double before they are multiplied.
  return 2.0 * wins / (static_cast<double>(positives.size()) * static_cast<double>(negatives.size())) - 1.0;
}

// The tab-separated cells of the data summary's row for a set ("Train", "Val").
QStringList summaryRow(const QTextEdit* box, const QString& set) {
  // The tab is part of the match, so a longer label that merely begins with the set's name is not
  // taken. With no such row the list is empty, which the callers catch by its size.
  for (QTextBlock b = box->document()->begin(); b.isValid(); b = b.next())
    if (b.text().startsWith(set + QLatin1Char('\t'))) return b.text().split(QLatin1Char('\t'));
  return {};
}

// Holds the two steps the test repeats or depends on: building the scorecard, then asking for its
// report in a given format. The report step relies on the window returned by the build.
class ScorecardReport : public WorkbenchOnLoadedRecords {
 protected:
  // A new user's build: every numeric field but the key and the target as inputs (the load
  // refuses text fields as inputs), a validation share, the rest as the builder opens.
  formRarorOze* buildDemoScorecard() {
    loadDemoCredit(demoCreditInputs());
    main->menuItem(QStringLiteral("mnuMIVBuilder"))->trigger();
    auto* w = qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("ClassifierForm")));
    if (!w) return nullptr;
    boxes.clear();
    w->findChild<QLineEdit*>("txtTestPercent")->setText(QStringLiteral("30"));
    // The program's generator and the library's are both seeded right before the build, so the
    // random draws repeat from run to run. The library's seed is set to -1 as soon as the build is
    // done.
    RandomizeSeed(20261216);
    korlog_facade::korSetSeed(20261216);
    w->findChild<QPushButton*>("cmdGo")->click();
    korlog_facade::korSetSeed(-1);
    EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
    return w;
  }

  // The report button with every section as the contents window offers them, in a format
  // (0 Word, 1 RTF, 2 just display), all selected variables detailed.
  void report(formRarorOze* w, int format, const QString& path) {
    // The answer to the contents window has to be registered before the report button is clicked,
    // because the click is what brings that window up. The same goes for the number and the file
    // name queued below.
    onReportContents([format](formReportContents& c) {
      c.optFormat[format]->setChecked(true);
      c.findChild<QPushButton*>("cmdOK")->click();
    });
    boxes.clear();
    // The number of entries in cmbProbDist is given as the answer, so that a detail section is
    // asked for each of them.
    boxes.answerText(QString::number(control<QComboBox>(*w, "cmbProbDist")->count()));
    // Without a path no file name is queued; the display-only report should never ask for one.
    if (!path.isEmpty()) dialogs.choose(path);
    w->findChild<QPushButton*>("cmdIVReport")->click();
  }

  ScopedFileDialogResponder dialogs;
};

// Where a text first shows in the pages, -1 when nowhere.
int pageOf(const std::vector<PdfPage>& pages, const QRegularExpression& re, int from = 0) {
  // A start of -1, left by an earlier search that found nothing, is treated as the first page.
  for (size_t i = static_cast<size_t>(std::max(from, 0)); i < pages.size(); ++i)
    if (pages[i].text.contains(re)) return static_cast<int>(i);
  return -1;
}

// Variable names and numbers go into patterns through this, so a dot in 0.41 matches only a dot.
QString literal(const QString& text) { return QRegularExpression::escape(text); }

TEST_F(ScorecardReport, TheDemoScorecardIsShownOnTheReportTabAndLaidOutByLibreOffice) {
  formRarorOze* w = buildDemoScorecard();
  ASSERT_NE(w, nullptr);
  const Workbench& b = workbench();
  ASSERT_FALSE(b.ScorecardVars.empty());
  ASSERT_GE(b.ScorecardVars.ubound(), 2) << "a model of several variables";
  QStringList modelVars;
  for (int64_t j = 1; j <= b.ScorecardVars.ubound(); ++j) modelVars << b.ScorecardVars(j);

  // The data summary's Ginis are the built model's, as its charts measure them.
  ASSERT_GE(w->ChartResults.size(), 2);
  const QStringList train = summaryRow(control<QTextEdit>(*w, "txtModel"), QStringLiteral("Train"));
  const QStringList val = summaryRow(control<QTextEdit>(*w, "txtModel"), QStringLiteral("Val"));
  // Six cells are expected: the set's name at index 0 and the Gini at index 5.
  ASSERT_EQ(train.size(), 6) << control<QTextEdit>(*w, "txtModel")->toPlainText().left(1500).toStdString();
  ASSERT_EQ(val.size(), 6);
  const double trainGini = mannWhitneyGini(w->ChartResults(1)), valGini = mannWhitneyGini(w->ChartResults(2));
  EXPECT_GT(trainGini, 0.3);
  // The Gini is recomputed from the charted scores and compared with the printed one. The
  // tolerance covers rounding to three decimals, which is off by at most 0.0005.
  EXPECT_NEAR(train[5].toDouble(), trainGini, 0.0006) << train.join("|").toStdString();
  EXPECT_NEAR(val[5].toDouble(), valGini, 0.0006) << val.join("|").toStdString();

  // "Just display": the report on the Report tab, nothing asked for or written.
  auto* button = w->findChild<QPushButton*>("cmdIVReport");
  ASSERT_NE(button, nullptr);
  // The page is set to Components first, so finding page 9 current afterwards shows that the
  // report brought its own tab up.
  control<QTabWidget>(*w, "SSTab2")->setCurrentIndex(0);
  EXPECT_EQ(control<QTabWidget>(*w, "SSTab2")->tabText(0), "Components");
  EXPECT_TRUE(button->isVisibleTo(w) && button->isEnabled()) << "the button on the Components page";
  report(w, 2, QString());
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_TRUE(boxes.anyContains("Finished")) << boxes.prompts().join("|").toStdString();
  EXPECT_EQ(control<QTabWidget>(*w, "SSTab2")->currentIndex(), 9);
  EXPECT_EQ(control<QTabWidget>(*w, "SSTab2")->tabText(9), "Report");
  EXPECT_TRUE(control<QTabWidget>(*w, "SSTab2")->isTabVisible(9));
  const QString shown = control<QTextEdit>(*w, "txtReportRTF")->toPlainText();
  for (const char* heading : {"Scorecard Builder Model Report", "Data Summary", "Summary Plots", "Variable Addition Order",
                              "Information Value Summary", "Information Value Detail", "Model Generation Code"})
    EXPECT_TRUE(shown.contains(QString::fromLatin1(heading))) << heading;
  // The row is rebuilt from the cells read off the Model tab, so the report has to repeat the same
  // figures, separated by the same tabs.
  EXPECT_TRUE(shown.contains("Train\t" + train.mid(1).join("\t"))) << "the summary as the Model tab shows it";
  for (const QString& v : modelVars) {
    // The tab before the name and the line break after it keep a variable from being found through
    // another whose name merely contains it.
    EXPECT_TRUE(shown.contains(QRegularExpression("\n\\d+\t\\d+\\.\\d+\t(True|False)\t\\d+\\.\\d+\t" + literal(v) + "\n")))
        << v.toStdString();
    EXPECT_TRUE(shown.contains(QRegularExpression("Rank = \\d+\t IV = \\d\\.\\d{3}\t Variable = " + literal(v) + "\n")))
        << v.toStdString();
  }
  EXPECT_FALSE(shown.contains("<page>"));
  const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
  QDir().mkpath(shots);
  control<QTabWidget>(*w, "SSTab2")->grab().save(shots + "/scorecard_report_tab.png");

  // The two files through the save dialog.
  const QString rtf = dir.filePath("demo report.rtf"), docx = dir.filePath("demo report.docx");
  // RTF is option 1 and Word option 0. Each call of report clears the boxes, so the completion
  // message belongs to the file just written.
  for (const auto& [format, path] : {std::pair{1, rtf}, std::pair{0, docx}}) {
    report(w, format, path);
    ASSERT_TRUE(boxes.anyContains("Saving of " + path + " complete.")) << boxes.prompts().join("|").toStdString();
  }
  // The listing is sorted by name, so the .docx comes first although it was written second.
  // Another file left behind with the same beginning would fail the comparison.
  EXPECT_EQ(QDir(dir.path()).entryList({"demo report*"}, QDir::Files | QDir::Hidden),
            QStringList({"demo report.docx", "demo report.rtf"}));
  // The summary plots as pictures: ROC, lift, probability and Gini history, four different
  // charts although the report button disables the window while the report is written.
  ZipPackage package;
  QString error;
  ASSERT_TRUE(package.load(docx, &error)) << error.toStdString();
  std::vector<QImage> charts;
  // Stops at the first missing number or after four. Converting each picture to RGB32 lets the
  // comparisons below depend on pixels and not on how the PNG was stored.
  for (int i = 1; i <= 4 && package.contains("word/media/image" + std::to_string(i) + ".png"); ++i)
    charts.push_back(QImage::fromData(QByteArray::fromStdString(package.entry("word/media/image" + std::to_string(i) + ".png")))
                         .convertToFormat(QImage::Format_RGB32));
  ASSERT_EQ(charts.size(), 4u);
  EXPECT_FALSE(charts[0] == charts[1]) << "the lift chart is not a second copy of the ROC chart";
  EXPECT_TRUE(w->findChild<QRadioButton*>("optWhichROCPlot_1")->isChecked()) << "the page is left on the lift view";
  EXPECT_TRUE(charts[1] == control<PictureBox>(*w, "picResults")->image().convertToFormat(QImage::Format_RGB32)) << "the lift chart the page shows";
  EXPECT_TRUE(w->isEnabled()) << "the window is usable again";

  for (const QString& path : {rtf, docx}) {
    const QString kept = shots + "/scorecard_report." + QFileInfo(path).suffix();
    // QFile::copy does not overwrite, so a copy kept from an earlier run is removed first.
    QFile::remove(kept);
    QFile::copy(path, kept);
  }

  // Which detailed variables have a note in place of their bin tables.
  const int top = control<QComboBox>(*w, "cmbProbDist")->count();
  QStringList selected;
  for (int i = 0; i < top; ++i) selected << control<QComboBox>(*w, "cmbProbDist")->itemText(i);
  struct Detail {
    QString name;
    int32_t position = 0, bins = 0;
  };
  // Details follow the order of IVVarName, and each one's position there is the rank looked for in
  // the report. The bin count is one less than the end of the variable's bin table.
  std::vector<Detail> details;
  for (int64_t p = b.IVVarName.lbound(); p <= b.IVVarName.ubound(); ++p)
    if (selected.contains(b.IVVarName(p)))
      details.push_back({b.IVVarName(p), static_cast<int32_t>(p), getBinTableEnd(w->IVTable.IVBinsUp, static_cast<int32_t>(p)) - 1});
  // Equal counts mean the combo box's names were matched to positions without a gap.
  ASSERT_EQ(static_cast<int>(details.size()), top);
  for (const QString& v : modelVars)
    EXPECT_TRUE(std::any_of(details.begin(), details.end(), [&v](const Detail& d) { return d.name == v; })) << v.toStdString();

  // The checks on the tab, the files and the pictures are done by now; what follows needs the
  // laid-out pages.
  KOR_NEED_ENGINE(writerAvailable(), "LibreOffice Writer and poppler-utils");
  QString why;
  const QString out = dir.filePath("pdf");
  QDir().mkpath(out);
  ASSERT_TRUE(runOfficeJobs({{rtf, {}, out + "/rtf.pdf", "writer_pdf_Export", {}},
                             {docx, {}, out + "/docx.pdf", "writer_pdf_Export", {}}},
                            &why))
      << why.toStdString();
  for (const char* kind : {"rtf", "docx"}) {
    SCOPED_TRACE(kind);
    const bool word = QString(kind) == "docx";
    const QString pdf = out + "/" + kind + ".pdf";
    const std::vector<PdfPage> pages = readPdfPages(pdf);
    ASSERT_GE(pages.size(), 8u) << why.toStdString();
    // Page pictures of an earlier run are deleted, because a shorter report would otherwise leave
    // its predecessor's last pages beside the new ones.
    for (const QString& old : QDir(shots).entryList({QStringLiteral("scorecard_report_%1-*.png").arg(kind)}))
      QFile::remove(QDir(shots).filePath(old));
    pdfPagePictures(pdf, shots + "/scorecard_report_" + kind);
    QFile::remove(shots + "/scorecard_report_" + kind + ".pdf");
    QFile::copy(pdf, shots + "/scorecard_report_" + kind + ".pdf");
    QString all;
    for (const PdfPage& p : pages) all += p.text;
    EXPECT_FALSE(all.contains("<page>") || all.contains("\\page"));
    for (const char* piece : {"Data Summary", "Gini Description", "Variable Addition Order", "Variable Importance",
                              "Model Generation Code"})
      EXPECT_TRUE(all.contains(QString::fromLatin1(piece))) << piece;

    // Every row of every bin table on one line, with a cell for each bin of its table: a
    // table wider than the page would wrap its rows.
    static const QRegularExpression space("\\s+");
    const QStringList labels{"Min", "Median", "Max", "#Obs", "%Obs", "Prob", "IV Cont", "WOE lo", "WOE", "WOE hi"};
    const QStringList lines = all.split(QLatin1Char('\n'));
    int tables = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (!lines[i].trimmed().startsWith("Bin#")) continue;
      ++tables;
      // A heading "Bin# 1 2 3" splits into four parts, which makes three bins.
      const qsizetype bins = lines[i].trimmed().split(space).size() - 1;
      qsizetype j = i;
      for (const QString& label : labels) {
        // The step comes before the test, so the search leaves the heading or the previous row
        // first and then passes over blank lines.
        while (++j < lines.size() && lines[j].trimmed().isEmpty()) {
        }
        ASSERT_LT(j, lines.size());
        const QString row = lines[j].trimmed();
        EXPECT_TRUE(row.startsWith(label)) << label.toStdString() << " row of the table at line " << i << ": " << row.toStdString();
        // For three bins, "Min" needs 3 + 0 + 1 = 4 parts and "WOE lo" 3 + 1 + 1 = 5, as the space
        // in the label adds one. This also tells "WOE" from "WOE lo", which begins the same way.
        EXPECT_EQ(row.split(space).size(), bins + label.count(' ') + 1) << row.toStdString();
      }
    }
    // Without this, a report with no bin tables would pass the loop unexamined.
    EXPECT_GT(tables, 0);

    const int title = pageOf(pages, QRegularExpression("Scorecard Builder Model Report"));
    EXPECT_EQ(title, 0);
    const int summary = pageOf(pages, QRegularExpression("Data Summary"));
    EXPECT_TRUE(pages[static_cast<size_t>(summary)].text.contains(
        QRegularExpression("Train\\s+" + literal(train[1]) + "\\s+" + literal(train[2]) + "\\s+" + literal(train[3]) +
                           "\\s+" + literal(train[4]) + "\\s+" + literal(train[5]))))
        << pages[static_cast<size_t>(summary)].text.toStdString();
    // The search begins on the summary's own page. In the Word file the plots may share it, while
    // in the RTF they must come later.
    const int plots = pageOf(pages, QRegularExpression("Summary Plots"), summary);
    if (!word) {
      EXPECT_GT(plots, summary) << "the summary plots start a page";
    }
    const int ranking = pageOf(pages, QRegularExpression("Rank\\s+IV\\s+Cat\\s+%mis\\s+Var"), summary + 1);
    ASSERT_GT(ranking, summary) << "the ranking starts a page";
    for (const QString& v : modelVars) {
      const int row = pageOf(pages, QRegularExpression("\\d+\\s+\\d+\\.\\d+\\s+(True|False)\\s+\\d+\\.\\d+\\s+" + literal(v) + "\\b"), ranking);
      // The ranking may run on to a second page, so a variable's row is accepted on either of the
      // two.
      EXPECT_TRUE(row == ranking || row == ranking + 1) << v.toStdString() << " has its ranking row";
    }
    int previous = ranking;
    for (const Detail& d : details) {
      const int page = pageOf(pages, QRegularExpression("Rank = " + QString::number(d.position) + "\\s+IV = \\d\\.\\d{3}\\s+Variable = " +
                                                         literal(d.name) + "\\b"), ranking);
      // Because each page must lie beyond the previous one, this checks the order of the variables
      // as well as the page breaks between them.
      EXPECT_GT(page, previous) << d.name.toStdString() << ": each variable with its bin counts on a new page";
      // A variable that was not found leaves previous as it was, so the next one is still measured
      // against a real page.
      if (page < 0) continue;
      previous = page;
      const QString text = pages[static_cast<size_t>(page)].text;
      // The bin tables are expected up to 21 bins; from 22 on a note giving the number takes their
      // place.
      if (d.bins > 21) {
        EXPECT_TRUE(text.contains("This variable has " + QString::number(d.bins) + " bins.")) << d.name.toStdString();
      } else {
        EXPECT_TRUE(text.contains(QRegularExpression("Bin#")) && text.contains("WOE hi") && !text.contains("This variable has"))
            << d.name.toStdString() << "\n" << text.toStdString();
      }
      if (word) {
        EXPECT_TRUE(pages[static_cast<size_t>(page)].landscape) << d.name.toStdString();
      }
    }
    const int code = pageOf(pages, QRegularExpression("Model Generation Code"), previous);
    EXPECT_GT(code, previous) << "the model code starts a page";
    if (word) {
      const int characteristics = pageOf(pages, QRegularExpression("Characteristics Summary"));
      EXPECT_GT(characteristics, ranking);
      // In the Word file every page from the characteristics summary to the last variable's page
      // must be landscape. The loop does not start when the summary was not found, since its page
      // is then -1.
      for (int p = characteristics; p >= 0 && p <= previous; ++p)
        EXPECT_TRUE(pages[static_cast<size_t>(p)].landscape) << "details page " << p + 1;
      // The pages around that section must be upright, which shows that the landscape setting ends
      // where the details end.
      for (int p : {title, summary, ranking, code}) EXPECT_FALSE(pages[static_cast<size_t>(p)].landscape) << "page " << p + 1;
    }
  }
}

}  // namespace
