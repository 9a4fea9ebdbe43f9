#include "training/graphs/XLGeneration.h"

#include "training/graphs/FormXtabXLprogress.h"
#include "training/GraphState.h"
#include "training/graphs/Plotters.h"
#include "training/graphs/testing/GraphFixture.h"
#include "training/Evaluation.h"
#include "training/GraphAreas.h"
#include "platform/office/DesktopOpen.h"
#include "platform/office/ZipPackage.h"
#include "platform/testing/Responders.h"
#include "core/ProgramSettings.h"
#include "core/ShellServices.h"
#include "training/Network.h"
#include "training/TrainingState.h"
#include "training/TrainingUi.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace {

// Export data as a plotter leaves it: (column, row), the heading row first.
void fillExportData(int columns, int firstRow, int rows) {
  Array2<QVariant>& data = graphState().XLExportData;
  data.redim(1, columns, firstRow, firstRow + rows);
  for (int c = 1; c <= columns; ++c) {
    data(c, firstRow) = QStringLiteral("col%1").arg(c);
    for (int r = 1; r <= rows; ++r) data(c, firstRow + r) = c * 10.0 + r / 4.0;
  }
}

class XLGenerationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetGraphState();
    resetTrainingState();
    resetNetwork();
    programSettings() = ProgramSettings();
    setTrainingUi(&ui);
    previousNamer = setSheetNamer([this](const SheetNamingRequest& request) {
      requests.push_back(request);
      return naming;
    });
    previousOpener = setDesktopOpener([this](const QString& path) {
      opened << path;
      return true;
    });
    naming.accepted = true;
    naming.name = QStringLiteral("run1");
    ui.onPlot = [this] {
      modeDuringPlot = graphState().XLExportMode;
      graphState().XLExportData.erase();
      if (graphState().XLExportMode) fillExportData(columns, firstRow, 3);
    };
  }
  void TearDown() override {
    setTrainingUi(nullptr);
    setSheetNamer(previousNamer);
    setDesktopOpener(previousOpener);
    resetGraphState();
  }
  QString path(const QString& name) const { return dir.filePath(name); }
  QByteArray bytesOf(const QString& file) const {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  ScopedSettingsStore settings;
  ScopedProgramFolder folder;
  ScopedMsgBoxResponder boxes;
  ScopedFileDialogResponder dialogs;
  RecordingTrainingUi ui;
  QTemporaryDir dir;
  SheetNamingAnswer naming;
  std::vector<SheetNamingRequest> requests;
  QStringList opened;
  bool modeDuringPlot = false;
  int columns = 4, firstRow = 0;
  SheetNamer previousNamer;
  DesktopOpener previousOpener;
};

pugi::xml_document partXml(const ZipPackage& package, const std::string& part) {
  pugi::xml_document doc;
  const std::string text = package.entry(part);
  doc.load_buffer(text.data(), text.size());
  return doc;
}

