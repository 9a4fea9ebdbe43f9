// The information-value report run as a user starts it from the report button: the
// contents window, the top count, the save dialog, the report box and the saved RTF.
#include "workbench/results/IVReport.h"

#include "platform/Grid.h"
#include "platform/PictureBox.h"
#include "workbench/results/ResultCharts.h"
#include "platform/office/ZipPackage.h"
#include "platform/office/testing/HeadlessWriter.h"
#include "platform/testing/Responders.h"
#include "workbench/results/ReportContentsResponder_test.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/ControlByName_test.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <pugixml.hpp>
#include "platform/testing/Engines.h"

namespace {
// Declared ahead because the wide-name test needs it before its definition further down. Reopened
// unnamed namespaces in one translation unit are the same namespace, so declaration and definition
// match.
double arialWidth(const QString& text, double points);

// Four ranked variables, three of them in the form's variable list, and responders that stand in
// for the user. The form is a member, so it exists before SetUp resets the shared workbench and is
// destroyed after TearDown has reset it again. A test sets up its answers first and then calls
// CreateIVReport.
class IVReport : public ::testing::Test {
 protected:
  void SetUp() override {
    resetWorkbench();
    Workbench& b = workbench();
    // With this code the contents window offers no summary plots. The chart test sets 3 instead,
    // before it opens the window.
    b.AlgorithmCode = 4;
    const char* names[] = {"Age", "Income", "Debt", "Region"};
    b.IVVarName.redim(1, 4);
    b.IVValue.redim(1, 4);
    b.IVMissingPercent.redim(1, 4);
    b.IVCategorical.redim(1, 4);
    b.IVRecordCount.redim(1, 4);
    // Indexed by statistic (1 to 9), bin (1 to 30) and variable (1 to 4), all counted from 1 like
    // the other workbench arrays.
    w.IVTable.IVBinsUp.redim(1, 9, 1, 30, 1, 4);
    for (int p = 1; p <= 4; ++p) {
      b.IVVarName(p) = names[p - 1];
      // Gives 0.5, 0.25, 0.1667 and 0.125, already in falling order, so a variable's rank equals
      // its index. The expected texts "IV = 0.167" for Debt and "IV = 0.125" for Region come from
      // here.
      b.IVValue(p) = 0.5 / p;
      b.IVRecordCount(p) = 100;
      const int bins = p == 3 ? 25 : 4;  // Debt has too many bins for a table
      // Bins past a variable's last one hold -99, which marks them as absent. In a present bin
      // statistic f holds 0.01 * f, so statistic 3 is 0.03 and adds up to 0.12 over Age's four
      // bins.
      for (int r = 1; r <= 30; ++r)
        for (int f = 1; f <= 9; ++f) w.IVTable.IVBinsUp(f, r, p) = r <= bins ? 0.01 * f : -99;
    }
    // Income keeps its place in the ranking at 2 but gets no detail section, so the ranks in the
    // details run 1, 3, 4.
    for (const char* n : {"Age", "Debt", "Region"}) control<QComboBox>(w, "cmbProbDist")->addItem(n);  // Income not selected
    control<QTextEdit>(w, "txtModel")->setPlainText("Data Summary of the build");
    control<QTextEdit>(w, "txtConversion")->setPlainText("DATA scored ;");
  }
  void TearDown() override { resetWorkbench(); }
  formRarorOze w{QStringLiteral("ClassifierForm")};
  ScopedMsgBoxResponder boxes;
  ScopedFileDialogResponder dialogs;
  QTemporaryDir dir;
};

TEST_F(IVReport, JustDisplayWritesTheBoxOnly) {
  // The handler has to be in place before CreateIVReport is called, since that call opens the
  // window the handler answers.
  onReportContents([](formReportContents& c) {
    EXPECT_FALSE(c.chkContents[3]->isEnabled()) << "the ranker has no summary plots";
    // Format 2 is the box-only report and is preselected; the other tests choose 0 for Word or 1
    // for rich text.
    EXPECT_TRUE(c.optFormat[2]->isChecked());
    c.chkContents[4]->setChecked(false);
    c.findChild<QPushButton*>("cmdOK")->click();
  });
  // Age's bins from the highest value down sum to 0.88, those listed to 4 * 0.03: its IV of
  // 0.5 is their mean. The others have none from the top.
  Array3<double>& down = w.IVTable.IVBinsDown;
  // The copy gives the downward table the same bounds and Age's bins before the other variables
  // are blanked with -99 below.
  down = w.IVTable.IVBinsUp;
  for (int p = 2; p <= 4; ++p)
    for (int r = 1; r <= 30; ++r)
      for (int f = 1; f <= 9; ++f) down(f, r, p) = -99;
  // Only statistic 3 changes, the one whose sums the report prints: 4 * 0.22 = 0.88 against 4 *
  // 0.03 = 0.12, and (0.12 + 0.88) / 2 = 0.5.
  for (int r = 1; r <= 4; ++r) down(3, r, 1) = 0.22;
  // The count applies to the listed variables, not to the ranks: 2 takes in Age and Debt, although
  // Debt is ranked third, and leaves out Region.
  boxes.answerText("2");
  CreateIVReport(w);
  EXPECT_TRUE(dialogs.shown().empty()) << "no file is asked for";
  EXPECT_TRUE(boxes.anyContains("Finished")) << boxes.prompts().join("|").toStdString();
  const QString text = control<QTextEdit>(w, "txtReportRTF")->toPlainText();
  // Age has bins in both directions and so gets the sentence about the mean. Debt has no downward
  // bins, so its heading is followed directly by an empty line. That is why the piece for Debt
  // ends in two line breaks.
  for (const char* piece : {"Information Value Report", "Data Summary of the build", "Information Value Summary",
                            "Rank\tIV\tCat\t%mis\tVar", "Information Value Detail", "Rank = 1\t IV = 0.500\t Variable = Age",
                            "Rank = 1\t IV = 0.500\t Variable = Age\nIV = 0.500 is the mean of 0.120, the sum of the "
                            "IV contributions of the bins from the lowest value up, and 0.880, that of the bins from "
                            "the highest value down\n",
                            "Rank = 3\t IV = 0.167\t Variable = Debt\n\n", "\tThis variable has 25 bins.",
                            "Probability Generation Code", "DATA scored ;"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(piece))) << piece << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains("Variable = Region")) << "a top count of 2";
  EXPECT_FALSE(text.contains("<page>"));
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

// Follows the rich text route from the save dialog to the finished file, then checks that the file
// has real page breaks while the box on the form shows no markers.
TEST_F(IVReport, RichTextFileHasPageBreaksAndNoTemporaryFileIsLeft) {
  onReportContents([](formReportContents& c) {
    c.chkContents[4]->setChecked(false);
    c.optFormat[1]->setChecked(true);
    c.findChild<QPushButton*>("cmdOK")->click();
  });
  // Takes in all three listed variables, which the page count below relies on.
  boxes.answerText("3");
  const QString path = dir.filePath("report.rtf");
  dialogs.choose(path);
  CreateIVReport(w);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].title, "Save as...");
  EXPECT_TRUE(dialogs.shown()[0].filter.startsWith("Rich Text (*.rtf)"));
  EXPECT_TRUE(boxes.anyContains("Saving of " + path + " complete.")) << boxes.prompts().join("|").toStdString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray rtf = file.readAll();
  EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
  EXPECT_FALSE(rtf.contains("<page>"));
  // Data summary, ranking, detail, three variables (bin tables each on a page), code.
  EXPECT_EQ(rtf.count("\\page "), 7);
  EXPECT_TRUE(rtf.contains("Information Value Summary"));
  // Rank 2, 0.5 / 2 = 0.25, and the category flag and missing share that SetUp sized but never
  // filled.
  EXPECT_TRUE(rtf.contains("\\ul 2\\tab 0.25\\tab False\\tab 0.00\\tab Income")) << "the unselected variable is underlined";
  EXPECT_TRUE(rtf.contains("\\i Bin#\\tab \\tab ")) << "bin labels in italic";
  // The box shows the display version: the markers were for the file only.
  const QString shown = control<QTextEdit>(w, "txtReportRTF")->toPlainText();
  EXPECT_FALSE(shown.contains("<page>")) << shown.toStdString();
  EXPECT_TRUE(shown.contains("Information Value Summary"));
  // Comparing the whole listing, not just looking for the report, is what shows that no
  // intermediate file stays in the folder.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"report.rtf"});
  // Kept beside the screenshots for a look in a word processor.
  const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
  QDir().mkpath(shots);
  // QFile::copy refuses to overwrite, so the copy of an earlier run has to go first or it would
  // stay in place.
  QFile::remove(shots + QStringLiteral("/iv_report.rtf"));
  QFile::copy(path, shots + QStringLiteral("/iv_report.rtf"));
}

