/*
 * Drives the 3D viewer window through its own widgets and checks what comes out: point sets,
 * graphs, camera, clipboard images and saved pictures. A base fixture owns the window and clears
 * the viewer's static hooks after a test. The fixtures built on it load a demo table or set a few
 * hand-made records, and the filter factory is put in place before the window opens. Tests find
 * widgets by object name, click or type, then read the form's accessors. Typed ranges take effect
 * at the next Replot, and comparing graph roots before and after a step tells whether a graph was
 * rebuilt.
 */
#include "viewer3d/formAV.h"

#include "data/PatternSet.h"
#include "platform/FileDialog.h"
#include "platform/graph3d/GraphView.h"
#include "platform/testing/Responders.h"
#include "platform/testing/ValueFit.h"
#include "core/ProgramSettings.h"
#include "core/ShellServices.h"
#include "training/Evaluation.h"
#include "viewer3d/UpDownButtons.h"
#include "viewer3d/testing/ViewerFixtures.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include "platform/testing/Screenshots.h"

using graph3d::GraphView;

namespace {
// The sub-population "Region = North" among the records that are not excluded, standing
// in for the filter's condition rows.
class NorthFilter : public AllRecordsFilter {
 public:
  using AllRecordsFilter::AllRecordsFilter;
  // Rewrites one flag per record on each count, so nothing of an earlier count remains. Records
  // are numbered from 1 while flags_ starts at 0, hence r - 1. An excluded record gets 0 even when
  // its marker is "North".
  bool countSubPop(bool) override {
    setSubPopChanged(true);
    const PatternSet& p = patternSet();
    flags_.assign(p.PatternCount, 0);
    for (int r = 1; r <= p.PatternCount; ++r) flags_[r - 1] = !p.IsExcluded(r) && p.MarkerValues(r, 0) == "North";
    return true;
  }
};

// Fails each count, which makes the filter's set-up fail while the window opens; the window is
// then expected to say "No Sub Pop" and close.
class RefusingFilter : public AllRecordsFilter {
 public:
  using AllRecordsFilter::AllRecordsFilter;
  bool countSubPop(bool) override { return false; }
};

// Finds a descendant by type and object name. A miss is logged with the name and null is returned:
// gtest's fatal assertions need a function returning void, so this one cannot stop the test
// itself.
template <typename T>
T* child(QWidget* w, const QString& name) {
  T* found = w->findChild<T*>(name);
  EXPECT_NE(found, nullptr) << name.toStdString();
  return found;
}

// A test body has no running event loop to carry out deleteLater(), so the deferred deletes are
// delivered by hand. The null receiver means those of every object in this thread.
void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Gives the tests a window, short ways to reach its widgets, and a record of the message boxes
// shown. Deriving fixtures set their data and hooks first and call open() last.
class ViewerWindow : public ::testing::Test {
 protected:
  // The window is closed and really deleted before the hooks are cleared. The hooks are static, so
  // one left set would reach into the next test.
  void TearDown() override {
    if (form) form->close();
    flushDeletes();
    setViewerFilterFactory(nullptr);
    formAV::setGraphControlCheck(nullptr);
    formAV::setMainWindowForViewer(nullptr);
  }
  // The window has no parent and nothing here deletes it: it is expected to delete itself after
  // close(), and form then reads null.
  formAV* open() {
    form = new formAV;
    form->show();
    return form;
  }
  // Widgets that come in groups are named with an index, as in "txtFrom(0)"; for the range boxes,
  // i is the axis: 0 for x, 1 for y, 2 for z.
  QLineEdit* text(const char* name, int i) { return child<QLineEdit>(form, QStringLiteral("%1(%2)").arg(name).arg(i)); }
  // QAbstractButton covers push buttons, check boxes and radio buttons alike. click() runs the
  // connected slots before it returns, so results can be checked on the next line.
  void click(const QString& name) { child<QAbstractButton>(form, name)->click(); }
  // One call is one step: the control's own tool buttons, named "up" and "down", are clicked as a
  // user would.
  void spin(const QString& name, bool up) {
    child<UpDownButtons>(form, name)->findChild<QToolButton*>(up ? "up" : "down")->click();
  }
  // Looks the plot up in the present root at each call, so the result should not be held across a
  // rebuild. It fits only while the scatter graph "xyzgraph" is shown; the surface lives in a
  // graph called "graph".
  const graph3d::Plot& plot3D(const char* name) { return form->root3D()->graph("xyzgraph").plot(name); }

