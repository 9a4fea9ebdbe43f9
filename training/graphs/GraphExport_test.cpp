// Every graph kind with data exported to a workbook by the real plotters, on the demo credit
// (classifier) and housing (regression) tables, and the workbook read back: the plotter's
// cells, a chart of the kind's type and its series over the data sheet's columns.
#include "data/PatternSet.h"
#include "platform/office/DesktopOpen.h"
#include "platform/office/ZipPackage.h"
#include "training/Evaluation.h"
#include "training/GraphAreas.h"
#include "training/GraphState.h"
#include "training/Network.h"
#include "training/graphs/Plotters.h"
#include "training/graphs/XLGeneration.h"
#include "training/graphs/testing/GraphFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <string>

namespace {

pugi::xml_document partXml(const ZipPackage& package, const std::string& part) {
  pugi::xml_document doc;
  const std::string text = package.entry(part);
  doc.load_buffer(text.data(), text.size());
  return doc;
}

// "'da-g'!$B$2:$B$41" for 0-based column 1 over sheet rows 2..41.
std::string rangeRef(int column, int lastRow) {
  const std::string letter(1, static_cast<char>('A' + column));
  return "'da-g'!$" + letter + "$2:$" + letter + "$" + std::to_string(lastRow);
}

struct ExportRow {
  const char* kind;
  const char* picture;
  const char* chart;   // element of the plot area
  int categoryColumn;  // 0-based column of the categories (x values of a scatter)
  int firstSeries;     // 0-based column of the first series
  int lastSeries;      // 0-based; below 0 counts from the number of columns
};

// Line charts leave the filler column out; the scatter takes columns B and C; the
// distribution's columns run from D to the last.
constexpr ExportRow kExports[] = {
    {"ERROR", "pic1", "c:lineChart", 0, 1, -2},       {"XY", "pic2", "c:scatterChart", 1, 2, 2},
    {"ACTUAL", "pic3", "c:lineChart", 0, 1, -2},      {"COMPONENTS", "pic6", "c:lineChart", 0, 1, -2},
    {"CADD", "pic7", "c:lineChart", 0, 1, -2},        {"INPUTS", "Pic9", "c:lineChart", 0, 1, -2},
    {"DIST", "Pic10", "c:barChart", 2, 3, -1},        {"ERRSMOOTH", "Pic11", "c:lineChart", 0, 1, -2},
    {"ERRTIME", "pic12", "c:lineChart", 0, 1, -2},    {"XY1", "pic13", "c:scatterChart", 1, 2, 2},
    {"CLASS1", "pic14", "c:lineChart", 0, 1, -2}};

}  // namespace

class GraphExport : public GraphFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    previousNamer = setSheetNamer([](const SheetNamingRequest&) { return SheetNamingAnswer{true, "g", {}}; });
    previousOpener = setDesktopOpener([](const QString&) { return true; });
  }
  void TearDown() override {
    setSheetNamer(previousNamer);
    setDesktopOpener(previousOpener);
    GraphFixture::TearDown();
  }

  void prepare(bool credit) {
    if (credit) loadCredit(200, 2000);
    else loadHousing(150, 2000);
    Network& n = network();
    n.PlotNeuron(n.FirstHidden) = vbTrue;
    n.PlotInput(1) = vbTrue;
    GraphState& g = graphState();
    g.WhichVariable = 1;
    g.XY1VarX = 1;
    g.XY1VarY = static_cast<int16_t>(n.BiasIndex);
    g.TrueColour = QBColor(12);
    g.FalseColour = QBColor(9);
    tick("ChkDot", true);
    ui.texts[QStringLiteral("txtSmooth")] = QStringLiteral("10");
    ui.texts[QStringLiteral("txtTime")] = QStringLiteral("10");
    ui.texts[QStringLiteral("txtColumns")] = QStringLiteral("20");
    // The distribution of the error, or for a classifier of the modelled output.
    ui.lists[QStringLiteral("lstWhatDistribution")] = {QStringLiteral("Error"), QStringLiteral("modelled")};
    ui.listIndexes[QStringLiteral("lstWhatDistribution")] = credit ? 1 : 0;
  }

  // The export's redraw: what the dispatcher does for the kind.
  void redraw(const QString& kind) {
    if (kind == QLatin1String("DIST") || kind == QLatin1String("CLASS1")) {
      GraphState& g = graphState();
      CalculateNetworkErrors();
      CalcComponentPlotData(g.ZoomFrom, g.ZoomTo);
      SetUpGraphAreas();
      if (kind == QLatin1String("DIST")) {
        PlotDistribution();
      } else {
        int16_t view = 0;
        PlotLiftChart(view);
      }
      return;
    }
    draw(kind);
  }

  ScopedSettingsStore settings;
  ScopedFileDialogResponder dialogs;
  QTemporaryDir dir;
  SheetNamer previousNamer;
  DesktopOpener previousOpener;
};