// A coefficient table and a correlation table whose names are wider than a default stop.
const char* const kWideNameTables =
    "Var\tCoeff\tStd.error\n"
    "Age\t0.01234\t0.00100\n"
    "Income_Missing\t-0.50000\t0.12000\n"
    "YearsAtAddress_Missing\t1.25000\t0.30000\n"
    "DelinquentPayments\t0.75000\t0.05000\n"
    "\n"
    "Rank\tCorr\tVar1\tVar2\n"
    "1\t0.456\tYearsAtAddress\tDelinquentPayments\n"
    "2\t0.123\tAge\tIncome_Missing";

// Where each TAB-separated cell of the box's line that starts with start begins and ends.
std::vector<std::pair<double, double>> shownCells(QTextEdit* box, const QString& start) {
  // Looks at the document's blocks in order and measures the first one that begins with the given
  // text. Positions are in pixels along the laid-out line, so a heading and its rows can be
  // compared cell by cell.
  QTextDocument* document = box->document();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    if (!block.text().startsWith(start)) continue;
    if (document->textWidth() <= 0) document->setTextWidth(2000);  // a box never shown is not laid out
    // Called for its side effect: the document layout works lazily, and asking for this rectangle
    // makes it lay out the text as far as this block. Without that the block might have no line to
    // measure yet.
    document->documentLayout()->blockBoundingRect(block);
    // Only the block's first line is measured, so a row must not wrap for its later cells to be
    // meaningful.
    const QTextLine line = block.layout()->lineForTextPosition(0);
    std::vector<std::pair<double, double>> cells;
    // Character offset of the current cell within the line. For "Age\t0.01234" the first cell
    // spans 0 to 3, then the offset moves past the TAB to 4, and the second cell spans 4 to 11.
    qsizetype from = 0;
    for (const QString& cell : block.text().split(QLatin1Char('\t'))) {
      const int end = static_cast<int>(from + cell.size());
      cells.emplace_back(line.cursorToX(static_cast<int>(from)), line.cursorToX(end));
      from = end + 1;
    }
    return cells;
  }
  // Fails the test without ending it; the caller gets an empty list.
  ADD_FAILURE() << "no line starts with " << start.toStdString();
  return {};
}