  ScopedMsgBoxResponder boxes;
  // A QPointer turns null when the window is destroyed. The tests of a window that closes itself
  // rely on this, and TearDown skips such a window.
  QPointer<formAV> form;
};

// The demo credit table: Age, Income and LoanAmount by Bad, with Region as a marker.
class CreditViewer : public ViewerWindow {
 protected:
  // The table is loaded once for the whole suite. The outcome is kept in a flag that SetUp
  // asserts, so after a failed load no test goes on to open a window.
  static void SetUpTestSuite() {
    loaded = loadCreditTable();
  }
  void SetUp() override {
    ASSERT_TRUE(loaded);
    // Set ahead of open(), because the window sets up its filter while it opens.
    setViewerFilterFactory([](QWidget* frame, ViewerFilterHost& host) {
      return std::make_unique<NorthFilter>(frame, host);
    });
    open();
  }
  // The bounds end in .5, so no whole-number value can equal one, and the expected counts do not
  // depend on whether a bound itself belongs to the range. Typing alone applies nothing; the click
  // on Replot does.
  void setRanges() {
    const char* from[] = {"25.5", "20000.5", "5000.5"};
    const char* to[] = {"60.5", "100000.5", "40000.5"};
    for (int i = 0; i < 3; ++i) {
      text("txtFrom", i)->setText(from[i]);
      text("txtTo", i)->setText(to[i]);
    }
    click("cmdReplot");
  }
  static inline bool loaded = false;
};

TEST_F(CreditViewer, OpensInClassModeWithTheInputsListedAndTheirWholeRanges) {
  EXPECT_EQ(form->windowTitle(), "3D Viewer");
  EXPECT_TRUE(form->isWindow());
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
  EXPECT_TRUE(form->classMode());
  EXPECT_TRUE(child<QCheckBox>(form, "chkClass")->isChecked());
  EXPECT_EQ(child<QRadioButton>(form, "optPlotWhich(0)")->text(), "All");
  EXPECT_FALSE(child<QRadioButton>(form, "optPlotWhich(1)")->isHidden());
  EXPECT_TRUE(child<QGroupBox>(form, "frameSubPop")->isHidden());
  // Each axis list holds the three inputs, and axis i starts on input i, so the three axes begin
  // with different fields.
  for (int i = 0; i < 3; ++i) {
    auto* list = child<QComboBox>(form, QStringLiteral("cmbXYZ(%1)").arg(i));
    EXPECT_EQ(list->count(), 3) << "no output in class mode";
    EXPECT_EQ(list->currentIndex(), i);
  }
  // The boxes start at the smallest and largest value of their field. For Age that is 18 to 80,
  // the same limits the spin control gets below.
  EXPECT_EQ(text("txtFrom", 0)->text(), "18");
  EXPECT_EQ(text("txtTo", 1)->text(), "230613");
  EXPECT_EQ(text("txtTo", 2)->text(), "40000");
  auto* upDown = child<UpDownButtons>(form, "UpDownTo(0)");
  EXPECT_EQ(upDown->minimum(), 18);
  EXPECT_EQ(upDown->maximum(), 80);
  EXPECT_EQ(upDown->increment(), 3);  // (80 - 18) / 20 = 3.1
  ASSERT_TRUE(form->root3D());
  EXPECT_EQ(form->AvGraphCtl3D->graphPath(), "graph:/xyzgraph");
  EXPECT_EQ(form->cameraViewpoint(), (std::array<float, 3>{-4, -3, 2}));
}

TEST_F(CreditViewer, PointsPerClassAndFlagMatchTheRecordsInRange) {
  setRanges();
  const PointSets& s = form->pointSets();
  // Counts from pandas 1.5.3 on demos/credit.csv: records with Age, Income and LoanAmount
  // all present and each Series.between its range, by Bad and Region == "North":
  //   m = df.Age.between(25.5, 60.5) & df.Income.between(20000.5, 100000.5)
  //       & df.LoanAmount.between(5000.5, 40000.5) & df[axes].notna().all(axis=1)
  //   df[m].groupby(["Bad", df[m].Region == "North"]).size()
  EXPECT_EQ(s.count1(), 775 + 231);
  EXPECT_EQ(s.count2(), 3844 + 1343);
  // There is one flag per point, 1 for a point in the sub-population, so counting ones gives the
  // "North" part: 231 of the 1006 true points.
  EXPECT_EQ(std::count(s.inSubPop1.begin(), s.inSubPop1.end(), 1), 231);
  EXPECT_EQ(std::count(s.inSubPop2.begin(), s.inSubPop2.end(), 1), 1343);
  // Coordinates ((v - from) / (to - from) - 0.5) * 1.9 from R 4.2.2 for ApplicantID 1
  // (the first true point) and 6 and 8 (the first two false points):
  //   f <- function(v, a, b) ((v - a) / (b - a) - 0.5) * 1.9
  //   f(c(31, 55, 54), 25.5, 60.5); f(c(33782, 56712, 62102), 20000.5, 100000.5);
  //   f(c(33900, 28200, 9800), 5000.5, 40000.5)
  const float expected1[] = {-0.6514285714f, -0.622689375f, 0.61883f};
  const float expected2[] = {0.6514285714f, -0.078101875f, 0.3094014286f, 0.5971428571f, 0.049910625f, -0.6894557143f};
  // The coordinates are packed x, y, z point after point, so three floats are one point and six
  // are two. Age 31 gives (31 - 25.5) / 35 = 0.15714, minus 0.5 is -0.34286, times 1.9 is
  // -0.65143. The tolerance leaves room for float rounding only.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(s.points1[k], expected1[k], 2e-7) << k;
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(s.points2[k], expected2[k], 2e-7) << k;
  // The graph shows what was built.
  EXPECT_EQ(form->root3D()->resolve("/dset2@X").size(), 3844u + 1343u);
  EXPECT_EQ(form->root3D()->resolve("/dsetH1").size(), 775u + 231u);
}

TEST_F(CreditViewer, RangeTextsAreSwappedResetOrFilledAtTheNextReplot) {
  // Three kinds of input go into one Replot. 60 and 30 are in the wrong order and get swapped;
  // "lots" is no number and becomes the field's minimum, 8000; 5000 and 5000.0 are equal as
  // numbers, an empty range, so both boxes go back to the whole range, 1000 to 40000.
  text("txtFrom", 0)->setText("60");
  text("txtTo", 0)->setText("30");
  text("txtFrom", 1)->setText("lots");
  text("txtFrom", 2)->setText("5000");
  text("txtTo", 2)->setText("5000.0");
  click("cmdReplot");
  EXPECT_EQ(text("txtFrom", 0)->text(), "30");
  EXPECT_EQ(text("txtTo", 0)->text(), "60");
  EXPECT_EQ(text("txtFrom", 1)->text(), "8000");
  EXPECT_EQ(text("txtFrom", 2)->text(), "1000");
  EXPECT_EQ(text("txtTo", 2)->text(), "40000");
  const PointSets& s = form->pointSets();
  // rangeFrom is the bound's place within the field's whole range, mapped onto -1 to 1. With Age
  // from 18 to 80, a bound of 30 gives 2 * 12 / 62 - 1 = -0.613.
  EXPECT_NEAR(s.rangeFrom[0], 2 * (30.0 - 18) / 62 - 1, 1e-12);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
}

TEST_F(CreditViewer, EditingARangeRedrawsNothingUntilReplot) {
  const auto before = form->root3D();
  text("txtFrom", 0)->setText("50");
  // The edit is only noted, by marking the sub-population as changed; Replot does the work and
  // clears the mark.
  EXPECT_TRUE(form->subPopFilter().subPopChanged());
  EXPECT_EQ(form->root3D(), before);
  click("cmdReplot");
  EXPECT_NE(form->root3D(), before);
  EXPECT_FALSE(form->subPopFilter().subPopChanged());
}

TEST_F(CreditViewer, JitterMovesPointsSlightly) {
  setRanges();
  // Taken as a copy, since the jitter click replaces the coordinates inside the form. The loop
  // below indexes both vectors, so their sizes are asserted equal first.
  const std::vector<float> plain = form->pointSets().points1;
  click("chkJitter");
  const std::vector<float>& jittered = form->pointSets().points1;
  ASSERT_EQ(jittered.size(), plain.size());
  double largest = 0, moved = 0;
  for (size_t i = 0; i < plain.size(); ++i) {
    largest = std::max(largest, double(std::abs(jittered[i] - plain[i])));
    moved += jittered[i] != plain[i];
  }
  // Points are spread over a box 1.9 wide, so a shift below 0.05 is under 3 percent of an axis.
  // Over 90 percent of the coordinates must move, not all, because a random shift may leave one
  // where it was.
  EXPECT_LT(largest, 0.05);
  EXPECT_GT(moved, plain.size() * 0.9);
  click("chkJitter");
  // Exact equality holds because the coordinates are computed afresh without jitter, not shifted
  // back.
  EXPECT_EQ(form->pointSets().points1, plain);
}

TEST_F(CreditViewer, MarkerSizeStepsBetweenTwoAndNineAndBeepsAtTheEnds) {
  // The setting is shared by the whole program, so it is switched off again at the end of the
  // test.
  programSettings().Beep = true;
  int beeps = 0;
  const Beeper previous = setBeeper([&] { ++beeps; });
  // The size starts at 3, so one step down reaches the minimum of 2. The next step down changes
  // nothing and beeps.
  spin("UpDownMarkerSize", false);
  EXPECT_EQ(form->markerSize(), 2);
  EXPECT_EQ(plot3D("xyzplot1").marker.size, 2);
  EXPECT_EQ(plot3D("xyzplot2").marker.size, 2);
  spin("UpDownMarkerSize", false);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(form->markerSize(), 2);
  // Seven steps from 2 reach the maximum of 9 without a beep; the eighth is refused and gives the
  // second one.
  for (int i = 0; i < 7; ++i) spin("UpDownMarkerSize", true);
  EXPECT_EQ(form->markerSize(), 9);
  EXPECT_EQ(beeps, 1);
  spin("UpDownMarkerSize", true);
  EXPECT_EQ(beeps, 2);
  EXPECT_EQ(plot3D("xyzplot1").marker.size, 9);
  // The beeper counts into a local variable, so it has to be taken out before the test returns.
  setBeeper(previous);
  programSettings().Beep = false;
}

TEST_F(CreditViewer, DimOthersShowsOrDropsThePointsOutsideTheSubPopulation) {
  setRanges();
  // Entry 0 of the palette colours the points outside the sub-population: red at alpha 50 while
  // they are shown dimmed. After the click they are left out of the point sets, 1006 true points
  // becoming 231, and the entry is fully transparent.
  EXPECT_EQ(form->root3D()->resolve("/palette1")[0], graph3d::RGBA(255, 0, 0, 50));
  click("chkTransparency");
  const PointSets& s = form->pointSets();
  EXPECT_EQ(s.count1(), 231);
  EXPECT_EQ(s.count2(), 1343);
  EXPECT_EQ(std::count(s.inSubPop2.begin(), s.inSubPop2.end(), 0), 0);
  EXPECT_EQ(form->root3D()->resolve("/palette1")[0], graph3d::RGBA(0, 0, 0, 0));
}

TEST_F(CreditViewer, TrueHidesTheSecondClassWithoutARebuildAndHeatRebuilds) {
  // Kept to compare roots: the same root after a click means only the visibility of existing plots
  // changed.
  const auto built = form->root3D();
  click("optPlotWhich(1)");
  EXPECT_EQ(form->root3D(), built) << "a class switch rebuilds nothing";
  EXPECT_TRUE(plot3D("xyzplot1").visible);
  EXPECT_FALSE(plot3D("xyzplot2").visible);
  click("cmdReplot");
  text("txtFrom", 0)->setText("40");
  click("cmdReplot");
  EXPECT_NE(form->root3D(), built);
  EXPECT_FALSE(plot3D("xyzplot2").visible) << "a rebuilt graph keeps the choice";
  click("optPlotWhich(2)");
  EXPECT_FALSE(plot3D("xyzplot1").visible);
  EXPECT_TRUE(plot3D("xyzplot2").visible);
  const auto beforeHeat = form->root3D();
  // Heat needs other graphs than the scatter, so this choice does replace the root. Its own
  // controls are on show only while it is chosen.
  click("optPlotWhich(3)");
  EXPECT_NE(form->root3D(), beforeHeat) << "choosing Heat rebuilds";
  EXPECT_FALSE(child<QCheckBox>(form, "chkHeatDist")->isHidden());
  EXPECT_FALSE(child<UpDownButtons>(form, "UpDownHeatColour")->isHidden());
  click("optPlotWhich(0)");
  EXPECT_TRUE(plot3D("xyzplot1").visible);
  EXPECT_TRUE(plot3D("xyzplot2").visible);
  EXPECT_TRUE(child<QCheckBox>(form, "chkHeatDist")->isHidden());
}

TEST_F(CreditViewer, HomeAndCameraStepsMoveTheEye) {
  // One step is 0.2: ten steps up take z from 2 to 4, and one step down takes x from -4 to -4.2.
  // The ten float additions gather rounding, so z gets the wider tolerance.
  for (int i = 0; i < 10; ++i) spin("UpDownCamera(2)", true);
  EXPECT_NEAR(form->cameraViewpoint()[2], 4.0f, 1e-5f);
  EXPECT_NEAR(form->AvGraphCtl3D->camera().viewpoint[2], 4.0, 1e-5);
  spin("UpDownCamera(0)", false);
  EXPECT_NEAR(form->cameraViewpoint()[0], -4.2f, 1e-6f);
  // A drag turns the view and rebuilds keep it (after the first rebuild since the load,
  // which starts from the window's own camera); Home brings the eye back.
  click("cmdReplot");
  EXPECT_NEAR(form->AvGraphCtl3D->camera().viewpoint[2], 4.0, 1e-5);
  GraphView* view = form->AvGraphCtl3D;
  // Sends the event straight to the view and handles it before returning. `held` is the set of
  // buttons still down after the event, so the release passes none.
  auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), view->mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &e);
  };
  send(QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton);
  send(QEvent::MouseMove, {90, 60}, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, {90, 60}, Qt::NoButton);
  // A copy of the array, taken before the rebuild that has to keep this view.
  const auto dragged = view->camera().viewpoint;
  text("txtFrom", 0)->setText("30");
  click("cmdReplot");
  EXPECT_NEAR(view->camera().viewpoint[0], dragged[0], 1e-5);
  EXPECT_NEAR(view->camera().viewpoint[1], dragged[1], 1e-5);
  click("cmdViewHome");
  // Exact comparison works in float and in double, since -4, -3 and 2 have no rounding in either.
  EXPECT_EQ(form->cameraViewpoint(), (std::array<float, 3>{-4, -3, 2}));
  EXPECT_EQ(view->camera().viewpoint, (std::array<double, 3>{-4, -3, 2}));
}

