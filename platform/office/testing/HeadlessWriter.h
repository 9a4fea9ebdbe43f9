/*
 * Drives LibreOffice in two ways, both with a fresh profile from writeCalcProfile that is deleted
 * on return. runOfficeConvert uses the program's own --convert-to with one filter for all files;
 * runOfficeJobs puts a Basic macro into the profile and hands it a list, so each job has its own
 * filters and options. readPdfPages turns a PDF into text and orientation page by page. The calls
 * block until the child process ends or its time runs out.
 */
#pragma once
// Turns documents into PDF with Debian's LibreOffice headless (one process for all the files
// given, in a throw-away profile) and reads the pages back with poppler's pdftotext and pdfinfo.
#include "platform/office/testing/HeadlessCalc.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

inline const char* const kWriterMissing =
    "LibreOffice Writer or poppler-utils is not installed (scripts/bootstrap installs libreoffice-writer, poppler-utils)";

inline bool writerAvailable() {
  return !calcProgram().isEmpty() && !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
         !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty();
}

// Runs LibreOffice once: every file converted with the filter ("pdf", "csv:...") into outDir.
inline bool runOfficeConvert(const QStringList& files, const QString& filter, const QString& outDir, QString* why,
                             const QStringList& extraArguments = {}) {
  const QString program = calcProgram();
  if (program.isEmpty()) {
    if (why) *why = QString::fromLatin1(kWriterMissing);
    return false;
  }
  // Declared before the QProcess, so it is destroyed after it and the folder outlives the process
  // object.
  QTemporaryDir profile;
  if (!profile.isValid() || !writeCalcProfile(profile.path())) {
    if (why) *why = QStringLiteral("no profile folder for LibreOffice");
    return false;
  }
  QStringList arguments{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                        QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck")};
  // The input files must come last: what follows the output folder is read as the list of
  // documents to convert.
  arguments << extraArguments << QStringLiteral("--convert-to") << filter << QStringLiteral("--outdir") << outDir;
  for (const QString& f : files) arguments << QFileInfo(f).absoluteFilePath();
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, arguments);
  // The five minutes cover all files together. The second wait lets the killed process end before
  // its profile folder is removed.
  if (!p.waitForFinished(300000)) {
    p.kill();
    p.waitForFinished();
    if (why) *why = QStringLiteral("LibreOffice did not finish");
    return false;
  }
  if (why) *why = QString::fromUtf8(p.readAll()).right(2000);
  // True means only that the process did not crash; the caller checks that the output files exist.
  // why holds the end of the program's output even then.
  return p.exitStatus() == QProcess::NormalExit;
}

struct PdfPage {
  QString text;
  bool landscape = false;
};

// The pages' text (pdftotext -layout) and orientation (pdfinfo's page sizes).
inline std::vector<PdfPage> readPdfPages(const QString& pdf) {
  std::vector<PdfPage> pages;
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  if (!text.waitForFinished(60000)) return pages;
  QStringList texts = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
  // pdftotext ends each page with a form feed, so two pages "A\fB\f" split into "A", "B" and "".
  // Only that last piece goes; a blank page in the middle keeps its place.
  if (!texts.isEmpty() && texts.back().trimmed().isEmpty()) texts.removeLast();
  QProcess info;
  // With a page range pdfinfo prints one numbered size line for each page, the form the pattern
  // below needs; the high last page takes in the whole document.
  info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                         QStringLiteral("100000"), pdf});
  if (!info.waitForFinished(60000)) return pages;
  const QString sizes = QString::fromUtf8(info.readAllStandardOutput());
  static const QRegularExpression pageSize(QStringLiteral("Page\\s+(\\d+) size:\\s+([\\d.]+) x ([\\d.]+)"));
  std::vector<bool> landscape;
  for (auto m = pageSize.globalMatch(sizes); m.hasNext();) {
    const auto match = m.next();
    // A page of 842 x 595 points is landscape, 595 x 842 is not, and a square one counts as
    // portrait.
    landscape.push_back(match.captured(2).toDouble() > match.captured(3).toDouble());
  }
  // Runs to the longer of the two lists: a page without text gets an empty string, one without a
  // size counts as portrait.
  for (qsizetype i = 0; i < std::max<qsizetype>(texts.size(), static_cast<qsizetype>(landscape.size())); ++i)
    pages.push_back({texts.value(i), i < static_cast<qsizetype>(landscape.size()) && landscape[static_cast<size_t>(i)]});
  return pages;
}

