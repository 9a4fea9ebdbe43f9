// What the code page holds and saves after a build, worked by object name on the demo credit
// table: the format the list names is the code shown and the file's type, SQL Server's
// questions come once per window and a cancelled key writes the nested form, and an
// ensemble is merged on a key the table has (without one its code says so), with its
// options in reach.
#include "workbench/trainers/TrainerFixture_test.h"

#include "workbench/codegen/CodeEngines_test.h"

#include "platform/Grid.h"
#include "platform/RichText.h"
#include "platform/testing/Demos.h"
#include "platform/testing/Responders.h"
#include "core/WindowRegistry.h"
#include "shell/frmMain.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {

class CodeAfterBuild : public TrainerWindowFixture {
 protected:
  void SetUp() override {
    TrainerWindowFixture::SetUp();
    ASSERT_TRUE(QFile::copy(demoFile("credit.csv"), dir.filePath("credit.csv")));
    open(QStringLiteral("credit.csv"));
    ASSERT_TRUE(commit(lists(QStringLiteral("credit.csv"), {"Age", "DelinquentPayments", "LoanAmount"}, "Bad")))
        << boxes.prompts().join("|").toStdString();
    ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
    boxes.clear();
  }
  formRarorOze* openLogistic(const char* algorithmName) {
    main->menuItem(QStringLiteral("mnuLogistic"))->trigger();
    auto* w = qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("ClassifierForm")));
    if (!w) return nullptr;
    w->findChild<QLineEdit*>("txtTestPercent")->setText("0");
    if (auto* removal = w->findChild<QCheckBox*>("chkManualPSpline"); removal->isChecked()) removal->click();
    w->findChild<QCheckBox*>("chkCalculateVariableImportance")->setChecked(false);
    auto* algorithm = w->findChild<QComboBox*>("cmbWhichLogisticAlgorithm");
    algorithm->setCurrentIndex(algorithm->findText(QString::fromLatin1(algorithmName)));
    boxes.clear();
    return w;
  }
  static void go(formRarorOze* w) { w->findChild<QPushButton*>("cmdGo")->click(); }
  static void pick(formRarorOze* w, const QString& format) {
    auto* list = w->findChild<QComboBox*>("cmbCodeFormat");
    const int index = list->findText(format);
    ASSERT_GE(index, 0) << format.toStdString();
    list->setCurrentIndex(index);
    emit list->activated(index);
  }
  static QString shown(formRarorOze* w) { return w->findChild<RichText*>("txtConversion")->text(); }
  int askedForm() const {
    int n = 0;
    for (const QString& p : boxes.prompts()) n += p.startsWith("There are 2 versions of the SQL code") ? 1 : 0;
    return n;
  }
  // A widget's rectangle in the coordinates of another (both on one page).
  static QRect on(QWidget* page, QWidget* w) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); }
};

// The least-squares fit ends by writing the code of the chosen format, as the other builds
// do; the saved file's filter and extension follow that format.
TEST_F(CodeAfterBuild, TheListsFormatIsTheCodeShownAndTheFileSaved) {
  formRarorOze* w = openLogistic("Iterative Least Squares");
  ASSERT_NE(w, nullptr);
  struct Case { const char* format; const char* start; const char* filter; const char* extension; };
  const Case cases[] = {
      {"SPSS", "\r\n*** This SPSS", "SPSS syntax (*.sps);;Text (*.txt)", ".sps"},
      {"VB2005", nullptr, "Visual Basic (*.vb);;Text (*.txt)", ".vb"},
      {"VB6/VBA", nullptr, "Visual Basic (*.bas);;Text (*.txt)", ".bas"},
      {"SQL (MySQL)", nullptr, "SQL (*.sql);;Text (*.txt)", ".sql"},
      {"SAS", "\r\n /*\r\nThis SAS", "SAS (*.sas);;Text (*.txt)", ".sas"},
  };
  for (const Case& c : cases) {
    pick(w, c.format);
    go(w);
    const QString code = shown(w);
    EXPECT_FALSE(code.trimmed().isEmpty()) << c.format;
    if (c.start) {
      EXPECT_TRUE(code.startsWith(QString::fromUtf8(c.start))) << c.format << "\n" << code.left(80).toStdString();
    }
    if (QString(c.format) != "SAS") {
      EXPECT_FALSE(code.contains("\r\nDATA ")) << c.format << ": SAS code under another name";
    }
    ScopedFileDialogResponder dialogs;
    const QString plain = dir.filePath(QStringLiteral("scored_%1").arg(QString(c.extension).mid(1)));
    dialogs.choose(plain);
    w->findChild<QPushButton*>("cmdSaveConversion")->click();
    ASSERT_EQ(dialogs.shown().size(), 1u) << c.format;
    EXPECT_EQ(dialogs.shown()[0].filter, QString::fromLatin1(c.filter)) << c.format;
    QFile saved(plain + QString::fromLatin1(c.extension));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << c.format;
    EXPECT_EQ(QString::fromLocal8Bit(saved.readAll()), code) << c.format;
    boxes.clear();
  }
}

