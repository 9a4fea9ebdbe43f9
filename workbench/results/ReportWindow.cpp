// The results readers' window half: what reads the window's controls (the filter as drawn,
// the categorical ticks, the profile list) or writes into them (the model box, the charts),
// around the texts the engine halves work out from the record.
#include "workbench/results/ModelSummary.h"
#include "workbench/results/ReportContent.h"

#include "core/MainWindowPort.h"
#include "core/ProgramSettings.h"
#include "platform/FileDialog.h"
#include "platform/Grid.h"
#include "platform/GridColumns.h"
#include "platform/LineBreak.h"
#include "platform/MsgBox.h"
#include "platform/PictureBox.h"
#include "platform/Progress.h"
#include "platform/office/DocxDocument.h"
#include "platform/office/RtfDocument.h"
#include "workbench/results/IVReport.h"
#include "workbench/results/IVReportWriter.h"
#include "workbench/results/ResultsPage.h"
#include "workbench/results/RunReports.h"
#include "workbench/results/WordReport.h"
#include "workbench/results/formReportContents.h"
#include "workbench/scorecard/IVChart.h"
#include "workbench/scorecard/Importance.h"
#include "workbench/setup/GiniProgress.h"
#include "workbench/setup/SubPopFilterForm.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/formRarorOzeControls.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QFont>
#include <QGroupBox>
#include <QImage>
#include <QProgressBar>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryFile>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextFormat>
#include <exception>
#include <stdexcept>

void WriteModelDataSummary(QTextEdit* box, formRarorOze& w) {
  AppendRichText(box, QStringLiteral("Data Summary") + kCrLf + QString(34, QLatin1Char('-')), true, false, false);
  try {
    const SubPopFilterForm& form = w.subPopFilter();
    SummaryFilter filter;
    filter.UseSubPop = form.useSubPop();
    filter.IsValidation = controls(w).chkUseSubPopAsTest && controls(w).chkUseSubPopAsTest->isChecked();
    filter.Join = form.join();
    filter.Conditions = form.conditions();
    AppendRichText(box, modelDataSummaryText(w.state(), filter), false, false, false);
  } catch (const std::exception&) {
    // The heading stays alone, as the summary is appended only when complete.
  }
}

bool UpdateModelSummaryGinis(QTextEdit* box, const ClassifierState& state) {
  return box && UpdateModelSummaryGinis(box->document(), state);
}

QString getRowTableVal(formRarorOze& w, int32_t bin, int32_t statistic, int32_t position, const QString& name) {
  return getRowTableVal(w.state(), w.isMarkerCategorical(name),
                        [&w, &name](int category) { return w.getMarkerCategoryText(category, name); }, bin,
                        statistic, position);
}

QStringList reportSelectedVariables(formRarorOze& w) {
  QStringList names;
  for (int i = 0; i < controls(w).cmbProbDist->count(); ++i) names << controls(w).cmbProbDist->itemText(i);
  return names;
}

void copySummaryCharts(formRarorOze& w, const std::function<void(const QImage&)>& copy) {
  // The report button disables the window while the report is written, and a disabled radio
  // button ignores click(): each view is chosen and drawn as its click would.
  auto* gini = w.findChild<QRadioButton*>(QStringLiteral("optWhichROCPlot_0"));
  auto* lift = w.findChild<QRadioButton*>(QStringLiteral("optWhichROCPlot_1"));
  if (!gini || gini->isChecked()) {
    ReplotResultChart(w);
  } else {
    gini->setChecked(true);
    optWhichROCPlot_Click(w, 0);
  }
  copy(controls(w).picResults->image().copy());
  if (lift) {
    lift->setChecked(true);
    optWhichROCPlot_Click(w, 1);
  }
  copy(controls(w).picResults->image().copy());
  cmdReplotActPred_Click(w);
  copy(controls(w).picActPred->image().copy());
  // The Gini history goes into the report framed; the window keeps it without the frame.
  if (auto* ginis = w.findChild<PictureBox*>(QStringLiteral("picGinis"))) {
    const Array2<double>& steps = workbench().GiniProgress;
    if (!steps.empty() && PlotGiniProgress(*ginis, steps, true)) {
      const QImage framed = ginis->image().copy();
      PlotGiniProgress(*ginis, steps, false);
      copy(framed);
    } else {
      copy(ginis->image().copy());
    }
  }
}

// The information-value report's window half: the report box as the writer's sink, the frame
// and bar as its progress, the choices only the controls hold, and the report button's run.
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
  // One step as the window steps its bar (the memory status and a turn of the event loop).
  void step() override {
    w_.StepProgressBar();
    Progress::setValue(controls(w_).ProgressBar1->value());
  }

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

