// The .docx report written from a hand-filled record through a recording sink, with no window:
// the charts asked for in the report's order, the ranking table's marks, a categorical
// marker's bins by its categories, and the bar stepped as the window's always was.
#include "workbench/results/WordReport.h"

#include "platform/ProgressRecorder_test.h"
#include "platform/office/DocxDocument.h"
#include "platform/office/ZipPackage.h"
#include "workbench/setup/ClassifierState.h"
#include "workbench/setup/Workbench.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

// Takes the window's place: each request is noted in events in the order it comes, and small plain
// images serve as charts.
class RecordingWordSink final : public WordReportSink {
 public:
  void box(ReportSink::Box which, DocxDocument& document) override {
    events << (which == ReportSink::Box::Model ? QStringLiteral("model box") : QStringLiteral("code box"));
    document.addText(which == ReportSink::Box::Model ? QStringLiteral("MODEL") : QStringLiteral("CODE"));
  }
  QImage ivChart(const QString& name, int16_t kind) override {
    events << QStringLiteral("chart %1 %2").arg(name).arg(kind);
    QImage image(8, 6, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    image.fill(Qt::white);
    return image;
  }
  void summaryCharts(const std::function<void(const QImage&)>& copy) override {
    events << QStringLiteral("summary charts");
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::black);
    // Four calls to copy mean four pictures in the report and four steps of the bar.
    for (int i = 0; i < 4; ++i) copy(image);
  }
  QStringList events;
};

// The workbench is global, so it is reset before it is filled and again on destruction; otherwise
// one test's variables and chosen sections would reach the next. Keep one instance at a time,
// since a second would reset the data of the first.
struct WordReportData {
  WordReportData() {
    resetWorkbench();
    Workbench& b = workbench();
    b.IVVarName.redim(1, 3);
    b.IVValue.redim(1, 3);
    const char* names[] = {"Age", "Region", "Rent"};
    const double values[] = {0.25, 0.12, 0.0374};
    for (int p = 1; p <= 3; ++p) {
      b.IVVarName(p) = QString::fromLatin1(names[p - 1]);
      b.IVValue(p) = values[p - 1];
    }
    b.IVCategorical.redim(1, 3);
    b.IVMissingPercent.redim(1, 3);
    b.IVCategorical(2) = 1;
    b.IVRecordCount.redim(1, 3);
    b.IVRecordCount(2) = 96;
    b.ReportSections.redim(0, 6);
    // Region's two bins are categories 2 and 3 of the marker; Age and Rent have no table.
    state.IVTable.IVBinsUp.redim(1, 9, 1, 3, 1, 3);
    // The second value of each bin is its category number. The sixth values, 24 and 72, add up to
    // the 96 set in IVRecordCount, so change them together.
    const double bin[] = {0.375, 2, 0.05, -1, 1, 24, 0.4, 0.3, 0.5};
    const double next[] = {0.125, 3, 0.02, -1, 1, 72, -0.2, -0.3, -0.1};
    // The indexes run field, bin, variable: both bins go to variable 2, Region.
    for (int f = 1; f <= 9; ++f) {
      state.IVTable.IVBinsUp(f, 1, 2) = bin[f - 1];
      state.IVTable.IVBinsUp(f, 2, 2) = next[f - 1];
    }
    // The -99 in the row after the last bin closes Region's table, so two bins are shown.
    state.IVTable.IVBinsUp(1, 3, 2) = -99;
    choices.selected = {"Age", "Region"};  // Rent is not in the profile list
    choices.categorical = {"Region"};
    choices.categoryText = [](int c, const QString& name) {
      return name == "Region" && c == 2 ? QStringLiteral("South") : c == 3 ? QStringLiteral("West") : QStringLiteral("??");
    };
    choices.topCount = 2;
  }
  ~WordReportData() { resetWorkbench(); }
  // Adds to the sections already chosen and clears none; -1 marks a section as chosen.
  void choose(std::initializer_list<int> sections) {
    for (int s : sections) workbench().ReportSections(s) = -1;
  }
  ClassifierState state;
  IVReportChoices choices;
};

struct WrittenDocx {
  QStringList paragraphs;
  std::vector<std::string> orientations;
  pugi::xml_document body;
};

// ASSERT_* needs a function that returns void, so the result goes out through a pointer. A failed
// assertion ends just this helper, and the test goes on with whatever out holds by then.
void writeAndRead(WordReportData& data, RecordingWordSink& sink, ProgressRecorder& progress, WrittenDocx* out) {
  DocxDocument doc;
  writeWordReport(data.state, data.choices, sink, doc, progress);
  QTemporaryDir dir;
  const QString path = dir.filePath("report.docx");
  QString error;
  ASSERT_TRUE(doc.save(path, &error)) << error.toStdString();
  ZipPackage package;
  ASSERT_TRUE(package.load(path, &error)) << error.toStdString();
  const std::string xml = package.entry("word/document.xml");
  ASSERT_TRUE(out->body.load_buffer(xml.data(), xml.size()));
  // The search also finds the paragraphs inside table cells, so the list holds cell texts as well
  // as body lines. Tabs are elements of their own in the XML and are turned back into characters
  // for comparing.
  for (const pugi::xpath_node& p : out->body.select_nodes("//w:p")) {
    QString text;
    for (const pugi::xml_node r : p.node().children("w:r"))
      for (const pugi::xml_node piece : r.children()) {
        if (std::string(piece.name()) == "w:tab") text += QLatin1Char('\t');
        else if (std::string(piece.name()) == "w:t") text += QString::fromUtf8(piece.text().get());
      }
    out->paragraphs << text;
  }
  // A section's properties stand at its end, so document order is section order. A missing
  // w:orient reads as an empty string, which is how the portrait sections appear in the expected
  // list.
  for (const pugi::xpath_node& s : out->body.select_nodes("//w:sectPr"))
    out->orientations.push_back(s.node().child("w:pgSz").attribute("w:orient").value());
}

}  // namespace

