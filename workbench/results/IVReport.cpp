#include "workbench/results/IVReport.h"

#include "platform/FileDialog.h"
#include "platform/MsgBox.h"
#include "platform/PictureBox.h"
#include "platform/SaveFile.h"
#include "platform/office/RtfDocument.h"
#include "core/MainWindowPort.h"
#include "core/ProgramSettings.h"
#include "workbench/results/IVRankTable.h"
#include "workbench/results/ReportContent.h"
#include "workbench/results/ResultsPage.h"
#include "workbench/results/RunReports.h"
#include "workbench/results/WordReport.h"
#include "workbench/scorecard/Binning.h"
#include "workbench/scorecard/IVChart.h"
#include "workbench/setup/GiniProgress.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"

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

QString reportDashes(int n) { return QString(n, QLatin1Char('-')); }

void AppendReportText(formRarorOze& w, const QString& text, bool bold, bool italic, bool underline) {
  AppendRichText(w.txtReportRTF, text, bold, italic, underline);
}

// The file has its page breaks; the box goes back to the display version, without markers.
void removePageMarkers(formRarorOze& w) {
  QTextDocument* document = w.txtReportRTF->document();
  for (QTextCursor found = document->find(kReportPageMarker); !found.isNull();
       found = document->find(kReportPageMarker, found))
    found.removeSelectedText();
}

void AppendReportPageBreak(formRarorOze& w, bool newPage) {
  const QString marker = newPage ? kReportPageMarker : QString();
  AppendReportText(w, kReportCrLf + kReportCrLf + marker + kReportCrLf + kReportCrLf, false, true, false);
}

void MoveReportCaretToEnd(formRarorOze& w) {
  QTextCursor cursor = w.txtReportRTF->textCursor();
  cursor.movePosition(QTextCursor::End);
  w.txtReportRTF->setTextCursor(cursor);
}

// A picture at the end of the report, in place of a clipboard paste.
void AppendReportImage(formRarorOze& w, const QImage& image) {
  QCoreApplication::processEvents();
  MoveReportCaretToEnd(w);
  QTextCursor cursor(w.txtReportRTF->document());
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
  QTextCursor cursor(w.txtReportRTF->document());
  cursor.movePosition(QTextCursor::End);
  const int from = cursor.position();
  cursor.insertFragment(QTextDocumentFragment(box->document()));
  // The box's stops suit the box's font; the file sets its tables in Arial at 10 points,
  // against the word processor's default stops of half an inch.
  QFont arial(QStringLiteral("Arial"));
  arial.setPointSizeF(10.0);
  FitTabStops(*w.txtReportRTF->document(), arial, 48.0, from, cursor.position());
}

bool reportSection(int index) { return isReportSectionChosen(index); }

int16_t reportPlotKind(formRarorOze& w) { return getIVPlotKind(w.optProbWOE[0], w.optProbWOE[1], w.optProbWOE[2]); }

void writeRankingTable(formRarorOze& w) {
  const Array1<QString>& names = workbench().IVVarName;
  int32_t n = 0;
  if (!names.empty())
    for (int64_t p = names.lbound(); p <= names.ubound(); ++p) n += names(p).isEmpty() ? 0 : 1;
  const QStringList selected = reportSelectedVariables(w);
  QString line;
  for (int32_t i = 0; i <= n; ++i) {
    for (int32_t c = 1; c <= 5; ++c) {
      line += i == 0 ? getIVRankTableHeading(c) : getIVRankTableVal(c, i).toString();
      if (c < 5) line += QLatin1Char('\t');
    }
    const bool unselected = i > 0 && !selected.contains(names(i), Qt::CaseSensitive);
    AppendReportText(w, line, i == 0, false, unselected);
    line = kReportCrLf;
  }
}