// The stops (twips) of the RTF paragraph that holds text.
std::vector<int> rtfStopsBefore(const QByteArray& rtf, const QByteArray& text) {
  // Searches backwards from the text to the nearest "\par", which also matches the start of
  // "\pard". The stops are read only from the stretch between that point and the text.
  const qsizetype at = rtf.indexOf(text);
  // Text that is not in the file gives an empty list, the same as a paragraph without stops, so
  // callers check the size or compare with a list known to be filled.
  if (at < 0) return {};
  const qsizetype paragraph = rtf.lastIndexOf("\\par", at);
  const QByteArray head = rtf.mid(paragraph, at - paragraph);
  std::vector<int> stops;
  // The stops must follow "\pard" directly. From "\pard\tx1500\tx2700" the outer group takes
  // "\tx1500\tx2700", and splitting at "\tx" leaves 1500 and 2700. A paragraph that does not set
  // its own stops this way yields none.
  static const QRegularExpression tx(QStringLiteral("^\\\\pard((\\\\tx\\d+)+)"));
  const QRegularExpressionMatch m = tx.match(QString::fromLatin1(head.mid(head.indexOf("\\pard"))));
  if (!m.hasMatch()) return stops;
  for (const QString& n : m.captured(1).split(QStringLiteral("\\tx"), Qt::SkipEmptyParts)) stops.push_back(n.toInt());
  return stops;
}

// Long names push neither the shown rows nor the report file's rows out of their columns.
TEST_F(IVReport, WideNamesKeepTheirRowsInTheTableColumns) {
  // Only the text is set. The columns are expected to line up in the box without any further
  // layout call from the test.
  control<QTextEdit>(w, "txtModel")->setPlainText(QString::fromLatin1(kWideNameTables));
  struct Table { const char* head; std::vector<const char*> rows; };
  // The first line with a matching start is used, so short starts carry their TAB: "1\t" can only
  // match a line whose first cell is exactly 1.
  for (const Table& t : {Table{"Var\t", {"Age\t", "Income_Missing", "YearsAtAddress_Missing", "DelinquentPayments"}},
                         Table{"Rank\t", {"1\t", "2\t"}}}) {
    const auto head = shownCells(control<QTextEdit>(w, "txtModel"), QString::fromLatin1(t.head));
    for (const char* row : t.rows) {
      const auto cells = shownCells(control<QTextEdit>(w, "txtModel"), QString::fromLatin1(row));
      ASSERT_EQ(cells.size(), head.size()) << row;
      for (size_t c = 0; c < cells.size(); ++c) {
        // Half a pixel allows for rounding in the layout, while a row pushed on to the next stop
        // would be off by far more.
        EXPECT_NEAR(cells[c].first, head[c].first, 0.5) << row << " cell " << c << " under its heading";
        // The last cell has no following column that could limit it.
        if (c + 1 < cells.size()) {
          EXPECT_LT(cells[c].second, head[c + 1].first) << row << " cell " << c << " ends in its column";
        }
      }
    }
  }

  onReportContents([](formReportContents& c) {
    c.chkContents[4]->setChecked(false);
    c.optFormat[1]->setChecked(true);
    c.findChild<QPushButton*>("cmdOK")->click();
  });
  boxes.answerText("1");
  const QString path = dir.filePath("report.rtf");
  dialogs.choose(path);
  CreateIVReport(w);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray rtf = file.readAll();
  const std::vector<int> coefficients = rtfStopsBefore(rtf, "Var\\tab Coeff\\tab Std.error");
  // Three cells need two stops, because the first cell starts at the margin. The fatal check also
  // protects the indexing that follows.
  ASSERT_EQ(coefficients.size(), 2u) << rtf.left(3000).toStdString();
  // Stops are in twips and arialWidth gives pixels at 96 an inch: 1440 / 96 = 15 twips a pixel.
  // The first stop must lie beyond the longest name in the first column.
  EXPECT_GT(coefficients[0], arialWidth("YearsAtAddress_Missing", 10) * 15);
  EXPECT_GT(coefficients[1] - coefficients[0], arialWidth("-0.50000", 10) * 15);
  EXPECT_EQ(rtfStopsBefore(rtf, "YearsAtAddress_Missing\\tab "), coefficients) << "the rows share the head's stops";
  const std::vector<int> correlations = rtfStopsBefore(rtf, "Rank\\tab Corr");
  ASSERT_EQ(correlations.size(), 3u);
  // Stop 0 starts Corr, stop 1 Var1 and stop 2 Var2, so this difference is the width left for a
  // name under Var1.
  EXPECT_GT(correlations[2] - correlations[1], arialWidth("YearsAtAddress", 10) * 15) << "Var1 ends before Var2";
  EXPECT_EQ(rtfStopsBefore(rtf, "1\\tab 0.456"), correlations);
}