TEST_F(XLGenerationTest, GraphsWithoutDataAreRefusedBeforeAnyDialog) {
  struct Case { const char* kind; int whichVariable; };
  for (auto [kind, whichVariable] : {Case{"WEIGHTS", 0}, {"CONNECTIONS", 0}, {"ERPLOT", 0}, {"COMPONENTS", 0},
                                     {"CADD", 0}, {"INPUTS", 0}}) {
    graphState().GraphType = kind;
    graphState().WhichVariable = whichVariable;
    boxes.clear();
    XLGeneration();
    EXPECT_TRUE(boxes.anyContains("no data to export")) << kind;
    EXPECT_EQ(ui.plots, 0) << kind;
    EXPECT_TRUE(dialogs.shown().empty()) << kind;
  }
  // A plotter that wrote nothing is found out before the file is asked for.
  graphState().GraphType = QStringLiteral("ERROR");
  ui.onPlot = [] { graphState().XLExportData.redim(0, 0, 0, 0); };  // as the dispatcher empties it
  boxes.clear();
  XLGeneration();
  EXPECT_EQ(ui.plots, 1);
  EXPECT_TRUE(boxes.anyContains("no data to export"));
  EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(XLGenerationTest, RunningTrainingIsLeftRunning) {
  graphState().GraphType = QStringLiteral("ERROR");
  trainingState().TrainingStopped = false;
  XLGeneration();
  EXPECT_FALSE(trainingState().TrainingStopped);
  EXPECT_EQ(ui.plots, 0);
  EXPECT_TRUE(dialogs.shown().empty());
  EXPECT_TRUE(boxes.anyContains("stop the training"));
}

TEST_F(XLGenerationTest, EachGraphKindWritesItsDataAndChart) {
  struct Case {
    const char* kind;
    int columns;
    const char* chartElement;
    std::vector<std::string> values;  // the series' value ranges
    const char* categories;
    const char* title;
    const char* axisFormat = "";  // of the category labels
  };
  const Case cases[] = {
      {"ACTUAL", 4, "c:lineChart", {"'da-run1'!$B$2:$B$4", "'da-run1'!$C$2:$C$4"}, "'da-run1'!$A$2:$A$4", "Actual and Model"},
      {"ERRTIME", 3, "c:lineChart", {"'da-run1'!$B$2:$B$4"}, "'da-run1'!$A$2:$A$4", "Lagged Error"},
      {"CLASS1", 4, "c:lineChart", {"'da-run1'!$B$2:$B$4", "'da-run1'!$C$2:$C$4"}, "'da-run1'!$A$2:$A$4", "Classification"},
      {"XY", 3, "c:scatterChart", {"'da-run1'!$C$2:$C$4"}, "'da-run1'!$B$2:$B$4", "Actual v Model"},
      {"XY1", 3, "c:scatterChart", {"'da-run1'!$C$2:$C$4"}, "'da-run1'!$B$2:$B$4", "col2 v col3"},
      {"DIST", 5, "c:barChart", {"'da-run1'!$D$2:$D$4", "'da-run1'!$E$2:$E$4"}, "'da-run1'!$C$2:$C$4", "Distribution", "0.00"},
  };
  for (const Case& c : cases) {
    graphState().GraphType = c.kind;
    // The per-pattern graphs start their rows at ZoomFrom - 1.
    firstRow = std::string(c.kind) == "ACTUAL" ? 41 : 0;
    columns = c.columns;
    const QString file = path(QStringLiteral("%1.xlsx").arg(c.kind));
    dialogs.choose(file);
    boxes.answer(vbYes);  // "Do you want to look?"
    opened.clear();
    XLGeneration();
    EXPECT_TRUE(modeDuringPlot) << c.kind;
    EXPECT_FALSE(graphState().XLExportMode) << c.kind;
    EXPECT_EQ(opened, QStringList{file}) << c.kind;

    ZipPackage package;
    QString error;
    ASSERT_TRUE(package.load(file, &error)) << c.kind << error.toStdString();
    const pugi::xml_document sheet = partXml(package, workbookSheetPart(package, "da-run1"));
    EXPECT_STREQ(sheet.select_node("//c[@r='A1']/is/t").node().child_value(), "col1") << c.kind;
    // Element (2, first row + 3) in sheet row 4, column B.
    EXPECT_DOUBLE_EQ(sheet.select_node("//c[@r='B4']/v").node().text().as_double(), 20.75) << c.kind;
    const pugi::xml_document chart = partXml(package, workbookChartPart(package, "gr-run1"));
    const pugi::xml_node plot = chart.select_node((std::string("//") + c.chartElement).c_str()).node();
    ASSERT_TRUE(plot) << c.kind;
    std::vector<std::string> values;
    for (pugi::xpath_node f : plot.select_nodes("c:ser/c:val//c:f | c:ser/c:yVal//c:f")) values.push_back(f.node().child_value());
    EXPECT_EQ(values, c.values) << c.kind;
    EXPECT_STREQ(plot.select_node("c:ser/c:cat//c:f | c:ser/c:xVal//c:f").node().child_value(), c.categories) << c.kind;
    EXPECT_STREQ(chart.select_node("//c:title//a:t").node().child_value(), c.title) << c.kind;
    if (*c.axisFormat) {
      EXPECT_STREQ(chart.select_node("//c:catAx/c:numFmt/@formatCode").attribute().value(), c.axisFormat) << c.kind;
    }
  }
}

TEST(XLChartForDistribution, BinLabelsShowTheDecimalsTheBinWidthNeeds) {
  struct Case {
    double first, second;
    const char* format;
  };
  for (const Case& c : {Case{56063.79, 58853.12, "0"}, Case{0.5, 0.55, "0.000"}, Case{-3.0, -2.75, "0.00"},
                        Case{1.0, 1.0, ""}, Case{1e-9, 2e-9, "0.000000"}}) {
    Array2<QVariant> data(1, 4, 0, 2);
    data(3, 0) = QStringLiteral("mid");
    data(3, 1) = c.first;
    data(3, 2) = c.second;
    EXPECT_EQ(XLChartFor(QStringLiteral("DIST"), data, QStringLiteral("da")).categoryFormat, c.format) << c.first;
  }
}

// The lift chart's categories are 100 x k / N percent of the population for k = 1..N.
TEST(XLChartForLift, PopulationLabelsShowTheDecimalsOneRecordsStepNeeds) {
  struct Case {
    int records;
    const char* format;
  };
  // 300 records: steps of 0.333..% need two decimals (0.33, 0.67, 1.00 apart); 7: steps of
  // 14.29% need none; 1000: steps of 0.1% need two.
  for (const Case& c : {Case{300, "0.00"}, Case{7, "0"}, Case{1000, "0.00"}, Case{40000, "0.0000"}}) {
    Array2<QVariant> data(1, 4, 0, 3);
    data(1, 0) = QStringLiteral("Percent of Popopulation");
    for (int k = 1; k <= 3; ++k) data(1, k) = k * 100.0 / c.records;
    EXPECT_EQ(XLChartFor(QStringLiteral("CLASS1"), data, QStringLiteral("da")).categoryFormat, c.format) << c.records;
  }
}

TEST_F(XLGenerationTest, CancelledDialogsWriteNothing) {
  graphState().GraphType = QStringLiteral("ERROR");
  dialogs.cancel();
  XLGeneration();
  EXPECT_TRUE(requests.empty());
  EXPECT_TRUE(QDir(dir.path()).isEmpty());

  naming.accepted = false;
  dialogs.choose(path("new.xlsx"));
  XLGeneration();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_FALSE(requests[0].existingWorkbook);
  EXPECT_EQ(requests[0].proposedName, "Title");
  EXPECT_FALSE(QFile::exists(path("new.xlsx")));
}

TEST_F(XLGenerationTest, ExistingWorkbookKeepsItsSheetsOrIsLeftAlone) {
  graphState().GraphType = QStringLiteral("ERROR");
  const QString file = path("book.xlsx");
  dialogs.choose(file);
  XLGeneration();  // a new workbook with gr-run1 and da-run1
  ASSERT_TRUE(QFile::exists(file));
  requests.clear();

  // Not confirmed closed elsewhere, or the naming cancelled: the file stays as it was.
  const QByteArray before = bytesOf(file);
  dialogs.choose(file);
  boxes.answer(vbNo);
  boxes.clear();
  XLGeneration();
  EXPECT_TRUE(boxes.anyContains("This file is already open so cannot be used."));
  naming.accepted = false;
  dialogs.choose(file);
  boxes.answer(vbYes);
  XLGeneration();
  EXPECT_EQ(bytesOf(file), before);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].existingWorkbook);
  ASSERT_EQ(requests[0].sheets.size(), 2u);
  EXPECT_EQ(requests[0].sheets[0].name, "gr-run1");
  EXPECT_TRUE(requests[0].sheets[0].isChart);

  // A second export joins the first; a sheet deleted in the dialog goes.
  naming = SheetNamingAnswer{true, QStringLiteral("run2"), {QStringLiteral("gr-run1")}};
  dialogs.choose(file);
  boxes.answer(vbYes);
  XLGeneration();
  std::vector<WorkbookSheet> sheets;
  QString error;
  ASSERT_TRUE(readWorkbookSheets(file, &sheets, &error));
  QStringList names;
  for (const WorkbookSheet& s : sheets) names << s.name;
  EXPECT_EQ(names, QStringList({"da-run1", "gr-run2", "da-run2"}));
}

