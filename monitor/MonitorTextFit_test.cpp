// The "Model Monitor" window at its start size shows every text whole, on every page of
// both tab controls, the distribution page also with all its options shown.
#include "monitor/MonitorWindowFixture_test.h"
#include "platform/testing/TextFit.h"

#include <QApplication>
#include <QCheckBox>
#include <QTabWidget>

namespace {

class MonitorTextFit : public MonitorWindowOnCredit {
 protected:
  // What the window shows with page `index` of `tabs` in front, each line headed by the page.
  QStringList clippedOnPage(QTabWidget* tabs, int index) {
    tabs->setTabVisible(index, true);
    tabs->setCurrentIndex(index);
    QApplication::processEvents();
    QStringList found;
    for (const QString& line : clippedTexts(form)) found << tabs->tabText(index) + ": " + line;
    return found;
  }
};

TEST_F(MonitorTextFit, EveryPageShowsItsTextsWhole) {
  form->show();
  QApplication::processEvents();
  auto* main = child<QTabWidget>("SSTab1");
  auto* options = child<QTabWidget>("SSTabOptions");
  QStringList found;
  found << clippedOnPage(options, 0) << clippedOnPage(options, 1);
  for (int i = 1; i < main->count(); ++i) found << clippedOnPage(main, i);
  // The split shows the other distribution options; all four then stand on the page.
  child<QCheckBox>("chkDistByGoodBad(0)")->click();
  child<QCheckBox>("chkDistByGoodBad(1)")->click();
  found << clippedOnPage(main, 5);
  found.removeDuplicates();
  EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
}

}  // namespace
