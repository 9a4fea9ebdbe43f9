#pragma once
// Runs Debian's LibreOffice headless in a throw-away profile that loads a workbook's macro
// module as executable code, allows macros and recalculates every formula; one process
// handles all the workbooks given (it starts slowly, so tests give it several at once).
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <utility>
#include <vector>

inline QString calcProgram() {
  for (const char* name : {"soffice", "libreoffice"}) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty()) return found;
  }
  return QString();
}

inline const char* const kCalcMissing = "LibreOffice Calc is not installed (scripts/bootstrap installs libreoffice-calc)";

// The profile's settings: VBA code loaded and executable, macro security low, formulas of
// OOXML and ODF files always recalculated on load.
inline bool writeCalcProfile(const QString& profile) {
  if (!QDir().mkpath(profile + QStringLiteral("/user"))) return false;
  QFile f(profile + QStringLiteral("/user/registrymodifications.xcu"));
  if (!f.open(QIODevice::WriteOnly)) return false;
  auto item = [](const char* path, const char* prop, const char* value) {
    return QStringLiteral("<item oor:path=\"%1\"><prop oor:name=\"%2\" oor:op=\"fuse\"><value>%3</value></prop></item>\n")
        .arg(QLatin1String(path), QLatin1String(prop), QLatin1String(value));
  };
  QString x = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
      "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n");
  x += item("/org.openoffice.Office.Common/Security/Scripting", "MacroSecurityLevel", "0");
  x += item("/org.openoffice.Office.Calc/Filter/Import/VBA", "Load", "true");
  x += item("/org.openoffice.Office.Calc/Filter/Import/VBA", "Executable", "true");
  x += item("/org.openoffice.Office.Calc/Formula/Load", "OOXMLRecalcMode", "0");
  // A profile taken as set up: a first start would copy the default macro library over ours.
  x += item("/org.openoffice.Setup/Office", "ooSetupInstCompleted", "true");
  x += item("/org.openoffice.Office.Common/Misc", "FirstRun", "false");
  x += QStringLiteral("</oor:items>\n");
  return f.write(x.toUtf8()) > 0;
}

// A Basic module in the profile's Standard library, as LibreOffice keeps one.
inline bool writeBasicModule(const QString& profile, const QString& moduleName, const QString& code) {
  const QString basic = profile + QStringLiteral("/user/basic");
  if (!QDir().mkpath(basic + QStringLiteral("/Standard"))) return false;
  const QString head = QStringLiteral(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE library:%1 PUBLIC \"-//OpenOffice.org//DTD OfficeDocument "
      "1.0//EN\" \"%2.dtd\">\n");
  auto container = [&](const char* kind) {
    return head.arg(QStringLiteral("libraries"), QStringLiteral("libraries")) +
           QStringLiteral("<library:libraries xmlns:library=\"http://openoffice.org/2000/library\" "
                          "xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n <library:library library:name=\"Standard\" "
                          "xlink:href=\"$(USER)/basic/Standard/%1.xlb/\" xlink:type=\"simple\" library:link=\"false\"/>\n"
                          "</library:libraries>\n")
               .arg(QLatin1String(kind));
  };
  const QString library = head.arg(QStringLiteral("library"), QStringLiteral("library")) +
                          QStringLiteral("<library:library xmlns:library=\"http://openoffice.org/2000/library\" "
                                         "library:name=\"Standard\" library:readonly=\"false\" "
                                         "library:passwordprotected=\"false\">%1</library:library>\n");
  QString escaped = code.toHtmlEscaped();
  const QString module = head.arg(QStringLiteral("module"), QStringLiteral("module")).replace(
                             QStringLiteral("library:module"), QStringLiteral("script:module")) +
                         QStringLiteral("<script:module xmlns:script=\"http://openoffice.org/2000/script\" "
                                        "script:name=\"%1\" script:language=\"StarBasic\">%2</script:module>\n")
                             .arg(moduleName, escaped);
  const std::pair<QString, QString> files[] = {
      {basic + QStringLiteral("/script.xlc"), container("script")},
      {basic + QStringLiteral("/dialog.xlc"), container("dialog")},
      {basic + QStringLiteral("/Standard/script.xlb"),
       library.arg(QStringLiteral("\n <library:element library:name=\"%1\"/>\n").arg(moduleName))},
      {basic + QStringLiteral("/Standard/dialog.xlb"), library.arg(QString())},
      {basic + QStringLiteral("/Standard/") + moduleName + QStringLiteral(".xba"), module},
  };
  for (const auto& [path, text] : files) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) <= 0) return false;
  }
  return true;
}