TEST_F(CreditViewer, DisplayChoicesParkGraphsThatAreBuiltWhenShownAgain) {
  click("optWhich(3)");  // x-z
  // The view widget stays the same object throughout: a layout change moves and resizes it, and
  // only the graph root it shows is replaced.
  GraphView* g3 = form->AvGraphCtl3D;
  EXPECT_GE(g3->x(), form->width()) << "parked to the right";
  EXPECT_LT(form->AvGraphCtlxz->x(), form->width());
  EXPECT_GT(form->AvGraphCtlxz->width(), form->width() / 2);
  EXPECT_TRUE(child<QLabel>(form, "lblmX")->isHidden());
  EXPECT_TRUE(child<QGroupBox>(form, "frameViewPos")->isHidden());
  const auto before = form->root3D();
  text("txtFrom", 0)->setText("40");
  click("cmdReplot");
  EXPECT_EQ(form->root3D(), before) << "a parked graph is not rebuilt";
  // The skipped build is remembered as pending. Showing the graph again carries it out and clears
  // the mark, so the view does not come back with the old range.
  EXPECT_TRUE(form->pending(kGraph3D));
  click("optWhich(0)");
  EXPECT_LT(g3->x(), form->width());
  EXPECT_NE(form->root3D(), before) << "built when the layout shows it again";
  EXPECT_FALSE(form->pending(kGraph3D));
  EXPECT_FALSE(child<QLabel>(form, "lblmX")->isHidden());
  EXPECT_FALSE(child<QGroupBox>(form, "frameViewPos")->isHidden());
  click("optWhich(1)");
  EXPECT_GT(g3->width(), form->width() * 0.9);
}

