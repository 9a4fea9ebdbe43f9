// After its report is saved the Scorecard Builder is the window in front again, although the
// report's dialogs handed the main window's focus to the training window behind it.
#include "workbench/setup/WorkbenchFixture_test.h"

#include "numeric/facade/korLogFacade.h"
#include "core/ProgramRandom.h"
#include "core/WindowRegistry.h"
#include "platform/MsgBox.h"
#include "workbench/results/ReportContent.h"
#include "workbench/results/ReportContentsResponder_test.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/ControlByName_test.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Builds a model in the builder window, then runs its report twice from the report button, with
// each dialog answered by code. The file dialog's answer activates the training window, and a
// message box hook notes which window is active, topmost and owner when the saved box shows. Those
// notes and the state after the click are then compared with the builder.
class ReportFront : public WorkbenchOnLoadedRecords {};

TEST_F(ReportFront, TheBuilderIsInFrontAfterItsReportIsSaved) {
  loadDemoCredit(demoCreditInputs());
  main->menuItem(QStringLiteral("mnuMIVBuilder"))->trigger();
  auto* w = qobject_cast<formRarorOze*>(loadedForm(QStringLiteral("ClassifierForm")));
  ASSERT_NE(w, nullptr);
  w->findChild<QLineEdit*>("txtTestPercent")->setText(QStringLiteral("30"));
  RandomizeSeed(20261216);
  korlog_facade::korSetSeed(20261216);
  boxes.clear();
  w->findChild<QPushButton*>("cmdGo")->click();
  korlog_facade::korSetSeed(-1);
  ASSERT_TRUE(boxes.shown().empty()) << boxes.prompts().join("|").toStdString();

  QWidget* train = showWorkbenchWindow(QStringLiteral("frmTrain"));
  ASSERT_NE(train, nullptr);
  QMdiArea* area = main->mdiArea();
  auto* builderFrame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  auto* trainFrame = qobject_cast<QMdiSubWindow*>(train->parentWidget());
  ASSERT_TRUE(builderFrame && trainFrame);
  // The builder must be active before the report starts, so that a later match shows it came back
  // from behind the training window.
  area->setActiveSubWindow(builderFrame);
  ASSERT_EQ(area->activeSubWindow(), builderFrame);

  // The number picks the option button in the contents window; the writer follows from the path's
  // ending, so front.docx takes the Word branch of CreateIVReport.
  for (const auto& [format, name] : {std::pair{1, "front.rtf"}, std::pair{0, "front.docx"}}) {
    // The save dialog hands the focus to the window behind, as the window manager does.
    const QString path = dir.filePath(QString::fromLatin1(name));
    const FileDialogResponder previous = setFileDialogResponder([&](const FileDialogRequest&) {
      area->setActiveSubWindow(trainFrame);
      return FileDialogAnswer{true, path, 1, {}, {path}};
    });
    // Queued before the click, because the click does not return while the modal contents window
    // is open; the zero timer fires inside that window's event loop.
    onReportContents([format = format](formReportContents& c) {
      c.optFormat[format]->setChecked(true);
      c.findChild<QPushButton*>("cmdOK")->click();
    });
    boxes.clear();
    boxes.answerText(QString::number(control<QComboBox>(*w, "cmbProbDist")->count()));
    // While the saved box is up, the builder stands in front with the box over it.
    QMdiSubWindow *activeAtBox = nullptr, *topAtBox = nullptr;
    const QWidget* ownerAtBox = nullptr;
    // The lambda refers to boxesBefore while it is still being initialised, so it must not run
    // before the assignment is done. Passing the request on lets boxes record the prompt checked
    // below.
    const MsgBoxResponder boxesBefore = setMsgBoxResponder([&](const MsgBoxRequest& r) {
      if (r.prompt.startsWith(QStringLiteral("Saving of "))) {
        activeAtBox = area->activeSubWindow();
        // Stacking order runs from bottom to top, so the last entry is the frontmost window.
        topAtBox = area->subWindowList(QMdiArea::StackingOrder).last();
        ownerAtBox = r.owner;
      }
      return boxesBefore(r);
    });
    w->findChild<QPushButton*>("cmdIVReport")->click();
    // Both responders refer to locals of this pass, so they are put back before an ASSERT can
    // leave the test.
    setMsgBoxResponder(boxesBefore);
    setFileDialogResponder(previous);
    ASSERT_TRUE(boxes.anyContains("Saving of " + path + " complete.")) << boxes.prompts().join("|").toStdString();
    EXPECT_EQ(activeAtBox, builderFrame) << name;
    EXPECT_EQ(topAtBox, builderFrame) << name;
    EXPECT_EQ(ownerAtBox, w) << name;
    // Checked again after the click, as closing the saved box can move the focus once more.
    EXPECT_EQ(area->activeSubWindow(), builderFrame) << name;
    EXPECT_FALSE(builderFrame->isHidden()) << name;
  }
}

}  // namespace