// SQL Server asks for its form when it is chosen; the builds after that reuse the answer.
TEST_F(CodeAfterBuild, SqlServerAsksOncePerChoiceNotAtEveryBuild) {
  formRarorOze* w = openLogistic("BFGS");
  ASSERT_NE(w, nullptr);
  go(w);
  boxes.clear();
  boxes.answer(vbNo);
  pick(w, "SQL (MS SQL Server)");
  EXPECT_EQ(askedForm(), 1) << boxes.prompts().join("|").toStdString();
  const QString nested = shown(w);
  EXPECT_TRUE(nested.contains("SELECT")) << nested.toStdString();
  for (int build = 1; build <= 2; ++build) {
    boxes.clear();
    go(w);
    EXPECT_EQ(askedForm(), 0) << "build " << build << ": " << boxes.prompts().join("|").toStdString();
    EXPECT_FALSE(boxes.anyContains("Enter database primary key")) << build;
    EXPECT_TRUE(shown(w).contains("SELECT")) << build;
    EXPECT_FALSE(shown(w).contains("#TABLE1")) << build << ": the nested form was chosen";
  }
  // Choosing the format again asks again.
  boxes.clear();
  boxes.answer(vbYes);
  boxes.answerText("ApplicantID");
  pick(w, "SQL (MS SQL Server)");
  EXPECT_EQ(askedForm(), 1);
  EXPECT_TRUE(shown(w).contains("#TABLE1")) << shown(w).toStdString();
  EXPECT_TRUE(shown(w).contains("[ApplicantID]")) << shown(w).toStdString();
  boxes.clear();
  go(w);
  EXPECT_EQ(askedForm(), 0);
  EXPECT_TRUE(shown(w).contains("#TABLE1.[ApplicantID]")) << shown(w).toStdString();
}

// Yes to the efficient form and then no key: the nested form, never empty names.
TEST_F(CodeAfterBuild, ACancelledKeyWritesTheNestedForm) {
  formRarorOze* w = openLogistic("BFGS");
  ASSERT_NE(w, nullptr);
  go(w);
  for (const char* typed : {"", "   "}) {
    boxes.clear();
    boxes.answer(vbYes);
    boxes.answerText(QString::fromLatin1(typed));
    pick(w, "SQL (MS SQL Server)");
    ASSERT_TRUE(boxes.anyContains("Enter database primary key")) << boxes.prompts().join("|").toStdString();
    const QString code = shown(w);
    EXPECT_FALSE(code.contains("[]")) << "'" << typed << "'\n" << code.toStdString();
    EXPECT_FALSE(code.contains("#TABLE1")) << typed;
    EXPECT_TRUE(code.contains("SELECT")) << typed;
  }
}

class EnsembleOptions : public CodeAfterBuild {
 protected:
  formRarorOze* openEnsemble(const QString& key) {
    formRarorOze* w = openLogistic("BFGS");
    if (!w) return nullptr;
    if (auto* box = w->findChild<QCheckBox*>("chkBuildEnsemble"); !box->isChecked()) box->click();
    w->findChild<Grid*>("vaNumberEnsembleModels")->setText(1, 1, "2");
    w->findChild<QLineEdit*>("txtTestPercent")->setText("25");
    w->findChild<QLineEdit*>("txtPrimaryKey")->setText(key);
    return w;
  }
  // The ensemble's own options are not covered by the progress report.
  static void expectOptionsInReach(formRarorOze* w, const char* when) {
    QWidget* page = w->txtModelProgressReport->parentWidget();
    const QRect report = on(page, w->txtModelProgressReport);
    for (const char* name : {"lblEnsembleModels", "vaNumberEnsembleModels", "lblEnsembleTableName", "txtEnsembleTableName",
                             "lblPrimaryKey", "txtPrimaryKey"}) {
      auto* control = w->findChild<QWidget*>(QString::fromLatin1(name));
      ASSERT_NE(control, nullptr) << name;
      EXPECT_FALSE(on(page, control).intersects(report)) << when << ": " << name;
    }
    EXPECT_FALSE(on(page, w->frameMaxLogisticIterations).intersects(report)) << when;
    EXPECT_GT(report.height(), 20) << when;
  }
};

