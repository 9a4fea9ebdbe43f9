// The field-selection window worked as a user works it: the demo credit table and a
// PostgreSQL table through a data link, every dialog driven through its controls.
#include "data/frmInputs.h"

#include "data/Connect.h"
#include "data/DataSelection.h"
#include "data/FieldSelectionState.h"
#include "data/FrmSelectTable.h"
#include "data/LoadFixture_test.h"
#include "data/PatternSet.h"
#include "data/SelectionsFile.h"
#include "data/frmQualifier.h"
#include "data/frmTimeLag.h"
#include "core/BatchRun.h"
#include "platform/Settings.h"
#include "platform/Twips.h"
#include "core/AppState.h"
#include "core/ProgramRandom.h"
#include "core/ProgramSettings.h"
#include "data/LoadJob.h"
#include "platform/modLocale.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <functional>

#include <shapefil.h>
#include "platform/testing/PostgresLink.h"
#include "platform/testing/Demos.h"
#include "platform/testing/Engines.h"
#include "platform/testing/GarbageBytes.h"

namespace {

// Acts on the modal dialog of that name once it is up (it is shown by exec, which only
// returns when the dialog closes).
void onDialog(const QString& name, std::function<void(QDialog*)> act) {
  // The timer has to be started before the press that opens the dialog: exec blocks the caller,
  // and its nested event loop is what lets these ticks run. It has no parent, so it frees itself
  // once it has found its dialog.
  auto* timer = new QTimer;
  timer->setInterval(1);
  QObject::connect(timer, &QTimer::timeout, [timer, name, act] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    // A tick that finds no modal dialog, a dialog of another name or one not yet visible returns
    // with the timer still running, so the next tick tries again.
    if (!dialog || dialog->objectName() != name || !dialog->isVisible()) return;
    // Stopped before act runs, because act may open a message box or process events, and a further
    // tick would then act on the same dialog a second time.
    timer->stop();
    timer->deleteLater();
    act(dialog);
  });
  timer->start();
}

// The same for a dialog the test holds: the wait ends with the dialog, so a dialog that
// closes itself leaves nothing behind.
void whileShown(QDialog* dialog, std::function<void(QDialog*)> act) {
  // Parented to the dialog, so the timer dies with it even when act never ran. The dialog must
  // therefore outlive the call, as a local on which exec is called afterwards does.
  auto* timer = new QTimer(dialog);
  timer->setInterval(1);
  QObject::connect(timer, &QTimer::timeout, [timer, dialog, act] {
    // The dialog must be the active modal widget as well as visible. While a message box stands on
    // top of it the ticks pass without acting.
    if (!dialog->isVisible() || QApplication::activeModalWidget() != dialog) return;
    timer->stop();
    act(dialog);
  });
  timer->start();
}

// Finds a descendant by object name and by widget type together. The check is an EXPECT because
// ASSERT cannot be used in a function that returns a value, so a miss is recorded and null goes
// back to the caller.
template <class T>
T* child(QWidget* parent, const char* name) {
  T* found = parent->findChild<T*>(QLatin1String(name));
  EXPECT_NE(found, nullptr) << name;
  return found;
}

// Clicks a button as a user could: it must be shown and enabled. QPushButton::click does nothing
// on a disabled button, so without these checks a test would go on as if the press had worked. A
// failed ASSERT leaves press, not the test that called it.
void press(QWidget* parent, const char* name) {
  QPushButton* b = child<QPushButton>(parent, name);
  ASSERT_TRUE(b);
  ASSERT_TRUE(b->isVisibleTo(parent)) << name << " is not shown";
  ASSERT_TRUE(b->isEnabled()) << name << " is disabled";
  b->click();
}

// Reads the rows in display order, so comparisons made with it check order as well as content.
QStringList texts(const QListWidget* l) {
  QStringList out;
  for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
  return out;
}

QString screenshotFolder() {
  // Beside the test programs, in the build folder.
  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
  // mkpath also succeeds when the folder already exists, so it can be called for each picture.
  QDir().mkpath(folder);
  return folder;
}