TEST_F(CreditViewer, FilterFramesAndMoreButton) {
  click("cmdFilter");
  auto* frameSubPop = child<QGroupBox>(form, "frameSubPop");
  EXPECT_FALSE(frameSubPop->isHidden());
  EXPECT_NE(frameSubPop->findChild<QCheckBox*>("chkUseSubPop"), nullptr);
  // Remembered so that the second click on More can be checked to restore exactly this height.
  const int height = frameSubPop->height();
  click("cmdMore");
  EXPECT_GT(frameSubPop->height(), height);
  EXPECT_EQ(child<QPushButton>(form, "cmdMore")->text(), "Less");
  click("cmdMore");
  EXPECT_EQ(frameSubPop->height(), height);
  EXPECT_EQ(child<QPushButton>(form, "cmdMore")->text(), "More");
  click("cmdOK");
  EXPECT_TRUE(frameSubPop->isHidden());
}

TEST_F(CreditViewer, UntickingUseSubPopDrawsEveryPointNormally) {
  setRanges();
  click("chkUseSubPop");
  // Unticking is followed by a count, which brings the point sets up to date. With the
  // sub-population off each point is flagged as belonging to it, although NorthFilter is still in
  // place, so no 0 flag remains.
  click("cmdCount");
  const PointSets& s = form->pointSets();
  EXPECT_EQ(s.count1(), 775 + 231);
  EXPECT_EQ(std::count(s.inSubPop1.begin(), s.inSubPop1.end(), 0), 0);
  EXPECT_EQ(std::count(s.inSubPop2.begin(), s.inSubPop2.end(), 0), 0);
}

TEST_F(CreditViewer, UntickingClassPlotsEveryRecordAsOneSetWithoutRefillingTheLists) {
  setRanges();
  click("chkClass");
  EXPECT_FALSE(form->classMode());
  EXPECT_EQ(child<QRadioButton>(form, "optPlotWhich(0)")->text(), "Points");
  EXPECT_TRUE(child<QRadioButton>(form, "optPlotWhich(1)")->isHidden());
  EXPECT_EQ(child<QComboBox>(form, "cmbXYZ(0)")->count(), 3) << "the field lists are not refilled";
  // Without classes all points go into the first set: 1006 true and 5187 false ones make 6193. The
  // second plot is then not built at all, rather than hidden.
  EXPECT_EQ(form->pointSets().count1(), 775 + 231 + 3844 + 1343);
  EXPECT_EQ(form->root3D()->graph("xyzgraph").findPlot("xyzplot2"), nullptr);
  click("chkClass");
  EXPECT_TRUE(form->classMode());
  EXPECT_EQ(form->pointSets().count2(), 3844 + 1343);
}

TEST_F(CreditViewer, HeatColourFactorIsTheSpinValueOverItsRangeInvertedByClass) {
  // The spin value is the divisor in class mode, so stepping up lowers the factor: 9 / 5 = 1.8 at
  // the start, 9 / 6 = 1.5 after one step.
  EXPECT_DOUBLE_EQ(form->heatColourFactor(), 9.0 / 5);  // class mode: (10 - 1) / 5
  programSettings().Beep = true;
  int beeps = 0;
  const Beeper previous = setBeeper([&] { ++beeps; });
  spin("UpDownHeatColour", true);
  EXPECT_DOUBLE_EQ(form->heatColourFactor(), 9.0 / 6);
  // Four more steps take the value from 6 to its maximum of 10, giving 0.9, still without a beep.
  for (int i = 0; i < 4; ++i) spin("UpDownHeatColour", true);
  EXPECT_DOUBLE_EQ(form->heatColourFactor(), 9.0 / 10);
  EXPECT_EQ(beeps, 0);
  spin("UpDownHeatColour", true);  // at its maximum: unchanged
  EXPECT_EQ(beeps, 1);
  setBeeper(previous);
  programSettings().Beep = false;
}

TEST_F(CreditViewer, AJitterClickWhileItsRebuildIsRunningIsIgnored) {
  // One record, a true one, has an income in this range (8676): the rebuild tells "No
  // 'false' values in this range", and a second click arrives while that box is open.
  text("txtFrom", 1)->setText("8650");
  text("txtTo", 1)->setText("8700");
  // The box raised by this Replot goes to the fixture's responder; the one set next therefore sees
  // only what the jitter click causes.
  click("cmdReplot");
  std::vector<bool> jitterWhileOpen;
  QStringList prompts;
  const MsgBoxResponder previous = setMsgBoxResponder([&](const MsgBoxRequest& r) {
    prompts << r.prompt;
    auto* jitter = form->findChild<QCheckBox*>("chkJitter");
    // This click comes from inside the responder, so it runs nested within the rebuild that opened
    // the box. If it started a rebuild of its own, the same message would be raised again and
    // appear twice in prompts.
    jitter->click();
    jitterWhileOpen.push_back(jitter->isChecked());
    return MsgBoxAnswer{};
  });
  click("chkJitter");
  // The responder refers to local variables, so the earlier one is put back before they go out of
  // scope.
  setMsgBoxResponder(previous);
  EXPECT_EQ(prompts, QStringList{"No 'false' values in this range"}) << "the second click started no rebuild";
  EXPECT_EQ(form->pointSets().count2(), 0);
  EXPECT_EQ(form->pointSets().count1(), 1) << "the true record is still plotted";
}