// A table without the key named (or without "PrimaryKey", which an empty box stands for)
// still gets its ensemble: the members' code carries no key and runs, and where the merge
// would be the code says why there is none.
TEST_F(EnsembleOptions, ATableWithoutTheKeyBuildsTheEnsembleWithoutAMerge) {
  formRarorOze* w = openEnsemble(QStringLiteral("PK"));
  ASSERT_NE(w, nullptr);
  for (const char* key : {"PK", ""}) {
    w->findChild<QLineEdit*>("txtPrimaryKey")->setText(QString::fromLatin1(key));
    boxes.clear();
    go(w);
    const QString named = *key ? QString::fromLatin1(key) : QStringLiteral("PrimaryKey");
    EXPECT_EQ(w->findChild<QLineEdit*>("txtPrimaryKey")->text(), named);
    ASSERT_TRUE(w->EnsembleCodeReady) << "'" << key << "': " << boxes.prompts().join("|").toStdString();
    EXPECT_TRUE(w->txtModelProgressReport->toPlainText().contains("\"" + named + "\" is not a field of credit.csv"))
        << w->txtModelProgressReport->toPlainText().toStdString();
    EXPECT_TRUE(w->txtModelProgressReport->toPlainText().contains("Model No. 2 of 2"));
    EXPECT_EQ(w->findChild<Grid*>("vaSpreadGiniHistory")->maxRows(), 9) << key;
    const QString note = "/* No merge: credit.csv has no key field \"" + named + "\"";
    for (int f : {0, 1, 2, 3}) {
      const QString code = w->EnsembleCode[f];
      EXPECT_TRUE(code.contains(note)) << f << "\n" << code.right(400).toStdString();
      EXPECT_FALSE(code.contains(named + "]") || code.contains(named + "`") || code.contains("\t" + named + "\r\n"))
          << f << ": a key the table lacks is named\n" << code.toStdString();
      EXPECT_FALSE(code.contains("INNER JOIN") || code.contains("MERGE ")) << f;
    }
    // The members' MySQL statements run on the table as it is.
    QString table = "CREATE TABLE `credit.csv` (Age INTEGER, DelinquentPayments INTEGER, LoanAmount INTEGER, Bad INTEGER);\n"
                    "INSERT INTO `credit.csv` VALUES (31, 2, 33900, 1), (22, 0, 3500, 0);\n";
    const std::vector<codeengines::Rows> rows =
        codeengines::sqliteRows(table + w->EnsembleCode[3], {"SELECT Prob_1, Prob_2 FROM model1, model2"});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].size(), 4u) << "two records in each member's table";
    EXPECT_TRUE(w->buildProgress().isCancelled());
  }
}

// The merge joins on the key typed, and every SAS step names the data as the first does;
// the ensemble's options stay in reach and Save offers the type the list shows.
TEST_F(EnsembleOptions, TheMergeUsesTheKeyGivenAndTheFirstStepsDataName) {
  formRarorOze* w = openEnsemble("ApplicantID");
  ASSERT_NE(w, nullptr);
  expectOptionsInReach(w, "before the build");
  go(w);
  ASSERT_TRUE(w->EnsembleCodeReady) << boxes.prompts().join("|").toStdString();
  const QString sas = w->EnsembleCode[0];
  EXPECT_TRUE(sas.contains("SET credit_csv /* credit.csv */ ;")) << "the members' steps";
  EXPECT_TRUE(sas.contains("SET credit_csv /* credit.csv */(KEEP = ApplicantID Bad );")) << sas.toStdString();
  EXPECT_FALSE(sas.contains("SET credit.csv"));
  EXPECT_TRUE(sas.contains("BY ApplicantID;"));
  EXPECT_FALSE(sas.contains(" PK")) << sas.toStdString();
  EXPECT_TRUE(w->EnsembleCode[2].contains("ORDER BY [ApplicantID]"));
  expectOptionsInReach(w, "after the build");

  auto* list = w->findChild<QComboBox*>("cmbCodeFormat");
  for (const auto& [format, filter] : {std::pair<const char*, const char*>{"SAS", "SAS (*.sas);;Text (*.txt)"},
                                       {"SPSS", "SPSS syntax (*.sps);;Text (*.txt)"},
                                       {"SQL (MySQL)", "SQL (*.sql);;Text (*.txt)"}}) {
    pick(w, format);
    EXPECT_EQ(list->currentText(), format);
    ScopedFileDialogResponder dialogs;
    dialogs.cancel();
    w->findChild<QPushButton*>("cmdSaveConversion")->click();
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].filter, QString::fromLatin1(filter)) << format;
  }
}

}  // namespace
