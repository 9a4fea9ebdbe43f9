// The "Model Monitor" window's sub-population filter, driven by its controls' names on the
// credit demo table.
#include "monitor/formScorecard.h"

#include "data/DataSelection.h"
#include "data/LoadFixture_test.h"
#include "data/PatternSet.h"
#include "shell/ProgramSettings.h"
#include "shell/modLocale.h"
#include "workbench/setup/Workbench.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

class MonitorFilterOnCredit : public LoadFixture {
 protected:
  void SetUp() override {
    LoadFixture::SetUp();
    SetEnglishNumberSeparators();
    workbench() = Workbench();
    ASSERT_TRUE(QFile::copy(QDir::current().filePath("../demos/credit.csv"), dir.filePath("credit.csv")));
    open("credit.csv");
    FieldSelectionLists l = lists("credit.csv",
                                  {"ApplicantID", "Age", "Income", "YearsAtAddress", "DelinquentPayments", "CreditCards",
                                   "LoanAmount", "ShoeSize"},
                                  "Bad");
    l.markers = {"Residence", "Employment", "Region"};
    ASSERT_TRUE(commit(l));
    ASSERT_TRUE(load());
    boxes.clear();
    form = new formScorecard;
    ASSERT_TRUE(form->loaded());
  }
  void TearDown() override {
    delete form.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    workbench() = Workbench();
    resetNumberSeparators();
    LoadFixture::TearDown();
  }
  template <typename T>
  T* child(const QString& name) {
    T* found = form->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
  }
  QComboBox* box(const char* name, int row) { return child<QComboBox>(QStringLiteral("%1(%2)").arg(name).arg(row)); }
  QString text(const char* name) { return child<QLineEdit>(QString::fromLatin1(name))->text(); }
  // Picks the field as a user does.
  void chooseField(int row, const QString& field) {
    QComboBox* b = box("cmbSubpop", row);
    const int at = b->findText(field);
    ASSERT_GE(at, 0) << field.toStdString();
    b->setCurrentIndex(at);
    emit b->activated(at);
  }
  void setRow(int row, const QString& field, const QString& equality, const QString& value) {
    chooseField(row, field);
    box("cmbSubPopEquality", row)->setCurrentText(equality);
    box("cmbSubPopVal", row)->setEditText(value);
  }
  int flagged() {
    const Array2<int32_t>& f = form->subPopFilter().subPopFlags();
    int n = 0;
    for (int64_t r = f.lbound(1); r <= f.ubound(1); ++r) n += f(r, 1);
    return n;
  }
  QPointer<formScorecard> form;
};

}  // namespace

TEST_F(MonitorFilterOnCredit, OpensWithTheFilterControlsAndEveryRecordFlagged) {
  EXPECT_TRUE(child<QCheckBox>("chkUseSubPop")->isChecked());
  EXPECT_TRUE(child<QRadioButton>("optANDOR(1)")->isChecked());
  EXPECT_EQ(child<QRadioButton>("optANDOR(1)")->text(), "AND");
  EXPECT_EQ(child<QPushButton>("cmdCount")->text(), "Count");
  QComboBox* fields = box("cmbSubpop", 0);
  ASSERT_EQ(fields->count(), 12);
  EXPECT_EQ(fields->itemText(0), "");
  EXPECT_EQ(fields->itemText(1), "ApplicantID");
  EXPECT_EQ(fields->itemText(11), "Region");
  EXPECT_EQ(box("cmbSubPopEquality", 0)->currentText(), "=");
  EXPECT_EQ(box("cmbSubPopEquality", 0)->count(), 6);
  EXPECT_TRUE(box("cmbSubpop", 1)->isHidden());
  EXPECT_EQ(flagged(), 10000) << "no condition: every record with a known output";
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MonitorFilterOnCredit, RowsCascadeAndValueListsFollowTheField) {
  chooseField(0, "Region");
  EXPECT_FALSE(box("cmbSubpop", 1)->isHidden());
  EXPECT_FALSE(box("cmbSubPopVal", 0)->isHidden());
  EXPECT_TRUE(box("cmbSubpop", 2)->isHidden());
  EXPECT_EQ(box("cmbSubpop", 0)->toolTip(), " Region ");
  QStringList regions;
  for (int i = 0; i < box("cmbSubPopVal", 0)->count(); ++i) regions << box("cmbSubPopVal", 0)->itemText(i);
  EXPECT_EQ(regions.size(), 4);
  EXPECT_TRUE(regions.contains("East") && regions.contains("West"));
  chooseField(1, "DelinquentPayments");
  EXPECT_EQ(box("cmbSubPopVal", 1)->count(), 7);
  EXPECT_EQ(box("cmbSubPopVal", 1)->itemText(0), "0");
  EXPECT_FALSE(box("cmbSubpop", 2)->isHidden());
  chooseField(2, "Income");
  EXPECT_EQ(box("cmbSubPopVal", 2)->count(), 0) << "more values than the limit: typed";
  chooseField(0, "");
  EXPECT_TRUE(box("cmbSubpop", 1)->isHidden());
  EXPECT_TRUE(box("cmbSubpop", 2)->isHidden());
  EXPECT_EQ(box("cmbSubpop", 1)->currentText(), "");
  EXPECT_EQ(box("cmbSubPopVal", 1)->count(), 0);
  EXPECT_TRUE(form->subPopFilter().countSubPop(false));
  EXPECT_EQ(flagged(), 10000) << "the cleared rows are no condition";
}