TEST_F(XLGenerationTest, SaveDialogAsksForAnXlsxWorkbookAndRemembersItsFolder) {
  struct Case { const char* typed; const char* written; };
  for (auto [typed, written] : {Case{"a.xls", "a.xlsx"}, {"b", "b.xlsx"}, {"c.XLSX", "c.XLSX"}, {"d.txt", "d.txt.xlsx"}}) {
    dialogs.choose(path(typed));
    EXPECT_EQ(ChooseExcelFile(), path(written)) << typed;
  }
  ASSERT_FALSE(dialogs.shown().empty());
  EXPECT_EQ(dialogs.shown()[0].title, "Choose an existing file or type in a new name...");
  EXPECT_FALSE(dialogs.shown()[0].overwritePrompt);
  dialogs.choose(path("e.xlsx"));
  ChooseExcelFile();
  EXPECT_EQ(QDir(dialogs.shown().back().folder), QDir(dir.path()));
}

TEST(CheckSheetName, RefusesWithTheRightMessage) {
  ScopedMsgBoxResponder boxes;
  const QStringList existing = {"gr-sales", "da-sales", "notes "};
  struct Case { const char* typed; bool usable; const char* message; bool cleared; };
  const Case cases[] = {
      {"", false, "Please enter a name!", false},
      {"   ", false, "Please enter a name!", false},
      {"KORxlTEMP", false, "Invalid sheet name!", true},
      {"a/b", false, "cannot contain any of the chatacters", true},
      {"x[1]", false, "cannot contain any of the chatacters", true},
      {"sales", false, "This sheet name already exists!", false},
      {" SALES ", false, "This sheet name already exists!", false},
      {"gr-sales", false, "This sheet name already exists!", false},
      {"Notes", false, "This sheet name already exists!", false},
      {"abcdefghijklmnopqrstuvwxyz123", false, "at most 28 characters", false},
      {"abcdefghijklmnopqrstuvwxyz12", true, "", false},
      {"Sales 2", true, "", false},
  };
  for (const Case& c : cases) {
    boxes.clear();
    QString text = c.typed;
    EXPECT_EQ(CheckSheetName(text, existing), c.usable) << c.typed;
    if (c.usable) EXPECT_TRUE(boxes.shown().empty()) << c.typed;
    else EXPECT_TRUE(boxes.anyContains(c.message)) << c.typed;
    EXPECT_EQ(text.isEmpty(), c.cleared || QString(c.typed).isEmpty()) << c.typed;
  }
}

