// The field-selection window says why OK stays off for a table whose inputs would all be
// text (as R's esoph table: three age, alcohol and tobacco bands and two counts), acted on
// by clicks on its lists and buttons.
#include "data/frmInputs.h"

#include "data/Connect.h"
#include "data/DataSelection.h"
#include "data/FieldSelectionState.h"
#include "data/LoadFixture_test.h"
#include "core/AppState.h"
#include "platform/modLocale.h"
#include "platform/testing/QStringPrinter.h"
#include "platform/testing/Responders.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// The first records of R's datasets::esoph, its bands as text; `counts` says which of the
// two count columns the table has.
QString writeEsoph(const QString& path, const QStringList& counts) {
  const char* rows[][5] = {{"25-34", "0-39g/day", "0-9g/day", "0", "40"},
                           {"25-34", "0-39g/day", "10-19", "0", "10"},
                           {"25-34", "0-39g/day", "20-29", "0", "6"},
                           {"35-44", "40-79", "0-9g/day", "0", "27"},
                           {"45-54", "80-119", "30+", "1", "2"},
                           {"65-74", "120+", "0-9g/day", "2", "3"}};
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QStringList header = {"agegp", "alcgp", "tobgp"};
  header << counts;
  QByteArray text = header.join(',').toLatin1() + "\r\n";
  for (const auto& row : rows) {
    QStringList values = {row[0], row[1], row[2]};
    if (counts.contains("ncases")) values << row[3];
    if (counts.contains("ncontrols")) values << row[4];
    text += values.join(',').toLatin1() + "\r\n";
  }
  file.write(text);
  return path;
}

class InputsChoice : public DataLoadFixture {
 protected:
  void SetUp() override {
    DataLoadFixture::SetUp();
    resetFieldSelectionState();
    resetNumberSeparators();
    appState().LauncherChoice = QStringLiteral("train");
    appState().NewDataSource = true;
  }
  void TearDown() override {
    delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    resetNumberSeparators();
    DataLoadFixture::TearDown();
  }
  void openWindowOn(const QString& source) {
    dataSelection().DataSource = source;
    QString opened = source;
    OpenDataConnection(opened);
    ASSERT_TRUE(connectionState().DataConnection) << boxes.prompts().join("|").toStdString();
    window = new frmInputs;
    window->show();
    QTest::qWait(20);
  }
  // A click on each named entry of the list, with Ctrl after the first, as a person picks several.
  void pick(const char* listName, const QStringList& names) {
    auto* l = window->findChild<QListWidget*>(QLatin1String(listName));
    ASSERT_NE(l, nullptr) << listName;
    bool first = true;
    for (const QString& name : names) {
      const auto found = l->findItems(name, Qt::MatchExactly);
      ASSERT_FALSE(found.isEmpty()) << name.toStdString();
      l->scrollToItem(found.first());
      QTest::mouseClick(l->viewport(), Qt::LeftButton, first ? Qt::NoModifier : Qt::ControlModifier,
                        l->visualItemRect(found.first()).center());
      first = false;
    }
    QTest::qWait(20);
  }
  void click(const char* buttonName) {
    auto* b = window->findChild<QPushButton*>(QLatin1String(buttonName));
    ASSERT_NE(b, nullptr) << buttonName;
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << buttonName;
    QTest::mouseClick(b, Qt::LeftButton);
    QTest::qWait(20);
  }
  QStringList entries(const char* listName) {
    QStringList out;
    auto* l = window->findChild<QListWidget*>(QLatin1String(listName));
    for (int i = 0; l && i < l->count(); ++i) out << l->item(i)->text();
    return out;
  }
  QPushButton* ok() { return window->findChild<QPushButton*>("btnClose"); }
  QLabel* reason() { return window->findChild<QLabel*>("lblOkNeedsInput"); }
  // The reason as the window shows it, or empty when none is shown; it must be shown whole.
  QString shownReason() {
    QLabel* note = reason();
    if (!note || !note->isVisible()) return QString();
    EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "the note is cut";
    EXPECT_TRUE(window->rect().contains(note->geometry())) << "the note is outside the window";
    for (QWidget* other : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (other != note && other->isVisible() && other->height() > 2 && other->width() > 2) {
        EXPECT_FALSE(note->geometry().intersects(other->geometry())) << "the note lies over " << other->objectName().toStdString();
      }
    }
    return note->text();
  }
  frmInputs* window = nullptr;
};