TEST_P(GraphExport, EveryKindWithDataWritesItsCellsAndChart) {
  const bool credit = GetParam();
  prepare(credit);
  for (const ExportRow& row : kExports) {
    SCOPED_TRACE(row.kind);
    if (!credit && std::string(row.kind) == "CLASS1") continue;  // the lift chart is a classifier's
    const QString kind = QLatin1String(row.kind);
    picture(QLatin1String(row.picture));
    graphState().GraphType = kind;
    ui.onPlot = [this, kind] { redraw(kind); };
    ASSERT_TRUE(GraphKindHasExportData(kind));

    const QString file = dir.filePath(kind + QStringLiteral(".xlsx"));
    dialogs.choose(file);
    boxes.clear();
    boxes.answer(vbNo);  // "Do you want to look?"
    XLGeneration();
    ASSERT_EQ(boxes.prompts().size(), 1) << boxes.prompts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(boxes.prompts().front().startsWith(QStringLiteral("Saving of "))) << boxes.prompts().front().toStdString();
    EXPECT_FALSE(graphState().XLExportMode);

    const Array2<QVariant>& data = graphState().XLExportData;
    ASSERT_FALSE(data.empty());
    const int nCols = static_cast<int>(data.ubound(1) - data.lbound(1) + 1);
    const int nRows = static_cast<int>(data.ubound(2) - data.lbound(2) + 1);
    const std::string k = row.kind;
    if (k == "ERROR" || k == "ACTUAL" || k == "XY" || k == "INPUTS") {
      EXPECT_EQ(nRows, patternSet().PatternCount + 1) << "a heading row and one row per pattern";
    }
    if (k == "DIST") {
      EXPECT_EQ(nRows, 20 + 1) << "a heading row and one row per bin";
    }

    ZipPackage package;
    QString error;
    ASSERT_TRUE(package.load(file, &error)) << error.toStdString();
    const pugi::xml_document sheet = partXml(package, workbookSheetPart(package, QStringLiteral("da-g")));
    // Rows without values (the running average's first window) are left out of the sheet.
    const pugi::xpath_node_set sheetRows = sheet.select_nodes("//sheetData/row");
    ASSERT_FALSE(sheetRows.empty());
    EXPECT_LE(sheetRows.size(), static_cast<size_t>(nRows));
    EXPECT_EQ(sheetRows[sheetRows.size() - 1].node().attribute("r").as_int(), nRows);
    // Every cell of the heading row, of the second and of the last row.
    int compared = 0;
    for (int r : {0, 1, nRows - 1})
      for (int c = 0; c < nCols; ++c) {
        const QVariant& v = data(data.lbound(1) + c, data.lbound(2) + r);
        if (v.isNull() || v.toString().isEmpty()) continue;
        std::string ref(1, static_cast<char>('A' + c));
        ref += std::to_string(r + 1);
        const pugi::xml_node cell = sheet.select_node(("//c[@r='" + ref + "']").c_str()).node();
        ASSERT_TRUE(cell) << ref;
        if (v.typeId() == QMetaType::QString)
          EXPECT_EQ(QString::fromUtf8(cell.child("is").child_value("t")), v.toString()) << ref;
        else
          EXPECT_DOUBLE_EQ(cell.child("v").text().as_double(), v.toDouble()) << ref;
        ++compared;
      }
    EXPECT_GE(compared, 2 * (nCols - 1));

    const pugi::xml_document chart = partXml(package, workbookChartPart(package, QStringLiteral("gr-g")));
    const pugi::xpath_node_set series = chart.select_nodes((std::string("//") + row.chart + "/c:ser").c_str());
    const int lastSeries = row.lastSeries < 0 ? nCols + row.lastSeries : row.lastSeries;
    ASSERT_EQ(series.size(), static_cast<size_t>(lastSeries - row.firstSeries + 1)) << row.chart;
    const pugi::xml_node first = series.first().node();
    const bool scatter = std::string(row.chart) == "c:scatterChart";
    EXPECT_EQ(std::string(first.select_node(scatter ? "c:xVal//c:f" : "c:cat//c:f").node().child_value()),
              rangeRef(row.categoryColumn, nRows));
    EXPECT_EQ(std::string(first.select_node(scatter ? "c:yVal//c:f" : "c:val//c:f").node().child_value()),
              rangeRef(row.firstSeries, nRows));
    const pugi::xml_node last = series[series.size() - 1].node();
    EXPECT_EQ(std::string(last.select_node(scatter ? "c:yVal//c:f" : "c:val//c:f").node().child_value()),
              rangeRef(lastSeries, nRows));
    if (k == "CLASS1") {
      // Population shares of the training records: labels of a few decimals, not fifteen digits.
      const std::string format = chart.select_node("//c:catAx/c:numFmt/@formatCode").attribute().value();
      EXPECT_TRUE(format == "0" || format == "0.0" || format == "0.00" || format == "0.000" || format == "0.0000")
          << format;
    }
    if (k == "CLASS1" || k == "ACTUAL") {
      // Kept beside the test for a look in a spreadsheet program.
      const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/graph-pictures");
      QDir().mkpath(folder);
      const QString kept = folder + QStringLiteral("/export-%1-%2.xlsx").arg(kind.toLower(), credit ? "credit" : "housing");
      QFile::remove(kept);
      QFile::copy(file, kept);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DemoTables, GraphExport, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Credit" : "Housing"; });