void screenshot(QWidget* w, const QString& name) {
  EXPECT_TRUE(w->grab().save(screenshotFolder() + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
}

class InputsWindow : public DataLoadFixture {
 protected:
  // The base fixture is set up first, then the state shared between tests is put back. The comma
  // is fixed as thousands separator so that captions such as "9,617" do not depend on the
  // machine's locale. NewDataSource is true by default here; tests that want the last data set
  // restored set it to false before opening the window.
  void SetUp() override {
    DataLoadFixture::SetUp();
    resetFieldSelectionState();
    resetNumberSeparators();
    SetLocaleString(LOCALE_STHOUSAND, QStringLiteral(","));
    appState().LauncherChoice = QStringLiteral("train");
    appState().NewDataSource = true;
  }
  void TearDown() override {
    // The window goes first, while the fixture's folder and state still exist. The deferred
    // deletes are then delivered by hand because no event loop is running to do it, which frees
    // objects released through deleteLater, such as the timers of onDialog.
    delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    resetNumberSeparators();
    DataLoadFixture::TearDown();
  }

  // The launcher's work: the data source chosen and opened, then the window.
  void openWindowOn(const QString& source) {
    dataSelection().DataSource = source;
    QString opened = source;
    OpenDataConnection(opened);
    // This asks for a connection object, not for an open connection. The damaged files that come
    // as the last data set pass through here too, and their test still expects a window
    // afterwards.
    ASSERT_TRUE(connectionState().DataConnection) << boxes.prompts().join("|").toStdString();
    window = new frmInputs;
    window->show();
  }
  // Works on a copy in the test's own folder, so the demo file itself is not touched and the
  // folder holds just what the test put there.
  QString copyDemo(const char* name) {
    const QString target = dir.filePath(QLatin1String(name));
    EXPECT_TRUE(QFile::copy(demoFile(QLatin1String(name)), target));
    return target;
  }

  QListWidget* list(const char* name) { return child<QListWidget>(window, name); }
  QLabel* label(const char* name) { return child<QLabel>(window, name); }
  // Highlights the named entries, the first becoming current, as a click and ctrl-clicks do.
  void pick(const char* listName, const QStringList& names) {
    // Matching is by exact text. The assertion at the end fails when none of the names is found; a
    // name missing beside others that are present is passed over, so the check on the receiving
    // list has to catch it.
    QListWidget* l = list(listName);
    ASSERT_TRUE(l);
    l->clearSelection();
    QListWidgetItem* first = nullptr;
    for (int i = 0; i < l->count(); ++i) {
      if (!names.contains(l->item(i)->text())) continue;
      if (!first) {
        first = l->item(i);
        l->setCurrentItem(first);
      }
      l->item(i)->setSelected(true);
    }
    ASSERT_TRUE(first) << names.join(",").toStdString() << " not in " << listName;
    // Selecting from code does not raise itemClicked, so it is emitted by hand for the window to
    // react as to a real click.
    emit l->itemClicked(first);
  }
  void chooseTable(const QString& table) {
    auto* combo = child<QComboBox>(window, "lstTable");
    // The index is checked first because findText gives -1 for a table that is not listed.
    const int index = combo->findText(table);
    ASSERT_GE(index, 0) << table.toStdString();
    combo->setCurrentIndex(index);
    // setCurrentIndex does not raise activated, which Qt keeps for a choice made by the user, so
    // the signal is sent separately.
    emit combo->activated(index);
  }

  // Null until openWindowOn creates it. A test that opens several windows deletes the earlier one
  // itself; TearDown deletes the one left at the end, and deleting null is harmless.
  frmInputs* window = nullptr;
};

// What the window adds to its word that a table has no numbers.
const QString kNoNumbersAdvice = "\n\nNone of its fields holds numbers, so nothing in it can be an input or the output. "
                                 "Choose a table with numeric fields; in a text file, write the numbers without "
                                 "letters, units or quotes around them.";

// The numeric columns in table order, with Bad last. The order matters: restored and refilled
// lists are compared with it, and mid(0, 8) below takes everything but Bad.
const QStringList kCreditNumeric = {"ApplicantID", "Age", "Income", "YearsAtAddress", "DelinquentPayments",
                                    "CreditCards", "LoanAmount", "ShoeSize", "Bad"};

TEST_F(InputsWindow, ANewUserLoadsTheDemoCreditTableWithEveryKindOfChoice) {
  openWindowOn(copyDemo("credit.csv"));
  EXPECT_EQ(child<QComboBox>(window, "lstTable")->currentText(), "credit.csv");
  EXPECT_EQ(texts(list("lstNumericData")), kCreditNumeric);
  EXPECT_EQ(texts(list("lstTextData")), QStringList({"Residence", "Employment", "Region"}));
  EXPECT_TRUE(list("lstTextData")->isVisibleTo(window));
  EXPECT_EQ(label("lblVariableCount")->text(), "available = 9");
  EXPECT_EQ(label("lblTextCount")->text(), "text = 3");
  EXPECT_EQ(label("lblTQS")->text(), "other files:");
  EXPECT_EQ(label("lblPats")->text(), "???");
  EXPECT_FALSE(child<QPushButton>(window, "btnClose")->isEnabled());
  screenshot(window, "frmInputs_empty");

  pick("lstNumericData", {"Age", "Income", "YearsAtAddress", "DelinquentPayments"});
  press(window, "btnAdd");
  EXPECT_EQ(texts(list("lstInputs")), QStringList({"Age", "Income", "YearsAtAddress", "DelinquentPayments"}));
  EXPECT_EQ(label("lblInputCount")->text(), "inputs = 4");
  // OK was disabled while the lists were empty and opens up as soon as there are inputs, before an
  // output is chosen.
  EXPECT_TRUE(child<QPushButton>(window, "btnClose")->isEnabled());
  pick("lstNumericData", {"Bad"});
  press(window, "btnAddOutput");
  EXPECT_EQ(texts(list("lstOutput")), QStringList({"Bad"}));
  pick("lstTextData", {"Region"});
  press(window, "btnAddMarker");
  EXPECT_EQ(texts(list("lstMarkers")), QStringList({"Region"}));
  pick("lstNumericData", {"ApplicantID"});
  press(window, "btnOrderBy");
  // This second order button is what is stored as False after the field name: see
  // "ApplicantID;False" below.
  child<QRadioButton>(window, "optOrderBy_1")->click();

  // A text condition whose value holds a quote: offered values come from the table.
  pick("lstTextData", {"Region"});
  QStringList offered;
  // Capturing by reference works because the press that follows does not return until the dialog
  // has closed, so the locals are still alive when the handler runs.
  onDialog("frmQualifier", [&](QDialog* d) {
    auto* values = child<QComboBox>(d, "lstQualifier");
    for (int i = 0; i < values->count(); ++i) offered << values->itemText(i);
    screenshot(d, "frmQualifier_text");
    // The value is typed, not picked, since the table has no such region. The condition therefore
    // matches no record and changes no count; it is here for its quote, which must come out
    // doubled as 'Nor''th'.
    values->setEditText("Nor'th");
    child<QPushButton>(d, "btnOK")->click();
  });
  press(window, "btnAddQual");
  offered.sort();  // the embedded store has no TOP: the DISTINCT query, in table order
  EXPECT_EQ(offered, QStringList({"East", "North", "South", "West"}));

  // A numeric condition checked against the limits fetched from the table.
  pick("lstInputs", {"Age"});
  QString shownMin, shownMax;
  onDialog("frmQualifier", [&](QDialog* d) {
    // The condition is chosen, the limits 18 and 80 are fetched, and only then is a value tried.
    // 90 lies above 80 and is refused with a message, and the dialog stays open so the same
    // handler can go on to 60, which is accepted.
    child<QComboBox>(d, "lstCondition")->setCurrentText("is greater than");
    child<QPushButton>(d, "cmdGetMAXandMin")->click();
    shownMin = child<QLabel>(d, "LblMin")->text();
    shownMax = child<QLabel>(d, "LblMax")->text();
    screenshot(d, "frmQualifier_numeric");
    child<QLineEdit>(d, "txtQualifier")->setText("90");
    child<QPushButton>(d, "btnOK")->click();  // refused: above the maximum; the window stays
    child<QLineEdit>(d, "txtQualifier")->setText("60");
    child<QPushButton>(d, "btnOK")->click();
  });
  press(window, "btnAddQual");
  EXPECT_EQ(shownMin, "18");
  EXPECT_EQ(shownMax, "80");
  EXPECT_TRUE(boxes.anyContains("The value you have chosen is higher than the maximum"));
  // The first list shows the conditions as a user reads them, the second holds the same rows in
  // the form that is stored: field, !!SH!!, comparison, !!FH!!, value. Rows correspond by
  // position, so both lists must grow and shrink together.
  EXPECT_EQ(texts(list("lstQual_0")), QStringList({"Region  = 'Nor''th'", "Age  > 60"}));
  EXPECT_EQ(texts(list("lstQual_1")), QStringList({"Region!!SH!! =!!FH!!'Nor''th'", "Age!!SH!! >!!FH!!60"}));

  // A tapped delay of the loan amount; the dialog counts the records itself.
  pick("lstNumericData", {"LoanAmount"});
  // Starts at -1, a maximum no slider here would have, so a handler that never ran shows up in the
  // comparison below.
  int sliderMax = -1;
  onDialog("frmTimeLag", [&](QDialog* d) {
    child<QRadioButton>(d, "optLaggedDelay")->click();
    sliderMax = child<QSlider>(d, "sldTimeSeries")->maximum();
    // With the lagged delay chosen the delay starts at 1, which gives the prefix *ld1* and the
    // singular wording "pattern previous".
    EXPECT_EQ(child<QPlainTextEdit>(d, "txtString")->toPlainText(), "*ld1*LoanAmount");
    EXPECT_EQ(child<QLabel>(d, "Label2")->text(), "pattern previous");
    screenshot(d, "frmTimeLag");
    child<QPushButton>(d, "cmdOK")->click();
  });
  press(window, "btnTimeLag");
  EXPECT_EQ(label("lblPats")->text(), "9,617");  // the records no condition excludes
  // Half the counted records in whole numbers: 9617 / 2 gives 4808.
  EXPECT_EQ(sliderMax, 9617 / 2);
  // Index 4 is the fifth row: the lag input goes behind the four fields added earlier.
  EXPECT_EQ(list("lstInputs")->item(4)->text(), "*ld1*LoanAmount");

  // A random sample of 2000 of those records.
  QString current;
  onDialog("frmRandomSample", [&](QDialog* d) {
    current = child<QLineEdit>(d, "txtCurrentPatterns")->text();
    child<QLineEdit>(d, "txtRequiredPatterns")->setText("2000");
    child<QRadioButton>(d, "Option1_0")->click();
    screenshot(d, "frmRandomSample");
    child<QPushButton>(d, "cmdOK")->click();
  });
  press(window, "cmdRandomSample");
  // The sample dialog shows the same count as the label but without the separator: 9617, not
  // 9,617.
  EXPECT_EQ(current, "9617");
  EXPECT_TRUE(dataSelection().Sampling);
  screenshot(window, "frmInputs_chosen");

  // Earlier messages are dropped, such as the refusal of 90, so that a failed load reports just
  // the messages of the load.
  boxes.clear();
  press(window, "btnClose");
  const PatternSet& p = patternSet();
  ASSERT_FALSE(p.LoadFailed) << boxes.prompts().join("|").toStdString();
  // TableRowCount is the number of records left by the conditions, PatternCount the number drawn
  // from them by the sample. The marker and the order field do not add to NumColumns.
  EXPECT_EQ(p.TableRowCount, 9617);
  EXPECT_EQ(p.PatternCount, 2000);
  EXPECT_EQ(p.NumColumns, 6);  // five inputs, then the output
  const DataSelection& s = dataSelection();
  // A lag input has two names: InputNames keeps it with its prefix, InputColumns gives the table
  // column its values are read from.
  EXPECT_EQ(s.InputNames.last(), "*ld1*LoanAmount");
  EXPECT_EQ(s.InputColumns.last(), "LoanAmount");
  EXPECT_EQ(s.OrderByText, "ApplicantID;False");
  // This is the index of the last condition, not their number: two conditions give 1.
  EXPECT_EQ(s.Qualifiercount, 1);
  EXPECT_EQ(p.IsExcluded(1), vbTrue);  // the first pattern has no earlier loan amount
  // The selection became the last data set; the window closed.
  EXPECT_EQ(GetSetting("LastDataSet", "Inputs"), "Age;Income;YearsAtAddress;DelinquentPayments;*ld1*LoanAmount");
  EXPECT_EQ(GetSetting("LastDataSet", "Qualifiers1"), "Region!!SH!! =!!FH!!'Nor''th';Age!!SH!! >!!FH!!60");
  // The three parts are the sample size, whether it is random, and whether sampling is on. The
  // restore test below reads "500;False;True" back in the same order.
  EXPECT_EQ(GetSetting("LastDataSet", "Sampling"), "2000;True;True");
  EXPECT_FALSE(window->isVisible());
}

TEST_F(InputsWindow, TheLastDataSetComesBackIntoTheLists) {
  const QString csv = copyDemo("credit.csv");
  // The settings are written before the window exists, because it reads them as it opens. One
  // stored marker, Nope, is not a column of the table, to show that a bad entry is reported
  // without stopping the rest.
  for (const auto& [key, value] :
       std::initializer_list<std::pair<const char*, const char*>>{
           {"Table", "credit.csv"}, {"Inputs", "Age;Income;*ra3*Income"}, {"Output", "Bad"},
           {"Qualifiers1", "Age!!SH!! >!!FH!!60"}, {"Qualifiers0", "Age  > 60"}, {"Markers", "Region;Nope"},
           {"OrderBy", "ApplicantID;False"}, {"LoadExcluded", "1"}, {"Sampling", "500;False;True"}})
    SaveSetting("LastDataSet", key, value);
  // SetUp leaves this true, which would open the window with empty choices; false makes it take up
  // the stored data set.
  appState().NewDataSource = false;
  openWindowOn(csv);
  EXPECT_EQ(texts(list("lstInputs")), QStringList({"Age", "Income", "*ra3*Income"}));
  EXPECT_EQ(texts(list("lstOutput")), QStringList({"Bad"}));
  EXPECT_EQ(texts(list("lstMarkers")), QStringList({"Region"}));
  EXPECT_TRUE(boxes.anyContains("Cannot find marker field: Nope"));
  EXPECT_EQ(texts(list("lstOrderBy")), QStringList({"ApplicantID"}));
  // The stored False after ApplicantID selects the second order button, the reverse of what the
  // first test saved.
  EXPECT_TRUE(child<QRadioButton>(window, "optOrderBy_1")->isChecked());
  EXPECT_TRUE(child<QCheckBox>(window, "chkLoadExcluded")->isChecked());
  EXPECT_EQ(texts(list("lstQual_1")), QStringList({"Age!!SH!! >!!FH!!60"}));
  // A restored input leaves the list of available fields, just as one added by hand does.
  EXPECT_FALSE(texts(list("lstNumericData")).contains("Age"));
  // The restored sampling survives the first table shown after the restore.
  EXPECT_EQ(dataSelection().SampleSize, 500);
  EXPECT_TRUE(dataSelection().Sampling);
  EXPECT_FALSE(dataSelection().RandomSampling);
  // Choosing a table by hand drops the sampling even when it is the table already shown. A size of
  // -1 stands for no sample.
  chooseTable("credit.csv");
  EXPECT_EQ(dataSelection().SampleSize, -1);
  EXPECT_FALSE(dataSelection().Sampling);
}

TEST_F(InputsWindow, AStoredTableThatIsGoneRestoresNothing) {
  SaveSetting("LastDataSet", "Table", "gone.csv");
  SaveSetting("LastDataSet", "Inputs", "Age");
  appState().NewDataSource = false;
  openWindowOn(copyDemo("credit.csv"));
  EXPECT_TRUE(boxes.anyContains("Cannot find the last table used: \ngone.csv\nin the database!"));
  // The window does not fall back to credit.csv, although that file is open and readable: with the
  // stored table missing, the lists stay empty and the stored input Age is not applied.
  EXPECT_EQ(list("lstNumericData")->count(), 0);
  EXPECT_EQ(list("lstInputs")->count(), 0);
}

TEST_F(InputsWindow, TheTableListOfAFolderTellsOnlyWhenTablesWereLeftOut) {
  writeFile("a.csv", "x,y\n1,2\n");
  writeFile("b.csv", "x,y\n1,2\n");
  writeFile("c.csv", "name,town\nann,york\n");
  struct Case { int cap; QStringList listed; bool warned; };
  // The cap is not simply the number of tables listed. With 4, two of the three files appear and
  // the warning is given; with 6, all three appear and there is no warning.
  for (const Case& c : {Case{4, {"a.csv", "b.csv"}, true}, Case{6, {"a.csv", "b.csv", "c.csv"}, false}}) {
    boxes.clear();
    programSettings().DatabaseListSize = c.cap;
    // Null in the first round; in the second it removes the window opened with the smaller cap.
    // The last window stays for the checks after the loop.
    delete window;
    openWindowOn(dir.filePath("a.csv"));
    auto* tables = child<QComboBox>(window, "lstTable");
    QStringList listed;
    for (int i = 0; i < tables->count(); ++i) listed << tables->itemText(i);
    // Sorted before comparing, so the test does not depend on the order in which the folder is
    // read.
    listed.sort();
    EXPECT_EQ(listed, c.listed) << c.cap;
    EXPECT_EQ(boxes.anyContains("Not all the available tables were listed."), c.warned) << c.cap;
    EXPECT_EQ(tables->currentText(), "a.csv");  // the data file's own table
    EXPECT_EQ(label("lblDatabaseName")->text(), "a.csv");
  }
  // A table without numbers lists nothing and says so.
  boxes.clear();
  chooseTable("c.csv");
  EXPECT_EQ(label("lblPats")->text(), "No Data");
  EXPECT_TRUE(boxes.anyContains("There is no numeric data in:\nc.csv"));
  EXPECT_EQ(list("lstNumericData")->count(), 0);
  // c.csv has two text columns, yet the text list is hidden: without numbers the table offers no
  // choice at all.
  EXPECT_FALSE(list("lstTextData")->isVisibleTo(window));
  EXPECT_EQ(dataSelection().DataSource, dir.filePath("c.csv"));  // pointed at the chosen file
}

TEST_F(InputsWindow, AFileThatCannotBeReadIsNamedOnceAndThePreviousSourceStays) {
  const QString good = writeFile("good.csv", "x,y\n1,2\n3,4\n");
  openWindowOn(good);
  ASSERT_EQ(texts(list("lstNumericData")), QStringList({"x", "y"}));
  // A table renamed as an SPSS file, a workbook that is no archive and a table renamed as a
  // dBASE file: each named once with what is wrong, and good.csv stays the source.
  struct Case { const char* name; QString reason; };
  const Case cases[] = {
      {"renamed.sav", "' is not an SPSS data file: "},
      {"fake.xlsx", "External table is not in the expected format: '"},
      {"renamed.dbf", "' is not a dBASE file: its header cannot be read."},
  };
  for (const Case& c : cases) {
    const QString path = writeFile(c.name, "id,x\n1,2\n3,4\n");
    // The responder lives for one round, so each press of the button gets the path of its own
    // case.
    ScopedFileDialogResponder dialogs;
    dialogs.choose(path);
    boxes.clear();
    press(window, "btnChangeDatabase");
    const QStringList prompts = boxes.prompts();
    // ASSERT, because prompts[0] is read next. The exact count also rules out a second message
    // about the same file.
    ASSERT_EQ(prompts.size(), 1) << c.name << ": " << prompts.join("|").toStdString();
    EXPECT_TRUE(prompts[0].contains(c.reason)) << prompts[0].toStdString();
    EXPECT_TRUE(prompts[0].contains(QFileInfo(path).fileName())) << prompts[0].toStdString();
    EXPECT_EQ(dataSelection().DataSource, good) << c.name;
    // The kind must stay with the source. A kind changed to that of the refused file would have
    // good.csv read by the wrong reader.
    EXPECT_EQ(dataSelection().SourceKind, kindCsv) << c.name;
    EXPECT_EQ(child<QComboBox>(window, "lstTable")->currentText(), "good.csv") << c.name;
    EXPECT_EQ(texts(list("lstNumericData")), QStringList({"x", "y"})) << c.name;
    ASSERT_TRUE(connectionState().DataConnection && connectionState().DataConnection->isOpen()) << c.name;
    // An open flag alone would not show that the old connection still works, so a query is run
    // through it against the old table.
    EXPECT_TRUE(connectionState().DataConnection->execute("SELECT [y] FROM [good.csv]").isOpen()) << c.name;
    // Takes the refused file out of the folder, so that it does not lie beside good.csv in the
    // next round.
    QFile::remove(path);
  }
}

// A damaged data file reached from each way the window is given one: Change Data Source, a
// selections file loaded with Load Settings, and the last data set (the launcher's "train
// with the last data", also where a selections file from the command line ends). Each way
// shows one message, naming the file and what is wrong with it, and nothing after it.
TEST_F(InputsWindow, ADamagedDataFileIsNamedOnceWithItsFaultWhicheverWayItComes) {
  const QString good = writeFile("good.csv", "x,id\n1,2\n3,4\n");
  const QByteArray csv = "id,x\n1,2\n3,4\n";
  // The table name differs with the kind of file: the sheet name for a workbook, the file name
  // without extension for the other two. The fault texts begin with the quote that closes the file
  // name in the message.
  struct Case { const char* name; QByteArray bytes; const char* table; const char* fault; };
  const Case cases[] = {
      {"garbage.dbf", garbageBytes(), "garbage", "' is not a dBASE file: "},
      {"renamed.xlsx", csv, "Sheet1$", "' is no workbook."},
      {"renamed.sav", csv, "renamed", "' is not an SPSS data file: "},
  };
  enum Way { ChangeDataSource, SelectionsFile, LastDataSet };
  for (const Case& c : cases) {
    for (const Way way : {ChangeDataSource, SelectionsFile, LastDataSet}) {
      const QString path = writeFile(c.name, c.bytes);
      const QString named = QDir::toNativeSeparators(path);
      // A selections file has one entry to a line: the table, the number of inputs, the input x,
      // the output id, three empty lines, then the data file relative to this file's folder, and
      // at the end the sampling line with -1 for no sample. It is written in each round, though
      // just one of the three ways opens it.
      const QString ksf = writeFile("damaged.ksf", QByteArray(c.table) + "\r\n1\r\nx\r\nid\r\n\r\n\r\n\r\n./" + c.name +
                                                       "\r\nTrue\r\n0\r\n-1;False;False\r\n");
      // Set back in each round, because the last data set way leaves it false and the next case
      // would otherwise try to restore.
      appState().NewDataSource = true;
      if (way == LastDataSet) {
        for (const auto& [key, value] : {std::pair{"Database", path}, {"Table", QString(c.table)}, {"Inputs", QString("x")},
                                         {"Output", QString("id")}})
          SaveSetting("LastDataSet", key, value);
        appState().NewDataSource = false;
        // Here the damaged file is met while the connection and window open, so the messages are
        // cleared before that. The other ways first open good.csv and clear afterwards, just
        // before the button is pressed.
        boxes.clear();
        openWindowOn(path);
      } else {
        openWindowOn(good);
        ScopedFileDialogResponder dialogs;
        dialogs.choose(way == ChangeDataSource ? path : ksf);
        boxes.clear();
        press(window, way == ChangeDataSource ? "btnChangeDatabase" : "btnLoadSettingsFile");
      }
      const QStringList prompts = boxes.prompts();
      // Built once and attached to each check, since the loops run nine combinations. The way is
      // shown as its number in the enum, from 0 for ChangeDataSource to 2 for LastDataSet.
      const std::string where = std::string(c.name) + " way " + std::to_string(way) + ": " + prompts.join(" | ").toStdString();
      EXPECT_EQ(prompts.size(), 1) << where;
      EXPECT_TRUE(prompts.value(0).contains("'" + named + c.fault)) << where;
      // Change Data Source keeps the previous source on a refusal, so the two fields of good.csv
      // stay listed. The other two ways leave the list empty.
      EXPECT_EQ(list("lstNumericData")->count(), way == ChangeDataSource ? 2 : 0) << where;
      delete window;
      // Cleared after the delete so that TearDown cannot delete the same window again should the
      // next opening stop before it creates one.
      window = nullptr;
      QFile::remove(path);
    }
  }
}

TEST_F(InputsWindow, RepeatedColumnNamesAreListedUnderNamesOfTheirOwnWithOneMessage) {
  const QString csv = writeFile("twice.csv", "x,y,x,Y,x\n1,2,3,4,5\n6,7,8,9,10\n");
  boxes.clear();
  openWindowOn(csv);
  // Repeats are counted per name without regard to case, and the column keeps its own spelling. In
  // x, y, x, Y, x the fourth column is the second y and becomes Y_2, while the fifth is the third
  // x and becomes x_3.
  EXPECT_EQ(texts(list("lstNumericData")), QStringList({"x", "y", "x_2", "Y_2", "x_3"}));
  EXPECT_TRUE(list("lstNumericData")->isEnabled());
  const QStringList prompts = boxes.prompts();
  ASSERT_EQ(prompts.size(), 1) << prompts.join("|").toStdString();
  EXPECT_EQ(prompts[0], "Some columns of " + csv + " share a name with another column (letter case aside).\n"
                        "Each is listed, and loaded, under a name of its own:\n"
                        "x_2 for the column named 'x'\nY_2 for the column named 'Y'\nx_3 for the column named 'x'");
}

TEST_F(InputsWindow, RestoredInputsTheTableDoesNotOfferAreNamedWithWhy) {
  // NA marks a missing value, so Ozone and Wind are numbers; Temp holds text, Solar is absent.
  const QString csv = writeFile("air.csv", "Ozone,Wind,Temp,Month\nNA,7.4,warm,5\n36,NA,cold,5\n12,12.6,mild,6\n");
  // Of the four stored inputs two can be taken. Temp and Solar fail for different reasons, and
  // each must be given its own.
  SaveSetting("LastDataSet", "Table", "air.csv");
  SaveSetting("LastDataSet", "Inputs", "Ozone;Wind;Temp;Solar");
  SaveSetting("LastDataSet", "Output", "Month");
  appState().NewDataSource = false;
  boxes.clear();
  openWindowOn(csv);
  EXPECT_EQ(texts(list("lstInputs")), QStringList({"Ozone", "Wind"}));
  const QStringList expected = {"Temp: its values in air.csv are not all numbers", "Solar: air.csv has no field of that name"};
  // The reasons are kept in the shared state as well as shown, in the order of the stored inputs,
  // and the window puts them into one message instead of one for each field.
  EXPECT_EQ(fieldSelectionState().InputsNotLoaded, expected);
  EXPECT_EQ(boxes.prompts(), QStringList{"These inputs of the selection were not loaded:\n" + expected.join("\n")});
}

TEST_F(InputsWindow, CountsFollowTheListsAsFieldsBecomeTheOutput) {
  openWindowOn(copyDemo("credit.csv"));
  pick("lstNumericData", {"Bad"});
  press(window, "btnAddOutput");
  // Nine numeric fields less the output leave eight. The seven inputs that follow leave ShoeSize
  // alone.
  EXPECT_EQ(label("lblVariableCount")->text(), "available = 8");
  pick("lstNumericData", {"ApplicantID", "Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards",
                          "LoanAmount"});
  press(window, "btnAdd");
  EXPECT_EQ(label("lblVariableCount")->text(), "available = 1");
  // Taking the output away puts Bad back, so two fields are available: ShoeSize goes to the inputs
  // and Bad becomes the output again, which empties the list.
  press(window, "btnSubOutput");
  pick("lstNumericData", {"ShoeSize"});
  press(window, "btnAdd");
  pick("lstNumericData", {"Bad"});
  press(window, "btnAddOutput");  // the last available field
  EXPECT_EQ(list("lstNumericData")->count(), 0);
  // An empty list shows no caption at all, not "available = 0".
  EXPECT_EQ(label("lblVariableCount")->text(), "");
}

TEST_F(InputsWindow, AnEmptyFileChosenClearsTheListsAndSaysSoAtOnce) {
  openWindowOn(copyDemo("credit.csv"));
  // Inputs and an output are chosen first, so that there is something in the lists which the new
  // file has to clear.
  pick("lstNumericData", {"Age", "Income"});
  press(window, "btnAdd");
  pick("lstNumericData", {"Bad"});
  press(window, "btnAddOutput");
  // An empty file beside the table: nothing of credit.csv may stay on show.
  writeFile("nothing.csv", "");
  ScopedFileDialogResponder dialogs;
  dialogs.choose(dir.filePath("nothing.csv"));
  boxes.clear();
  press(window, "btnChangeDatabase");
  // Unlike a file that cannot be read, which leaves the previous source in place, an empty file
  // replaces it. The chosen fields belong to the old table and must go along with the available
  // ones.
  for (const char* name : {"lstNumericData", "lstTextData", "lstInputs", "lstOutput", "lstMarkers", "lstOrderBy"})
    EXPECT_EQ(list(name)->count(), 0) << name;
  for (const char* name : {"lblVariableCount", "lblInputCount", "lblTextCount", "lblMarkerCount"})
    EXPECT_EQ(label(name)->text(), "") << name;
  EXPECT_EQ(label("lblPats")->text(), "No Data");
  EXPECT_EQ(label("lblTableOrQuery")->text(), "");
  for (const char* name : {"btnSubAll", "btnSubOutput", "btnAdd", "btnAddOutput"})
    EXPECT_FALSE(child<QPushButton>(window, name)->isVisibleTo(window)) << name;
  EXPECT_FALSE(child<QPushButton>(window, "btnClose")->isEnabled());
  // Comparing the whole list of messages also shows that the general word about a table without
  // numeric data does not follow.
  EXPECT_EQ(boxes.prompts(), QStringList{"The file is empty:\n" + QDir::toNativeSeparators(dir.filePath("nothing.csv"))});
  screenshot(window, "frmInputs_empty_file");
}

TEST_F(InputsWindow, AQuoteLeftOpenIsRefusedAtOKNamingTheFileAndItsLine) {
  // The first lines of the demo credit table with a quote that never closes on line 4.
  const QString csv = writeFile("credit_quote.csv", "Age,Income,Bad\n31,33782,1\n22,55459,0\n\"45,41000,1\n"
                                                    "38,29000,0\n52,61000,1\n");
  openWindowOn(csv);
  // The fields are listed in spite of the open quote; the fault comes to light when OK loads the
  // records.
  EXPECT_EQ(texts(list("lstNumericData")), QStringList({"Age", "Income", "Bad"}));
  pick("lstNumericData", {"Age", "Income"});
  press(window, "btnAdd");
  pick("lstNumericData", {"Bad"});
  press(window, "btnAddOutput");
  // Cleared so that the checks below see the messages of the load and none from opening the file.
  boxes.clear();
  press(window, "btnClose");
  const QString expected = "'" + QDir::toNativeSeparators(csv) + "': the quote opened on line 4 is never closed.";
  EXPECT_TRUE(boxes.anyContains(expected)) << boxes.prompts().join("|").toStdString();
  // A load that went on with a truncated table could complain that a column does not vary. That
  // would hide the real cause, so the message must not appear.
  EXPECT_FALSE(boxes.anyContains("is all the same"));
  // Either sign of a failed load is accepted: no patterns, or the failure flag. What must not
  // happen is a pattern set that looks usable.
  EXPECT_TRUE(patternSet().PatternCount <= 0 || patternSet().LoadFailed);
}

TEST_F(InputsWindow, DamagedFilesEndInAMessageNamingThem) {
  const QString hostile = sharedTestDataFolder() + "/hostile/";
  // An empty folder name means the shared files are not there, and the whole test is skipped,
  // including the parts that build their own file.
  if (sharedTestDataFolder().isEmpty()) GTEST_SKIP() << "shared hostile fixtures absent";
  const auto copied = [&](const char* name) {
    const QString path = dir.filePath(QLatin1String(name));
    EXPECT_TRUE(QFile::copy(hostile + QLatin1String(name), path)) << name;
    // QFile::copy carries the permissions over, so a read-only original would give a read-only
    // copy that could not be removed later.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
  };
  // Workbooks whose zip directory claims gigabytes: the open refuses them.
  for (const char* name : {"xlsx-oom.xlsx", "xlsx-timeout.xlsx"}) {
    const QString path = copied(name);
    boxes.clear();
    // No window is needed here, since the refusal comes from opening the connection. The path goes
    // in through a separate string because the expected message is built from the original one.
    dataSelection().DataSource = path;
    QString source = path;
    OpenDataConnection(source);
    EXPECT_EQ(boxes.shown().size(), 1u) << name;
    EXPECT_TRUE(boxes.anyContains("'" + QDir::toNativeSeparators(path) + "' is damaged: its part '"))
        << boxes.prompts().join("|").toStdString();
  }
  // A dBASE file whose header claims two billion records in 208 bytes: it opens, and
  // reading its records is refused.
  const QString dbf = copied("dbf-hang.dbf");
  boxes.clear();
  openWindowOn(dbf);
  EXPECT_EQ(boxes.prompts(), QStringList({"There is no numeric data in:\ndbf-hang" + kNoNumbersAdvice}))
      << "its fields are of no known type";
  // The window finds no numeric field in this table, so OK cannot be used to read it. The records
  // are asked for directly on the connection instead.
  ado::Recordset records = connectionState().DataConnection->execute("SELECT * FROM [dbf-hang]");
  EXPECT_FALSE(records.isOpen());
  EXPECT_TRUE(connectionState().DataConnection->errorText().startsWith(
      "'" + QDir::toNativeSeparators(dbf) + "' is damaged: its header claims 2147483643 records of 19777 bytes"))
      << connectionState().DataConnection->errorText().toStdString();
  delete window;
  window = nullptr;
  QFile::remove(dbf);
  // The same refusal reaches the window when OK reads a table cut short.
  const QString cut = dir.filePath("scores.dbf");
  DBFHandle handle = DBFCreate(QFile::encodeName(cut).constData());
  ASSERT_NE(handle, nullptr);
  // Two fields of width 5 and the one-byte deletion mark of the dBASE format make the 11 bytes a
  // record that the message names further down.
  DBFAddField(handle, "AGE", FTInteger, 5, 0);
  DBFAddField(handle, "BAD", FTInteger, 5, 0);
  for (int r = 0; r < 20; ++r) {
    DBFWriteIntegerAttribute(handle, r, 0, 20 + r);
    DBFWriteIntegerAttribute(handle, r, 1, r % 2);
  }
  DBFClose(handle);
  // The header goes on claiming 20 records. Cutting 50 bytes takes away at least four whole
  // records of 11 bytes, so the data no longer covers the claim.
  QFile file(cut);
  ASSERT_TRUE(file.resize(file.size() - 50));
  boxes.clear();
  openWindowOn(cut);
  // The fields come from the header, which is intact, so the table can be chosen and its fields
  // added; the shortage is reported by OK.
  pick("lstNumericData", {"AGE"});
  press(window, "btnAdd");
  pick("lstNumericData", {"BAD"});
  press(window, "btnAddOutput");
  press(window, "btnClose");
  EXPECT_TRUE(boxes.anyContains("'" + QDir::toNativeSeparators(cut) + "' is damaged: its header claims 20 records of 11 bytes"))
      << boxes.prompts().join("|").toStdString();
  EXPECT_TRUE(patternSet().PatternCount <= 0 || patternSet().LoadFailed);
  delete window;
  window = nullptr;
  // An SPSS file with a date no calendar holds: the load is refused with the file and case named.
  const QString sav = copied("sav-overflow.sav");
  boxes.clear();
  openWindowOn(sav);
  EXPECT_EQ(texts(list("lstNumericData")), QStringList({"id", "income", "born"}));
  pick("lstNumericData", {"id", "born"});
  press(window, "btnAdd");
  pick("lstNumericData", {"income"});
  press(window, "btnAddOutput");
  press(window, "btnClose");
  EXPECT_TRUE(boxes.anyContains("'" + QDir::toNativeSeparators(sav) + "' is damaged: the date "))
      << boxes.prompts().join("|").toStdString();
  EXPECT_TRUE(patternSet().PatternCount <= 0 || patternSet().LoadFailed);
  delete window;
  window = nullptr;
  // A selections file whose number of inputs no integer holds.
  const QString ksf = copied("ksf-overflow.ksf");
  boxes.clear();
  // With false as its first argument this call reads the file, as the expected message about its
  // second line shows. The number there is larger than even an unsigned 64-bit integer can hold,
  // and the load must stop instead of going on with a wrapped count.
  EXPECT_FALSE(SaveCurrentSelectionsToFile(false, ksf));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].prompt.contains("Line 2 (\"41333777777777777777\") of " + QDir::toNativeSeparators(ksf) +
                                              " is not a number of inputs."))
      << boxes.shown()[0].prompt.toStdString();
}