// Runs the report five times on one form: a saved Word file, two refused overwrites, a cancelled
// window and a window with nothing ticked. Each run adds its own handler just before the call.
TEST_F(IVReport, WordNameGetsDocxAndCancelStopsQuietly) {
  onReportContents([](formReportContents& c) {
    EXPECT_EQ(c.optFormat[0]->text(), "MS Word (.docx)");
    c.chkContents[4]->setChecked(false);
    c.optFormat[0]->setChecked(true);
    c.findChild<QPushButton*>("cmdOK")->click();
  });
  boxes.answerText("1");
  // The dots inside the name check that only the last suffix is exchanged: "my.doc.folder.doc"
  // becomes "my.doc.folder.docx" and is not cut at the first ".doc".
  dialogs.choose(dir.filePath("my.doc.folder.doc"));
  CreateIVReport(w);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_TRUE(dialogs.shown()[0].filter.startsWith("Word Document (*.docx)")) << dialogs.shown()[0].filter.toStdString();
  const QString written = dir.filePath("my.doc.folder.docx");
  EXPECT_TRUE(boxes.anyContains("Saving of " + written + " complete.")) << boxes.prompts().join("|").toStdString();
  EXPECT_FALSE(boxes.anyContains("rich text file instead"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"my.doc.folder.docx"})
      << "only the document, no temporary file";
  EXPECT_TRUE(control<QTextEdit>(w, "txtReportRTF")->toPlainText().isEmpty()) << "a Word report does not fill the report box";

  // The .docx beside a chosen .doc already exists: replaced only after Yes.
  QFile(written).resize(3);
  onReportContents([](formReportContents& c) {
    c.optFormat[0]->setChecked(true);
    c.findChild<QPushButton*>("cmdOK")->click();
  });
  // Drops the messages of the run before. Its "complete." would otherwise make the check after the
  // refusal fail.
  boxes.clear();
  boxes.answerText("1");
  // Answers the question about overwriting, which comes after the one for the top count.
  boxes.answer(vbNo);
  dialogs.choose(dir.filePath("my.doc.folder.doc"));
  CreateIVReport(w);
  EXPECT_TRUE(boxes.anyContains(written + " already exists."));
  // The file was cut to three bytes beforehand, fewer than a Word package can have, so an
  // unchanged size shows that nothing was written over it.
  EXPECT_EQ(QFileInfo(written).size(), 3) << "No keeps the old file";
  EXPECT_FALSE(boxes.anyContains("complete."));

  // A plain name gets .docx after the dialog asked about the name as typed: that file is
  // asked about too.
  onReportContents([](formReportContents& c) {
    c.optFormat[0]->setChecked(true);
    c.findChild<QPushButton*>("cmdOK")->click();
  });
  const QString plain = dir.filePath("plain.docx");
  // Copies the three-byte file, so the same size check works for the second name.
  ASSERT_TRUE(QFile::copy(written, plain));
  boxes.clear();
  boxes.answerText("1");
  boxes.answer(vbNo);
  // No file is called "plain", so the dialog itself had nothing to warn about; the clash only
  // arises once the suffix is added.
  dialogs.choose(dir.filePath("plain"));
  CreateIVReport(w);
  EXPECT_TRUE(boxes.anyContains(plain + " already exists.")) << boxes.prompts().join("|").toStdString();
  EXPECT_EQ(QFileInfo(plain).size(), 3) << "No keeps the old file";
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("plain")));
  EXPECT_FALSE(boxes.anyContains("complete."));

  boxes.clear();
  onReportContents([](formReportContents& c) { c.findChild<QPushButton*>("cmdCancel")->click(); });
  CreateIVReport(w);
  // Cancelling ends the run before the top count is asked for, so no box at all may have appeared.
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(workbench().ReportCancelled);

  // No section ticked: the window stays open with its message until Cancel.
  onReportContents([this](formReportContents& c) {
    // With every box cleared, OK is refused inside the window. The checks must therefore run in
    // this handler, while the window is still open, and the handler has to close it or the call
    // would not return.
    for (QCheckBox* box : c.chkContents) box->setChecked(false);
    c.findChild<QPushButton*>("cmdOK")->click();
    EXPECT_TRUE(c.isVisible());
    EXPECT_TRUE(boxes.anyContains("Please make a selection, or press Cancel to abort."));
    c.close();
  });
  CreateIVReport(w);
  EXPECT_TRUE(workbench().ReportCancelled) << "closing the window cancels";
}