TEST_F(CreditViewer, ScreenshotsOfTheWindow) {
  // Pictures to look at, written only when asked for.
  const ScreenshotFolder folder;
  setRanges();
  EXPECT_TRUE(folder.save(form, "viewer_all.png"));
  click("optWhich(1)");
  EXPECT_TRUE(folder.save(form, "viewer_3d.png"));
  GraphView* view = form->AvGraphCtl3D;
  // Each press sets the start of a drag back to (100, 100), so every move counts as 30 right and
  // 15 up. Without it, repeated moves to (130, 85) would be no movement after the first.
  for (int step = 0; step < 8; ++step) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), view->mapToGlobal(QPointF(100, 100)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(130, 85), view->mapToGlobal(QPointF(130, 85)), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
  }
  EXPECT_TRUE(folder.save(form, "viewer_dragged.png"));
}

// Returns an empty graph named "none" for a null root or one without graphs, so a failing test
// reports a wrong name instead of crashing. It is static because a reference is returned. Any
// other result belongs to root and lasts no longer than it.
const graph3d::Graph& firstGraph(const std::shared_ptr<graph3d::Group>& root) {
  static graph3d::Graph none("none", false);
  return root && !root->graphs().empty() ? *root->graphs().front() : none;
}

TEST_F(CreditViewer, HeatOnAndOffRebuildsTheThreeProjections) {
  EXPECT_EQ(firstGraph(form->rootXY()).name(), "xygraph");
  EXPECT_EQ(firstGraph(form->rootXZ()).name(), "xzgraph");
  EXPECT_EQ(firstGraph(form->rootYZ()).name(), "yzgraph");
  // The grids are already computed before Heat is chosen; at the starting marker size of 3 they
  // are 70 wide.
  EXPECT_EQ(form->heatData().xy.n, 70);
  click("optPlotWhich(3)");
  for (const auto* root : {&form->rootXY(), &form->rootXZ(), &form->rootYZ()}) {
    const graph3d::Graph& g = firstGraph(*root);
    EXPECT_EQ(g.name(), "mygraph");
    // Fatal, because the next line reads the first plot.
    ASSERT_EQ(g.plots().size(), 1u);
    EXPECT_EQ(g.plots()[0]->kind(), graph3d::AV_IMAGEPLOT);
    EXPECT_EQ((*root)->findDataset("dset1")->extent(1), 70);
  }
  // The x-y image holds the x-y grid as the last computation left it.
  const auto& cells = form->rootXY()->findDataset("dset1")->values();
  // Also fatal: the loop below indexes both containers by the size of one.
  ASSERT_EQ(cells.size(), form->heatData().xy.cells.size());
  for (size_t k = 0; k < cells.size(); ++k) ASSERT_FLOAT_EQ(cells[k], form->heatData().xy.cells[k]);
  EXPECT_FALSE(child<QCheckBox>(form, "chkHeatDist")->isHidden());
  EXPECT_EQ(plot3D("xyzplot1").kind(), graph3d::AV_XYZPLOT);  // no "Dist": the scatter stays
  click("optPlotWhich(0)");
  EXPECT_EQ(firstGraph(form->rootXY()).name(), "xygraph");
  EXPECT_EQ(firstGraph(form->rootYZ()).name(), "yzgraph");
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
}

TEST_F(CreditViewer, DistShowsTheBarsAndTheSurfaceWithFLabels) {
  click("optPlotWhich(3)");
  EXPECT_EQ(form->lblmZ->text(), "Z");
  click("chkHeatDist");
  // A reference to the form's own data, so it shows the new grids after each click.
  const HeatData& h = form->heatData();
  EXPECT_TRUE(h.dist);
  // With Dist on, the x-z and y-z grids hold bars instead of a density: a cell is either filled,
  // 1, or empty, 0.
  for (const HeatGrid* g : {&h.xz, &h.yz})
    for (float v : g->cells) ASSERT_TRUE(v == 0.0f || v == 1.0f);
  EXPECT_EQ(form->lblmZ->text(), "f");
  EXPECT_EQ(form->lblmZ1->text(), "f");
  ASSERT_TRUE(form->root3D());
  // The surface has a graph of its own called "graph", though its plot keeps the name "xyzplot1".
  // plot3D() looks in "xyzgraph" and would not reach it.
  graph3d::Graph& surface = form->root3D()->graph("graph");
  EXPECT_EQ(surface.plot("xyzplot1").kind(), graph3d::AV_HEIGHTPLOT);
  EXPECT_EQ(form->AvGraphCtl3D->graphPath(), "graph:/graph");
  // Stays empty if no caption is called "Z", so the check below fails with a readable difference.
  QString z;
  for (const auto& c : surface.captions())
    if (c->name == "Z") z = c->text;
  EXPECT_EQ(z, "heat");  // class mode
  EXPECT_FALSE(form->pending(kGraph3D));
  // The bars of the heat images are those grids.
  EXPECT_EQ(form->rootXZ()->findDataset("dset1")->values(), std::vector<double>(h.xz.cells.begin(), h.xz.cells.end()));
  // Switching Dist off has to undo all of it: the label, the scatter graph in the box, and the
  // surface, whose cells are all zero again.
  click("chkHeatDist");
  EXPECT_EQ(form->lblmZ->text(), "Z");
  EXPECT_EQ(form->root3D()->graphs().front()->name(), "xyzgraph");
  for (float v : form->heatData().surface.cells) ASSERT_EQ(v, 0.0f);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
}

TEST_F(CreditViewer, AMarkerSizeChangeInHeatChangesTheGridSize) {
  click("optPlotWhich(3)");
  spin("UpDownMarkerSize", true);
  EXPECT_EQ(form->markerSize(), 4);
  // For the sizes used here the grid is 100 - 10 * size wide: 70 at 3, 60 at 4 and 80 at 2. A
  // larger marker thus means coarser cells, and the images are rebuilt with each step.
  EXPECT_EQ(form->heatData().xy.n, 60);
  EXPECT_EQ(form->rootXY()->findDataset("dset1")->extent(1), 60);
  spin("UpDownMarkerSize", false);
  spin("UpDownMarkerSize", false);
  EXPECT_EQ(form->heatData().xy.n, 80);
  EXPECT_EQ(form->rootYZ()->findDataset("dset1")->extent(2), 80);
}

