// The html2xl window on the two importance pages of the demo batch run (testdata/
// batch_importance, as the run wrote them): one workbook, one sheet per page, that reads in
// LibreOffice Calc as Calc's own import of each page does.
#include "workbench/results/formHTML2XL.h"

#include "platform/office/Workbook.h"
#include "platform/office/ZipPackage.h"
#include "platform/office/testing/HeadlessCalc.h"
#include "platform/office/testing/HeadlessWriter.h"
#include "platform/testing/Responders.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <pugixml.hpp>
#include "platform/testing/Engines.h"

namespace {
const QStringList kBatchPages{"credit_nn2_imp.html", "credit_nn3_imp.html"};

QString fileText(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<missing %1>").arg(path);
}

TEST(Html2XlBatchPages, TwoImportancePagesOfTheDemoRunBecomeOneWorkbook) {
  ScopedSettingsStore settings;
  ScopedMsgBoxResponder boxes;
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The run's folder: its pages beside the models and tables it also holds.
  const QString run = dir.filePath("run");
  QDir().mkpath(run);
  for (const QString& page : kBatchPages)
    ASSERT_TRUE(QFile::copy(QDir::current().filePath("testdata/batch_importance/" + page), run + "/" + page)) << page.toStdString();
  for (const char* other : {"credit.csv", "credit_nn2.kwf", "credit_nn3_imp.txt"}) {
    QFile f(run + "/" + other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kept");
  }

  formHTML2XL form;
  form.selectFolder(run);
  ASSERT_EQ(form.File1->count(), 2) << "the two pages, nothing else";
  for (int i = 0; i < form.File1->count(); ++i) {
    EXPECT_EQ(form.File1->item(i)->text(), kBatchPages[i]);
    form.File1->item(i)->setSelected(true);
  }
  form.txtOutputFilename->setText(QStringLiteral("importance.xls"));
  form.findChild<QPushButton*>("cmdDoIt")->click();
  const QString book = run + "/importance.xlsx";
  EXPECT_EQ(boxes.prompts(), QStringList{"Created " + book});
  QStringList files = QDir(run).entryList(QDir::Files | QDir::Hidden);
  EXPECT_EQ(files, (QStringList{"credit.csv", "credit_nn2.kwf", "credit_nn2_imp.html", "credit_nn3_imp.html",
                                "credit_nn3_imp.txt", "importance.xlsx"}))
      << "only the workbook was added";

  std::vector<WorkbookSheet> sheets;
  QString why;
  ASSERT_TRUE(readWorkbookSheets(book, &sheets, &why)) << why.toStdString();
  ASSERT_EQ(sheets.size(), 2u);
  EXPECT_EQ(sheets[0].name, "credit_nn2_imp");
  EXPECT_EQ(sheets[1].name, "credit_nn3_imp");
  // The ranking as the pages hold it: names as text, Ginis as numbers.
  ZipPackage package;
  ASSERT_TRUE(package.load(book, &why)) << why.toStdString();
  pugi::xml_document sheet;
  const std::string xml = package.entry(workbookSheetPart(package, "credit_nn3_imp"));
  ASSERT_TRUE(sheet.load_buffer(xml.data(), xml.size()));
  EXPECT_EQ(sheet.select_nodes("//row").size(), 7u) << "a heading row and six ranked rows";
  EXPECT_STREQ(sheet.select_node("//c[@r='C2']").node().attribute("t").value(), "inlineStr");
  EXPECT_STREQ(sheet.select_node("//c[@r='C2']//t").node().text().get(), "DelinquentPayments");
  const pugi::xml_node gini = sheet.select_node("//c[@r='D2']").node();
  EXPECT_STREQ(gini.attribute("t").value(), "") << "a number cell";
  EXPECT_STREQ(gini.child_value("v"), "0.13798");

  // LibreOffice: each sheet of the workbook as CSV equals Calc's own import of its page, but
  // for the blanks round a cell's text: the pages write headings as "<td> Select </td>", which
  // Calc keeps as "Select " while a browser shows "Select", as the workbook holds it.
  KOR_NEED_ENGINE(writerAvailable(), "LibreOffice Writer and poppler-utils");
  const QString out = dir.filePath("out");
  QDir().mkpath(out);
  std::vector<OfficeJob> jobs{{book, {}, out + "/book.csv", "Text - txt - csv (StarCalc)",
                               "44,34,76,1,,0,true,true,true,false,false,-1"}};
  for (const QString& page : kBatchPages)
    jobs.push_back({run + "/" + page, "HTML (StarCalc)", out + "/page-" + page.section('.', 0, 0) + ".csv",
                    "Text - txt - csv (StarCalc)", "44,34,76,1,,0,true,true,true"});
  ASSERT_TRUE(runOfficeJobs(jobs, &why)) << why.toStdString();
  for (const WorkbookSheet& s : sheets) {
    const QString mine = fileText(out + "/book-" + s.name + ".csv");
    const QString calc = fileText(out + "/page-" + s.name + ".csv");
    EXPECT_FALSE(mine.startsWith("<missing") || calc.startsWith("<missing")) << mine.toStdString() << calc.toStdString();
    EXPECT_TRUE(calc.contains("DelinquentPayments")) << calc.toStdString();
    const std::vector<QStringList> mineRows = readCalcCsv(out + "/book-" + s.name + ".csv");
    std::vector<QStringList> calcRows = readCalcCsv(out + "/page-" + s.name + ".csv");
    for (QStringList& row : calcRows)
      for (QString& field : row) field = field.trimmed();
    EXPECT_EQ(mineRows.size(), 7u);
    EXPECT_EQ(mineRows, calcRows) << s.name.toStdString() << "\n" << mine.toStdString() << "\n" << calc.toStdString();
    EXPECT_EQ(mineRows.at(0).value(0), "Select");
  }
}
}  // namespace