void writeBinTables(formRarorOze& w, int32_t position, const QString& name) {
  const int32_t end = getBinTableEnd(w.IVTable.IVBinsUp, position);
  if (end > 22) {
    AppendReportText(w, kReportCrLf + kReportCrLf + QStringLiteral("\tThis variable has ") + QString::number(end - 1) +
                            QStringLiteral(" bins.") + kReportCrLf,
                     false, false, false);
    return;
  }
  const bool categorical = w.isMarkerCategorical(name);
  const auto categoryText = [&w, &name](int category) { return w.getMarkerCategoryText(category, name); };
  for (const auto& [first, last] : binTableSpans(end)) {
    AppendReportText(w, kReportCrLf, false, false, false);
    const std::vector<QStringList> rows = binTableRows(w.state(), categorical, categoryText, position, first, last);
    const BinTableLayout layout = binTableLayout(rows);
    QTextBlockFormat stops;
    stops.setTabPositions(layout.tabs);
    for (const QStringList& row : rows) {
      QTextCursor cursor(w.txtReportRTF->document());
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
      AppendReportText(w, kReportCrLf, false, false, false);
    }
    // What follows the table keeps the default stops.
    QTextCursor after(w.txtReportRTF->document());
    after.movePosition(QTextCursor::End);
    QTextBlockFormat plain = after.blockFormat();
    plain.clearProperty(QTextFormat::TabPositions);
    after.setBlockFormat(plain);
  }
}

void writeSummaryCharts(formRarorOze& w) {
  AppendReportText(w, QStringLiteral("Summary Plots") + kReportCrLf + reportDashes(34) + kReportCrLf + kReportCrLf, true,
                   false, false);
  copySummaryCharts(w, [&w](const QImage& image) {
    AppendReportImage(w, image);
    AppendReportText(w, kReportCrLf + kReportCrLf, false, false, false);
  });
}