TEST_F(InputsChoice, OkSaysWhyItIsOffWhileTheInputsHoldNoNumericField) {
  openWindowOn(writeEsoph(dir.filePath("esoph.csv"), {"ncases", "ncontrols"}));
  ASSERT_EQ(entries("lstNumericData"), QStringList({"ncases", "ncontrols"}));
  ASSERT_EQ(entries("lstTextData"), QStringList({"agegp", "alcgp", "tobgp"}));
  pick("lstNumericData", {"ncases"});
  click("btnAddOutput");
  pick("lstTextData", {"agegp", "alcgp", "tobgp"});
  click("btnAddMarker");
  EXPECT_EQ(entries("lstMarkers"), QStringList({"agegp", "alcgp", "tobgp"}));
  EXPECT_FALSE(ok()->isEnabled());
  EXPECT_EQ(shownReason(), "OK needs a numeric field in Inputs. Text fields go to Text Inputs / Markers, which the "
                           "workbench recodes into inputs.");

  // A numeric input turns OK on and the reason goes.
  pick("lstNumericData", {"ncontrols"});
  click("btnAdd");
  EXPECT_TRUE(ok()->isEnabled());
  EXPECT_EQ(shownReason(), QString());
  // Taking it out again brings both back.
  pick("lstInputs", {"ncontrols"});
  click("btnSubtract");
  EXPECT_FALSE(ok()->isEnabled());
  EXPECT_FALSE(shownReason().isEmpty());
}

TEST_F(InputsChoice, ATableWithNoNumericFieldBesidesTheOutputSaysSo) {
  openWindowOn(writeEsoph(dir.filePath("esoph_cases.csv"), {"ncases"}));
  pick("lstNumericData", {"ncases"});
  click("btnAddOutput");
  EXPECT_FALSE(ok()->isEnabled());
  EXPECT_EQ(shownReason(), "OK needs a numeric field in Inputs, and this table has no numeric field left for one. Text "
                           "fields can only go to Text Inputs / Markers.");
}

// The help's table of file kinds names in its first column the endings the source dialog
// takes, and says that a tab text file ending in .txt is refused, as Change Data Source does.
TEST_F(InputsChoice, TheHelpsFileKindsAreTheEndingsChangeDataSourceTakes) {
  QFile help(QDir::current().filePath("../help/loading-data.html"));
  ASSERT_TRUE(help.open(QIODevice::ReadOnly)) << help.fileName().toStdString();
  const QString page = QString::fromUtf8(help.readAll());
  QStringList endings;
  static const QRegularExpression firstCell(QStringLiteral("<tr><td>(.*?)</td>"));
  static const QRegularExpression code(QStringLiteral("<code>(\\.[a-z]+)</code>"));
  for (auto row = firstCell.globalMatch(page); row.hasNext();)
    for (auto ending = code.globalMatch(row.next().captured(1)); ending.hasNext();) endings << ending.next().captured(1);
  EXPECT_EQ(endings, QStringList({".csv", ".tab", ".sav", ".dbf", ".mdb", ".accdb", ".xls", ".xlsx", ".xlsm", ".udl"}));
  EXPECT_TRUE(page.contains("A tab text file ending in <code>.txt</code> is refused"));
  for (const QString& ending : endings) {
    ScopedFileDialogResponder dialogs;
    boxes.clear();
    dialogs.choose(dir.filePath("table" + ending));
    EXPECT_EQ(ChooseDataFile(), dir.filePath("table" + ending)) << ending.toStdString();
    EXPECT_EQ(boxes.prompts(), QStringList()) << ending.toStdString();
  }

  // On the window: a file of another kind (text, a Stata data set) is refused once, named,
  // with the kinds it may be and what to do, and the dialog asks again.
  openWindowOn(writeEsoph(dir.filePath("esoph.csv"), {"ncases", "ncontrols"}));
  for (const QString name : {"esoph.txt", "survey.dta"}) {
    writeEsoph(dir.filePath(name), {"ncases", "ncontrols"});
    ScopedFileDialogResponder dialogs;
    boxes.clear();
    dialogs.choose(dir.filePath(name));
    dialogs.cancel();
    click("btnChangeDatabase");
    EXPECT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(boxes.prompts(), QStringList({"WARNING: Invalid filename extension " + name.right(4) +
                                            "\r\n\r\nThe file must be of type:\r\n"
                                            ".mdb .accdb .xls .xls* .tab .csv .dbf .sav or .udl\r\n\r\n'" + name +
                                            "' is of none of these types. Save its data from the program that made it "
                                            "as comma delimited text (.csv) or as an Excel workbook, and open that file."}));
    EXPECT_EQ(dataSelection().DataSource, dir.filePath("esoph.csv"));
  }
}

}  // namespace
