// The html2xl window as a user works it: a folder in the tree or the folder list, pages
// chosen in the list, a name typed, "Create Excel File" pressed, the messages answered.
#include "workbench/results/formHTML2XL.h"

#include "platform/Settings.h"
#include "platform/office/Workbook.h"
#include "platform/testing/Responders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {
// A failed open ends only this helper, since ASSERT returns from the function it stands in; the
// test is marked failed but the caller runs on. The bytes are written out when f goes out of
// scope, so a following read sees them.
void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

// A file that cannot be opened reads as empty, so comparing with a non-empty text also proves that
// the file is still there.
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList listed(const QListWidget* list) {
  QStringList names;
  for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
  return names;
}

// When the workbook cannot be read the reason is returned as the only entry; the comparison then
// fails and prints why.
QStringList sheetsOf(const QString& path) {
  std::vector<WorkbookSheet> sheets;
  QString why;
  QStringList names;
  if (!readWorkbookSheets(path, &sheets, &why)) return {why};
  for (const WorkbookSheet& s : sheets) names << s.name;
  return names;
}

class Html2Xl : public ::testing::Test {
 protected:
  // Mar.HTML tries both the letter case of the extension and a name order that ignores case: a
  // case-sensitive sort would put it before feb.html. notes.txt and page.htm.bak must stay out of
  // the list.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    folder = dir.filePath("pages");
    QDir().mkpath(folder + "/sub");
    writeFile(folder + "/jan.htm", "<html><body><table><tr><td>Variable</td><td>Importance</td></tr>"
                                   "<tr><td>Age</td><td>0.25</td></tr></table></body></html>");
    writeFile(folder + "/feb.html", "<html><body><p>Gini 0.41</p></body></html>");
    writeFile(folder + "/Mar.HTML", "<html><body><p>March</p></body></html>");
    writeFile(folder + "/notes.txt", "not a page");
    writeFile(folder + "/page.htm.bak", "not a page either");
    // Files a fixed temporary name would have overwritten and deleted.
    writeFile(folder + "/xml.xls", "the user's own xml.xls");
    writeFile(folder + "/xml_sheet1.htm", "<html><body>the user's own page</body></html>");
    writeFile(folder + "/old.xls", "an older workbook");
    writeFile(folder + "/sub/deep.htm", "<html><body><p>deep</p></body></html>");
  }

  // Selects the named pages of File1.
  void choose(formHTML2XL& form, const QStringList& names) {
    // Each row is set either way, so a new choice drops the former one. A name that is not listed
    // is passed over silently.
    for (int i = 0; i < form.File1->count(); ++i) form.File1->item(i)->setSelected(names.contains(form.File1->item(i)->text()));
  }
  // Going through the button also covers its connection to the form. Answers to message boxes must
  // be queued before this call, because click() returns only after the handler has run.
  void create(formHTML2XL& form, const QString& typed) {
    form.txtOutputFilename->setText(typed);
    form.findChild<QPushButton*>("cmdDoIt")->click();
  }
  QString treeFolder(formHTML2XL& form) {
    auto* model = qobject_cast<QFileSystemModel*>(form.FolderTreeview1->model());
    return model ? model->filePath(form.FolderTreeview1->currentIndex()) : QString();
  }

  QTemporaryDir dir;
  QString folder;
  ScopedMsgBoxResponder boxes;
};

TEST_F(Html2Xl, ListsPagesByExtensionInNameOrder) {
  // Stored before the form is built: no folder is selected in this test, so the constructor has to
  // take it from the setting.
  SaveSetting("Directories", "html2xl", folder);
  formHTML2XL form;
  EXPECT_EQ(form.windowTitle(), "html2xl");
  for (const char* name : {"FolderTreeview1", "File1", "FileXL", "txtNumFiles", "txtOutputFilename", "Dir1"})
    EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
  EXPECT_EQ(form.findChild<QPushButton*>("cmdDoIt")->text(), "Create Excel File");
  EXPECT_EQ(form.findChild<QPushButton*>("cmdexit")->text(), "Exit");
  QStringList labels;
  for (QLabel* l : form.findChildren<QLabel*>()) labels << l->text();
  for (const char* text : {"Locate HTML files", "Select HTML file(s)", "Existing Excel files",
                           "Excel file name (generated in same directory as html files)"})
    EXPECT_TRUE(labels.contains(text)) << text;
  EXPECT_EQ(treeFolder(form), folder);
  EXPECT_EQ(listed(form.File1), (QStringList{"feb.html", "jan.htm", "Mar.HTML", "xml_sheet1.htm"}));
  EXPECT_EQ(form.txtNumFiles->text(), "4");
  EXPECT_EQ(listed(form.FileXL), (QStringList{"old.xls", "xml.xls"}));
  EXPECT_EQ(listed(form.Dir1), (QStringList{"..", "sub"}));
}

