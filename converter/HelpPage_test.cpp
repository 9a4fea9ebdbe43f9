// The help's converter page names the converter's windows, menus and buttons as the
// converter shows them, each on the window the page says it is on (the workbench's own
// help test checks the workbench's names).
#include "converter/ConverterFixture_test.h"
#include "converter/ConverterForms.h"
#include "platform/testing/Demos.h"
#include "platform/testing/HelpPages.h"
#include "platform/testing/Responders.h"

#include <QAction>
#include <QApplication>
#include <QHash>

namespace {

class ConverterHelpPage : public ConverterMainWindowTest {
 protected:
  // What a window shows: the main window with its menus and panel as it starts, the others
  // as the Create menu item that opens them brings them up.
  QSet<QString> textsOf(const QString& window) {
    QSet<QString> texts;
    static const QHash<QString, QString> openedBy{{QStringLiteral("frmHTML"), QStringLiteral("mnuCreateWebPage")},
                                                  {QStringLiteral("frmEXCEL"), QStringLiteral("mnuCreateExcel")},
                                                  {QStringLiteral("frmVB"), QStringLiteral("mnuCreateVB")},
                                                  {QStringLiteral("frmEquation"), QStringLiteral("mnuCreateEquation")}};
    if (window == QLatin1String("frmMain")) {
      helppages::addTexts(texts, main.get(), true);
      return texts;
    }
    if (openedBy.contains(window)) main->menuItem(openedBy[window])->trigger();
    QApplication::processEvents();
    if (QWidget* form = main->findChild<QWidget*>(window)) helppages::addTexts(texts, form, true);
    return texts;
  }
  ScopedMsgBoxResponder boxes;
};

TEST_F(ConverterHelpPage, EveryCaptionItNamesIsShownOnItsWindow) {
  resetConverterRecords();
  start({demoFile("credit_nn3.kwf")});
  QHash<QString, QSet<QString>> texts;
  texts[QStringLiteral("frmMain")] = textsOf(QStringLiteral("frmMain"));
  QStringList missing;
  int checked = 0;
  for (const helppages::Page& page : helppages::readPages(QStringLiteral(KOR_SOURCE_DIR "/help")))
    for (const helppages::Mark& mark : page.marks) {
      if (mark.program != QLatin1String("KorvalenDK")) continue;
      ++checked;
      if (!texts.contains(mark.window)) texts[mark.window] = textsOf(mark.window);
      if (!texts[mark.window].contains(mark.text))
        missing << page.file + QStringLiteral(": ") + mark.text + QStringLiteral(" [") + mark.window + QLatin1Char(']');
    }
  EXPECT_GE(checked, 5);
  EXPECT_EQ(missing, QStringList()) << missing.join(QStringLiteral(" | ")).toStdString();
}

}  // namespace
