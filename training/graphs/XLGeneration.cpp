#include "training/graphs/XLGeneration.h"

#include "training/GraphState.h"
#include "platform/FileDialog.h"
#include "platform/MsgBox.h"
#include "platform/office/DesktopOpen.h"
#include "core/ProgramSettings.h"
#include "core/ShellServices.h"
#include "core/WebAddresses.h"
#include "training/Network.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/TrainingUi.h"

#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace {

SheetNamer& namerSlot() {
  static SheetNamer namer;
  return namer;
}

// The hourglass while the workbook is written; back to normal on every way out.
class BusyPointer {
 public:
  BusyPointer() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
      set_ = true;
    }
  }
  ~BusyPointer() {
    if (set_) QGuiApplication::restoreOverrideCursor();
  }

 private:
  bool set_ = false;
};

// The plotter fills the export data only during this one redraw.
class ExportRedraw {
 public:
  ExportRedraw() { graphState().XLExportMode = true; }
  ~ExportRedraw() { graphState().XLExportMode = false; }
};

QString headingOf(const Array2<QVariant>& data, int64_t column) {
  const int64_t c = data.lbound(1) + column;
  if (c > data.ubound(1) || data.ubound(2) < data.lbound(2)) return QString();
  return data(c, data.lbound(2)).toString();
}

// Plotters number their columns from 1; the dispatcher's emptied array is the single
// element (0, 0).
bool hasTwoDimensionalData(const Array2<QVariant>& data) {
  return data.lbound(1) >= 1 && data.ubound(1) >= data.lbound(1) && data.ubound(2) >= data.lbound(2);
}

// Bin values (and the lift chart's population shares) carry every digit; the axis shows as
// many decimals as the step between two rows needs, so the labels stay readable.
QString binLabelFormat(const Array2<QVariant>& data, int64_t column) {
  const int64_t first = data.lbound(2) + 1;  // the row under the headings
  if (first + 1 > data.ubound(2)) return QString();
  bool ok1 = false, ok2 = false;
  const double width = std::abs(data(column, first + 1).toDouble(&ok2) - data(column, first).toDouble(&ok1));
  if (!ok1 || !ok2 || !(width > 0) || !std::isfinite(width)) return QString();
  const int decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(width))) + 1, 0, 6);
  return decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
}

}  // namespace

bool GraphKindHasExportData(const QString& graphType) {
  static const QStringList always = {"ERROR", "ERRSMOOTH", "ERRTIME", "ACTUAL", "XY", "XY1", "DIST", "CLASS1"};
  if (always.contains(graphType)) return true;
  if (graphType == QLatin1String("COMPONENTS") || graphType == QLatin1String("CADD")) {
    const Network& net = network();
    if (net.PlotNeuron.empty()) return false;
    return CountTrueFlags(net.FirstHidden, net.LastHidden, net.PlotNeuron) >= 1;
  }
  if (graphType == QLatin1String("INPUTS")) return graphState().WhichVariable >= 1;
  return false;
}