// Section 3 is not chosen, so no summary charts are asked for. Each detailed variable asks for its
// profiles in the order 1, 3, 2, and the code box comes last because its part closes the report.
TEST(WordReportEngine, DetailedVariablesChartsTablesAndCodeComeInTheReportsOrder) {
  WordReportData data;
  data.choose({0, 1, 4, 5, 6});
  RecordingWordSink sink;
  ProgressRecorder progress;
  WrittenDocx doc;
  writeAndRead(data, sink, progress, &doc);
  const QStringList expected = {"model box",   "chart Age 1",    "chart Age 3",    "chart Age 2",
                                "chart Region 1", "chart Region 3", "chart Region 2", "code box"};
  EXPECT_EQ(sink.events.join("\n").toStdString(), expected.join("\n").toStdString());
  // The ranking table steps the bar once before its rows, once a row and once a cell: 1 + 4 * 6
  // steps from 0 on a bar of 0..2, then each detailed variable sets its rank.
  QStringList steps = {"step Writing Report...", "shown", "range 0..2", "value 0", "yield", "yield"};
  int value = 0;
  for (int i = 0; i < 25; ++i) {
    // The bar wraps past its maximum and runs 1, 2, 0, 1 and so on, so the 25th step leaves it at
    // 1. The two values added after the loop are set directly, not stepped.
    value = value >= 2 ? 0 : value + 1;
    steps << QStringLiteral("value %1").arg(value);
  }
  steps << "value 1" << "value 2";
  EXPECT_EQ(progress.events.join(", ").toStdString(), steps.join(", ").toStdString());

  // Title, ranking, details (landscape), code.
  EXPECT_EQ(doc.orientations, (std::vector<std::string>{"", "", "landscape", ""}));
  const QString all = doc.paragraphs.join("\n");
  for (const char* piece : {"Information Value Report", "MODEL", "\t\tCharacteristics Summary", "CODE"})
    EXPECT_TRUE(doc.paragraphs.contains(QString::fromLatin1(piece))) << piece << "\n" << all.toStdString();
  EXPECT_TRUE(all.contains("Probability Generation Code")) << all.toStdString();
  const QStringList headers = doc.paragraphs.filter(QRegularExpression("^Rank = \\d"));
  // Asserted, not merely expected, because the checks below index both headers.
  ASSERT_EQ(headers.size(), 2) << all.toStdString();
  EXPECT_TRUE(headers[0].startsWith("Rank = 1\t IV = 0.250\t Variable = Age\tGeneration Date = ")) << headers[0].toStdString();
  EXPECT_TRUE(headers[1].startsWith("Rank = 2\t IV = 0.120\t Variable = Region\tGeneration Date = "));
  EXPECT_EQ(doc.body.select_nodes("//w:drawing").size(), 6u) << "three profiles of each detailed variable";

  // The ranking table, Rent unselected in italic and RGB(102, 102, 153); Region's bins by its
  // categories.
  const pugi::xpath_node_set tables = doc.body.select_nodes("//w:tbl");
  ASSERT_EQ(tables.size(), 2u) << "ranking and Region's bin table";
  // The heading row plus three variables: Rent is listed although it is not selected.
  EXPECT_EQ(tables[0].node().select_nodes("w:tr").size(), 4u);
  const pugi::xml_node rent = doc.body.select_node("//w:tbl[1]//w:r[w:t='Rent']").node();
  EXPECT_TRUE(rent.child("w:rPr").child("w:i"));
  // 102 is hex 66 and 153 is hex 99.
  EXPECT_STREQ(rent.child("w:rPr").child("w:color").attribute("w:val").value(), "666699");
  const pugi::xml_node age = doc.body.select_node("//w:tbl[1]//w:r[w:t='Age']").node();
  EXPECT_FALSE(age.child("w:rPr").child("w:i"));
  EXPECT_EQ(tables[1].node().select_nodes("w:tr").size(), 11u);
  EXPECT_TRUE(doc.body.select_node("//w:tbl[2]//w:t[.='South']").node());
  EXPECT_TRUE(doc.body.select_node("//w:tbl[2]//w:t[.='West']").node());
}

// One step comes before the charts and one with each of the four, so a bar of 0..2 runs 1, 2, 0,
// 1, 2. The single yield is the one at the start, since the model box is not chosen.
TEST(WordReportEngine, AScorecardsSummaryChartsComeAfterTheModelEachAStepOfTheBar) {
  WordReportData data;
  data.choose({3});
  // Set after the fixture is built, since its constructor resets the workbench. Without code 3 the
  // summary charts would be passed over though section 3 is chosen.
  workbench().AlgorithmCode = 3;
  RecordingWordSink sink;
  ProgressRecorder progress;
  WrittenDocx doc;
  writeAndRead(data, sink, progress, &doc);
  EXPECT_EQ(sink.events, QStringList{"summary charts"});
  EXPECT_EQ(progress.events.join(", ").toStdString(),
            "step Writing Report..., shown, range 0..2, value 0, yield, value 1, value 2, value 0, value 1, value 2");
  EXPECT_TRUE(doc.paragraphs.contains("Scorecard Builder Model Report"));
  EXPECT_EQ(doc.body.select_nodes("//w:drawing").size(), 4u);
  // No detail section chosen: no variable's header.
  EXPECT_TRUE(doc.paragraphs.filter(QRegularExpression("^Rank = ")).isEmpty());
}