// Figures from pandas 1.5 (Debian's /usr/bin/python3):
//   d = pd.read_csv('demos/credit.csv'); s = d.query("Region == 'East' and Income < 30000")
//   len(s), (s.Bad == 1).sum(), (s.Bad == 0).sum()  ->  1032, 190, 842
// shares of all 10,000 records (1,670 bad); lifts (190/1032)/0.167, (842/1032)/0.833.
TEST_F(MonitorFilterOnCredit, CountShowsThePandasFigures) {
  setRow(0, "Region", "=", "East");
  setRow(1, "Income", "<", " 30000 ");
  child<QPushButton>("cmdCount")->click();
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  EXPECT_EQ(text("txtSubPopCount"), "1,032");
  EXPECT_EQ(text("txtSubPopCountTrue"), "190");
  EXPECT_EQ(text("txtSubPopCountFalse"), "842");
  EXPECT_EQ(text("txtSubPopPercTot"), "10.320 %");
  EXPECT_EQ(text("txtSubPopPercTrue"), "16.700 %");
  EXPECT_EQ(text("txtSubPopPercFalse"), "83.300 %");
  EXPECT_EQ(text("txtSubPopCountTruePerc"), "18.411 %");
  EXPECT_EQ(text("txtSubPopCountFalsePerc"), "81.589 %");
  EXPECT_EQ(text("txtSubPopTrueLift"), "1.10");
  EXPECT_EQ(text("txtSubPopFalseLift"), "0.98");
  EXPECT_EQ(flagged(), 1032);
  ASSERT_EQ(form->subPopFilter().conditions().size(), 2u);
  EXPECT_EQ(form->subPopFilter().conditions()[1].value, "30000");

  // OR: pandas "Region == 'East' or Income < 30000" gives 5471.
  child<QRadioButton>("optANDOR(0)")->click();
  EXPECT_TRUE(form->subPopFilter().countSubPop(false));
  EXPECT_EQ(text("txtSubPopCount"), "5,471");

  // Unticked: every record, the boxes as they were.
  child<QCheckBox>("chkUseSubPop")->click();
  EXPECT_TRUE(form->subPopFilter().countSubPop(false));
  EXPECT_EQ(flagged(), 10000);
  EXPECT_EQ(text("txtSubPopCount"), "5,471");
}

TEST_F(MonitorFilterOnCredit, RefusalsAndWarningsAnswerFalse) {
  struct Case {
    const char* field;
    const char* equality;
    const char* value;
    const char* message;
  };
  const Case cases[] = {
      {"Income", ">", "Missing", "'missing' requires = or <> "},
      {"Region", ">", "East", "Region is a text field, so the equality must be either '=' or '<>' "},
      {"Region", "=", "Middle", "The value Middle for Region is invalid."},
      {"Age", "=", "17", "The value '17' selected for field 'Age' is outside the range.(18 - 80)"},
      {"Age", "=", "old", "Age must contain numeric data ."},
  };
  for (const Case& c : cases) {
    boxes.clear();
    setRow(0, c.field, c.equality, c.value);
    EXPECT_FALSE(form->subPopFilter().countSubPop(false)) << c.message;
    ASSERT_EQ(boxes.shown().size(), 1u) << c.message;
    EXPECT_EQ(boxes.shown().front().prompt, c.message);
    EXPECT_EQ(flagged(), 0) << "a refused count flags nothing";
  }
  // pandas: "Residence != 'Owner' and Age >= 60 and DelinquentPayments > 2" gives 4 bad, 0 good.
  boxes.clear();
  setRow(0, "Residence", "<>", "Owner");
  setRow(1, "Age", ">=", "60");
  setRow(2, "DelinquentPayments", ">", "2");
  EXPECT_FALSE(form->subPopFilter().countSubPop(false));
  EXPECT_EQ(boxes.prompts(), QStringList{"The selected sub population contains only one class - perfect discrimination!"});
  EXPECT_EQ(text("txtSubPopCount"), "4");
  EXPECT_EQ(text("txtSubPopTrueLift"), "wow!");
  EXPECT_EQ(text("txtSubPopFalseLift"), "wow!");
  boxes.clear();
  setRow(2, "DelinquentPayments", ">", "6");
  EXPECT_FALSE(form->subPopFilter().countSubPop(false));
  EXPECT_EQ(boxes.prompts(), QStringList{"The selected sub population contains no records!"});
  EXPECT_EQ(text("txtSubPopTrueLift"), " *!?");
  EXPECT_EQ(text("txtSubPopCountTruePerc"), " *!?");
}