TEST(TidyRTF, PageMarkersBecomeBreaksAndAMissingSourceIsNamed) {
  ScopedMsgBoxResponder boxes;
  QTemporaryDir dir;
  const QString source = dir.filePath("a.raw"), destination = dir.filePath("a.rtf");
  QFile in(source);
  ASSERT_TRUE(in.open(QIODevice::WriteOnly));
  // One marker stands between paragraph marks and one directly before the closing brace, so both
  // the surrounding text and the group's end must survive the replacement.
  in.write("{\\rtf1 one\\par <page>\\par two <page>}");
  // Closing flushes the buffered bytes to disk before TidyRTF reads the file.
  in.close();
  ASSERT_TRUE(TidyRTF(source, destination));
  QFile out(destination);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  // The space after "\page" belongs to the break: it ends the control word, so that following text
  // cannot run into it.
  EXPECT_EQ(out.readAll(), "{\\rtf1 one\\par \\page \\par two \\page }");
  EXPECT_FALSE(TidyRTF(dir.filePath("none.raw"), destination));
  EXPECT_TRUE(boxes.anyContains("missing file " + dir.filePath("none.raw")));
}
}  // namespace

namespace {
// The paragraphs' texts of a written .docx (tabs as tabs), and its section orientations.
struct DocxText {
  QStringList paragraphs;
  std::vector<std::string> orientations;
  // Kept so that tests can run their own XPath queries after reading. Nodes are handles into this
  // document, so a DocxText must outlive the nodes taken from it.
  pugi::xml_document body;
};

// Fills a caller's object instead of returning one, because the fatal gtest checks need a function
// returning void. A failed check leaves only this function; the calling test carries on with what
// was read.
void readDocx(const QString& path, DocxText* out) {
  ZipPackage package;
  QString error;
  ASSERT_TRUE(package.load(path, &error)) << error.toStdString();
  const std::string xml = package.entry("word/document.xml");
  ASSERT_TRUE(out->body.load_buffer(xml.data(), xml.size()));
  // Finds paragraphs at any depth and in document order, so the text of each table cell is an
  // entry of its own.
  for (const pugi::xpath_node& p : out->body.select_nodes("//w:p")) {
    QString text;
    for (const pugi::xml_node r : p.node().children("w:r"))
      for (const pugi::xml_node piece : r.children()) {
        // A TAB is an element of its own in a run, not a character in the text, so it is put back
        // here. Other run content, such as page breaks, adds nothing.
        if (std::string(piece.name()) == "w:tab") text += QLatin1Char('\t');
        else if (std::string(piece.name()) == "w:t") text += QString::fromUtf8(piece.text().get());
      }
    out->paragraphs << text;
  }
  // A missing orientation attribute reads as an empty string in pugixml, so a portrait section
  // appears as "" and a landscape one as "landscape".
  for (const pugi::xpath_node& s : out->body.select_nodes("//w:sectPr"))
    out->orientations.push_back(s.node().child("w:pgSz").attribute("w:orient").value());
}

TEST_F(IVReport, WordReportHasItsPartsBreaksTablesAndMarks) {
  onReportContents([](formReportContents& c) {
    c.chkContents[4]->setChecked(false);  // bin counts only: every variable on a page of its own
    c.optFormat[0]->setChecked(true);
    c.findChild<QPushButton*>("cmdOK")->click();
  });
  boxes.answerText("3");
  const QString path = dir.filePath("report.docx");
  dialogs.choose(path);
  CreateIVReport(w);
  EXPECT_TRUE(boxes.anyContains("Saving of " + path + " complete.")) << boxes.prompts().join("|").toStdString();
  DocxText doc;
  readDocx(path, &doc);
  // Title and data summary, ranking, details (landscape), code.
  EXPECT_EQ(doc.orientations, (std::vector<std::string>{"", "", "landscape", ""}));
  const QString all = doc.paragraphs.join("\n");
  // QStringList::contains compares whole entries, so each piece must be a paragraph's complete
  // text, including the leading TABs.
  for (const char* piece : {"Information Value Report", "Data Summary of the build", "\t\tCharacteristics Summary",
                            "Probability Generation Code", "DATA scored ;", "\tThis variable has 25 bins."})
    EXPECT_TRUE(doc.paragraphs.contains(QString::fromLatin1(piece))) << piece << "\n" << all.toStdString();
  const QStringList headers = doc.paragraphs.filter(QRegularExpression("^Rank = \\d"));
  ASSERT_EQ(headers.size(), 3) << all.toStdString();
  // Compares only the start, because the rest of the heading is the time of the run.
  EXPECT_TRUE(headers[0].startsWith("Rank = 1\t IV = 0.500\t Variable = Age\tGeneration Date = ")) << headers[0].toStdString();
  EXPECT_TRUE(headers[1].startsWith("Rank = 3\t IV = 0.167\t Variable = Debt\t"));
  EXPECT_TRUE(headers[2].startsWith("Rank = 4\t IV = 0.125\t Variable = Region\t"));
  EXPECT_EQ(doc.body.select_nodes("//w:br[@w:type='page']").size(), 3u) << "each variable with bin counts on a new page";
  // The ranking table: a heading row and four ranked variables; the unselected one in italic
  // and RGB(102, 102, 153).
  const pugi::xpath_node_set tables = doc.body.select_nodes("//w:tbl");
  // Debt has 25 bins and gets a sentence in place of a table, so three variables give two bin
  // tables besides the ranking.
  ASSERT_EQ(tables.size(), 3u) << "ranking, Age's and Region's bin tables";
  EXPECT_EQ(tables[0].node().select_nodes("w:tr").size(), 5u);
  const pugi::xml_node income = doc.body.select_node("//w:tbl[1]//w:r[w:t='Income']").node();
  EXPECT_TRUE(income.child("w:rPr").child("w:i"));
  // The colour is written in hexadecimal: 102 is 66 and 153 is 99.
  EXPECT_STREQ(income.child("w:rPr").child("w:color").attribute("w:val").value(), "666699");
  const pugi::xml_node age = doc.body.select_node("//w:tbl[1]//w:r[w:t='Age']").node();
  EXPECT_FALSE(age.child("w:rPr").child("w:i"));
  EXPECT_FALSE(age.child("w:rPr").child("w:color"));
  // Age has 4 bins: 11 statistics by a label column and 4 bins, every cell centred.
  EXPECT_EQ(tables[1].node().select_nodes("w:tr").size(), 11u);
  EXPECT_EQ(tables[1].node().select_nodes("w:tr[1]/w:tc").size(), 5u);
  // 11 rows of 5 cells make 55.
  EXPECT_EQ(tables[1].node().select_nodes(".//w:vAlign[@w:val='center']").size(), 55u);
  // Word stores font sizes in half points, so 16 means 8 points. The fatal check stops at the
  // first wrong run instead of reporting them all.
  for (const pugi::xpath_node& r : doc.body.select_nodes("//w:r"))
    ASSERT_STREQ(r.node().child("w:rPr").child("w:sz").attribute("w:val").value(), "16") << "Arial 8 throughout";
}

// The two report files as a user opens them: LibreOffice lays both out (one process for
// both), pdftotext reads the pages back.
TEST_F(IVReport, LibreOfficeLaysOutTheWordAndRichTextReports) {
  KOR_NEED_ENGINE(writerAvailable(), "LibreOffice Writer and poppler-utils");
  const QString rtf = dir.filePath("report.rtf"), docx = dir.filePath("report.docx");
  // The message boxes are not cleared between the two runs. Each success message names its own
  // path, so the first cannot pass for the second.
  for (const QString& path : {rtf, docx}) {
    onReportContents([path](formReportContents& c) {
      c.optFormat[path.endsWith(".rtf") ? 1 : 0]->setChecked(true);
      c.findChild<QPushButton*>("cmdOK")->click();
    });
    boxes.answerText("3");
    dialogs.choose(path);
    CreateIVReport(w);
    ASSERT_TRUE(boxes.anyContains("Saving of " + path + " complete.")) << boxes.prompts().join("|").toStdString();
  }
  QString why;
  const QString out = dir.filePath("pdf");
  QDir().mkpath(out);
  ASSERT_TRUE(runOfficeJobs({{rtf, {}, out + "/rtf.pdf", "writer_pdf_Export", {}},
                             {docx, {}, out + "/docx.pdf", "writer_pdf_Export", {}}},
                            &why))
      << why.toStdString();
  const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
  QDir().mkpath(shots);
  // The patterns accept any white space between cells, because text read back from a PDF has
  // spacing where the report had TABs.
  const QRegularExpression rankingHead("Rank\\s+IV\\s+Cat\\s+%mis\\s+Var"), incomeRow("2\\s+0\\.25\\s+False\\s+0\\.00\\s+Income");
  for (const char* kind : {"rtf", "docx"}) {
    const QString pdf = out + "/" + kind + ".pdf";
    const std::vector<PdfPage> pages = readPdfPages(pdf);
    // Title, ranking, three variables and code make six pages. The Word report has its
    // characteristics summary as well, so this is a lower limit.
    ASSERT_GE(pages.size(), 6u) << kind << " " << why.toStdString();
    pdfPagePictures(pdf, shots + "/iv_report_" + kind);
    // Gives the zero-based index of the first page that matches, or -1 if there is none. The order
    // checks below start from title 0 and ask for rising pages, so a missing part breaks the
    // chain.
    auto pageOf = [&pages](const QRegularExpression& re) {
      for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i].text.contains(re)) return static_cast<int>(i);
      return -1;
    };
    QString all;
    for (const PdfPage& p : pages) all += p.text;
    // Neither the internal marker nor the control word made from it may be printed as text.
    EXPECT_FALSE(all.contains("<page>") || all.contains("\\page")) << kind;
    for (const char* piece : {"Information Value Report", "Data Summary of the build", "This variable has 25 bins.",
                              "Probability Generation Code", "DATA scored ;", "Bin#", "WOE hi"})
      EXPECT_TRUE(all.contains(QString::fromLatin1(piece))) << kind << " " << piece;
    const int title = pageOf(QRegularExpression("Information Value Report"));
    const int ranking = pageOf(rankingHead);
    const int code = pageOf(QRegularExpression("Probability Generation Code"));
    EXPECT_EQ(title, 0) << kind;
    EXPECT_GT(ranking, title) << kind << ": the ranking starts a page";
    EXPECT_EQ(pageOf(incomeRow), ranking) << kind;
    const int age = pageOf(QRegularExpression("Rank = 1\\s+IV = 0\\.500\\s+Variable = Age"));
    const int debt = pageOf(QRegularExpression("Rank = 3\\s+IV = 0\\.167\\s+Variable = Debt"));
    const int region = pageOf(QRegularExpression("Rank = 4\\s+IV = 0\\.125\\s+Variable = Region"));
    EXPECT_GT(age, ranking) << kind;
    EXPECT_GT(debt, age) << kind << ": each variable with bin counts on a new page";
    EXPECT_GT(region, debt) << kind;
    EXPECT_GT(code, region) << kind;
    // Orientation is checked for the Word report only: the summary and the variables' pages lie
    // across, while title, ranking and code stand upright.
    if (QString(kind) == "docx") {
      const int summary = pageOf(QRegularExpression("Characteristics Summary"));
      EXPECT_GT(summary, ranking);
      EXPECT_LT(summary, age);
      for (int p : {summary, age, debt, region}) EXPECT_TRUE(pages[static_cast<size_t>(p)].landscape) << "page " << p + 1;
      for (int p : {title, ranking, code}) EXPECT_FALSE(pages[static_cast<size_t>(p)].landscape) << "page " << p + 1;
    }
  }
}
}  // namespace