TEST(FormXtabXLprogress, DeletesSheetsDownToOneAndHandsBackTheName) {
  ScopedMsgBoxResponder boxes;
  int beeps = 0;
  programSettings().Beep = true;
  const Beeper previous = setBeeper([&] { ++beeps; });
  SheetNamingRequest request;
  request.existingWorkbook = true;
  request.proposedName = QStringLiteral("  A very long proposed title  ");
  request.sheets = {{"gr-old", true}, {"Data", false}};
  FormXtabXLprogress form(request);
  auto* list = form.findChild<QListWidget*>("lstExistingWorkSheets");
  auto* remove = form.findChild<QPushButton*>("cmdDeleteSheet");
  auto* name = form.findChild<QLineEdit*>("txtNewSheetName");
  ASSERT_TRUE(list && remove && name);
  EXPECT_EQ(name->text(), "A very long propos");  // cut to 20 characters, then trimmed
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text(), "Data");  // worksheets before chart sheets
  EXPECT_TRUE(remove->isEnabled());

  remove->click();
  EXPECT_TRUE(boxes.anyContains("Please select a sheet name from the list!"));
  list->setCurrentRow(0);
  remove->click();
  ASSERT_EQ(list->count(), 1);
  EXPECT_FALSE(remove->isEnabled());
  list->setCurrentRow(0);
  form.cmdDeleteSheet_Click();  // two sheets left: refused with a beep
  EXPECT_EQ(list->count(), 1);
  EXPECT_EQ(beeps, 1);

  name->setText("gr-old");
  form.findChild<QPushButton*>("cmdOK")->click();
  EXPECT_FALSE(form.answer().accepted);
  name->setText(" fresh ");
  form.findChild<QPushButton*>("cmdOK")->click();
  EXPECT_TRUE(form.answer().accepted);
  EXPECT_EQ(form.answer().name, "fresh");
  EXPECT_EQ(form.answer().deletedSheets, QStringList{"Data"});
  setBeeper(previous);
  programSettings() = ProgramSettings();
}