// The document's boxes and charts from the window's controls.
class WordWindowSink final : public WordReportSink {
 public:
  explicit WordWindowSink(formRarorOze& w) : w_(w) {}
  void box(ReportSink::Box which, DocxDocument& document) override {
    document.addFormattedText(*(which == ReportSink::Box::Model ? controls(w_).txtModel : controls(w_).txtConversion)->document());
  }
  QImage ivChart(const QString& name, int16_t kind) override {
    ::plotIVGraph(w_, *controls(w_).picProbDist, name, kind);
    QCoreApplication::processEvents();
    return controls(w_).picProbDist->image().copy();
  }
  void summaryCharts(const std::function<void(const QImage&)>& copy) override { copySummaryCharts(w_, copy); }

 private:
  formRarorOze& w_;
};
}  // namespace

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

void WriteWordReport(formRarorOze& w, int32_t topCount, DocxDocument& doc) {
  w.setCursor(Qt::WaitCursor);
  ReportFrameProgress progress(w);
  try {
    const IVReportChoices choices = reportChoices(w, topCount, false);
    WordWindowSink sink(w);
    writeWordReport(w.state(), choices, sink, doc, progress);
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

// The small helpers of the results side that read or fill a control, around RunReports.cpp.
int16_t getGridInteger(Grid& grid, int32_t defaultValue, int32_t minimum) {
  const int16_t answer = GridIntegerValue(grid.text(1, 1), defaultValue, minimum);
  grid.setText(1, 1, QString::number(answer));
  return answer;
}

void AppendRichText(QTextEdit* box, const QString& text, bool bold, bool italic, bool underline) {
  if (!box) return;
  QTextCursor cursor(box->document());
  cursor.movePosition(QTextCursor::End);
  QTextCharFormat format;
  format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
  format.setFontItalic(italic);
  format.setFontUnderline(underline);
  // Line breaks of the classic reports are CR LF; the box keeps one paragraph break each.
  QString plain = text;
  plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  cursor.insertText(plain, format);
}

void KeepTabStopsFitted(QTextEdit* box) {
  if (!box) return;
  auto fitting = std::make_shared<bool>(false);
  QObject::connect(box, &QTextEdit::textChanged, box, [box, fitting] {
    if (*fitting) return;  // the stops set here change the text's formats too
    *fitting = true;
    QTextDocument& document = *box->document();
    FitTabStops(document, document.defaultFont(), document.defaultTextOption().tabStopDistance());
    *fitting = false;
  });
}

void ScrollProgressReport(QTextEdit* box) {
  if (!box) return;
  QTextCursor cursor = box->textCursor();
  cursor.movePosition(QTextCursor::End);
  box->setTextCursor(cursor);
  box->ensureCursorVisible();
}

void LoadCalibrationSettings(QLineEdit* korX, QLineEdit* korY, QLineEdit* korZ) {
  QLineEdit* boxes[] = {korX, korY, korZ};
  const QStringList texts = loadCalibrationTexts();
  for (int i = 0; i < 3; ++i)
    if (boxes[i]) boxes[i]->setText(texts[i]);
}

void SaveCalibrationSettings(QLineEdit* korX, QLineEdit* korY, QLineEdit* korZ) {
  QLineEdit* boxes[] = {korX, korY, korZ};
  for (int i = 0; i < 3; ++i) {
    if (boxes[i]) saveCalibrationText(i, boxes[i]->text());
  }
}

int16_t getIVPlotKind(QRadioButton* probability, QRadioButton* contribution, QRadioButton* weightOfEvidence) {
  return ivPlotKind(probability && probability->isChecked(), contribution && contribution->isChecked(),
                    weightOfEvidence && weightOfEvidence->isChecked());
}

void ShowClassifierAbout(QWidget* parent, const QString& aboutText) {
  QDialog about(parent);
  about.setObjectName(QStringLiteral("formClassifierAbout"));
  about.setWindowTitle(QStringLiteral("About this Algorithm"));
  auto* layout = new QVBoxLayout(&about);
  auto* label = new QLabel(QString(aboutText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), &about);
  label->setObjectName(QStringLiteral("Label1"));
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(label);
  auto* ok = new QPushButton(QStringLiteral("OK"), &about);
  ok->setObjectName(QStringLiteral("cmdOK"));
  QObject::connect(ok, &QPushButton::clicked, &about, &QDialog::accept);
  layout->addWidget(ok);
  about.exec();
}

// The results page's importance grid, from the rows worked out in Importance.cpp.
void fillImportanceGrid(Grid& grid, const Array1<QString>& names, double baseTrain,
                        const Array1<double>& scrambledTrain, double baseValidation,
                        const Array1<double>& scrambledValidation, bool showValidation, QSpinBox* keepSpinner) {
  try {
    const std::vector<ImportanceGridRow> rows =
        importanceRows(names, baseTrain, scrambledTrain, baseValidation, scrambledValidation);
    const int m = static_cast<int>(rows.size());
    grid.setMaxCols(1);
    grid.setMaxRows(1);
    grid.clearContents();
    grid.repaint();
    grid.setMaxCols(4);
    grid.setMaxRows(m);
    const char* headings[] = {"Variable", "Training data", "Validation data", "Keep"};
    for (int c = 1; c <= 4; ++c) grid.setColHeaderText(c, QString::fromLatin1(headings[c - 1]));
    for (int r = 1; r <= m; ++r) {
      const ImportanceGridRow& row = rows[static_cast<size_t>(r - 1)];
      grid.setText(1, r, row.name);
      grid.setText(2, r, row.trainBar);
      grid.setText(3, r, row.validationBar);
    }
    for (int c = 1; c <= 3; ++c) grid.setColWidthPixels(c, 1);  // shown again before fitting
    grid.fitColumnToText(1, 1.05);
    grid.fitColumnToText(2, 1.05);
    if (showValidation) grid.fitColumnToText(3, 1.05);
    else grid.setColWidthPixels(3, 0);
    SetColCheckBox(4, grid, Grid::AlignCenter);
    for (int r = 1; r <= m; ++r) grid.setChecked(4, r, true);
    if (keepSpinner) keepSpinner->setMaximum(m);
  } catch (const std::exception& e) {
    MsgBox(QStringLiteral("Error in Sub fillImportanceGrid\n") + QString::fromUtf8(e.what()), vbInformation);
  }
}

// The Gini tables of the builders and result pages, from the rows worked out in GiniProgress.cpp.
void fillGiniProgressTable(Grid& grid, const Array2<double>& steps, const Array1<QString>& names, bool withValidation) {
  try {
    const int n = names.empty() ? 0 : static_cast<int>(names.ubound() - names.lbound() + 1);
    const int cols = withValidation ? 3 : 2;
    grid.setMaxCols(cols);
    grid.setMaxRows(n);
    grid.setColHeaderText(1, " Train ");
    if (withValidation) grid.setColHeaderText(2, "Validation");
    grid.setColHeaderText(cols, "Variable");
    QString error;
    const std::vector<QStringList> rows = giniProgressRows(steps, names, withValidation, &error);
    for (size_t k = 1; k <= rows.size(); ++k)
      for (int c = 1; c <= cols; ++c) grid.setText(c, static_cast<int>(k), rows[k - 1][c - 1]);
    // What was written stays.
    if (!error.isEmpty()) throw std::runtime_error(error.toLocal8Bit().toStdString());
    for (int c = 1; c <= cols; ++c) grid.fitColumnToText(c, 1.05);
  } catch (const std::exception& e) {
    MsgBox("Error in sub fillGiniProgressTable\n" + QString::fromLocal8Bit(e.what()), vbCritical);
  }
}

void fillGiniTableEnsemble(Grid& grid, const Array1<double>& ginis, const Array1<QString>& names, int32_t uncoloured) {
  try {
    const int n = names.empty() ? 0 : static_cast<int>(names.ubound() - names.lbound() + 1);
    grid.setMaxRows(0);
    grid.setMaxCols(2);
    grid.setMaxRows(n);
    grid.setColHeaderText(1, "Model");
    grid.setColHeaderText(2, " Gini ");
    QString error;
    const std::vector<GiniEnsembleRow> rows = giniEnsembleRows(ginis, names, uncoloured, &error);
    for (size_t i = 0; i < rows.size(); ++i) {
      const int r = static_cast<int>(i) + 1;
      grid.setText(2, r, rows[i].gini);
      grid.setText(1, r, rows[i].name);
      if (rows[i].coloured) {
        const QColor back = colourFromPacked(rows[i].back);
        for (int c = 1; c <= 2; ++c) {
          grid.setCol(c);
          grid.setRow(r);
          grid.setBackColour(back);
          grid.setForeColour(QColor(255, 255, 255));
        }
      }
    }
    if (!error.isEmpty()) throw std::runtime_error(error.toLocal8Bit().toStdString());
    grid.fitColumnToText(1, 1.05);
    grid.fitColumnToText(2, 1.05);
  } catch (const std::exception& e) {
    MsgBox("Error in sub fillGiniTableEnsemble\n" + QString::fromLocal8Bit(e.what()), vbCritical);
  }
}