TEST_F(CreditViewer, TrueHidesTheClassTwoPlotsOfAllThreeProjectionsWithoutARebuild) {
  const graph3d::Group* before[] = {form->rootXY().get(), form->rootXZ().get(), form->rootYZ().get()};
  click("optPlotWhich(1)");
  const char* names[][2] = {{"xyplot1", "xyplot2"}, {"xzplot1", "xzplot2"}, {"yzplot1", "yzplot2"}};
  // These point at the form's own shared pointers, not at the graphs, so after a rebuild the same
  // array leads to the new roots.
  const std::shared_ptr<graph3d::Group>* roots[] = {&form->rootXY(), &form->rootXZ(), &form->rootYZ()};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(roots[k]->get(), before[k]);
    EXPECT_TRUE(firstGraph(*roots[k]).findPlot(names[k][0])->visible);
    EXPECT_FALSE(firstGraph(*roots[k]).findPlot(names[k][1])->visible);
  }
  // A rebuild meanwhile keeps the choice.
  setRanges();
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(firstGraph(*roots[k]).findPlot(names[k][1])->visible);
  click("optPlotWhich(0)");
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(firstGraph(*roots[k]).findPlot(names[k][1])->visible);
}

TEST_F(CreditViewer, CopyPutsA500WideImageOnTheClipboardAndAllAsksForOneImage) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Emptied first, so that an image left by something else cannot be mistaken for the result of
  // Copy.
  clipboard->clear();
  click("cmdCopy");
  EXPECT_EQ(boxes.prompts(), QStringList{"Please select a single image"});
  // The mask keeps the bits that hold the icon and ignores which buttons the box offers.
  EXPECT_EQ(boxes.shown().back().buttons & 0x70, vbInformation);
  EXPECT_TRUE(clipboard->image().isNull());
  // The folder's files are listed before any copy and compared afterwards, which would show a
  // picture file left behind on the way to the clipboard.
  const QStringList before = QDir(QCoreApplication::applicationDirPath()).entryList(QDir::Files);
  click("optWhich(2)");
  click("cmdCopy");
  EXPECT_EQ(clipboard->image().size(), QSize(500, 300));
  // A fixed aspect sets the height: 500 / 8 = 62.5 goes to 62.
  graph3d::Graph& g = *form->rootXY()->graphs().front();
  // Changes the graph the window is showing, through a reference into its root. Nothing between
  // here and the last use of g may rebuild that graph.
  g.fixedAspect = true;
  g.aspectRatio[0] = 8;
  click("cmdCopy");
  EXPECT_EQ(clipboard->image().size(), QSize(500, 62));
  // No picture file on the way.
  EXPECT_EQ(QDir(QCoreApplication::applicationDirPath()).entryList(QDir::Files), before);
  // A height outside 16 bits: a message, and the clipboard keeps what it had.
  g.aspectRatio[0] = 0.001;
  // 500 / 0.001 asks for 500000 rows, far above 65535. The 62 high image from the copy before must
  // still be there afterwards.
  click("cmdCopy");
  EXPECT_TRUE(boxes.prompts().back().contains("16-bit")) << boxes.prompts().back().toStdString();
  EXPECT_EQ(clipboard->image().size(), QSize(500, 62));
  click("optWhich(1)");
  click("cmdCopy");
  EXPECT_EQ(clipboard->image().size(), QSize(500, 300));
}

TEST_F(CreditViewer, SaveWritesTheChosenTypeThatPILReadsAndRemembersTheFolder) {
  ScopedSettingsStore store;
  QTemporaryDir dir;
  ScopedFileDialogResponder dialogs;
  click("optWhich(3)");
  // `type` counts the dialog's filters from 1: jpg, bmp, png. The last two names have no extension
  // and gain the one of the chosen type, so "typed" with type 3 is written as typed.png.
  struct {
    const char* name;
    int type;
    const char* written;
    const char* pil;
  } cases[] = {{"xz.jpg", 1, "xz.jpg", "JPEG"}, {"xz.bmp", 2, "xz.bmp", "BMP"}, {"xz.png", 3, "xz.png", "PNG"},
               {"typed", 3, "typed.png", "PNG"}, {"plain", 1, "plain.jpg", "JPEG"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs.choose(dir.filePath(QLatin1String(c.name)), c.type);
    click("cmdSave");
    const QString path = dir.filePath(QLatin1String(c.written));
    ASSERT_TRUE(QFile::exists(path));
    // PIL recognises a format by the file's content, so this would catch a picture written in one
    // format under the extension of another. It needs Python with PIL at this path.
    QProcess p;
    p.start("/usr/bin/python3", {"-c", "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
                                       "print(im.format, im.size[0], im.size[1])", path});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("%1 500 300").arg(c.pil));
    EXPECT_EQ(boxes.prompts().back(), "Saved image as...\n" + path);
  }
  ASSERT_FALSE(dialogs.shown().empty());
  const FileDialogRequest& r = dialogs.shown().front();
  EXPECT_EQ(r.kind, FileDialogRequest::Save);
  EXPECT_EQ(r.title, "Save as...");
  EXPECT_TRUE(r.overwritePrompt);
  EXPECT_EQ(r.filter, "jpeg (*.jpg);;bitmap (bmp) (*.bmp);;png (*.png)");
  EXPECT_EQ(r.fileName, "");
  // The shared folder setting is on by default: the one last folder.
  EXPECT_EQ(dialogFolder("Images"), QFileInfo(dir.path()).absoluteFilePath());
  // The last dialog opened in the folder the earlier saves went to.
  EXPECT_EQ(dialogs.shown().back().folder, dir.path());
  // Cancelled, or only spaces: nothing written, nothing said.
  const size_t said = boxes.shown().size();
  dialogs.cancel();
  click("cmdSave");
  dialogs.choose("   ");
  click("cmdSave");
  EXPECT_EQ(boxes.shown().size(), said);
  // One file for each of the five cases, so neither the cancelled dialog nor the blank name added
  // any.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 5);
}

TEST_F(CreditViewer, ScreenshotsOfProjectionsHeatMapsAndTheSurface) {
  const ScreenshotFolder folder;
  for (int i : {2, 3, 4}) {
    click(QStringLiteral("optWhich(%1)").arg(i));
    EXPECT_TRUE(folder.save(form, QStringLiteral("viewer_projection_%1.png").arg(i)));
  }
  click("optWhich(0)");
  click("optPlotWhich(3)");
  EXPECT_TRUE(folder.save(form, "viewer_heat_all.png"));
  click("chkHeatDist");
  EXPECT_TRUE(folder.save(form, "viewer_heat_dist.png"));
  click("optWhich(1)");
  EXPECT_TRUE(folder.save(form, "viewer_surface.png"));
}

