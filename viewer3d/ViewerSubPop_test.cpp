// The viewer with the shared sub-population filter on its "Highlight Sub Population" frame.
#include "viewer3d/formAV.h"

#include "data/PatternSet.h"
#include "platform/testing/Responders.h"
#include "platform/modLocale.h"
#include "viewer3d/testing/ViewerFixtures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>
#include "platform/testing/Screenshots.h"

namespace {

// Opens the viewer on the credit table, loaded once for the suite, and drives its filter through
// the named child controls as a user would.
class ViewerWithFilter : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    loaded = loadCreditTable();
  }
  void SetUp() override {
    ASSERT_TRUE(loaded);
    // Set before the window exists, because the expected counts are written with a comma, as in
    // "2,407".
    SetEnglishNumberSeparators();
    form = new formAV;
    form->show();
  }
  void TearDown() override {
    if (form) form->close();
    // Carries out the deletion that closing has posted, so the window is gone before the number
    // separators are reset.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    resetNumberSeparators();
  }
  template <typename T>
  T* child(const QString& name) {
    T* found = form->findChild<T*>(name);
    // A missing control is reported by name here, but the null pointer is still returned to the
    // caller.
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
  }
  // Controls in rows carry their index in the object name: row 0 of "cmbSubpop" is "cmbSubpop(0)".
  QComboBox* box(const char* name, int row) { return child<QComboBox>(QStringLiteral("%1(%2)").arg(name).arg(row)); }
  QString text(const char* name) { return child<QLineEdit>(QString::fromLatin1(name))->text(); }
  void pick(QComboBox* b, const QString& item) {
    const int at = b->findText(item);
    ASSERT_GE(at, 0) << item.toStdString();
    b->setCurrentIndex(at);
    // Setting the index in code does not emit activated, which Qt keeps for a choice by the user,
    // so the signal is sent by hand.
    emit b->activated(at);
  }
  int highlighted() {
    int n = 0;
    // Records are numbered from 1 to PatternCount, and the filter is asked about them one by one.
    for (int r = 1; r <= patternSet().PatternCount; ++r) n += form->subPopFilter().inSubPop(r) ? 1 : 0;
    return n;
  }
  static inline bool loaded = false;
  ScopedMsgBoxResponder boxes;
  QPointer<formAV> form;
};

}  // namespace

// The load excludes the 413 records without an income. pandas 1.5:
//   d = d[d.Income.notna()]; s = d[d.Region == 'East']  ->  9587 records; 2407 in East, 409 Bad = 1
TEST_F(ViewerWithFilter, PickedValueCountsAndHighlights) {
  // The responder is a fixture member and exists before the window, so a message raised during the
  // viewer's load would show up here.
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  EXPECT_EQ(child<QPushButton>("cmdCount")->text(), "Replot");
  EXPECT_EQ(child<QLabel>("lblSubPopCount(0)")->text(), "sub pop count:");
  EXPECT_EQ(highlighted(), 9587) << "no condition: every record that is not excluded";
  pick(box("cmbSubpop", 0), "Region");
  pick(box("cmbSubPopVal", 0), "East");
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  EXPECT_EQ(box("cmbSubPopVal", 0)->toolTip(), " East ");
  EXPECT_EQ(text("txtSubPopCount"), "2,407");
  EXPECT_EQ(text("txtSubPopCountTrue"), "409");
  // The two class counts share out the sub-population: 2,407 - 409 = 1,998.
  EXPECT_EQ(text("txtSubPopCountFalse"), "1,998");
  EXPECT_EQ(highlighted(), 2407);

  // Without class colouring the class boxes do not apply.
  child<QCheckBox>("chkClass")->click();
  // The count button is pressed again so that the boxes are filled under the new class setting.
  child<QPushButton>("cmdCount")->click();
  EXPECT_EQ(text("txtSubPopCount"), "2,407");
  for (const char* name : {"txtSubPopCountTrue", "txtSubPopPercTrue", "txtSubPopCountTruePerc", "txtSubPopTrueLift"})
    EXPECT_EQ(text(name), " n/a") << name;
}

// A picture of the filter frame to look at: set KOR_SCREENSHOT_DIR to a folder.
TEST_F(ViewerWithFilter, FilterFramePicture) {
  const ScreenshotFolder folder;
  child<QPushButton>("cmdFilter")->click();
  child<QPushButton>("cmdMore")->click();
  pick(box("cmbSubpop", 0), "Region");
  pick(box("cmbSubPopVal", 0), "East");
  // Lets the opened frame and the picked values be laid out and painted before the picture is
  // taken.
  QCoreApplication::processEvents();
  EXPECT_TRUE(folder.save(form, "viewer_filter.png"));
}