// PNG pictures of the pages for a look: <stem>-1.png, <stem>-2.png, ...
inline void pdfPagePictures(const QString& pdf, const QString& stem) {
  QProcess p;
  // At 50 dots per inch an A4 page comes out at about 413 by 585 pixels.
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"), pdf, stem});
  p.waitForFinished(120000);
}

// One conversion of a LibreOffice run: the input opened with the import filter (empty: as
// LibreOffice detects it) and stored with the export filter and its options.
struct OfficeJob {
  // runOfficeJobs passes these to the macro in this same order, as f(k) to f(k + 4).
  QString input, importFilter, output, exportFilter, options;
};

// Every job in one LibreOffice process (it starts slowly); a job that fails leaves its output
// missing. False with why when LibreOffice cannot be run.
inline bool runOfficeJobs(const std::vector<OfficeJob>& jobs, QString* why) {
  const QString program = calcProgram();
  if (program.isEmpty()) {
    if (why) *why = QString::fromLatin1(kWriterMissing);
    return false;
  }
  // The list holds five fields a job: two jobs give ten, UBound is 9, and k takes 0 and 5. On
  // Error Resume Next carries the loop past a failing job, and doc is reset each round so that a
  // failed load is not mistaken for the document before it. An empty import filter uses plain,
  // which has no FilterName, so LibreOffice detects the type.
  const QString code = QStringLiteral(
      "Sub Jobs(list As String)\n"
      "  Dim f() As String\n  Dim k As Integer\n  Dim doc As Object\n"
      "  Dim args(1) As New com.sun.star.beans.PropertyValue\n"
      "  Dim plain(0) As New com.sun.star.beans.PropertyValue\n"
      "  Dim out(1) As New com.sun.star.beans.PropertyValue\n"
      "  On Error Resume Next\n"
      "  f = Split(list, \"|\")\n"
      "  For k = 0 To UBound(f) - 4 Step 5\n"
      "    doc = Nothing\n"
      "    args(0).Name = \"Hidden\"\n    args(0).Value = True\n"
      "    args(1).Name = \"FilterName\"\n    args(1).Value = f(k + 1)\n"
      "    plain(0).Name = \"Hidden\"\n    plain(0).Value = True\n"
      "    If f(k + 1) = \"\" Then\n"
      "      doc = StarDesktop.loadComponentFromURL(ConvertToURL(f(k)), \"_blank\", 0, plain())\n"
      "    Else\n"
      "      doc = StarDesktop.loadComponentFromURL(ConvertToURL(f(k)), \"_blank\", 0, args())\n"
      "    End If\n"
      "    If Not IsNull(doc) Then\n"
      "      out(0).Name = \"FilterName\"\n      out(0).Value = f(k + 3)\n"
      "      out(1).Name = \"FilterOptions\"\n      out(1).Value = f(k + 4)\n"
      "      doc.storeToURL(ConvertToURL(f(k + 2)), out())\n"
      "      doc.close(True)\n"
      "    End If\n"
      "  Next k\n"
      "  StarDesktop.terminate()\n"
      "End Sub\n");
  QTemporaryDir profile;
  if (!profile.isValid() || !writeCalcProfile(profile.path()) ||
      !writeBasicModule(profile.path(), QStringLiteral("KorJobs"), code)) {
    if (why) *why = QStringLiteral("no profile folder for LibreOffice");
    return false;
  }
  QStringList fields;
  for (const OfficeJob& j : jobs)
    fields << QFileInfo(j.input).absoluteFilePath() << j.importFilter << QFileInfo(j.output).absoluteFilePath()
           << j.exportFilter << j.options;
  // The library, module and Sub names must match those written into the profile above. The fields
  // share one quoted Basic string split at "|", so none may contain a "|" or a double quote.
  const QString call = QStringLiteral("macro:///Standard.KorJobs.Jobs(\"%1\")").arg(fields.join(QLatin1Char('|')));
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                    QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"), call});
  // Ten minutes for the whole list, not for each job.
  if (!p.waitForFinished(600000)) {
    p.kill();
    p.waitForFinished();
    if (why) *why = QStringLiteral("LibreOffice did not finish");
    return false;
  }
  if (why) *why = QString::fromUtf8(p.readAll()).right(2000);
  return true;
}