namespace {
// A scorecard build's summary charts: ROC, lift, probability and the framed Gini history,
// each a picture of the Word report; the window keeps the history without its frame.
TEST_F(IVReport, ScorecardSummaryChartsArePicturesAndTheWindowKeepsTheUnframedHistory) {
  // Set before the results page is shown and the contents window opens, since the window enables
  // and ticks the summary charts for this code.
  workbench().AlgorithmCode = 3;
  w.ShowResultsTab();
  w.ChartResults.redim(1, 2);
  for (int s = 1; s <= 2; ++s) {
    std::vector<double> scores, classes;
    for (int j = 1; j <= 200; ++j) {
      scores.push_back(j / 200.0);
      // Repeatable data with a believable curve: 37 and 100 share no factor, so the remainders
      // spread evenly, while the limit j / 2 rises with the score. For s = 1, j = 10 gives 71
      // against 5 and class 0, and j = 150 gives 51 against 75 and class 1. Adding s makes the two
      // sets differ.
      classes.push_back((j * 37 + s) % 100 < j / 2 ? 1 : 0);
    }
    w.ChartResults(s) = MakeResultSet(scores, classes);
  }
  Array2<double>& ginis = workbench().GiniProgress;
  ginis.redim(1, 2, 1, 4);
  // Row 1 runs from 0.3 to 0.6 and row 2 stays 0.05 below it, so the history has two separate
  // lines to draw.
  for (int k = 1; k <= 4; ++k) {
    ginis(1, k) = 0.2 + 0.1 * k;
    ginis(2, k) = 0.15 + 0.1 * k;
  }
  onReportContents([](formReportContents& c) {
    EXPECT_TRUE(c.chkContents[3]->isEnabled() && c.chkContents[3]->isChecked()) << "ticked for the scorecard builder";
    for (int i : {0, 1, 4, 5, 6}) c.chkContents[i]->setChecked(false);
    c.optFormat[0]->setChecked(true);
    c.findChild<QPushButton*>("cmdOK")->click();
  });
  boxes.answerText("1");
  const QString path = dir.filePath("charts.docx");
  dialogs.choose(path);
  CreateIVReport(w);
  EXPECT_TRUE(boxes.anyContains("Saving of " + path + " complete.")) << boxes.prompts().join("|").toStdString();
  ZipPackage package;
  QString error;
  ASSERT_TRUE(package.load(path, &error)) << error.toStdString();
  std::vector<QImage> pictures;
  // Pictures are numbered from 1 and the loop ends at the first missing number, so a gap would
  // show up as too few pictures.
  for (int i = 1; package.contains("word/media/image" + std::to_string(i) + ".png"); ++i)
    pictures.push_back(QImage::fromData(QByteArray::fromStdString(package.entry("word/media/image" + std::to_string(i) + ".png"))));
  ASSERT_EQ(pictures.size(), 4u);
  auto* history = w.findChild<PictureBox*>("picGinis");
  ASSERT_NE(history, nullptr);
  // Both images are brought to one pixel format so that the counts compare like with like.
  const QImage shown = history->image().convertToFormat(QImage::Format_RGB32);
  const QImage copied = pictures[3].convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(copied.size(), shown.size());
  auto blackPixels = [](const QImage& image) {
    int n = 0;
    // A grey value below 40 counts as black, which takes in slightly softened line edges too.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 40 ? 1 : 0;
    return n;
  };
  // The frame runs round the chart: at least its two long sides more black than the window's.
  EXPECT_GT(blackPixels(copied), blackPixels(shown) + copied.width()) << "the report's history is framed, the window's not";
  EXPECT_TRUE(w.findChild<QRadioButton*>("optWhichROCPlot_1")->isChecked()) << "the page is left on the lift view";
}
}  // namespace

