#include "workbench/results/IVReport.h"

#include "platform/FileDialog.h"
#include "platform/MsgBox.h"
#include "platform/PictureBox.h"
#include "platform/SaveFile.h"
#include "platform/office/RtfDocument.h"
#include "core/MainWindowPort.h"
#include "core/ProgramSettings.h"
#include "platform/Progress.h"
#include "workbench/results/IVReportWriter.h"
#include "workbench/results/ReportContent.h"
#include "workbench/results/ResultsPage.h"
#include "workbench/results/RunReports.h"
#include "workbench/results/WordReport.h"
#include "workbench/results/formReportContents.h"
#include "workbench/scorecard/Binning.h"
#include "workbench/scorecard/IVChart.h"
#include "workbench/setup/GiniProgress.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/formRarorOzeControls.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFormat>
#include <QTextOption>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <vector>

namespace {
const QString kReportCrLf = QStringLiteral("\r\n");
const QString kReportPageMarker = QStringLiteral("<page>");
constexpr int kReportTab = 9;

void AppendReportText(formRarorOze& w, const QString& text, bool bold, bool italic, bool underline) {
  AppendRichText(controls(w).txtReportRTF, text, bold, italic, underline);
}

// The file has its page breaks; the box goes back to the display version, without markers.
void removePageMarkers(formRarorOze& w) {
  QTextDocument* document = controls(w).txtReportRTF->document();
  for (QTextCursor found = document->find(kReportPageMarker); !found.isNull();
       found = document->find(kReportPageMarker, found))
    found.removeSelectedText();
}

void MoveReportCaretToEnd(formRarorOze& w) {
  QTextCursor cursor = controls(w).txtReportRTF->textCursor();
  cursor.movePosition(QTextCursor::End);
  controls(w).txtReportRTF->setTextCursor(cursor);
}

// A picture at the end of the report, in place of a clipboard paste.
void AppendReportImage(formRarorOze& w, const QImage& image) {
  QCoreApplication::processEvents();
  MoveReportCaretToEnd(w);
  QTextCursor cursor(controls(w).txtReportRTF->document());
  cursor.movePosition(QTextCursor::End);
  cursor.insertImage(image);
  QCoreApplication::processEvents();
}

void AppendReportPicture(formRarorOze& w, PictureBox* picture) {
  if (picture) AppendReportImage(w, picture->image().copy());
}

// A text box's formatted content at the end of the report.
void AppendReportFragment(formRarorOze& w, const QTextEdit* box) {
  if (!box) return;
  QTextCursor cursor(controls(w).txtReportRTF->document());
  cursor.movePosition(QTextCursor::End);
  const int from = cursor.position();
  cursor.insertFragment(QTextDocumentFragment(box->document()));
  // The box's stops suit the box's font; the file sets its tables in Arial at 10 points,
  // against the word processor's default stops of half an inch.
  QFont arial(QStringLiteral("Arial"));
  arial.setPointSizeF(10.0);
  FitTabStops(*controls(w).txtReportRTF->document(), arial, 48.0, from, cursor.position());
}

// The report box as the report's sink: its runs, the boxes' content, the bin tables set at
// their own tab stops, the charts as pictures.
class ReportBoxSink final : public ReportSink {
 public:
  explicit ReportBoxSink(formRarorOze& w) : w_(w) {}