// The demo housing table: a price, not a class.
class HousingViewer : public ViewerWindow {
 protected:
  static void SetUpTestSuite() {
    // Loading runs before any fixture object exists, so the member `boxes` cannot catch message
    // boxes here; this local one does.
    ScopedMsgBoxResponder quiet;
    loaded = loadDemoTable("housing.csv", {"FloorArea", "Bedrooms", "AgeYears"}, "Price");
  }
  // Does not open the window: each test does so itself, after setting the hooks it needs.
  void SetUp() override { ASSERT_TRUE(loaded); }
  static inline bool loaded = false;
};

TEST_F(HousingViewer, WithoutAClassOutputThereArePointsOnlyAndTheOutputIsListed) {
  // What the test rests on: with this on, the window could start in class mode and the checks
  // below would mean nothing.
  ASSERT_FALSE(classifierSettings().PotentialClassifier);
  open();
  EXPECT_FALSE(form->classMode());
  EXPECT_TRUE(child<QCheckBox>(form, "chkClass")->isHidden());
  EXPECT_EQ(child<QRadioButton>(form, "optPlotWhich(0)")->text(), "Points");
  EXPECT_TRUE(child<QRadioButton>(form, "optPlotWhich(1)")->isHidden());
  EXPECT_TRUE(child<QRadioButton>(form, "optPlotWhich(2)")->isHidden());
  EXPECT_EQ(child<QRadioButton>(form, "optPlotWhich(3)")->toolTip(), " Heat map showing point density ");
  // Three inputs plus the output. The list counts from 0 and the fields from 1, so entry 3, Price,
  // is field 4 in the range check further down.
  auto* list = child<QComboBox>(form, "cmbXYZ(2)");
  ASSERT_EQ(list->count(), 4);
  EXPECT_EQ(list->itemText(3), "Price");
  EXPECT_EQ(form->root3D()->graph("xyzgraph").findPlot("xyzplot2"), nullptr);
  // The output as the z axis: every record with the three values present.
  list->setCurrentIndex(3);
  EXPECT_EQ(text("txtTo", 2)->text(), rangeText(patternSet().FieldMax(4)));
  // pandas 1.5.3: rows of demos/housing.csv with FloorArea, Bedrooms, AgeYears and Price all present.
  EXPECT_EQ(form->pointSets().count1(), 2000);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
}

TEST_F(HousingViewer, AFailedFilterSetUpClosesTheWindowAfterNoSubPop) {
  setViewerFilterFactory([](QWidget* frame, ViewerFilterHost& host) {
    return std::make_unique<RefusingFilter>(frame, host);
  });
  open();
  EXPECT_EQ(boxes.prompts(), QStringList{"No Sub Pop"});
  EXPECT_EQ(boxes.shown()[0].buttons, vbCritical);
  // Whatever was queued while opening is handled first. The deletion may still be waiting after
  // that, so flushDeletes() follows before form is checked.
  QCoreApplication::processEvents();
  flushDeletes();
  EXPECT_TRUE(form.isNull()) << "the window closed";
}

TEST_F(HousingViewer, GraphsThatCannotBeDrawnCloseTheWindow) {
  // Makes the window believe graphs cannot be drawn on this machine; TearDown clears the check
  // again.
  formAV::setGraphControlCheck([] { return false; });
  open();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.prompts()[0].contains("cannot be drawn")) << boxes.prompts()[0].toStdString();
  QCoreApplication::processEvents();
  flushDeletes();
  EXPECT_TRUE(form.isNull());
}

TEST_F(HousingViewer, TheMainWindowIsMinimisedWhileTheViewerIsOpen) {
  QWidget main;
  main.show();
  formAV::setMainWindowForViewer(&main);
  open();
  EXPECT_TRUE(main.windowState() & Qt::WindowMinimized);
  form->close();
  flushDeletes();
  EXPECT_FALSE(main.windowState() & Qt::WindowMinimized) << "given back its earlier state";
  // A main window the user restored meanwhile keeps the state the user chose.
  main.setWindowState(Qt::WindowNoState);
  open();
  main.setWindowState(Qt::WindowMaximized);
  // The viewer has to be gone before the test ends: `main` is a local variable and is destroyed
  // before TearDown runs.
  form->close();
  flushDeletes();
  EXPECT_TRUE(main.windowState() & Qt::WindowMaximized);
}
}  // namespace