namespace {
// A report that cannot be saved says so, naming the file, and never "complete".
TEST_F(IVReport, AFileThatCannotBeWrittenIsNamedAndNotReportedSaved) {
  // The folder is never created, so neither format can open its file. Format 0 is Word and 1 is
  // rich text, and both must report the failure in the same words.
  for (int format : {0, 1}) {
    const QString path = dir.filePath(format == 0 ? "missing-folder/r.docx" : "missing-folder/r.rtf");
    onReportContents([format](formReportContents& c) {
      c.optFormat[format]->setChecked(true);
      c.findChild<QPushButton*>("cmdOK")->click();
    });
    // Clears the first format's messages, which would otherwise be searched again for the second.
    boxes.clear();
    boxes.answerText("1");
    dialogs.choose(path);
    CreateIVReport(w);
    EXPECT_TRUE(boxes.anyContains("The report cannot be written to " + path)) << boxes.prompts().join("|").toStdString();
    EXPECT_FALSE(boxes.anyContains("complete.")) << format;
    EXPECT_FALSE(QFile::exists(path));
  }
}
}  // namespace

namespace {
// The width of a text in Arial at a point size, in pixels at 96 an inch.
double arialWidth(const QString& text, double points) {
  // Measures at 1000 pixels, where rounding of single letters hardly counts, and scales down. An
  // advance of 5000 at 10 points becomes 5000 * 10 * 96 / 72 / 1000, about 66.7 pixels.
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(1000);
  return QFontMetricsF(font).horizontalAdvance(text) * points * 96.0 / 72.0 / 1000.0;
}

// A bin table's columns: stops past the widest label and the widest cell; the label's two
// tabs reach the first cell; a table too wide for the page is set smaller to fit it.
TEST(BinTableLayout, ColumnsLineUpAndAWideTableIsSetSmallerToFitThePage) {
  const std::vector<QStringList> narrow{{"Bin#", "1", "2", "3"}, {"IV Cont", "0.123", "-0.447", "0.5"}};
  const BinTableLayout a = binTableLayout(narrow);
  EXPECT_EQ(a.points, 0) << "fits at the report's own size";
  // Four cells a row give four stops: two for the label's two TABs and one for each value after
  // the first. The first value therefore starts at stop 1, the second at stop 2 and the third at
  // stop 3.
  ASSERT_EQ(a.tabs.size(), 4);
  EXPECT_GT(a.tabs[0].position, arialWidth("IV Cont", 10));
  EXPECT_NEAR(a.tabs[1].position, a.tabs[0].position, 1.5) << "the label's second tab";
  for (int i = 2; i < 4; ++i) {
    EXPECT_GT(a.tabs[i].position - a.tabs[i - 1].position, arialWidth("-0.447", 10)) << i;
    EXPECT_EQ(a.tabs[i].type, QTextOption::LeftTab);
  }
  EXPECT_NEAR(a.tabs[3].position - a.tabs[2].position, a.tabs[2].position - a.tabs[1].position, 1e-9) << "even columns";

  // Eleven six-figure bounds do not fit a portrait line at 10 points.
  std::vector<QStringList> wide{{"Median"}};
  for (int c = 0; c < 11; ++c) wide[0] << "162,660.0";
  const BinTableLayout b = binTableLayout(wide);
  EXPECT_GT(b.points, 6);
  EXPECT_LT(b.points, 10);
  // Doubling a half-point size gives a whole number: 8.5 becomes 17 and leaves 0, while 8.3
  // becomes 16.6 and leaves 0.6.
  EXPECT_EQ(std::fmod(b.points * 2, 1.0), 0.0) << "half points";
  // The last stop is only where the last cell starts, so the cell's width at the reduced size is
  // added. The limit is 6.2 inches, or 595.2 pixels.
  EXPECT_LE(b.tabs.back().position + arialWidth("162,660.0", b.points), 6.2 * 96) << "the last cell ends within the page";
  // Beyond what 6 points can hold the table stays at 6 points.
  std::vector<QStringList> huge{{"Max"}};
  for (int c = 0; c < 40; ++c) huge[0] << "1,234,567.0";
  EXPECT_EQ(binTableLayout(huge).points, 6);
}
}  // namespace
