/*
 * Drives the load window through real loads of small CSV files, one that succeeds and one that
 * fails. Both tests rely on the window closing itself, since exec would otherwise never return.
 */
#include "data/frmProgress.h"

#include "data/DataLoad.h"

#include "data/DataSelection.h"
#include "data/LoadFixture_test.h"
#include "data/PatternSet.h"
#include "core/AppState.h"

#include <QLabel>
#include <QProgressBar>

namespace {

class ProgressWindow : public DataLoadFixture {};

TEST_F(ProgressWindow, RunsTheLoadModallyAndClosesItself) {
  writeFile("p.csv", "x,y\n1,2\n2,4\n3,3\n");
  open("p.csv");
  ASSERT_TRUE(commit(lists("p.csv", {"x"}, "y")));
  frmProgress window;
  auto* label = window.findChild<QLabel*>("Label1");
  ASSERT_TRUE(label);
  ASSERT_TRUE(window.findChild<QProgressBar*>("ProgressBar1"));
  EXPECT_EQ(label->text(), "Please Wait - Loading Data");
  EXPECT_TRUE(window.isModal());
  window.exec();  // returns once the load has ended
  EXPECT_TRUE(window.loadDone());
  // The label keeps the last caption the load showed.
  EXPECT_EQ(label->text(), "Converting Data...");
  EXPECT_FALSE(patternSet().LoadFailed);
  EXPECT_EQ(patternSet().PatternCount, 3);
}

TEST_F(ProgressWindow, AFailedLoadClosesToo) {
  // Here y is 2 in both rows; the load must end as failed with exactly one message box.
  writeFile("k.csv", "x,y\n1,2\n2,2\n");
  open("k.csv");
  ASSERT_TRUE(commit(lists("k.csv", {"x"}, "y")));
  ShowLoadProgress();
  EXPECT_TRUE(patternSet().LoadFailed);
  EXPECT_EQ(boxes.shown().size(), 1u);
}

}  // namespace
