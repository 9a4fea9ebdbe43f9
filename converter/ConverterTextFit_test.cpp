// Every converter window at its start size shows its texts whole: the network windows with
// the demo classifier loaded, the MARS windows with a rules file, and the small dialogs.
#include "converter/ConverterFixture_test.h"
#include "converter/ConverterForms.h"
#include "converter/core/ConverterModel.h"
#include "converter/core/MarsShared.h"
#include "converter/core/ModuleMars.h"
#include "converter/frmAbout.h"
#include "converter/frmGetMarsSourceDataType.h"
#include "converter/frmMARSPasteModel.h"
#include "converter/frmMain.h"
#include "converter/frmMarsAbout.h"
#include "converter/frmQuickPredict.h"
#include "platform/Grid.h"
#include "platform/Settings.h"
#include "platform/testing/Responders.h"
#include "platform/testing/Demos.h"
#include "platform/testing/TextFit.h"

#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QStyle>
#include <QTextStream>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include "platform/testing/Demos.h"

namespace {

class ConverterTextFit : public ConverterMainWindowTest {
 protected:
  void SetUp() override { resetConverterRecords(); }
  // What the main window shows with that converter window under the panel.
  QStringList clippedWith(const QString& form) {
    HideConverterForms();
    showConverterForm(form);
    QApplication::processEvents();
    QStringList found;
    for (const QString& line : clippedTexts(main.get())) found << form + ": " + line;
    return found;
  }
  static void loadMarsRules() {
    QFile file(QDir::current().absoluteFilePath(QStringLiteral("core/testdata/mars_flags.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    MarsModel m;
    ASSERT_TRUE(ParseMarsLines(QTextStream(&file).readAll().split(QLatin1Char('\n')), m));
    resetMarsState();
    marsState().model = m;
    converterNetwork().MarsLoaded = true;
    modelKind() = kMarsModel;
    setConverterInputNames(m.InputNames);
    converterNetwork().ModelName = QStringLiteral("mars_flags");
  }

  ScopedSettingsStore settings;
  ScopedMsgBoxResponder boxes;
  ScopedFileDialogResponder dialogs;
};

std::string lines(const QStringList& l) { return l.join(QLatin1Char('\n')).toStdString(); }

TEST_F(ConverterTextFit, NetworkWindowsShowTheirTextsWhole) {
  start({demoFile("credit_nn3.kwf")});
  QStringList found = clippedTexts(main.get());
  for (const char* form : {"frmHTML", "frmEXCEL", "frmVB", "frmEquation", "frmKor2SAS", "frmQuickPredict"})
    found << clippedWith(QLatin1String(form));
  EXPECT_TRUE(found.isEmpty()) << lines(found);
}

TEST_F(ConverterTextFit, MarsWindowsShowTheirTextsWhole) {
  start({});
  loadMarsRules();
  QStringList found;
  for (const char* form : {"frmMARS2VB", "frmMARS2XL", "frmMARS2tsql", "frmMARS2HTML", "frmMARS2SPSS"})
    found << clippedWith(QLatin1String(form));
  EXPECT_TRUE(found.isEmpty()) << lines(found);
}

TEST_F(ConverterTextFit, DialogsShowTheirTextsWhole) {
  const std::vector<std::pair<const char*, std::function<QDialog*()>>> dialogs = {
      {"frmAbout", [] { return new frmAbout; }},
      {"frmMarsAbout", [] { return new frmMarsAbout; }},
      {"frmGetMarsSourceDataType", [] { return new frmGetMarsSourceDataType; }},
      {"frmMARSPasteModel", [] { return new frmMARSPasteModel; }}};
  QStringList found;
  for (const auto& [name, make] : dialogs) {
    std::unique_ptr<QDialog> dialog(make());
    dialog->show();
    QApplication::processEvents();
    for (const QString& line : clippedTexts(dialog.get())) found << QLatin1String(name) + QStringLiteral(": ") + line;
  }
  EXPECT_TRUE(found.isEmpty()) << lines(found);
}

// The grid's headings are drawn by the header, not by controls the checker knows: each
// heading, wrapped at its blanks as the header draws it, fits its section.
TEST_F(ConverterTextFit, QuickPredictionHeadingsFitTheirColumns) {
  start({demoFile("credit_nn3.kwf")});
  HideConverterForms();
  showConverterForm(QStringLiteral("frmQuickPredict"));
  QApplication::processEvents();
  auto* window = qobject_cast<frmQuickPredict*>(converterForm(QStringLiteral("frmQuickPredict")));
  ASSERT_NE(window, nullptr);
  Grid* grid = window->vaSpread1;
  QHeaderView* header = grid->horizontalHeader();
  // The header's own margin on each side of a section's text.
  const int margin = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  const int flags = int(header->defaultAlignment());
  for (int c = 1; c <= grid->maxCols(); ++c) {
    const QString heading = grid->colHeaderText(c);
    const int room = header->sectionSize(c - 1) - margin;
    const QSize needed = header->fontMetrics().boundingRect(QRect(0, 0, room, 10000), flags, heading).size();
    EXPECT_LE(needed.width(), room) << heading.toStdString();
    EXPECT_LE(needed.height(), header->height() - margin) << heading.toStdString();
  }
  // All six columns lie within the grid, so no heading is cut at its right edge.
  EXPECT_LE(header->length(), grid->viewport()->width()) << "columns run past the grid";
}


// The code window with every kind and every SQL option shown, on a model whose names run
// longer than the demo's (as the diabetes table's: output "diabetes", table "pima01.csv"):
// captions and the names in the boxes are shown whole, and every control stands inside
// the window (which has no scroll bars).
TEST_F(ConverterTextFit, CodeWindowShowsEveryKindsOptionsAndNamesWhole) {
  start({demoFile(QStringLiteral("credit_nn3.kwf"))});
  converterNetwork().OutputName = QStringLiteral("diabetes");
  converterNetwork().ViewName = QStringLiteral("pima01.csv");
  HideConverterForms();
  showConverterForm(QStringLiteral("frmKor2SAS"));
  QApplication::processEvents();
  QWidget* form = converterForm(QStringLiteral("frmKor2SAS"));
  ASSERT_NE(form, nullptr);
  auto* kinds = form->findChild<QComboBox*>(QStringLiteral("cmbCodeType"));
  ASSERT_NE(kinds, nullptr);
  QStringList found;
  auto look = [&](const QString& state) {
    QApplication::processEvents();
    for (const QString& line : clippedTexts(main.get())) found << state + ": " + line;
    for (const QWidget* w : form->findChildren<QWidget*>()) {
      if (!w->isVisibleTo(main.get()) || w->isHidden() || w->objectName().isEmpty()) continue;
      const QRect at(w->mapTo(main.get(), QPoint(0, 0)), w->size());
      if (!main->rect().contains(at))
        found << QStringLiteral("%1: %2 at %3,%4 %5x%6 past the window's %7x%8")
                     .arg(state, w->objectName())
                     .arg(at.x())
                     .arg(at.y())
                     .arg(at.width())
                     .arg(at.height())
                     .arg(main->width())
                     .arg(main->height());
    }
  };
  for (int kind = 0; kind < kinds->count(); ++kind) {
    kinds->setCurrentIndex(kind);
    look(kinds->currentText());
  }
  kinds->setCurrentIndex(kinds->findText(QStringLiteral("SQL")));
  for (const char* option : {"optPrimaryKey_0", "optWhichVersionOfSQL_1", "optWhichVersionOfSQL_2", "optPrimaryKey_1"}) {
    auto* button = form->findChild<QRadioButton*>(QLatin1String(option));
    ASSERT_NE(button, nullptr) << option;
    button->click();
    look(QStringLiteral("SQL ") + QLatin1String(option));
  }
  EXPECT_TRUE(found.isEmpty()) << lines(found);
}

}  // namespace