TEST_F(InputsWindow, ListRulesOfTheButtons) {
  openWindowOn(copyDemo("credit.csv"));
  pick("lstNumericData", {"Bad"});
  press(window, "btnAddOutput");
  // The output's add button and its lines are hidden while an output exists.
  pick("lstNumericData", {"Age"});
  EXPECT_FALSE(child<QPushButton>(window, "btnAddOutput")->isVisibleTo(window));
  EXPECT_FALSE(child<QWidget>(window, "Line10")->isVisibleTo(window));
  // Clicked directly because press insists on a visible button. Qt still delivers click to a
  // hidden one, which reaches the window's own refusal behind the hidden button.
  child<QPushButton>(window, "btnAddOutput")->click();
  EXPECT_TRUE(boxes.anyContains("You already have an output!!"));
  EXPECT_EQ(texts(list("lstOutput")), QStringList({"Bad"}));

  // A third order-by field is not added; a marker is added once.
  for (const char* field : {"Age", "Income", "ShoeSize"}) {
    pick("lstNumericData", {field});
    press(window, "btnOrderBy");
  }
  EXPECT_EQ(texts(list("lstOrderBy")), QStringList({"Age", "Income"}));
  for (int i = 0; i < 2; ++i) {
    pick("lstTextData", {"Region"});
    press(window, "btnAddMarker");
  }
  EXPECT_EQ(texts(list("lstMarkers")), QStringList({"Region"}));
  EXPECT_EQ(label("lblMarkerCount")->text(), "selected = 1");

  // Removing a lag input returns nothing; removing a field returns it at its table place.
  pick("lstNumericData", {"Age", "Income"});
  press(window, "btnAdd");
  // Emptied so that whatever the shared state holds afterwards was put there by the dialog opened
  // next.
  fieldSelectionState().LagInputsText.clear();
  pick("lstNumericData", {"LoanAmount"});
  // OK without touching anything gives the dialog's starting choice, *ra2*.
  onDialog("frmTimeLag", [](QDialog* d) { child<QPushButton>(d, "cmdOK")->click(); });
  press(window, "btnTimeLag");
  EXPECT_EQ(texts(list("lstInputs")), QStringList({"Age", "Income", "*ra2*LoanAmount"}));
  // The same lag input again is refused by name.
  pick("lstNumericData", {"LoanAmount"});
  onDialog("frmTimeLag", [](QDialog* d) { child<QPushButton>(d, "cmdOK")->click(); });
  press(window, "btnTimeLag");
  EXPECT_TRUE(boxes.anyContains("*ra2*LoanAmount is already selected as an input"));
  EXPECT_EQ(list("lstInputs")->count(), 3);
  // A lag input cannot be a marker.
  pick("lstInputs", {"*ra2*LoanAmount"});
  press(window, "btnAddMarker");
  EXPECT_TRUE(boxes.anyContains("Can't have created time series inputs here"));
  // The lag input is still highlighted from the refused marker above, so btnSubtract removes it.
  // LoanAmount never left the available list when the lag input was made from it, so there is
  // nothing to give back and the count must not change.
  const int available = list("lstNumericData")->count();
  press(window, "btnSubtract");
  EXPECT_EQ(list("lstNumericData")->count(), available);
  // Income returns between ApplicantID and YearsAtAddress, not at the end. Age is absent because
  // it is still an input, Bad because it is the output.
  pick("lstInputs", {"Income"});
  press(window, "btnSubtract");
  EXPECT_EQ(texts(list("lstNumericData")),
            QStringList({"ApplicantID", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards", "LoanAmount",
                         "ShoeSize"}));
  // Clear List refills the available list in table order, without the output.
  pick("lstInputs", {"Age"});
  press(window, "btnSubAll");
  // The first eight numeric columns: Age is back in its table place and Bad stays out as the
  // output.
  EXPECT_EQ(texts(list("lstNumericData")), kCreditNumeric.mid(0, 8));
  EXPECT_EQ(list("lstInputs")->count(), 0);
  EXPECT_FALSE(child<QPushButton>(window, "btnClose")->isEnabled());
  EXPECT_EQ(label("lblInputCount")->text(), "");

  // Emptying the current marker list moves the attention to the numeric list.
  pick("lstMarkers", {"Region"});
  // The window remembers which list the user touched last, and the buttons work from it. An
  // emptied list cannot keep that role, so it is disabled and the numeric list takes over as
  // source.
  EXPECT_EQ(window->currentListName(), "Markers");
  press(window, "btnSubMarker_0");
  EXPECT_EQ(window->currentListName(), "lstNumericData");
  EXPECT_EQ(window->sourceList(), list("lstNumericData"));
  EXPECT_FALSE(list("lstMarkers")->isEnabled());
}