namespace {

// A hand-made table: one record in the corner where x and z are largest and y smallest,
// one in the middle.
// A field of very small numbers (a rate in the order of 1e-9): each range box shows its bound
// whole, rounded to what fits the box, and the rounded bounds still take in every record.
class TinyFieldViewer : public ViewerWindow {
 protected:
  static constexpr double kLow = 9.301491484700001e-10, kHigh = 2.718281828459045e-9;
  void SetUp() override {
    // The first list holds the records, the second the lowest and highest value of each field. The
    // last field is the output.
    setPatterns({{kLow, 1, 1, 1}, {1.6e-9, 1.5, 2, -1}, {kHigh, 2, 3, 1}}, {{kLow, kHigh}, {1, 2}, {1, 3}, {-1, 1}});
    // The output takes only 1 and -1, but with this off the window plots all records as one set,
    // so count1() covers every point.
    classifierSettings().PotentialClassifier = false;
    setViewerFilterFactory([](QWidget* frame, ViewerFilterHost& host) {
      return std::make_unique<AllRecordsFilter>(frame, host);
    });
    open();
    QCoreApplication::processEvents();
  }
};

TEST_F(TinyFieldViewer, RangeBoxesShowTheirBoundsWholeAndKeepEveryRecord) {
  EXPECT_EQ(clippedValues(form), QStringList());
  for (const auto& [box, bound] : {std::pair{text("txtFrom", 0), kLow}, std::pair{text("txtTo", 0), kHigh}}) {
    bool ok = false;
    const double shown = box->text().toDouble(&ok);
    ASSERT_TRUE(ok) << box->text().toStdString();
    // Compared as a ratio, because near 1e-9 any ordinary absolute tolerance would accept zero.
    EXPECT_NEAR(shown / bound, 1, 1e-3) << box->text().toStdString();
  }
  // Replot reads the rounded texts back. A lower bound rounded up, say to 9.302e-10, would drop
  // the record at 9.3015e-10, so each end has to be rounded outwards or kept.
  click("cmdReplot");
  EXPECT_EQ(form->pointSets().count1(), 3) << "the records at both ends stay in";
  EXPECT_EQ(clippedValues(form), QStringList());
  // A bound the user types is taken as typed.
  text("txtFrom", 0)->setText("1e-9");
  click("cmdReplot");
  // 1e-9 lies above the lowest record, 9.3e-10, which drops out; 1.6e-9 and 2.7e-9 remain.
  EXPECT_EQ(form->pointSets().count1(), 2);
}

class CornerViewer : public ViewerWindow {
 protected:
  void SetUp() override {
    // The second record sits in the middle of every range, outside the corner areas that corners()
    // looks at, so only the first one can be found there.
    setPatterns({{10, 0, 10, 1}, {5, 5, 5, -1}}, {{0, 10}, {0, 10}, {0, 10}, {-1, 1}});
    classifierSettings().PotentialClassifier = false;
    setViewerFilterFactory([](QWidget* frame, ViewerFilterHost& host) {
      return std::make_unique<AllRecordsFilter>(frame, host);
    });
    open();
  }
  // Whether any pixel near each corner passes the test: top-left, top-right, bottom-left,
  // bottom-right, within a fifth of the image of the corner.
  static std::array<bool, 4> corners(const QImage& image, const std::function<bool(QRgb)>& test) {
    std::array<bool, 4> found{};
    const int w = image.width(), h = image.height();
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // In a 500 by 300 image the corner areas are x below 100 or from 400 up, combined with y
        // below 60 or from 240 up.
        const bool left = x < w / 5, right = x >= w - w / 5, top = y < h / 5, bottom = y >= h - h / 5;
        if (!(left || right) || !(top || bottom) || !test(image.pixel(x, y))) continue;
        // Bottom adds 2 and right adds 1: top-left is 0, top-right 1, bottom-left 2 and
        // bottom-right 3.
        found[(bottom ? 2 : 0) + (right ? 1 : 0)] = true;
      }
    return found;
  }
};

TEST_F(CornerViewer, ACornerPointLandsInTheMatchingCornerOfEachScatterAndHeatImage) {
  ASSERT_FALSE(form->classMode());
  ASSERT_EQ(form->pointSets().count1(), 2);
  // x-y: x to the right, y downwards; x-z: x right, z up; y-z: z to the left, y downwards
  // (the projections unfold the box about the corner where the ranges start).
  struct {
    GraphView* view;
    // An index into the result of corners(). In x-y the record's x of 10 is at the right and its y
    // of 0 at the top, which is 1; in y-z its z of 10 is at the left and y at the top, which is 0.
    int corner;
    const char* name;
  } table[] = {{form->AvGraphCtlxy, 1, "x-y"}, {form->AvGraphCtlxz, 1, "x-z"}, {form->AvGraphCtlyz, 0, "y-z"}};
  auto red = [](QRgb c) { return qRed(c) == 255 && qGreen(c) == 0 && qBlue(c) == 0; };
  // A heat image shades its colours, so a range near red is accepted, where the scatter test above
  // demands the exact colour.
  auto hot = [](QRgb c) { return qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80; };
  for (const auto& t : table) {
    SCOPED_TRACE(t.name);
    std::array<bool, 4> want{};
    want[t.corner] = true;
    // All four corners are compared, so a point that also appears in a wrong corner fails as well.
    EXPECT_EQ(corners(t.view->render(500, 300), red), want);
  }
  click("optPlotWhich(3)");
  for (const auto& t : table) {
    SCOPED_TRACE(t.name);
    std::array<bool, 4> want{};
    want[t.corner] = true;
    EXPECT_EQ(corners(t.view->render(500, 300), hot), want);
  }
  EXPECT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();
}

}  // namespace

namespace {

// A classifier's two classes, a record of each inside the box.
class TwoClassViewer : public ViewerWindow {
 protected:
  void SetUp() override {
    // Two records of each class, by the sign of the last value, all well inside the box.
    setPatterns({{8, 2, 8, 1}, {2, 8, 2, -1}, {5, 5, 5, 1}, {6, 3, 4, -1}}, {{0, 10}, {0, 10}, {0, 10}, {-1, 1}});
    classifierSettings().PotentialClassifier = true;
    setViewerFilterFactory([](QWidget* frame, ViewerFilterHost& host) {
      return std::make_unique<AllRecordsFilter>(frame, host);
    });
    open();
  }
  // The unblended colours of a picture's points that `ofClass` takes for a class: what the
  // edges of a point mix with the background is left out.
  static QSet<QRgb> pointColours(const QImage& image, const std::function<bool(QRgb)>& ofClass) {
    QSet<QRgb> found;
    // The alpha byte is set to opaque before a colour is tested and stored, so one colour cannot
    // enter the set twice with different alpha.
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (const QRgb c = image.pixel(x, y) | 0xff000000u; ofClass(c)) found.insert(c);
    return found;
  }
};

// Each class is drawn in one colour in the box and in the flat views beside it.
TEST_F(TwoClassViewer, EachClassHasOneColourInTheBoxAndInEveryProjection) {
  ASSERT_TRUE(form->classMode());
  const auto pureRed = [](QRgb c) { return qRed(c) > 100 && qGreen(c) == 0 && qBlue(c) == 0; };
  const auto pureBlue = [](QRgb c) { return qBlue(c) > 100 && qRed(c) == 0 && qGreen(c) == 0; };
  const QImage box = form->AvGraphCtl3D->render(500, 400);
  const QSet<QRgb> boxRed = pointColours(box, pureRed), boxBlue = pointColours(box, pureBlue);
  // Needed before the comparisons below, because two empty sets would count as equal and hide a
  // class that was not drawn.
  ASSERT_FALSE(boxRed.isEmpty());
  ASSERT_FALSE(boxBlue.isEmpty());
  struct {
    GraphView* view;
    const char* name;
  } views[] = {{form->AvGraphCtlxy, "x-y"}, {form->AvGraphCtlxz, "x-z"}, {form->AvGraphCtlyz, "y-z"}};
  for (const auto& v : views) {
    SCOPED_TRACE(v.name);
    const QImage flat = v.view->render(500, 300);
    // The whole sets are compared, so an extra shade of the class colour in either picture fails
    // too.
    EXPECT_EQ(pointColours(flat, pureRed), boxRed);
    EXPECT_EQ(pointColours(flat, pureBlue), boxBlue);
  }
}

}  // namespace