WorkbookChart XLChartFor(const QString& graphType, const Array2<QVariant>& data, const QString& dataSheet) {
  WorkbookChart chart;
  chart.dataSheet = dataSheet;
  if (!hasTwoDimensionalData(data)) return chart;
  const int nCols = static_cast<int>(data.ubound(1) - data.lbound(1) + 1);
  const int nRows = static_cast<int>(data.ubound(2) - data.lbound(2) + 1);
  chart.lastRow = nRows - 1;
  struct LineChart {
    const char *kind, *title, *category, *value;
  };
  static const LineChart lines[] = {
      {"ACTUAL", "Actual and Model", "pattern number", "Value"},
      {"ERROR", "Error", "pattern number", "Error"},
      {"ERRTIME", "Lagged Error", "", "Lagged Error"},
      {"ERRSMOOTH", "Running Average Error", "", "Error"},
      {"COMPONENTS", "Neural Components", "pattern number", "components"},
      {"CADD", "Neural Components", "pattern number", "components"},
      {"INPUTS", "DATA (Normalised)", "pattern number", "normalised value"},
      {"CLASS1", "Classification", "% of population", "% of true"},
  };
  for (const LineChart& line : lines) {
    if (graphType != QLatin1String(line.kind)) continue;
    // The plotters add a filler column at the end, which the chart leaves out.
    chart.kind = WorkbookChart::Line;
    chart.lastColumn = nCols - 2;
    chart.title = QString::fromUtf8(line.title);
    chart.categoryTitle = QString::fromUtf8(line.category);
    chart.valueTitle = QString::fromUtf8(line.value);
    // The lift chart's categories are shares of the population carrying every digit of
    // 100 / records; the labels show as many decimals as one record's step needs.
    if (graphType == QLatin1String("CLASS1")) chart.categoryFormat = binLabelFormat(data, data.lbound(1));
    return chart;
  }
  if (graphType == QLatin1String("XY") || graphType == QLatin1String("XY1")) {
    chart.kind = WorkbookChart::Scatter;
    chart.firstColumn = 1;
    chart.lastColumn = 2;
    chart.legend = false;
    chart.categoryTitle = headingOf(data, 1);
    chart.valueTitle = headingOf(data, 2);
    chart.title = graphType == QLatin1String("XY") ? QStringLiteral("Actual v Model")
                                                   : chart.categoryTitle + QStringLiteral(" v ") + chart.valueTitle;
    return chart;
  }
  if (graphType == QLatin1String("DIST")) {
    chart.kind = WorkbookChart::Column;
    chart.firstColumn = 2;
    chart.lastColumn = static_cast<int>(data.ubound(1) - data.lbound(1));
    chart.categoryFormat = binLabelFormat(data, data.lbound(1) + chart.firstColumn);
    chart.title = QStringLiteral("Distribution");
    chart.categoryTitle = QStringLiteral("x-axis");
    chart.valueTitle = QStringLiteral("Frequency");
    return chart;
  }
  return chart;
}

QString XLCreditText(const QDateTime& when) {
  const QLocale c = QLocale::c();
  return QStringLiteral("Generated by Korvalen v%1.%2.%3 on %4 at %5\n%6")
      .arg(KOR_VERSION_MAJOR)
      .arg(KOR_VERSION_MINOR)
      .arg(KOR_VERSION_PATCH)
      .arg(c.toString(when.date(), QStringLiteral("d MMM yy")), c.toString(when.time(), QStringLiteral("h:mm")),
           makerWebAddress());
}

QString ChooseExcelFile() {
  FileDialogRequest request;
  request.kind = FileDialogRequest::Save;
  request.title = QStringLiteral("Choose an existing file or type in a new name...");
  request.folder = dialogFolder(QStringLiteral("Excel"));
  request.filter = QStringLiteral("Excel Files (*.xlsx)");
  // An existing workbook is added to, not replaced, so there is nothing to confirm.
  request.overwritePrompt = false;
  const FileDialogAnswer answer = showFileDialog(request);
  if (!answer.accepted || answer.path.isEmpty()) return QString();
  QString path = answer.path;
  // The workbook is always .xlsx; an ".xls" name would tell the spreadsheet program the wrong format.
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("xls")) {
    path += QLatin1Char('x');
  } else if (suffix != QLatin1String("xlsx")) {
    path += QStringLiteral(".xlsx");
  }
  rememberDialogFolder(QStringLiteral("Excel"), path);
  return path;
}

bool CheckSheetName(QString& text, const QStringList& existingSheetNames) {
  const QString t = text.trimmed().toLower();
  if (t.isEmpty()) {
    BeepIfEnabled();
    MsgBox(QStringLiteral("Please enter a name!"), vbExclamation);
    return false;
  }
  if (t == QLatin1String("korxltemp")) {
    BeepIfEnabled();
    MsgBox(QStringLiteral("Invalid sheet name!"), vbExclamation);
    text.clear();
    return false;
  }
  static const QString forbidden = QStringLiteral(":/\\?*[]");
  for (QChar ch : t)
    if (forbidden.contains(ch)) {
      BeepIfEnabled();
      MsgBox(text + QStringLiteral("\nThe name cannot contain any of the chatacters\n: / \\ ? * [ ]"), vbExclamation);
      text.clear();
      return false;
    }
  for (const QString& existing : existingSheetNames) {
    const QString e = existing.trimmed();
    if (e == t || e == QStringLiteral("gr-") + t || e == QStringLiteral("da-") + t) {
      BeepIfEnabled();
      MsgBox(QStringLiteral("This sheet name already exists!"), vbExclamation);
      return false;
    }
  }
  // With "da-" or "gr-" in front the name must stay within a sheet name's 31 characters.
  if (text.trimmed().size() > 28) {
    BeepIfEnabled();
    MsgBox(QStringLiteral("The name can have at most 28 characters."), vbExclamation);
    return false;
  }
  return true;
}

