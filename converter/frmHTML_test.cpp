// The web page windows for networks and MARS models, headless: colour picks through the colour dialog's
// responder, "Reset Defaults", and Save writing the page and opening it on Yes.
#include "converter/ConverterForms.h"
#include "converter/core/ConverterModel.h"
#include "converter/core/ExportControl.h"
#include "converter/core/ModuleMars.h"
#include "converter/frmHTML.h"
#include "converter/frmMARS2HTML.h"
#include "converter/frmMain.h"
#include "converter/generators/HtmlPage.h"
#include "platform/ShellOpen.h"
#include "platform/testing/Responders.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include "platform/testing/Demos.h"

namespace {
// Runs the real main form with its dialogs, message boxes and shell opener replaced by recorders,
// so a test can queue answers first and inspect afterwards what was asked or opened.
class HtmlWindowTest : public ::testing::Test {
 protected:
  // Network, export control, page style and model kind are shared by the whole process. Without
  // these resets a test would start from whatever the one before it left behind.
  void SetUp() override {
    resetConverterNetwork();
    resetExportControl();
    resetConverterState();
    resetHtmlPageStyle();
    modelKind() = kNoModelKind;
    setForcedUnattended(false);
    // Records "verb|target" instead of starting a browser; the previous opener is kept for
    // TearDown.
    previousOpener = setShellOpener([this](const QString& verb, const QString& target) { opened << verb + "|" + target; });
  }
  void TearDown() override {
    // The form goes before its registered pointer is cleared, so it can still be looked up while
    // it is being destroyed. The opener writes into this fixture's list and therefore has to be
    // replaced before the fixture itself goes.
    main.reset();
    setConverterMainForm(nullptr);
    setConverterArguments({});
    setShellOpener(previousOpener);
  }
  // Starts the program as with a command line: arguments first, then the main form, registered
  // before Form_Load runs. The window is then fetched by name, and the cast gives null if that
  // form is not a frmHTML.
  void start(const QStringList& args) {
    setConverterArguments(args);
    main = std::make_unique<frmMain>();
    setConverterMainForm(main.get());
    main->Form_Load();
    main->show();
    QApplication::processEvents();
    window = qobject_cast<frmHTML*>(converterForm("frmHTML"));
    ASSERT_NE(window, nullptr);
  }
  template <typename T>
  T* child(const QString& name) {
    T* w = window->findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
  // Sends a press without a release, which is enough because the sample reacts to the press.
  // sendEvent returns after the handlers are done, so any dialog answer must be queued before this
  // call.
  void press(QWidget* w, Qt::MouseButton button) {
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
  }
  // Index -1 takes the first sample of that name. The table samples share the name lblInputs and
  // need their index property to be told apart.
  ColourSampleLabel* sample(const QString& name, int index = -1) {
    for (ColourSampleLabel* l : window->findChildren<ColourSampleLabel*>(name))
      if (index < 0 || l->property("index").toInt() == index) return l;
    ADD_FAILURE() << name.toStdString();
    return nullptr;
  }

  ScopedSettingsStore settings;
  ScopedMsgBoxResponder boxes;
  ScopedFileDialogResponder dialogs;
  ShellOpener previousOpener;
  QStringList opened;
  std::unique_ptr<frmMain> main;
  frmHTML* window = nullptr;
  QTemporaryDir dir;
};

const QString kCredit = demoFile("credit_nn3.kwf");
}  // namespace

TEST(ColourToRgbText, SplitsTheColourValue) {
  struct Case {
    unsigned value;
    const char* text;
  };
  // 128 * 65536 + 64 * 256 leaves 16384 after % 65536, so red is 0, green 64 and blue 128. The
  // last case gives the three bytes different values, so a swapped pair would show.
  for (const Case& c : {Case{0, "RGB(0,0,0)"}, Case{255, "RGB(255,0,0)"}, Case{256 * 64, "RGB(0,64,0)"},
                        Case{128 * 65536u + 64 * 256, "RGB(0,64,128)"}, Case{0xFFFFFF, "RGB(255,255,255)"},
                        Case{1 + 2 * 256 + 3 * 65536u, "RGB(1,2,3)"}})
    EXPECT_EQ(ColourToRgbText(c.value), c.text) << c.value;
}

TEST_F(HtmlWindowTest, ColourPicksAndResetDefaults) {
  start({kCredit});
  EXPECT_EQ(htmlPageStyle().PageBackColour, "RGB(192,192,192)");
  EXPECT_EQ(htmlPageStyle().WarningColour, "RGB(255,0,0)");
  EXPECT_EQ(child<QComboBox>("lstNormalFontSize")->currentText(), "9pt");
  EXPECT_EQ(child<QComboBox>("lstDataGridFontSize")->count(), 5);

  struct Case {
    const char* label;
    int index;
    Qt::MouseButton button;
    QString HtmlPageStyle::*field;
  };
  const QColor pick(10, 20, 30);
  // Each case presses one sample and names the style field that must change. The first two cross
  // over: the blurb sample sets the page background and the background sample sets the page text.
  // Index 2 is the "Prediction" sample.
  for (const Case& c : {Case{"lblPageBackgroundText", -1, Qt::LeftButton, &HtmlPageStyle::PageBackColour},
                        Case{"lblPageBackground", -1, Qt::RightButton, &HtmlPageStyle::PageTextColour},
                        Case{"lblInputs", 2, Qt::LeftButton, &HtmlPageStyle::GridBackColour},
                        Case{"lblDataGrid", -1, Qt::RightButton, &HtmlPageStyle::GridTextColour},
                        Case{"lblWarnings", -1, Qt::LeftButton, &HtmlPageStyle::WarningColour}}) {
    // Resets before every case, so the colour picked in the previous round cannot pass for a
    // result of this one.
    window->ResetPageOptions();
    const QString before = htmlPageStyle().*c.field;
    dialogs.cancel();
    press(sample(c.label, c.index), c.button);
    EXPECT_EQ(htmlPageStyle().*c.field, before) << c.label;  // cancelled: unchanged
    dialogs.chooseColour(pick);
    press(sample(c.label, c.index), c.button);
    EXPECT_EQ(htmlPageStyle().*c.field, "RGB(10,20,30)") << c.label;
  }
  EXPECT_EQ(dialogs.shown().back().kind, FileDialogRequest::Colour);
  EXPECT_EQ(dialogs.shown().back().colour, QColor(255, 0, 0));  // starts at the current colour
  EXPECT_EQ(sample("lblWarnings")->backColour(), pick);
  // A warning pick changes the background only; the white text is still the grid text colour from
  // the reset.
  EXPECT_EQ(sample("lblWarnings")->foreColour(), QColor(255, 255, 255));
  // A right click on a table sample colours every sample's text and the alert's text.
  dialogs.chooseColour(QColor(1, 2, 3));
  press(sample("lblInputs", 0), Qt::RightButton);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(sample("lblInputs", i)->foreColour(), QColor(1, 2, 3));
  EXPECT_EQ(sample("lblWarnings")->foreColour(), QColor(1, 2, 3));

  // Index 4 is 12pt, so the 9pt expected after the reset shows that the size lists are reset along
  // with the colours.
  child<QComboBox>("lstNormalFontSize")->setCurrentIndex(4);
  child<QPushButton>("cmdDefaultColours")->click();
  EXPECT_EQ(htmlPageStyle().GridTextColour, "RGB(255,255,255)");
  EXPECT_EQ(htmlPageStyle().WarningColour, "RGB(255,0,0)");
  EXPECT_EQ(sample("lblInputs", 3)->backColour(), QColor(0, 64, 128));
  EXPECT_EQ(child<QComboBox>("lstNormalFontSize")->currentText(), "9pt");
}

TEST_F(HtmlWindowTest, SaveWritesThePageAndOpensItOnYes) {
  start({kCredit});
  auto* save = child<QPushButton>("cmdSaveAs");
  // Activates the form, which is what enables Save once the network from the arguments is loaded.
  showConverterForm("frmHTML");
  ASSERT_TRUE(save->isEnabled());
  EXPECT_EQ(main->windowTitle(), "Korvalen >> Web Page");

  child<QPlainTextEdit>("txtIntro")->setPlainText("Credit check\nsecond <i>line</i>");
  // Index 3 is 11pt and is looked for below as the font size of the table style.
  child<QComboBox>("lstDataGridFontSize")->setCurrentIndex(3);
  const QString path = dir.filePath("credit.html");
  dialogs.choose(path);
  boxes.answer(vbYes);
  save->click();
  ASSERT_TRUE(QFile::exists(path)) << boxes.prompts().join('\n').toStdString();
  EXPECT_EQ(window->pagePath(), path);
  EXPECT_EQ(window->findChild<QLabel*>("lblSaveAs")->text(), "Saving as " + path);
  EXPECT_EQ(window->findChild<QLabel*>("lblProgress")->text(), "Files Generated ...\r\n" + path);
  ASSERT_FALSE(boxes.shown().empty());
  EXPECT_EQ(boxes.shown().back().prompt, "Do you want to see the new web page?");
  EXPECT_EQ(boxes.shown().back().title, "See It?");
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(opened[0].endsWith("|" + path)) << opened[0].toStdString();
  QFile page(path);
  ASSERT_TRUE(page.open(QIODevice::ReadOnly));
  const QByteArray bytes = page.readAll();
  // The line break typed in the box arrives as <BR>, while the <i> tags pass through as markup.
  EXPECT_TRUE(bytes.contains("<FONT class=\"normal\">Credit check<BR>second <i>line</i></FONT>"));
  EXPECT_TRUE(bytes.contains("table.predict {font-size:11pt;"));
  EXPECT_TRUE(bytes.contains("name=\"confidence\""));

  // No: nothing opened; a page that cannot be written is reported with its path.
  dialogs.choose(path);
  boxes.answer(vbNo);
  save->click();
  EXPECT_EQ(opened.size(), 1);
  // The folders in this path do not exist, so opening the file for writing fails.
  const QString bad = dir.filePath("no/such/folder/x.html");
  dialogs.choose(bad);
  save->click();
  EXPECT_TRUE(boxes.anyContains(bad));
  EXPECT_FALSE(QFile::exists(bad));
  // Cancelled: nothing changes.
  save->click();
  // No dialog answer was queued for the last click. The path is still the unwritable one because
  // it is stored before the write is tried.
  EXPECT_EQ(window->pagePath(), bad);
}

TEST(MarsHtmlWindow, ShowsTheModelAndSavesThePage) {
  ScopedSettingsStore settings;
  ScopedMsgBoxResponder boxes;
  ScopedFileDialogResponder dialogs;
  QStringList opened;
  const ShellOpener previous =
      setShellOpener([&opened](const QString& verb, const QString& target) { opened << verb + "|" + target; });
  resetMarsState();
  resetConverterNetwork();
  resetConverterState();
  resetHtmlPageStyle();
  MarsModel m;
  // X1 is also the beginning of X10, so replacing the names as plain text would damage the second
  // input. The page is expected to refer to X10 as input 2, by its place among the inputs and not
  // by the digits in its name.
  ASSERT_TRUE(ParseMarsLines(
      QString("BF1 = max(0, X1 - 2.5);\nBF2 = ( X10 = .);\n\nY = 0.3 + 1.5 * BF1 - 0.2 * BF2;\n\nMODEL Y = BF1 BF2;")
          .split('\n'),
      m));
  marsState().model = m;
  frmMARS2HTML form;
  auto* save = form.findChild<QPushButton*>("cmdSaveAs");
  ASSERT_NE(save, nullptr);
  form.Form_Activate();
  // A parsed model alone does not enable Save; the MarsLoaded flag set next is needed too.
  EXPECT_FALSE(save->isEnabled());  // no MARS model yet
  converterNetwork().MarsLoaded = true;
  modelKind() = kMarsModel;
  form.Form_Activate();
  EXPECT_TRUE(save->isEnabled());
  EXPECT_EQ(save->toolTip(), " save the web page ");
  EXPECT_TRUE(form.findChild<QPlainTextEdit*>("txtMARStextwindow")->toPlainText().contains("Model Inputs (2)"));
  auto* allow = form.findChild<QCheckBox*>("chkAllowMissing");
  ASSERT_NE(allow, nullptr);
  EXPECT_TRUE(allow->isChecked());
  // Cleared before saving; the page is then checked for the "Invalid number" alert.
  allow->setChecked(false);

  QTemporaryDir dir;
  const QString path = dir.filePath("mars.html");
  dialogs.choose(path);
  boxes.answer(vbYes);
  save->click();
  QFile page(path);
  ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << boxes.prompts().join('\n').toStdString();
  const QByteArray bytes = page.readAll();
  EXPECT_TRUE(bytes.contains("\t        alert (\"Invalid number\");\r\n"));
  EXPECT_TRUE(bytes.contains("var BF1 = Math.max(0, (inpval[1] * 1.0) - 2.5);"));
  // "X10 = ." tests for a missing value, which the page expresses as a call and not as a
  // comparison.
  EXPECT_TRUE(bytes.contains("var BF2 = ( inpValRepresentsNull(2,1,0));"));
  EXPECT_TRUE(bytes.contains("onClick=\"CalcMars(this.form)\""));
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(opened[0].endsWith("|" + path));
  setShellOpener(previous);
  resetMarsState();
  modelKind() = kNoModelKind;
}