TEST_F(Html2Xl, CreatesOneSheetPerChosenPageAndTouchesNothingElse) {
  // The parent folder is stored here so that the later check of the setting shows that it was
  // replaced by the folder worked in.
  SaveSetting("Directories", "html2xl", dir.path());
  formHTML2XL form;
  form.selectFolder(folder);
  choose(form, {"jan.htm", "feb.html"});
  // Hidden files are included, so a leftover whose name starts with a dot would show up in the
  // comparison below.
  const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  create(form, "report.xls");
  const QString book = folder + "/report.xlsx";
  EXPECT_EQ(boxes.prompts(), QStringList{"Created " + book});
  EXPECT_EQ(form.txtOutputFilename->text(), "report.xlsx");
  EXPECT_EQ(sheetsOf(book), (QStringList{"feb", "jan"})) << "pages in name order";
  QStringList after = before;
  after << "report.xlsx";
  after.sort();
  QStringList now = QDir(folder).entryList(QDir::Files | QDir::Hidden);
  now.sort();
  EXPECT_EQ(now, after) << "only the workbook was added";
  EXPECT_EQ(readFile(folder + "/xml.xls"), "the user's own xml.xls");
  EXPECT_EQ(readFile(folder + "/xml_sheet1.htm"), "<html><body>the user's own page</body></html>");
  EXPECT_TRUE(listed(form.FileXL).contains("report.xlsx")) << "the new workbook shows among the existing ones";
  EXPECT_EQ(GetSetting("Directories", "html2xl"), folder);

  // The same name again: replaced only after Yes.
  writeFile(book, "keep me");
  boxes.clear();
  boxes.answer(vbNo);
  create(form, "report");
  EXPECT_EQ(boxes.prompts(), QStringList{book + " already exists.\r\nDo you want to replace it?"});
  EXPECT_EQ(readFile(book), "keep me");
  boxes.clear();
  boxes.answer(vbYes);
  // Another page is chosen this time: a single sheet Mar proves that the workbook was replaced,
  // not extended.
  choose(form, {"Mar.HTML"});
  create(form, "report");
  EXPECT_TRUE(boxes.anyContains("Created " + book));
  EXPECT_EQ(sheetsOf(book), QStringList{"Mar"});
}

TEST_F(Html2Xl, BadInputIsNamedAndWritesNothing) {
  formHTML2XL form;
  form.selectFolder(folder);
  struct Case {
    const char* typed;
    QStringList pages;
    const char* message;
  };
  // The last name climbs out of the folder. Its message quotes ../out.xlsx, so the extension is
  // added before the name is checked, and an accepted name would have left out.xlsx in the parent,
  // which is looked for at the end.
  const Case cases[] = {{"   ", {"jan.htm"}, "Please supply a name for the Excel file!"},
                        {"out", {}, "No html Files Selected"},
                        {"../out", {"jan.htm"}, "The Excel file name must be a plain file name, without a folder: ../out.xlsx"}};
  for (const Case& c : cases) {
    boxes.clear();
    choose(form, c.pages);
    create(form, c.typed);
    EXPECT_EQ(boxes.prompts(), QStringList{c.message}) << c.typed;
  }
  // A page gone after it was listed, and an empty page: each named, no workbook, no "Created".
  writeFile(folder + "/empty.htm", "");
  // Leaving the folder and coming back has its lists read again, so that empty.htm can be chosen.
  form.selectFolder(folder + "/sub");
  form.selectFolder(folder);
  // Each bad page is paired with the good feb.html to show that one failure stops the whole
  // workbook.
  for (const char* page : {"jan.htm", "empty.htm"}) {
    boxes.clear();
    choose(form, {"feb.html", page});
    // Removed between choosing and creating: the page is still selected in the list but gone from
    // the disk.
    if (QString(page) == "jan.htm") QFile::remove(folder + "/jan.htm");
    create(form, "broken");
    ASSERT_EQ(boxes.prompts().size(), 1) << boxes.prompts().join("|").toStdString();
    EXPECT_TRUE(boxes.prompts()[0].contains(folder + "/" + page)) << boxes.prompts()[0].toStdString();
  }
  EXPECT_FALSE(QFile::exists(folder + "/broken.xlsx"));
  EXPECT_FALSE(QFile::exists(dir.filePath("out.xlsx")));
  EXPECT_TRUE(QDir(folder).entryList({".*"}, QDir::Files | QDir::Hidden).isEmpty()) << "no temporary file left";
}

TEST_F(Html2Xl, FolderListAndTreeAgree) {
  formHTML2XL form;
  form.selectFolder(folder);
  // value(0) gives a null pointer when nothing matches, which the next line catches before the
  // item is used.
  QListWidgetItem* sub = form.Dir1->findItems("sub", Qt::MatchExactly).value(0);
  ASSERT_NE(sub, nullptr);
  emit form.Dir1->itemActivated(sub);
  EXPECT_EQ(treeFolder(form), folder + "/sub");
  EXPECT_EQ(form.HtmlFolder, folder + "/sub");
  EXPECT_EQ(listed(form.File1), QStringList{"deep.htm"});
  emit form.Dir1->itemActivated(form.Dir1->findItems("..", Qt::MatchExactly).value(0));
  EXPECT_EQ(treeFolder(form), folder);
  EXPECT_EQ(form.txtNumFiles->text(), "4");
  // Gathering after the folder list's choice takes the pages of the folder shown.
  emit form.Dir1->itemActivated(form.Dir1->findItems("sub", Qt::MatchExactly).value(0));
  choose(form, {"deep.htm"});
  create(form, "deep");
  EXPECT_TRUE(boxes.anyContains("Created " + folder + "/sub/deep.xlsx")) << boxes.prompts().join("|").toStdString();
}

TEST(Html2XlNames, TypedNameBecomesAnXlsxName) {
  struct Case {
    const char* typed;
    const char* expected;
  };
  // The longer ending has to go first: a.xlsx.xls becomes a.xls and then a. Removing .xls first
  // would leave ax, and b.xlsx would end as bx.xlsx. REPORT.XLS keeps its ending because the match
  // respects letter case.
  for (const Case& c : {Case{"report", "report.xlsx"}, {"report.xls", "report.xlsx"}, {"a.xls.xls", "a.xlsx"},
                        {"REPORT.XLS", "REPORT.XLS.xlsx"}, {"a.xlsx.xls", "a.xlsx"}, {"b.xlsx", "b.xlsx"},
                        {"  c  ", "c.xlsx"}, {"   ", ""}})
    EXPECT_EQ(workbookFileName(QString::fromLatin1(c.typed)), QString::fromLatin1(c.expected)) << c.typed;
}
}  // namespace