TEST_F(InputsWindow, DisplayOrderCountsAndLayoutRules) {
  openWindowOn(copyDemo("credit.csv"));
  // Button 1 sorts by name ascending, 2 descending and 0 returns to table order. The choice holds
  // for the text list as well as the numeric one.
  child<QRadioButton>(window, "optSort_1")->click();
  EXPECT_EQ(texts(list("lstNumericData")),
            QStringList({"Age", "ApplicantID", "Bad", "CreditCards", "DelinquentPayments", "Income", "LoanAmount",
                         "ShoeSize", "YearsAtAddress"}));
  child<QRadioButton>(window, "optSort_2")->click();
  EXPECT_EQ(texts(list("lstTextData")), QStringList({"Residence", "Region", "Employment"}));
  child<QRadioButton>(window, "optSort_0")->click();
  EXPECT_EQ(texts(list("lstNumericData")), kCreditNumeric);

  // Separators start at four digits: 999 stays as it is and 1000 becomes 1,000. A count of -1
  // passes through unchanged. The comma is the one set in SetUp.
  struct Case { int32_t count; const char* shown; };
  for (auto [count, shown] : {Case{1234567, "1,234,567"}, {-1, "-1"}, {0, "0"}, {999, "999"}, {1000, "1,000"}})
    EXPECT_EQ(frmInputs::patternCountCaption(count), shown) << count;

  // The field lists widen to the left in 500-twip steps down to 300, then come back.
  QList<int> lefts;
  // From 3120 each press takes off 500 twips until 620. The next step would give 120, so it stops
  // at 300, and the seventh press goes back to 3120.
  for (int i = 0; i < 7; ++i) {
    press(window, "cmdWidenInputList");
    lefts << window->numericListLeftTwips();
  }
  EXPECT_EQ(lefts, QList<int>({2620, 2120, 1620, 1120, 620, 300, 3120}));
  EXPECT_EQ(window->numericListWidthTwips(), 2055);
  press(window, "cmdWidenTableList");
  EXPECT_EQ(window->tableListWidthTwips(), 3200);
  // Measured through the same conversion from twips to pixels, so the check holds at whatever
  // resolution the test runs.
  EXPECT_EQ(child<QComboBox>(window, "lstTable")->width(), twipsToPixelsX(3200));
}