// The profile's Basic library: Recalc opens each workbook with its macros allowed (a plain
// --convert-to opens documents with macros disabled, so cell functions give #VALUE!), has
// Calc recalculate every formula, and writes each sheet as "<base>-<sheet>.csv" (values as
// stored, not as shown) and the whole workbook with its computed values as "<base>.ods" (to
// look at); then the program ends.
inline bool writeCalcMacros(const QString& profile) {
  const QString code = QStringLiteral(
      "Sub Recalc(list As String)\n"
      "  Dim files() As String\n  Dim k As Integer\n  Dim i As Integer\n  Dim doc As Object\n"
      "  Dim args(1) As New com.sun.star.beans.PropertyValue\n"
      "  Dim out(1) As New com.sun.star.beans.PropertyValue\n"
      "  Dim ods(0) As New com.sun.star.beans.PropertyValue\n"
      "  args(0).Name = \"MacroExecutionMode\"\n  args(0).Value = 4\n"
      "  args(1).Name = \"Hidden\"\n  args(1).Value = True\n"
      "  out(0).Name = \"FilterName\"\n  out(0).Value = \"Text - txt - csv (StarCalc)\"\n"
      "  out(1).Name = \"FilterOptions\"\n"
      "  ods(0).Name = \"FilterName\"\n  ods(0).Value = \"calc8\"\n"
      "  files = Split(list, \"|\")\n"
      "  For k = 0 To UBound(files) - 1 Step 2\n"
      "    doc = StarDesktop.loadComponentFromURL(ConvertToURL(files(k)), \"_blank\", 0, args())\n"
      "    doc.calculateAll()\n"
      "    For i = 0 To doc.Sheets.Count - 1\n"
      "      out(1).Value = \"44,34,76,1,,0,false,true,false,false,false,\" & (i + 1)\n"
      "      doc.storeToURL(ConvertToURL(files(k + 1) & \".csv\"), out())\n"
      "    Next i\n"
      "    doc.storeToURL(ConvertToURL(files(k + 1) & \".ods\"), ods())\n"
      "    doc.close(True)\n"
      "  Next k\n"
      "  StarDesktop.terminate()\n"
      "End Sub\n");
  return writeBasicModule(profile, QStringLiteral("KorCalc"), code);
}

// One LibreOffice process recalculates every workbook and writes its sheets' CSV files and
// the recalculated copy into outDir. False with why.
inline bool runCalcRecalc(const QStringList& files, const QString& outDir, QString* why) {
  const QString program = calcProgram();
  if (program.isEmpty()) {
    if (why) *why = QString::fromLatin1(kCalcMissing);
    return false;
  }
  QTemporaryDir profile;
  if (!profile.isValid() || !writeCalcProfile(profile.path()) || !writeCalcMacros(profile.path())) {
    if (why) *why = QStringLiteral("no profile folder for LibreOffice");
    return false;
  }
  QStringList absolute, pairs;
  for (const QString& f : files) {
    absolute << QFileInfo(f).absoluteFilePath();
    pairs << absolute.back() << QDir(QFileInfo(outDir).absoluteFilePath()).filePath(QFileInfo(f).completeBaseName());
  }
  const QString call = QStringLiteral("macro:///Standard.KorCalc.Recalc(\"%1\")").arg(pairs.join(QLatin1Char('|')));
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile.path()).toString(),
                    QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"), call});
  if (!p.waitForFinished(300000)) {
    p.kill();
    p.waitForFinished();
    if (why) *why = QStringLiteral("LibreOffice did not finish");
    return false;
  }
  const QString out = QString::fromUtf8(p.readAll());
  if (why) *why = out.right(2000);
  for (const QString& f : absolute)
    if (!QFile::exists(QDir(outDir).filePath(QFileInfo(f).completeBaseName() + QStringLiteral(".ods")))) {
      if (why) *why = QStringLiteral("LibreOffice wrote nothing for %1: %2").arg(f, out.right(2000));
      return false;
    }
  return true;
}

// The CSV that runCalcRecalc wrote for a workbook's sheet.
inline QString calcCsvPath(const QString& outDir, const QString& workbook, const QString& sheet) {
  return QDir(outDir).filePath(QFileInfo(workbook).completeBaseName() + QLatin1Char('-') + sheet + QStringLiteral(".csv"));
}

// A CSV file's rows split at commas (the fields our tests read hold no commas or quotes).
inline std::vector<QStringList> readCalcCsv(const QString& path) {
  std::vector<QStringList> rows;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return rows;
  for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    QStringList fields = line.trimmed().split(QLatin1Char(','));
    for (QString& field : fields)
      if (field.size() >= 2 && field.startsWith(QLatin1Char('"')) && field.endsWith(QLatin1Char('"'))) field = field.mid(1, field.size() - 2);
    rows.push_back(fields);
  }
  return rows;
}