void saveReportFile(formRarorOze& w, const QString& fileName) {
  const QByteArray rtf = rtfFromDocument(*w.txtReportRTF->document());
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

formReportContents::formReportContents(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("formReportContents"));
  setWindowTitle(QStringLiteral("Report Contents"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  const char* captions[] = {"Data Summary",    "Variable IV Summary",   "Variable Correlations", "Summary Plots",
                            "Individual Plots", "Individual Bin Counts", "Model Code"};
  for (int i = 0; i < 7; ++i) {
    chkContents[i] = new QCheckBox(QString::fromLatin1(captions[i]), this);
    chkContents[i]->setObjectName(QStringLiteral("chkContents_%1").arg(i));
    chkContents[i]->setChecked(i != 2);
    layout->addWidget(chkContents[i]);
  }
  auto* frameFormat = new QGroupBox(QStringLiteral("Format"), this);
  frameFormat->setObjectName(QStringLiteral("frameFormat"));
  auto* formats = new QVBoxLayout(frameFormat);
  const char* formatCaptions[] = {"MS Word (.docx)", "Rich Text (.rtf)", "Just display"};
  for (int i = 0; i < 3; ++i) {
    optFormat[i] = new QRadioButton(QString::fromLatin1(formatCaptions[i]), frameFormat);
    optFormat[i]->setObjectName(QStringLiteral("optFormat_%1").arg(i));
    formats->addWidget(optFormat[i]);
  }
  optFormat[2]->setChecked(true);
  layout->addWidget(frameFormat);
  auto* label = new QLabel(QStringLiteral("(by default, data will not be included where there are more than 40 bins)"), this);
  label->setObjectName(QStringLiteral("Label1"));
  label->setWordWrap(true);
  layout->addWidget(label);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("cmdOK"));
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("cmdCancel"));
  layout->addWidget(ok);
  layout->addWidget(cancel);
  connect(ok, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(cancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  InitialiseSections();
}

void formReportContents::InitialiseSections() {
  Workbench& b = workbench();
  b.ReportSections.redim(0, 6);
  b.ReportCancelled = false;
  ClosedByButton = false;
  if (b.AlgorithmCode == 4) {
    chkContents[3]->setChecked(false);
    chkContents[3]->setEnabled(false);
  }
}

bool formReportContents::StoreSections() {
  Workbench& b = workbench();
  bool any = false;
  for (int i = 0; i < 7; ++i) {
    b.ReportSections(i) = chkContents[i]->isChecked() ? -1 : 0;
    any = any || chkContents[i]->isChecked();
  }
  if (!any) MsgBox(QStringLiteral("Please make a selection, or press Cancel to abort."), vbOKOnly | vbExclamation);
  return any;
}

void formReportContents::cmdOK_Click() {
  if (!StoreSections()) return;
  workbench().ReportFileType = optFormat[0]->isChecked()   ? QStringLiteral(".docx")
                               : optFormat[1]->isChecked() ? QStringLiteral(".rtf")
                                                           : QString();
  ClosedByButton = true;
  accept();
}

void formReportContents::cmdCancel_Click() {
  workbench().ReportCancelled = true;
  ClosedByButton = true;
  reject();
}

void formReportContents::closeEvent(QCloseEvent* event) {
  if (!ClosedByButton) workbench().ReportCancelled = true;
  QDialog::closeEvent(event);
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
  const Workbench& b = workbench();
  w.SSTab2->setTabVisible(kReportTab, true);
  w.SSTab2->setCurrentIndex(kReportTab);
  w.frameProgress->setTitle(QStringLiteral("Writing Report..."));
  w.frameProgress->show();
  w.ProgressBar1->setRange(0, std::max(topCount, 1));
  w.ProgressBar1->setValue(0);
  w.setCursor(Qt::WaitCursor);
  QCoreApplication::processEvents();
  try {
    w.txtReportRTF->clear();
    const bool scorecard = b.AlgorithmCode == 3;
    AppendReportText(w, kReportCrLf + (scorecard ? QStringLiteral("Scorecard Builder Model Report")
                                                 : QStringLiteral("Information Value Report")),
                     true, false, false);
    if (reportSection(0)) {
      AppendReportPageBreak(w, toFile);
      AppendReportFragment(w, w.txtModel);
      AppendReportText(w, kReportCrLf, false, false, false);
    }
    if (scorecard && reportSection(3)) {
      AppendReportPageBreak(w, toFile);
      writeSummaryCharts(w);
    }
    if (reportSection(1)) {
      AppendReportPageBreak(w, toFile);
      AppendReportText(w, kReportCrLf + kReportCrLf, false, false, false);
      AppendReportText(w, QStringLiteral("Information Value Summary") + kReportCrLf + reportDashes(42) + kReportCrLf + kReportCrLf,
                       true, false, false);
      writeRankingTable(w);
    }
    if (reportSection(4) || reportSection(5)) {
      AppendReportPageBreak(w, toFile);
      AppendReportText(w, QStringLiteral("Information Value Detail") + kReportCrLf + reportDashes(42) + kReportCrLf + kReportCrLf,
                       true, false, false);
      const std::vector<int32_t> positions = detailedPositions(b.IVVarName, reportSelectedVariables(w), topCount);
      for (size_t i = 0; i < positions.size(); ++i) {
        const int32_t k = static_cast<int32_t>(i) + 1, p = positions[i];
        const QString name = b.IVVarName(p);
        if (w.ProgressBar1->maximum() >= k) w.ProgressBar1->setValue(k);
        if (!reportSection(5) && k % 2 == 0) AppendReportText(w, kReportCrLf.repeated(4), false, false, false);
        else AppendReportPageBreak(w, toFile);
        AppendReportText(w, variableHeaderLine(p, b.IVValue(p), name), true, false, false);
        const QString mean = ivMeanLine(b.IVValue(p), ivPartitionSums(w.IVTable, p));
        if (!mean.isEmpty()) AppendReportText(w, kReportCrLf + mean, false, false, false);
        AppendReportText(w, kReportCrLf + kReportCrLf, false, false, false);
        if (reportSection(4)) {
          const int16_t kinds[] = {1, 3, 2};
          for (int j = 0; j < 3; ++j) {
            ::plotIVGraph(w, *w.picProbDist, name, kinds[j]);
            AppendReportPicture(w, w.picProbDist);
            AppendReportText(w, j < 2 ? QStringLiteral(" ") : kReportCrLf, false, false, false);
          }
        }
        if (reportSection(5)) writeBinTables(w, p, name);
      }
    }
    if (reportSection(6)) {
      AppendReportPageBreak(w, toFile);
      AppendReportText(w, (scorecard ? QStringLiteral("Model Generation Code") : QStringLiteral("Probability Generation Code")) +
                              kReportCrLf + reportDashes(34) + kReportCrLf + kReportCrLf,
                       true, false, false);
      AppendReportFragment(w, w.txtConversion);
      AppendReportText(w, kReportCrLf, false, false, false);
    }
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
  w.frameProgress->hide();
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
    if (!getTopVariableCount(w.cmbProbDist->count(), top)) return;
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
      QTextCursor cursor = w.txtReportRTF->textCursor();
      cursor.movePosition(QTextCursor::Start);
      w.txtReportRTF->setTextCursor(cursor);
      if (!saved) return;
    }
    if (!fileName.isEmpty()) w.ResultsUnsaved = false;
    if (w.cmbProbDist->count() > 0) ::plotIVGraph(w, *w.picProbDist, w.cmbProbDist->currentText(), reportPlotKind(w));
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