TEST_F(InputsWindow, TheQualifierWindowEditsAndRefusesRepeats) {
  openWindowOn(copyDemo("credit.csv"));
  pick("lstTextData", {"Region"});
  onDialog("frmQualifier", [](QDialog* d) {
    // IS NULL takes no value, so the value box must disappear. OK then has to accept the condition
    // without one.
    child<QComboBox>(d, "lstCondition")->setCurrentText("IS NULL");
    EXPECT_FALSE(child<QWidget>(d, "lstQualifier")->isVisible());
    child<QPushButton>(d, "btnOK")->click();
  });
  press(window, "btnAddQual");
  pick("lstTextData", {"Region"});
  onDialog("frmQualifier", [](QDialog* d) {
    child<QComboBox>(d, "lstQualifier")->setEditText("O'Brien");
    child<QPushButton>(d, "btnOK")->click();
  });
  press(window, "btnAddQual");
  EXPECT_EQ(texts(list("lstQual_0")), QStringList({"Region IS NULL ", "Region  = 'O''Brien'"}));

  // Changing the second row shows the stored word and value.
  QString word, value;
  // The row is made current and the click sent by hand, as pick does. The row number is used
  // because it is the second of two conditions on the same field.
  list("lstQual_0")->setCurrentRow(1);
  emit list("lstQual_0")->itemClicked(list("lstQual_0")->item(1));
  onDialog("frmQualifier", [&](QDialog* d) {
    word = child<QComboBox>(d, "lstCondition")->currentText();
    // The stored 'O''Brien' must come back as it was typed, without the outer quotes and with a
    // single inner one. Otherwise another OK would double the quotes again.
    value = child<QComboBox>(d, "lstQualifier")->currentText();
    // Made into the other row's condition: it is removed, not doubled.
    child<QComboBox>(d, "lstCondition")->setCurrentText("IS NULL");
    child<QPushButton>(d, "btnOK")->click();
  });
  press(window, "btnEdit");
  EXPECT_EQ(word, "is equal to");
  EXPECT_EQ(value, "O'Brien");
  EXPECT_EQ(texts(list("lstQual_0")), QStringList({"Region IS NULL "}));
  // With no value the stored form still ends in !!FH!!, so the parts can be told apart when it is
  // read back. The edited row must be gone from this list as well as from the visible one.
  EXPECT_EQ(texts(list("lstQual_1")), QStringList({"Region!!SH!!IS NULL!!FH!!"}));
  EXPECT_TRUE(boxes.anyContains("You already have this condition"));

  // Cancel of a new condition leaves no row behind.
  pick("lstTextData", {"Residence"});
  onDialog("frmQualifier", [](QDialog* d) { child<QPushButton>(d, "btnCancel")->click(); });
  press(window, "btnAddQual");
  // The cancelled row has to leave both lists. A row left in one of them would shift the pairing
  // of shown and stored conditions.
  EXPECT_EQ(list("lstQual_0")->count(), list("lstQual_1")->count());
}