TEST(XLCreditText, NamesVersionDateAndAddress) {
  const QString text = XLCreditText(QDateTime(QDate(2026, 3, 5), QTime(7, 4)));
  EXPECT_TRUE(text.startsWith(QStringLiteral("Generated by Korvalen v%1.%2.%3 on 5 Mar 26 at 7:04\n")
                                  .arg(KOR_VERSION_MAJOR).arg(KOR_VERSION_MINOR).arg(KOR_VERSION_PATCH)))
      << text.toStdString();
  EXPECT_TRUE(text.endsWith("https://korvalen.example.org/")) << text.toStdString();
}

}  // namespace

namespace {

// The real plotters fill the export data in the export's redraw.
class XLGenerationEndToEnd : public GraphFixture {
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
  // Exports the graph and checks every written cell against the plotter's data.
  void exportAndCompare(const QString& kind, const char* chartElement) {
    const QString file = dir.filePath(kind + ".xlsx");
    dialogs.choose(file);
    boxes.answer(vbNo);
    XLGeneration();
    const Array2<QVariant>& data = graphState().XLExportData;
    ASSERT_GE(data.ubound(1), 3) << kind.toStdString();
    ZipPackage package;
    QString error;
    ASSERT_TRUE(package.load(file, &error)) << kind.toStdString() << " " << error.toStdString();
    const pugi::xml_document sheet = partXml(package, workbookSheetPart(package, "da-g"));
    int compared = 0;
    for (int64_t c = data.lbound(1); c <= data.ubound(1); ++c)
      for (int64_t r = data.lbound(2); r <= data.ubound(2); ++r) {
        const QVariant& v = data(c, r);
        if (v.isNull() || v.toString().isEmpty()) continue;  // an empty text leaves the cell empty
        const QString ref = QString(QChar('A' + static_cast<int>(c - data.lbound(1)))) +
                            QString::number(r - data.lbound(2) + 1);
        const pugi::xml_node cell = sheet.select_node(("//c[@r='" + ref.toStdString() + "']").c_str()).node();
        ASSERT_TRUE(cell) << kind.toStdString() << " " << ref.toStdString();
        if (v.typeId() == QMetaType::QString)
          EXPECT_EQ(QString::fromUtf8(cell.child("is").child_value("t")), v.toString()) << ref.toStdString();
        else
          EXPECT_DOUBLE_EQ(cell.child("v").text().as_double(), v.toDouble()) << ref.toStdString();
        ++compared;
      }
    EXPECT_GT(compared, 10) << kind.toStdString();
    const pugi::xml_document chart = partXml(package, workbookChartPart(package, "gr-g"));
    EXPECT_TRUE(chart.select_node((std::string("//") + chartElement + "/c:ser").c_str())) << kind.toStdString();
  }

  ScopedSettingsStore settings;
  ScopedProgramFolder folder;
  ScopedFileDialogResponder dialogs;
  QTemporaryDir dir;
  SheetNamer previousNamer;
  DesktopOpener previousOpener;
};

TEST_F(XLGenerationEndToEnd, RegressionGraphsExportWhatTheyDraw) {
  loadHousing(40, 200);
  struct Case { const char* kind; const char* picture; const char* chart; };
  for (auto [kind, pic, chart] : {Case{"ERROR", "pic1", "c:lineChart"}, {"ACTUAL", "pic3", "c:lineChart"},
                                  {"XY", "pic2", "c:scatterChart"}}) {
    picture(pic);
    ui.onPlot = [this, kind = QString(kind)] { draw(kind); };
    graphState().GraphType = kind;
    exportAndCompare(kind, chart);
  }
}

TEST_F(XLGenerationEndToEnd, LiftChartExportsItsThreeColumnsAsLines) {
  loadCredit(60, 200);
  picture("pic14");
  ui.onPlot = [this] {
    GraphState& g = graphState();
    CalculateNetworkErrors();
    CalcComponentPlotData(g.ZoomFrom, g.ZoomTo);
    SetUpGraphAreas();
    int16_t view = 0;
    PlotLiftChart(view);
  };
  graphState().GraphType = QStringLiteral("CLASS1");
  exportAndCompare(QStringLiteral("CLASS1"), "c:lineChart");
}

}  // namespace
