// The data summary window at its starting size, in the font of a desktop session: the sort
// options, the buttons and each step's caption beside its progress bar are shown whole.
#include "summary/frmDataSummary.h"
#include "core/WindowRegistry.h"
#include "platform/testing/TextFit.h"
#include "summary/SummaryFixture_test.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>

namespace {

class SummaryTextFit : public SummaryTest {
 protected:
  void SetUp() override {
    SummaryTest::SetUp();
    kept = QApplication::font();
    QFont desktop(QStringLiteral("DejaVu Sans"));
    desktop.setPointSize(10);
    QApplication::setFont(desktop);
  }
  void TearDown() override {
    QApplication::setFont(kept);
    SummaryTest::TearDown();
  }
  QFont kept;
};

TEST_F(SummaryTextFit, StepCaptionsShowWholeBesideTheSortOptionsAndButtons) {
  loadCredit();
  auto* form = qobject_cast<frmDataSummary*>(showWorkbenchWindow(QStringLiteral("frmDataSummary")));
  ASSERT_NE(form, nullptr);
  QCoreApplication::processEvents();
  auto* frame = form->findChild<QGroupBox*>(QStringLiteral("frameProgress"));
  auto* caption = form->findChild<QLabel*>(QStringLiteral("lblProgress"));
  auto* bar = form->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
  ASSERT_TRUE(frame && caption && bar);
  QStringList found;
  // The longest captions of the window's steps, with the bar part way.
  for (const char* step : {"Calculating Output Correlations...", "Loading Input Correlations...",
                           "Plotting Distributions", "Calculating Ginis..."}) {
    caption->setText(QLatin1String(step));
    bar->setRange(0, 100);
    bar->setValue(75);
    frame->setVisible(true);
    QCoreApplication::processEvents();
    for (const QString& line : clippedTexts(form)) found << QLatin1String(step) + QStringLiteral(": ") + line;
  }
  EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
  unloadForm(QStringLiteral("frmDataSummary"));
}

}  // namespace