// Every opening of the qualifier window starts with no cached "no values" state: a
// second empty field is reported too, and a field with values after it lists them.
TEST_F(InputsWindow, EachFieldOfTheQualifierWindowGetsItsOwnNoValuesReport) {
  writeFile("empty.csv", "a,t,u\n");
  writeFile("some.csv", "a,t,u\n1,x,p\n2,y,q\n");
  open("some.csv");
  // Two lists of the test's own stand in for the window's pair of condition lists, so the dialog
  // can be opened on a table and field of choice without the window.
  QListWidget display, items;
  struct Case { const char* table; const char* field; bool reported; QStringList values; };
  // The order of the cases is the point: two empty fields in a row, then one with values, then an
  // empty one again. A result kept from an earlier opening would make one of them go wrong.
  for (const Case& c : {Case{"empty.csv", "t", true, {}}, {"empty.csv", "u", true, {}}, {"some.csv", "t", false, {"x", "y"}},
                        {"empty.csv", "t", true, {}}}) {
    boxes.clear();
    // False means a new condition. The row is added to both lists and made current before the
    // dialog opens, with the stored form just begun as field and !!SH!!, and the dialog either
    // completes the row or takes it away.
    fieldSelectionState().EditingQualifier = false;
    display.addItem(c.field);
    items.addItem(QString::fromLatin1(c.field) + "!!SH!!");
    display.setCurrentRow(display.count() - 1);
    items.setCurrentRow(items.count() - 1);
    frmQualifier dialog(&display, &items, c.table);
    QStringList offered;
    // whileShown and not onDialog, because the dialog on an empty table may close before the
    // handler gets to act, and a timer without an owner would then wait on into the next case.
    whileShown(&dialog, [&](QDialog* d) {
      // Pending events are run first because the values are looked up on activation. If that
      // closed the dialog there is nothing left to press.
      QCoreApplication::processEvents();  // its activation, which may close it
      if (!d->isVisible()) return;
      auto* values = child<QComboBox>(d, "lstQualifier");
      for (int i = 0; i < values->count(); ++i) offered << values->itemText(i);
      child<QPushButton>(d, "btnCancel")->click();
    });
    dialog.exec();
    EXPECT_EQ(boxes.prompts().count("The selected Table or Query contains no data!"), c.reported ? 1 : 0) << c.field;
    if (!c.reported) {
      EXPECT_EQ(offered, c.values);
    }
    // Zero here also means the next case starts with empty lists, so the row it adds is the
    // current one at index 0.
    EXPECT_EQ(display.count(), 0) << c.field;  // closed as by Cancel: the new row is gone
    EXPECT_EQ(items.count(), 0) << c.field;
  }
}