SheetNamingAnswer AskSheetName(const SheetNamingRequest& request) {
  if (namerSlot()) return namerSlot()(request);
  if (isUnattended()) return {};
  return showSheetNamingWindow(request);
}

SheetNamer setSheetNamer(SheetNamer namer) {
  SheetNamer previous = std::move(namerSlot());
  namerSlot() = std::move(namer);
  return previous;
}

void XLGeneration() {
  GraphState& g = graphState();
  const QString kind = g.GraphType;
  // Nothing is asked when the graph on show has nothing to write.
  if (!GraphKindHasExportData(kind)) {
    MsgBox(QStringLiteral("This graph has no data to export."), vbInformation);
    return;
  }
  // Stopping the training here would put the best weights in place of the live ones.
  if (!trainingState().TrainingStopped) {
    MsgBox(QStringLiteral("Please stop the training before exporting the graph."), vbInformation);
    return;
  }
  if (!g.XLExportMode) {
    ExportRedraw redraw;
    trainingUi().plotGraph();
  }
  // The graph as it was when the export began.
  const Array2<QVariant> data = g.XLExportData;
  if (!hasTwoDimensionalData(data)) {
    MsgBox(QStringLiteral("This graph has no data to export."), vbInformation);
    return;
  }
  const QString credit = XLCreditText(QDateTime::currentDateTime());

  const QString path = ChooseExcelFile();
  if (path.isEmpty()) return;

  SheetNamingRequest request;
  request.filePath = path;
  request.proposedName = QStringLiteral("Title");
  request.existingWorkbook = QFile::exists(path);
  if (request.existingWorkbook) {
    QString error;
    if (!readWorkbookSheets(path, &request.sheets, &error)) {
      MsgBox(error + QStringLiteral("\nPlease choose a spreadsheet workbook (.xlsx) or a new file name."), vbCritical);
      return;
    }
    const int answer = MsgBox(QStringLiteral("The file:\n%1\nmust not be already open. Do you want to continue?")
                                  .arg(QFileInfo(path).fileName()),
                              vbYesNo, QStringLiteral("Korvalen"));
    if (answer != vbYes) {
      MsgBox(QStringLiteral("This file is already open so cannot be used."), vbCritical);
      return;
    }
  }
  const SheetNamingAnswer naming = AskSheetName(request);
  if (!naming.accepted) return;

  const QString dataSheet = QStringLiteral("da-") + naming.name;
  WorkbookWriter book;
  book.addChartSheet(QStringLiteral("gr-") + naming.name, XLChartFor(kind, data, dataSheet), credit);
  book.addWorksheet(dataSheet);
  for (int64_t c = data.lbound(1); c <= data.ubound(1); ++c)
    for (int64_t r = data.lbound(2); r <= data.ubound(2); ++r)
      book.setCell(dataSheet, static_cast<int>(r - data.lbound(2)), static_cast<int>(c - data.lbound(1)), data(c, r));

  QString error;
  bool saved;
  {
    BusyPointer busy;
    saved = request.existingWorkbook ? book.addTo(path, naming.deletedSheets, &error) : book.save(path, &error);
  }
  if (!saved) {
    MsgBox(QStringLiteral("error in sub XLGeneration\n") + error);
    return;
  }
  const int look = MsgBox(QStringLiteral("Saving of ") + path + QStringLiteral(" complete.\nDo you want to look?"),
                          vbYesNo | vbQuestion, QStringLiteral("Done"));
  if (look == vbYes) OpenWithDesktopProgram(path);
}
