// The data summary window at its starting size and made smaller, in the font of a desktop
// session: the sort options, the buttons and each step's caption beside its progress bar are
// shown whole.
#include "summary/frmDataSummary.h"
#include "core/WindowRegistry.h"
#include "platform/testing/TextFit.h"
#include "summary/SummaryFixture_test.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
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
  auto* form = qobject_cast<frmDataSummary*>(workbenchWindow(QStringLiteral("frmDataSummary")));
  ASSERT_NE(form, nullptr);
  // A child window of the main window's area, as the workbench shows it.
  QMdiArea area;
  area.resize(1600, 1200);
  area.show();
  QMdiSubWindow* sub = area.addSubWindow(form);
  sub->show();
  QCoreApplication::processEvents();
  auto* frame = form->findChild<QGroupBox*>(QStringLiteral("frameProgress"));
  auto* caption = form->findChild<QLabel*>(QStringLiteral("lblProgress"));
  auto* bar = form->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
  ASSERT_TRUE(frame && caption && bar);
  QStringList found;
  // The longest captions of the window's steps, with the bar part way; at the starting size
  // and after the user made the window smaller.
  const QSize start = sub->size();
  for (const QSize size : {start, QSize(start.width() / 2, start.height() / 2)}) {
    sub->resize(size);
    for (const char* step : {"Calculating Output Correlations...", "Loading Input Correlations...",
                             "Ploting Distributions...", "Ploting Points", "Calculating Ginis..."}) {
      caption->setText(QLatin1String(step));
      bar->setRange(0, 100);
      bar->setValue(75);
      frame->setVisible(true);
      QCoreApplication::processEvents();
      for (const QString& line : clippedTexts(form))
        found << QStringLiteral("%1x%2 ").arg(size.width()).arg(size.height()) + QLatin1String(step) +
                     QStringLiteral(": ") + line;
    }
  }
  EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
  sub->setWidget(nullptr);
  form->setParent(nullptr);
  unloadForm(QStringLiteral("frmDataSummary"));
}

}  // namespace