  void text(const QString& text, bool bold, bool italic, bool underline) override {
    AppendReportText(w_, text, bold, italic, underline);
  }
  void box(Box which) override { AppendReportFragment(w_, which == Box::Model ? controls(w_).txtModel : controls(w_).txtConversion); }
  void binTable(const std::vector<QStringList>& rows) override {
    const BinTableLayout layout = binTableLayout(rows);
    QTextBlockFormat stops;
    stops.setTabPositions(layout.tabs);
    for (const QStringList& row : rows) {
      QTextCursor cursor(controls(w_).txtReportRTF->document());
      cursor.movePosition(QTextCursor::End);
      cursor.mergeBlockFormat(stops);
      QTextCharFormat label, cell;
      label.setFontItalic(true);
      if (layout.points > 0) {
        label.setFontPointSize(layout.points);
        cell.setFontPointSize(layout.points);
      }
      cursor.insertText(row[0] + QStringLiteral("\t\t"), label);
      cursor.insertText(row.mid(1).join(QLatin1Char('\t')), cell);
      AppendReportText(w_, kReportCrLf, false, false, false);
    }
    // What follows the table keeps the default stops.
    QTextCursor after(controls(w_).txtReportRTF->document());
    after.movePosition(QTextCursor::End);
    QTextBlockFormat plain = after.blockFormat();
    plain.clearProperty(QTextFormat::TabPositions);
    after.setBlockFormat(plain);
  }
  void ivChart(const QString& name, int16_t kind) override {
    ::plotIVGraph(w_, *controls(w_).picProbDist, name, kind);
    AppendReportPicture(w_, controls(w_).picProbDist);
  }
  void summaryCharts(const std::function<void()>& between) override {
    copySummaryCharts(w_, [this, &between](const QImage& image) {
      AppendReportImage(w_, image);
      between();
    });
  }

 private:
  formRarorOze& w_;
};

// The report's progress on the window's frame and bar, as the report has always shown it.
class ReportFrameProgress final : public Progress {
 public:
  explicit ReportFrameProgress(formRarorOze& w) : w_(w) {}
  void setStep(const QString& text) override {
    Progress::setStep(text);
    controls(w_).frameProgress->setTitle(text);
  }
  void setVisible(bool visible) override {
    Progress::setVisible(visible);
    controls(w_).frameProgress->setVisible(visible);
  }
  void setRange(int minimum, int maximum) override {
    Progress::setRange(minimum, maximum);
    controls(w_).ProgressBar1->setRange(minimum, maximum);
  }
  void setValue(int value) override {
    Progress::setValue(value);
    controls(w_).ProgressBar1->setValue(value);
  }
  void yield() override { QCoreApplication::processEvents(); }

 private:
  formRarorOze& w_;
};

// What only the controls hold, read once.
IVReportChoices reportChoices(formRarorOze& w, int32_t topCount, bool toFile) {
  IVReportChoices c;
  c.selected = reportSelectedVariables(w);
  const Array1<QString>& names = workbench().IVVarName;
  if (!names.empty())
    for (int64_t p = names.lbound(); p <= names.ubound(); ++p)
      if (!names(p).isEmpty() && !c.categorical.contains(names(p)) && w.isMarkerCategorical(names(p)))
        c.categorical << names(p);
  c.categoryText = [&w](int category, const QString& name) { return w.getMarkerCategoryText(category, name); };
  c.topCount = topCount;
  c.toFile = toFile;
  return c;
}

int16_t reportPlotKind(formRarorOze& w) { return getIVPlotKind(controls(w).optProbWOE[0], controls(w).optProbWOE[1], controls(w).optProbWOE[2]); }

void saveReportFile(formRarorOze& w, const QString& fileName) {
  const QByteArray rtf = rtfFromDocument(*controls(w).txtReportRTF->document());
  // A unique temporary file beside the report, never a fixed name that could be a user's.
  QTemporaryFile raw(QFileInfo(fileName).absolutePath() + QStringLiteral("/") + QFileInfo(fileName).fileName() +
                     QStringLiteral(".XXXXXX"));
  bool tidied = false;
  if (raw.open() && raw.write(rtf) == rtf.size() && raw.flush()) {
    raw.close();
    tidied = TidyRTF(raw.fileName(), fileName);
  }
  QString why;
  if (!tidied && !SaveRTF(QString::fromLatin1(rtfWithPageBreaks(rtf)), fileName, &why))
    throw std::runtime_error(("The report cannot be written to " + fileName + ": " + why).toStdString());
}
}  // namespace

