// The macro project writer, read back by libgsf's gsf-vba-dump (an independent reader of
// the compound file, the dir stream and the compressed module sources) and by our own
// decompression.
#include "platform/office/VbaProject.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace {
// gsf finds a project only inside a workbook package, through its relationships: the
// project goes into an .xlsm as the spreadsheet program would find it.
QString dumpWithGsf(const QByteArray& project, QString* error) {
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("gsf-vba-dump"));
  if (tool.isEmpty()) {
    *error = "gsf-vba-dump is not installed (libgsf-bin)";
    return {};
  }
  QTemporaryDir dir;
  const QString bin = dir.filePath(QStringLiteral("vbaProject.bin"));
  QFile f(bin);
  if (!f.open(QIODevice::WriteOnly) || f.write(project) != project.size()) return {};
  f.close();
  const QByteArray book = dir.filePath(QStringLiteral("book.xlsm")).toLocal8Bit();
  lxw_workbook* workbook = workbook_new(book.constData());
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
  worksheet_write_string(sheet, 0, 0, "x", nullptr);
  workbook_set_vba_name(workbook, "ThisWorkbook");
  worksheet_set_vba_name(sheet, "Sheet1");
  if (workbook_add_vba_project(workbook, bin.toLocal8Bit().constData()) != LXW_NO_ERROR ||
      workbook_close(workbook) != LXW_NO_ERROR) {
    *error = "the workbook could not be written";
    return {};
  }
  QProcess p;
  p.start(tool, {QString::fromLocal8Bit(book)});
  p.waitForFinished(60000);
  *error = QString::fromLocal8Bit(p.readAllStandardError());
  return QString::fromLatin1(p.readAllStandardOutput());
}

const QString kDocumentAttributes = QStringLiteral(
    "Attribute VB_GlobalNameSpace = False\r\nAttribute VB_Creatable = False\r\nAttribute VB_PredeclaredId = True\r\n"
    "Attribute VB_Exposed = True\r\nAttribute VB_TemplateDerived = False\r\nAttribute VB_Customizable = True\r\n");

QString longModule() {
  QString t;
  for (int i = 1; i <= 400; ++i)
    t += QStringLiteral("Private Sub SetWeightsLayer1_%1\r\n\tWIH(%1,1)=%2\r\nEnd Sub\r\n").arg(i).arg(0.001 * i * i - 3.25);
  return t;
}
}  // namespace

TEST(VbaProject, CompressionRoundTrips) {
  QByteArray noise(9000, '\0');
  QRandomGenerator random(7);
  for (char& c : noise) c = char(random.bounded(256));
  const QByteArray cases[] = {QByteArray(), QByteArray("a"), QByteArray("abcabcabcabcabcabc"),
                              QByteArray(10000, 'x'), longModule().toLatin1(), noise};
  for (const QByteArray& data : cases) {
    bool ok = false;
    const QByteArray packed = VbaCompress(data);
    EXPECT_EQ(VbaDecompress(packed, &ok), data) << data.size();
    EXPECT_TRUE(ok);
  }
  // Text compresses; random bytes go into raw chunks of 4096.
  EXPECT_LT(VbaCompress(QByteArray(10000, 'x')).size(), 100);
  EXPECT_LT(VbaCompress(longModule().toLatin1()).size(), longModule().size() / 2);
  EXPECT_TRUE(VbaDecompress(QByteArray("\x02\x00", 2)).isEmpty());
}

TEST(VbaProject, ModulesReadBackByGsf) {
  const QString code = QStringLiteral(
      "Option Explicit\r\n\r\nPublic Function Demo_CalculateIt(r As Range) As Double\r\n\tDemo_CalculateIt = 2 * r.Cells(1, 1)\r\n"
      "End Function\r\n");
  const std::vector<VbaModule> modules = {{QStringLiteral("ThisWorkbook"), VbaModule::Document, QString()},
                                          {QStringLiteral("Sheet1"), VbaModule::Document, QString()},
                                          {QStringLiteral("Sheet2"), VbaModule::Document, QString()},
                                          {QStringLiteral("Demo"), VbaModule::Standard, code},
                                          {QStringLiteral("Mid"), VbaModule::Standard, longModule().left(9000)}};
  QString error;
  const QString dump = dumpWithGsf(BuildVbaProject(modules), &error);
  ASSERT_FALSE(dump.isEmpty()) << error.toStdString();
  const QString expected[] = {
      "Attribute VB_Name = \"ThisWorkbook\"\r\nAttribute VB_Base = \"0{00020819-0000-0000-C000-000000000046}\"\r\n" + kDocumentAttributes,
      "Attribute VB_Name = \"Sheet2\"\r\nAttribute VB_Base = \"0{00020820-0000-0000-C000-000000000046}\"\r\n" + kDocumentAttributes,
      "Attribute VB_Name = \"Demo\"\r\n" + code,
      // 9000 bytes: two chunks, the first a full one, compressed to under 4096 bytes (gsf
      // misreads module streams of 4096 bytes and more, which our own reading checks).
      "Attribute VB_Name = \"Mid\"\r\n" + longModule().left(9000),
  };
  for (const QString& source : expected) {
    // gsf-vba-dump decodes the last flag byte's eight tokens whole, so up to seven stray
    // bytes may follow a source that ends within a token sequence; the format allows that end.
    const qsizetype at = dump.indexOf("<![CDATA[" + source);
    ASSERT_GE(at, 0) << source.left(40).toStdString() << "\n" << dump.left(3000).toStdString();
    const qsizetype end = dump.indexOf("]]>", at);
    EXPECT_LE(end - at - 9 - source.size(), 7);
  }
  EXPECT_EQ(dump.count("<module name="), 5);
}