TEST_F(InputsWindow, TimeLagDialogWordingAndNumberRules) {
  int recounts = 0;
  frmTimeLag dialog({"A", "B"}, "A", [&](bool recount) {
    if (recount) ++recounts;
    return recount ? QStringLiteral("100") : QStringLiteral("???");
  });
  EXPECT_EQ(recounts, 1);
  auto* slider = child<QSlider>(&dialog, "sldTimeSeries");
  auto* number = child<QLineEdit>(&dialog, "txtTS");
  auto* names = child<QPlainTextEdit>(&dialog, "txtString");
  auto* wording = child<QLabel>(&dialog, "Label2");
  // The slider runs to half the count, so 100 records allow up to 50, with ticks every 5.
  EXPECT_EQ(slider->maximum(), 50);
  EXPECT_EQ(slider->tickInterval(), 5);
  EXPECT_EQ(names->toPlainText(), "*ra2*A\n*ra2*B");
  EXPECT_EQ(wording->text(), "previous patterns");
  // The lagged delay starts at 1, and three presses of BTNp1 bring it to 4.
  child<QRadioButton>(&dialog, "optLaggedDelay")->click();
  child<QPushButton>(&dialog, "BTNp1")->click();
  child<QPushButton>(&dialog, "BTNp1")->click();
  child<QPushButton>(&dialog, "BTNp1")->click();
  EXPECT_EQ(names->toPlainText(), "*ld4*A\n*ld4*B");
  EXPECT_EQ(wording->text(), "patterns previous");
  struct Case { const char* typed; const char* shown; int value; };
  // The cases build on one another. Zero, letters and six digits are refused and bring back the
  // earlier 4. 7 is taken; 99 and 40000 are brought down to the maximum of 50. For 2.5 the text
  // stays as typed while the slider takes the whole part, 2.
  for (auto [typed, shown, value] : {Case{"0", "4", 4}, {"abc", "4", 4}, {"123456", "4", 4}, {"7", "7", 7},
                                     {"99", "50", 50}, {"40000", "50", 50}, {"2.5", "2.5", 2}}) {
    number->setText(typed);
    // setText does not raise textEdited, which Qt keeps for typing, so the signal is sent by hand.
    emit number->textEdited(typed);
    EXPECT_EQ(number->text(), shown) << typed;
    EXPECT_EQ(slider->value(), value) << typed;
  }
  // From the 2 left by the last case the first press gives 1 and the second changes nothing.
  child<QPushButton>(&dialog, "btnM1")->click();
  child<QPushButton>(&dialog, "btnM1")->click();  // stays at the minimum 1
  EXPECT_EQ(wording->text(), "pattern previous");
  emit number->returnPressed();  // Enter returns the names like OK
  // The names are handed back through the shared state, separated by carriage return and line
  // feed, whereas the text box above shows them with a plain line feed.
  EXPECT_EQ(fieldSelectionState().LagInputsText, "*ld1*A\r\n*ld1*B");
  // Seven records give a maximum of 3 and a tick interval of 0 in whole numbers, so a very small
  // table must not upset the slider.
  frmTimeLag cancelled({"A"}, "A", [](bool) { return QStringLiteral("7"); });
  EXPECT_EQ(child<QSlider>(&cancelled, "sldTimeSeries")->maximum(), 3);
  EXPECT_EQ(child<QSlider>(&cancelled, "sldTimeSeries")->tickInterval(), 0);
  child<QPushButton>(&cancelled, "cmdCancel")->click();
  // Cancel must clear the text left by the earlier Enter, or the caller would add *ld1*A and
  // *ld1*B once more.
  EXPECT_EQ(fieldSelectionState().LagInputsText, "");
}

TEST_F(InputsWindow, TheSelectTableWindowChecksTheModelsColumns) {
  // The first table has the columns in another letter case and lacks Bad; the second has
  // everything. The window opens on the first and is then switched to the second.
  writeFile("scored.csv", "age,INCOME,region,other\n30,2,x,1\n");
  writeFile("full.csv", "Age,Income,Region,Bad\n30,2,x,1\n");
  dataSelection().DataSource = dir.filePath("scored.csv");
  QString source = dataSelection().DataSource;
  OpenDataConnection(source);
  DataSelection& s = dataSelection();
  s.DataSource = dir.filePath("scored.csv");
  // As with the conditions, these are last indexes: 2 for three inputs, 0 for one marker.
  s.LastInputIndex = 2;
  s.InputNames = {"Age", "*ld2*Age", "Income"};
  s.LastMarkerIndex = 0;
  s.MarkerNames = {"Region"};
  s.OutputName = "Bad";
  FrmSelectTable select;
  QString verdict;
  bool okShown = true;
  whileShown(&select, [&](QDialog* d) {
    // *ld2*Age is computed from Age, so the table needs that column once and the list names it
    // once.
    EXPECT_EQ(texts(child<QListWidget>(d, "lstInputs")), QStringList({"Age", "Income"}));
    // Its own top-level window, never titled by whichever window was open before.
    EXPECT_TRUE(d->isWindow());
    EXPECT_EQ(d->windowTitle(), "Select TABLE or QUERY");
    verdict = child<QLabel>(d, "lblNoMatch")->text();
    okShown = child<QPushButton>(d, "btnClose")->isVisible();
    screenshot(d, "FrmSelectTable_dummy");
    auto* tables = child<QComboBox>(d, "lstTable");
    tables->setCurrentIndex(tables->findText("full.csv"));
    emit tables->activated(tables->currentIndex());
    // Both verdicts are joined into one string, which lets a single comparison after exec check
    // the two and their order.
    verdict += "|" + child<QLabel>(d, "lblNoMatch")->text();
    // "this TABLE = " is read on into the name beside it.
    auto* kind = child<QLabel>(d, "Label4_0");
    auto* name = child<QLabel>(d, "lblThisTable_1");
    EXPECT_TRUE(name->isVisible());
    EXPECT_EQ(kind->text() + name->text(), "this TABLE = full.csv");
    EXPECT_EQ(name->y(), kind->y());
    EXPECT_GT(name->x(), kind->geometry().right());
    EXPECT_LT(name->x(), kind->geometry().right() + 10);
    screenshot(d, "FrmSelectTable_valid");
    child<QPushButton>(d, "btnClose")->click();
  });
  select.exec();
  EXPECT_EQ(verdict, "A 'dummy' output field (Bad) needs to be included in the file, which must be populated.|Valid TABLE");
  // Started as true, so false proves that the handler ran and that OK was hidden while the output
  // column was missing.
  EXPECT_FALSE(okShown);
  EXPECT_EQ(dataSelection().View, "full.csv");
  // One column for each input, in the order of the inputs, so Age stands twice: for itself and for
  // its lag.
  EXPECT_EQ(s.InputColumns, QStringList({"Age", "Age", "Income"}));

  struct Case { QStringList available; bool matches; bool dummy; };
  // Names match without regard to case, and *ra3*age asks for nothing beyond Age. Leaving out bad
  // alone is the one gap a dummy output can fill, so it sets onlyOutputMissing. In the third case
  // four names are offered but income is not among them, which a mere count of matches would miss;
  // in the last an input is lacking, so a dummy output would not help.
  for (const Case& c : {Case{{"AGE", "income", "region", "bad"}, true, false},
                        Case{{"age", "income", "region"}, false, true},
                        Case{{"age", "AGE", "region", "bad"}, false, false},  // two ages are not an income
                        Case{{"income", "region", "bad"}, false, false}}) {
    const ColumnCheck check = checkRequiredColumns(c.available, requiredColumns({"Age", "*ra3*age", "Income"}, {"Region"}, "Bad"));
    EXPECT_EQ(check.matches, c.matches) << c.available.join(",").toStdString();
    EXPECT_EQ(check.onlyOutputMissing, c.dummy) << c.available.join(",").toStdString();
  }
}