// A bin table's lines as the report file lays them out: Arial at 10 points (the RTF's own
// size), a portrait page's text width of 6.2 inches (A4 and Letter with 1 inch margins).
namespace {
constexpr double kBinTablePoints = 10.0, kBinTableMinPoints = 6.0, kBinTableWidthInches = 6.2;
}  // namespace

BinTableLayout binTableLayout(const std::vector<QStringList>& rows) {
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(100);
  const QFontMetricsF metrics(font);
  double label = 0, cell = 0;
  int columns = 0;
  for (const QStringList& row : rows) {
    columns = std::max(columns, static_cast<int>(row.size()) - 1);
    for (qsizetype i = 0; i < row.size(); ++i) {
      double& widest = i == 0 ? label : cell;
      widest = std::max(widest, metrics.horizontalAdvance(row[i]));
    }
  }
  const double gap = metrics.horizontalAdvance(QStringLiteral("00"));
  const double pixelsPerPoint = 96.0 / 72.0;
  // Widths in pixels of the 100-pixel font, scaled to a point size.
  const double needed = label + gap + columns * (cell + gap);
  const double page = kBinTableWidthInches * 96.0;
  BinTableLayout layout;
  double points = kBinTablePoints;
  if (needed * kBinTablePoints * pixelsPerPoint / 100.0 > page) {
    points = std::max(kBinTableMinPoints, std::floor(2.0 * page * 100.0 / (needed * pixelsPerPoint)) / 2.0);
    layout.points = points;
  }
  const double scale = points * pixelsPerPoint / 100.0;
  double at = (label + gap) * scale;
  layout.tabs << QTextOption::Tab(at, QTextOption::LeftTab);
  at += 1.0;
  layout.tabs << QTextOption::Tab(at, QTextOption::LeftTab);
  for (int c = 1; c < columns; ++c) layout.tabs << QTextOption::Tab(at + c * (cell + gap) * scale, QTextOption::LeftTab);
  return layout;
}

QString GetReportFileName(formRarorOze& w, const QString& extension) {
  const QString key = QStringLiteral("Word");
  FileDialogRequest request;
  request.kind = FileDialogRequest::Save;
  request.title = QStringLiteral("Save as...");
  request.folder = dialogFolder(key);
  request.filter = extension == QLatin1String(".rtf") ? QStringLiteral("Rich Text (*.rtf);;Word Document (*.docx)")
                                                      : QStringLiteral("Word Document (*.docx);;Rich Text (*.rtf)");
  request.overwritePrompt = true;
  const FileDialogAnswer answer = showFileDialog(request, &w);
  if (!answer.accepted || answer.path.trimmed().isEmpty()) return QString();
  QString chosen = answer.path;
  if (QFileInfo(chosen).suffix().isEmpty()) chosen += extension;
  // The dialog asked about the name as typed.
  if (!confirmReplacing(answer.path, chosen, &w)) return QString();
  rememberDialogFolder(key, chosen);
  return chosen;
}

bool TidyRTF(const QString& source, const QString& destination) {
  if (!QFile::exists(source)) {
    MsgBox(QStringLiteral("missing file ") + source);
    return false;
  }
  try {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) throw std::runtime_error(in.errorString().toStdString());
    const QByteArray text = rtfWithPageBreaks(in.readAll());
    QString why;
    if (!saveWholeFile(destination, text, &why)) throw std::runtime_error(why.toStdString());
    return true;
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error in sub TidyRFT\r\n") + QString::fromUtf8(e.what()), vbOKOnly | vbCritical);
    return false;
  }
}

bool SaveRTF(const QString& text, const QString& path, QString* error) {
  return saveWholeFile(path, text.toLocal8Bit(), error);
}

