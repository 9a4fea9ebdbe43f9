// The information-value report run as a user starts it from the report button: the
// contents window, the top count, the save dialog, the report box and the saved RTF.
#include "workbench/results/IVReport.h"

#include "platform/Grid.h"
#include "platform/testing/Responders.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {
// Acts on the contents window once it shows (it is modal).
void onContents(std::function<void(formReportContents&)> act) {
  QTimer::singleShot(0, [act] {
    auto* contents = qobject_cast<formReportContents*>(QApplication::activeModalWidget());
    if (!contents) {
      for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* c = qobject_cast<formReportContents*>(top); c && c->isVisible()) contents = c;
    }
    ASSERT_NE(contents, nullptr);
    act(*contents);
  });
}

class IVReport : public ::testing::Test {
 protected:
  void SetUp() override {
    resetWorkbench();
    Workbench& b = workbench();
    b.AlgorithmCode = 4;
    const char* names[] = {"Age", "Income", "Debt", "Region"};
    b.IVVarName.redim(1, 4);
    b.IVValue.redim(1, 4);
    b.IVMissingPercent.redim(1, 4);
    b.IVCategorical.redim(1, 4);
    b.IVRecordCount.redim(1, 4);
    w.IVTable.IVBinsUp.redim(1, 9, 1, 30, 1, 4);
    for (int p = 1; p <= 4; ++p) {
      b.IVVarName(p) = names[p - 1];
      b.IVValue(p) = 0.5 / p;
      b.IVRecordCount(p) = 100;
      const int bins = p == 3 ? 25 : 4;  // Debt has too many bins for a table
      for (int r = 1; r <= 30; ++r)
        for (int f = 1; f <= 9; ++f) w.IVTable.IVBinsUp(f, r, p) = r <= bins ? 0.01 * f : -99;
    }
    for (const char* n : {"Age", "Debt", "Region"}) w.cmbProbDist->addItem(n);  // Income not selected
    w.txtModel->setPlainText("Data Summary of the build");
    w.txtConversion->setPlainText("DATA scored ;");
  }
  void TearDown() override { resetWorkbench(); }
  formRarorOze w{QStringLiteral("ClassifierForm")};
  ScopedMsgBoxResponder boxes;
  ScopedFileDialogResponder dialogs;
  QTemporaryDir dir;
};

TEST_F(IVReport, JustDisplayWritesTheBoxOnly) {
  onContents([](formReportContents& c) {
    EXPECT_FALSE(c.chkContents[3]->isEnabled()) << "the ranker has no summary plots";
    EXPECT_TRUE(c.optFormat[2]->isChecked());
    c.chkContents[4]->setChecked(false);
    c.findChild<QPushButton*>("cmdOK")->click();
  });
  boxes.answerText("2");
  CreateIVReport(w);
  EXPECT_TRUE(dialogs.shown().empty()) << "no file is asked for";
  EXPECT_TRUE(boxes.anyContains("Finished")) << boxes.prompts().join("|").toStdString();
  const QString text = w.txtReportRTF->toPlainText();
  for (const char* piece : {"Information Value Report", "Data Summary of the build", "Information Value Summary",
                            "Rank\tIV\tCat\t%mis\tVar", "Information Value Detail", "Rank = 1\t IV = 0.500\t Variable = Age",
                            "Rank = 3\t IV = 0.167\t Variable = Debt", "\tThis variable has 25 bins.",
                            "Probability Generation Code", "DATA scored ;"})
    EXPECT_TRUE(text.contains(QString::fromLatin1(piece))) << piece << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains("Variable = Region")) << "a top count of 2";
  EXPECT_FALSE(text.contains("<page>"));
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(IVReport, RichTextFileHasPageBreaksAndNoTemporaryFileIsLeft) {
  onContents([](formReportContents& c) {
    c.chkContents[4]->setChecked(false);
    c.optFormat[1]->setChecked(true);
    c.findChild<QPushButton*>("cmdOK")->click();
  });
  boxes.answerText("3");
  const QString path = dir.filePath("report.rtf");
  dialogs.choose(path);
  CreateIVReport(w);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.shown()[0].title, "Save as...");
  EXPECT_TRUE(dialogs.shown()[0].filter.startsWith("Rich Text (*.rtf)"));
  EXPECT_TRUE(boxes.anyContains("Saving of " + path + " complete.")) << boxes.prompts().join("|").toStdString();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray rtf = file.readAll();
  EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
  EXPECT_FALSE(rtf.contains("<page>"));
  // Data summary, ranking, detail, three variables (bin tables each on a page), code.
  EXPECT_EQ(rtf.count("\\page "), 7);
  EXPECT_TRUE(rtf.contains("Information Value Summary"));
  EXPECT_TRUE(rtf.contains("\\ul 2\\tab 0.25\\tab False\\tab 0.00\\tab Income")) << "the unselected variable is underlined";
  EXPECT_TRUE(rtf.contains("\\i Bin#\\tab \\tab ")) << "bin labels in italic";
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"report.rtf"});
  // Kept beside the screenshots for a look in a word processor.
  const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
  QDir().mkpath(shots);
  QFile::remove(shots + QStringLiteral("/iv_report.rtf"));
  QFile::copy(path, shots + QStringLiteral("/iv_report.rtf"));
}

TEST_F(IVReport, WordNameFallsBackToRichTextAndCancelStopsQuietly) {
  onContents([](formReportContents& c) {
    c.chkContents[4]->setChecked(false);
    c.optFormat[0]->setChecked(true);
    c.findChild<QPushButton*>("cmdOK")->click();
  });
  boxes.answerText("1");
  dialogs.choose(dir.filePath("my.doc.folder.doc"));
  CreateIVReport(w);
  EXPECT_TRUE(boxes.anyContains("the file will be saved as a rich text file instead."));
  EXPECT_TRUE(QFile::exists(dir.filePath("my.doc.folder.rtf")));

  boxes.clear();
  onContents([](formReportContents& c) { c.findChild<QPushButton*>("cmdCancel")->click(); });
  CreateIVReport(w);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_TRUE(workbench().ReportCancelled);

  // No section ticked: the window stays open with its message until Cancel.
  onContents([this](formReportContents& c) {
    for (QCheckBox* box : c.chkContents) box->setChecked(false);
    c.findChild<QPushButton*>("cmdOK")->click();
    EXPECT_TRUE(c.isVisible());
    EXPECT_TRUE(boxes.anyContains("Please make a selection, or press Cancel to abort."));
    c.close();
  });
  CreateIVReport(w);
  EXPECT_TRUE(workbench().ReportCancelled) << "closing the window cancels";
}

TEST(TidyRTF, PageMarkersBecomeBreaksAndAMissingSourceIsNamed) {
  ScopedMsgBoxResponder boxes;
  QTemporaryDir dir;
  const QString source = dir.filePath("a.raw"), destination = dir.filePath("a.rtf");
  QFile in(source);
  ASSERT_TRUE(in.open(QIODevice::WriteOnly));
  in.write("{\\rtf1 one\\par <page>\\par two <page>}");
  in.close();
  ASSERT_TRUE(TidyRTF(source, destination));
  QFile out(destination);
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  EXPECT_EQ(out.readAll(), "{\\rtf1 one\\par \\page \\par two \\page }");
  EXPECT_FALSE(TidyRTF(dir.filePath("none.raw"), destination));
  EXPECT_TRUE(boxes.anyContains("missing file " + dir.filePath("none.raw")));
}
}  // namespace