// The same window over a PostgreSQL table reached through a data link.
class PostgresInputs : public InputsWindow {
 protected:
  void SetUp() override {
    InputsWindow::SetUp();
    KOR_NEED_ENGINE(!qEnvironmentVariable("KOR_PG_HOST").isEmpty(), "a PostgreSQL server (KOR_PG_HOST)");
    link = dir.filePath("pg.udl");
    ASSERT_TRUE(writePostgresLink(link));
    ado::Connection setup;
    ASSERT_TRUE(setup.open("File Name=" + link)) << setup.errorText().toStdString();
    QString rows;
    // The rows follow from the id: age is 20 + i % 40, so ids 1 to 39 give 21 to 59 and id 40
    // gives 20. The city is O'Hara for multiples of 3, Leeds for a remainder of 1 and York for 2.
    // The counts and limits expected below rest on these formulas. The quote is doubled here
    // because the text goes into an SQL literal.
    for (int i = 1; i <= 60; ++i)
      rows += QStringLiteral("%1(%2, %3, %4, '%5', %6)")
                  .arg(i > 1 ? "," : "")
                  .arg(i)
                  .arg(20 + i % 40)
                  .arg(i * 10.5)
                  .arg(i % 3 == 0 ? "O''Hara" : (i % 3 == 1 ? "Leeds" : "York"))
                  .arg(i % 2);
    // The table is dropped first because it stays on the server between runs, and rows of an
    // earlier run would change the counts.
    for (const QString& sql : {QStringLiteral("DROP TABLE IF EXISTS inputs_window"),
                               QStringLiteral("CREATE TABLE inputs_window (id integer, age integer, amount double precision, "
                                              "city varchar(20), bad integer)"),
                               QStringLiteral("INSERT INTO inputs_window VALUES ") + rows})
      setup.execute(sql);
  }
  // Path of the data link file. The window is given this as its data source, and the tests open
  // their own connections through it too.
  QString link;
};

// Names on the server are names: a table or column whose name holds a second statement is
// counted and loaded as itself, and the statement never runs.
TEST_F(PostgresInputs, NamesThatHoldAStatementAreReadAsNames) {
  const QString table = "plain; DROP TABLE victim; --";
  // Put bare into a SELECT, this text would end the query and begin another statement; inside
  // double quotes it is one column name. The table plain really exists, so the first half would
  // run without an error.
  const QString column = "a FROM public.plain; DROP TABLE victim; --";
  {
    ado::Connection setup;
    ASSERT_TRUE(setup.open("File Name=" + link)) << setup.errorText().toStdString();
    // The creating statements quote both names, so the server holds them exactly as written.
    // Everything is dropped beforehand, as these tables too outlast a run.
    for (const QString& sql :
         {QStringLiteral("DROP TABLE IF EXISTS victim"), QStringLiteral("DROP TABLE IF EXISTS plain"),
          "DROP TABLE IF EXISTS \"" + table + "\"", QStringLiteral("CREATE TABLE victim (v integer)"),
          "CREATE TABLE \"" + table + "\" (x integer, y integer)",
          "INSERT INTO \"" + table + "\" VALUES (1, 0), (2, 1), (3, 0)",
          "CREATE TABLE plain (\"" + column + "\" integer, y integer)",
          QStringLiteral("INSERT INTO plain VALUES (5, 1), (6, 0)")})
      setup.execute(sql);
  }
  // Opens a connection of its own at each call, so it sees what the server holds and not the state
  // of the window's connection. Selecting from a dropped table would leave the recordset closed.
  auto victimStands = [this] {
    ado::Connection check;
    EXPECT_TRUE(check.open("File Name=" + link)) << check.errorText().toStdString();
    return check.execute("SELECT COUNT(*) FROM victim").isOpen();
  };
  // Checked once before the window does anything; otherwise a failed setup would look like a
  // dropped table later on.
  ASSERT_TRUE(victimStands());
  struct Case { QString table; QString input; int32_t rows; };
  // The first case puts the statement in the table name, the second in the name of an input
  // column. They have 3 and 2 rows, so a count taken from the wrong table would differ.
  for (const Case& c : {Case{"public." + table, "x", 3}, Case{"public.plain", column, 2}}) {
    openWindowOn(link);
    chooseTable(c.table);
    pick("lstNumericData", {c.input});
    press(window, "btnAdd");
    pick("lstNumericData", {"y"});
    press(window, "btnAddOutput");
    // Counting and loading send queries of their own, so victim is looked at after the count and
    // again after the load.
    press(window, "btnCountPatterns");
    EXPECT_TRUE(label("lblPats")->text().contains(QString::number(c.rows))) << label("lblPats")->text().toStdString();
    EXPECT_TRUE(victimStands()) << c.table.toStdString();
    press(window, "btnClose");
    ASSERT_FALSE(patternSet().LoadFailed) << boxes.prompts().join("|").toStdString();
    EXPECT_EQ(patternSet().PatternCount, c.rows) << c.table.toStdString();
    EXPECT_TRUE(victimStands()) << c.table.toStdString();
    delete window;
    window = nullptr;
  }
}

TEST_F(PostgresInputs, ATableOfADataLinkLoadsThroughTheWindow) {
  openWindowOn(link);
  chooseTable("public.inputs_window");
  // Integer and double precision columns both count as numbers, and the varchar goes to the text
  // list.
  EXPECT_EQ(texts(list("lstNumericData")), QStringList({"id", "age", "amount", "bad"}));
  EXPECT_EQ(texts(list("lstTextData")), QStringList({"city"}));
  EXPECT_EQ(label("lblTableOrQuery")->text(), "TABLE");
  pick("lstNumericData", {"age", "amount"});
  press(window, "btnAdd");
  pick("lstNumericData", {"bad"});
  press(window, "btnAddOutput");
  pick("lstTextData", {"city"});
  press(window, "btnAddMarker");
  pick("lstNumericData", {"id"});
  press(window, "btnOrderBy");
  // The quoted value matches the city O'Hara: a third of the rows.
  pick("lstTextData", {"city"});
  QStringList offered;
  onDialog("frmQualifier", [&](QDialog* d) {
    auto* values = child<QComboBox>(d, "lstQualifier");
    for (int i = 0; i < values->count(); ++i) offered << values->itemText(i);
    // Here the value is picked from the offered ones, so it has to be found undoubled, as O'Hara,
    // and quoted by the dialog on its way into the condition.
    values->setCurrentIndex(values->findText("O'Hara"));
    child<QPushButton>(d, "btnOK")->click();
  });
  press(window, "btnAddQual");
  offered.sort();  // PostgreSQL has no TOP either: the DISTINCT query
  EXPECT_EQ(offered, QStringList({"Leeds", "O'Hara", "York"}));
  pick("lstInputs", {"age"});
  onDialog("frmQualifier", [&](QDialog* d) {
    child<QComboBox>(d, "lstCondition")->setCurrentText("is greater than or equal to");
    child<QPushButton>(d, "cmdGetMAXandMin")->click();
    // Lowest at id 40 with 20 + 0, highest at id 39 with 20 + 39.
    EXPECT_EQ(child<QLabel>(d, "LblMin")->text(), "20");
    EXPECT_EQ(child<QLabel>(d, "LblMax")->text(), "59");
    child<QLineEdit>(d, "txtQualifier")->setText("55");
    child<QPushButton>(d, "btnOK")->click();
  });
  press(window, "btnAddQual");
  // id is still available although it orders the records, and city could be picked again after
  // becoming a marker: those two uses do not take a field out of its list.
  pick("lstNumericData", {"id"});
  onDialog("frmTimeLag", [](QDialog* d) {
    child<QRadioButton>(d, "optLaggedDelay")->click();
    child<QPushButton>(d, "cmdOK")->click();
  });
  press(window, "btnTimeLag");
  onDialog("frmRandomSample", [](QDialog* d) {
    // 30 is below the 37 records the conditions leave, so the sample really has to drop some.
    child<QLineEdit>(d, "txtRequiredPatterns")->setText("30");
    child<QPushButton>(d, "cmdOK")->click();
  });
  press(window, "cmdRandomSample");
  press(window, "btnClose");
  const PatternSet& p = patternSet();
  ASSERT_FALSE(p.LoadFailed) << boxes.prompts().join("|").toStdString();
  // 60 rows: O'Hara every third (20), age 55 or more for ids 35 to 39 (5, two of them O'Hara).
  EXPECT_EQ(p.TableRowCount, 60 - 23);
  EXPECT_EQ(p.PatternCount, 30);
  // The lag input made from id is read from the column id itself and comes last, after the two
  // plain inputs.
  EXPECT_EQ(dataSelection().InputColumns, QStringList({"age", "amount", "id"}));
}

}  // namespace

namespace {

// A table of text only is said once, named, with what to do: when first chosen and when
// the user trains again with it as the last data set.
TEST_F(InputsWindow, ATableWithoutNumbersIsSaidOnceWithWhatToDo) {
  writeFile("names.csv", "name,town\nann,york\n");
  // The stored data set is written in both rounds, but just the second, with NewDataSource false,
  // takes it up. There the stored input name is a text field, which could bring a second message.
  for (bool newSource : {true, false}) {
    boxes.clear();
    appState().NewDataSource = newSource;
    SaveSetting("LastDataSet", "Table", "names.csv");
    SaveSetting("LastDataSet", "Inputs", "name");
    openWindowOn(dir.filePath("names.csv"));
    // Comparing the whole list shows that the advice comes once and that no separate report about
    // the input name follows it.
    EXPECT_EQ(boxes.prompts(), QStringList({"There is no numeric data in:\nnames.csv" + kNoNumbersAdvice})) << newSource;
    EXPECT_EQ(label("lblPats")->text(), "No Data");
    delete window;
    window = nullptr;
  }
}

}  // namespace