bool WriteRTFReport(formRarorOze& w, int32_t topCount, const QString& fileName) {
  const bool toFile = !fileName.trimmed().isEmpty();
  controls(w).SSTab2->setTabVisible(kReportTab, true);
  controls(w).SSTab2->setCurrentIndex(kReportTab);
  w.setCursor(Qt::WaitCursor);
  ReportFrameProgress progress(w);
  try {
    const IVReportChoices choices = reportChoices(w, topCount, toFile);
    controls(w).txtReportRTF->clear();
    ReportBoxSink sink(w);
    writeIVReport(w.state(), choices, sink, progress);
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Premature end to writing report!\r\n") + QString::fromUtf8(e.what()));
  }
  // What was written is saved, even after a premature end.
  bool saved = true;
  if (toFile) {
    try {
      saveReportFile(w, fileName);
    } catch (const std::exception& e) {
      MsgBox(QString::fromUtf8(e.what()), vbOKOnly | vbCritical);
      saved = false;
    }
    removePageMarkers(w);
  }
  controls(w).frameProgress->hide();
  w.unsetCursor();
  QCoreApplication::processEvents();
  return saved;
}

namespace {
// The report's dialogs (contents, file, word processor, messages) hand the focus about the
// main window's children; the workbench whose button started the report is in front again
// when it ends, however it ends.
class WorkbenchBackInFront {
 public:
  explicit WorkbenchBackInFront(formRarorOze& w) : w_(w) {}
  ~WorkbenchBackInFront() { now(); }
  void now() {
    if (MainWindowPort* main = mainWindowPort(); main && w_.isVisible()) main->showChildForm(&w_);
  }

 private:
  formRarorOze& w_;
};
}  // namespace

void CreateIVReport(formRarorOze& w) {
  Workbench& b = workbench();
  WorkbenchBackInFront front(w);
  try {
    b.ReportFileType = QStringLiteral(".rtf");
    {
      formReportContents contents(&w);
      contents.exec();
    }
    if (b.ReportCancelled) return;
    int32_t top = 0;
    if (!getTopVariableCount(controls(w).cmbProbDist->count(), top)) return;
    QString fileName;
    if (!b.ReportFileType.isEmpty()) {
      fileName = GetReportFileName(w, b.ReportFileType);
      if (fileName.trimmed().isEmpty()) return;
    }
    // Word documents are written in the word processor's own format, .docx.
    if (fileName.right(4).toLower() == QLatin1String(".doc")) {
      fileName += QLatin1Char('x');
      if (!confirmReplacing(fileName.chopped(1), fileName, &w)) return;
    }
    const bool word = fileName.right(5).toLower() == QLatin1String(".docx");
    QCoreApplication::processEvents();
    w.BuildStartTime = QDateTime::currentDateTime();
    if (word) {
      if (!SaveWordReport(w, top, fileName)) return;
    } else {
      const bool saved = WriteRTFReport(w, top, fileName);
      QTextCursor cursor = controls(w).txtReportRTF->textCursor();
      cursor.movePosition(QTextCursor::Start);
      controls(w).txtReportRTF->setTextCursor(cursor);
      if (!saved) return;
    }
    if (!fileName.isEmpty()) w.ResultsUnsaved = false;
    if (controls(w).cmbProbDist->count() > 0) ::plotIVGraph(w, *controls(w).picProbDist, controls(w).cmbProbDist->currentText(), reportPlotKind(w));
    w.ShowMemoryStatus(false);
    // The box stands over the workbench, in front again before it, not over whichever
    // window the save's dialogs left in front.
    front.now();
    MsgBox(fileName.isEmpty() ? QStringLiteral("Finished") : QStringLiteral("Saving of ") + fileName + QStringLiteral(" complete."),
           vbOKOnly | vbInformation, QString(), &w);
  } catch (const std::exception& e) {
    MsgBox(QString::fromUtf8(e.what()), vbOKOnly | vbCritical);
  }
}
