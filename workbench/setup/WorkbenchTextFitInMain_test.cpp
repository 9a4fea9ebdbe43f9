// Every text of the workbench's windows shows whole at the windows' start sizes: each
// algorithm's pages and option panels in the states a click reaches, the progress caption,
// the results and tree pages after a build, the interactive builder's dialog in both its
// flavours, and the small windows of the workbench's folders.
#include "workbench/setup/WorkbenchFixture_test.h"

#include "core/KeepList.h"
#include "core/WindowRegistry.h"
#include "data/PatternSet.h"
#include "platform/Grid.h"
#include "platform/testing/Screenshots.h"
#include "platform/testing/TextFit.h"
#include "shell/frmMain.h"
#include "workbench/codegen/formKeepCode.h"
#include "workbench/results/formReportContents.h"
#include "workbench/results/formHTML2XL.h"
#include "workbench/setup/WorkbenchParts.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/ControlByName_test.h"
#include "workbench/svmtree/formManualSpline.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

namespace {

QString report(const QStringList& lines) { return lines.isEmpty() ? QString() : "\n  " + lines.join("\n  "); }

class WorkbenchTexts : public WorkbenchOnLoadedRecords {
 protected:
  formRarorOze* openWorkbench(const char* menuItem) {
    main->menuItem(QString::fromLatin1(menuItem))->trigger();
    const char* instance = QLatin1String(menuItem) == QLatin1String("mnuRarorOze") ? "RecodingForm" : "ClassifierForm";
    auto* w = qobject_cast<formRarorOze*>(loadedForm(QString::fromLatin1(instance)));
    EXPECT_NE(w, nullptr) << menuItem << boxes.prompts().join("|").toStdString();
    if (w) QCoreApplication::processEvents();
    return w;
  }
  static void closeWorkbench(formRarorOze* w) {
    w->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // What clippedTexts finds on every page of the tab control a user can click to (and, on
  // the results page, on every page of its own tabs), each line marked with where it was.
  static QStringList clippedOnEveryPage(QWidget* w, const QString& where) {
    QStringList found;
    auto* pages = w->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    auto* results = w->findChild<QTabWidget*>(QStringLiteral("SSTab2"));
    const int was = pages->currentIndex();
    for (int i = 0; i < pages->count(); ++i) {
      if (!pages->isVisible() || !pages->isTabVisible(i)) continue;
      pages->setCurrentIndex(i);
      QCoreApplication::processEvents();
      const QString page = where + " / " + pages->tabText(i).trimmed();
      if (pages->widget(i)->isAncestorOf(results)) {
        for (int j = 0; j < results->count(); ++j) {
          if (!results->isTabVisible(j)) continue;
          results->setCurrentIndex(j);
          QCoreApplication::processEvents();
          for (const QString& line : clippedTexts(w)) found << page + " / " + results->tabText(j) + ": " + line;
        }
      } else {
        for (const QString& line : clippedTexts(w)) found << page + ": " + line;
      }
    }
    pages->setCurrentIndex(was);
    return found;
  }
  static void click(QWidget* w, const char* name) { w->findChild<QAbstractButton*>(QString::fromLatin1(name))->click(); }
};

TEST_F(WorkbenchTexts, EveryAlgorithmsPagesShowTheirTextsWhole) {
  // With the table's text fields, whose categories the categorical page lists.
  loadDemoCredit(demoCreditInputs(), {"Residence", "Employment", "Region"});
  boxes.clear();
  // Each algorithm as it opens, then in the states its option controls lead to.
  struct Case {
    const char* item;
    std::vector<std::function<void(formRarorOze*)>> states;
  };
  const auto tick = [](const char* name) {
    return [name](formRarorOze* w) { click(w, name); };
  };
  const auto subAlgorithm = [](int index) {
    return [index](formRarorOze* w) {
      auto* list = w->findChild<QComboBox*>(QStringLiteral("cmbWhichLogisticAlgorithm"));
      list->setCurrentIndex(index);
      emit list->activated(index);
    };
  };
  // The ensemble's key box as a build leaves it when it was emptied.
  const auto defaultKey = [](formRarorOze* w) {
    w->findChild<QLineEdit*>(QStringLiteral("txtPrimaryKey"))->setText(QStringLiteral("PrimaryKey"));
  };
  // The text fields taken in as inputs, so that the categorical grid lists them too.
  const auto takeInTextFields = [](formRarorOze* w) {
    auto* excluded = w->findChild<Grid*>(QStringLiteral("vaSpreadExcluded"));
    excluded->clearSelection();
    for (int r = 1; r <= excluded->maxRows(); ++r)
      if (QStringList{"Residence", "Employment", "Region"}.contains(excluded->text(1, r))) excluded->setRowSelected(r, true);
    click(w, "cmdAdd");
  };
  // The value counts of one variable beside the categorical grid, from its Show button.
  const auto showValues = [](const char* name) {
    return [name](formRarorOze* w) {
      auto* grid = w->findChild<Grid*>(QStringLiteral("vaSpreadCategorical"));
      for (int r = 1; r <= grid->maxRows(); ++r)
        if (!grid->isGridRowHidden(r) && grid->text(1, r) == QLatin1String(name)) emit grid->buttonClicked(6, r);
      const auto* values = w->findChild<Grid*>(QStringLiteral("vaSpreadMarkerValues"));
      EXPECT_TRUE(!values->isHidden() && values->colHeaderText(1) == QLatin1String(name)) << name;
    };
  };
  const Case cases[] = {
      {"mnuLogistic",
       {tick("chkBuildEnsemble"), defaultKey, tick("chkManualPSpline"), subAlgorithm(1), subAlgorithm(2), takeInTextFields, showValues("Employment"),
        showValues("Residence"), showValues("DelinquentPayments")}},
      {"mnuNeuralC", {tick("chkBuildEnsemble"), defaultKey, tick("chkManualPSpline")}},
      {"mnuCSVM", {}},
      {"mnuMIVBuilder", {tick("chkAutoBins"), tick("chkAddAll")}},
      {"mnuIVRanker", {tick("chkAutoBins")}},
      {"mnuDecisionTree", {tick("chkManualPSpline")}},
      {"mnuNeuralBoosting", {}},
      {"mnuDecisionForest", {}},
      {"mnuMARS", {}},
      {"mnuRarorOze", {}},
  };
  QStringList clipped;
  for (const Case& c : cases) {
    boxes.clear();
    formRarorOze* w = openWorkbench(c.item);
    if (!w) continue;
    clipped << clippedOnEveryPage(w, QString::fromLatin1(c.item));
    int step = 0;
    for (const auto& state : c.states) {
      state(w);
      QCoreApplication::processEvents();
      clipped << clippedOnEveryPage(w, QStringLiteral("%1 after step %2").arg(QLatin1String(c.item)).arg(++step));
    }
    closeWorkbench(w);
  }
  EXPECT_TRUE(clipped.isEmpty()) << report(clipped).toStdString();
}

// An ensemble built from the Options page, in the window as it opens and maximised, run
// to its end or stopped by the Stop! button while its first model trains: the report of the
// build keeps clear of the ensemble's own options above it, and the page's texts stay whole.
TEST_F(WorkbenchTexts, AnEnsembleBuildsReportLeavesTheEnsembleOptionsInView) {
  loadDemoCredit({"Age", "DelinquentPayments", "LoanAmount"});
  ScreenshotFolder shots;
  QStringList found;
  struct Case {
    bool maximised, stopped;
  };
  for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}}) {
    const bool maximised = c.maximised;
    const QString state = QStringLiteral("%1, %2").arg(maximised ? "maximised" : "as opened", c.stopped ? "stopped" : "finished");
    formRarorOze* w = openWorkbench("mnuLogistic");
    ASSERT_NE(w, nullptr);
    if (maximised) w->parentWidget()->showMaximized();
    auto* pages = w->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    pages->setCurrentIndex(2);
    QCoreApplication::processEvents();
    QTest::mouseClick(w->findChild<QCheckBox*>(QStringLiteral("chkBuildEnsemble")), Qt::LeftButton);
    w->findChild<Grid*>(QStringLiteral("vaNumberEnsembleModels"))->setText(1, 1, QStringLiteral("2"));
    w->findChild<QLineEdit*>(QStringLiteral("txtTestPercent"))->setText(QStringLiteral("25"));
    boxes.clear();
    if (c.stopped) {
      boxes.answer(vbYes);  // "Abandon this model?"
      auto* watch = new QTimer(w);
      QObject::connect(watch, &QTimer::timeout, w, [w, watch] {
        if (w->findChild<QGroupBox*>(QStringLiteral("frameProgress"))->title() != QLatin1String("Computing...")) return;
        watch->stop();
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
      });
      watch->start(0);
    }
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdGo")), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->EnsembleCodeReady, !c.stopped) << state.toStdString() << ": " << boxes.prompts().join("|").toStdString();
    pages->setCurrentIndex(2);
    QCoreApplication::processEvents();
    auto* progressReport = w->findChild<QTextEdit*>(QStringLiteral("txtModelProgressReport"));
    EXPECT_FALSE(progressReport->toPlainText().isEmpty());
    for (const QString& line :
         controlsCoveredBy(w, progressReport, {"lblEnsembleModels", "vaNumberEnsembleModels", "lblEnsembleTableName",
                                       "txtEnsembleTableName", "lblPrimaryKey", "txtPrimaryKey",
                                       "frameMaxLogisticIterations"}))
      found << state + ": " + line;
    for (const QString& line : clippedTexts(w)) found << state + ": " + line;
    EXPECT_TRUE(shots.save(w, QStringLiteral("ensemble_options_%1%2.png").arg(maximised ? "maximised" : "opened", c.stopped ? "_stopped" : "")));
    closeWorkbench(w);
  }
  EXPECT_TRUE(found.isEmpty()) << report(found).toStdString();
}

// A table of dotted names (as R writes them) and a text field whose values include
// "Other": the categorical grid and the value counts beside it show them whole.
TEST_F(WorkbenchTexts, TheCategoricalGridShowsDottedNamesAndTextValuesWhole) {
  QByteArray table = "Sepal.Length,Sepal.Width,Petal.Length,Petal.Width,Species,Bad\n";
  const char* kinds[] = {"setosa", "versicolor", "Other"};
  for (int r = 0; r < 60; ++r)
    table += QStringLiteral("%1,%2,%3,%4,%5,%6\n")
                 .arg(4.3 + (r % 30) * 0.1, 0, 'f', 1)
                 .arg(2.0 + (r % 20) * 0.1, 0, 'f', 1)
                 .arg(1.0 + (r % 50) * 0.1, 0, 'f', 1)
                 .arg(0.1 + (r % 25) * 0.1, 0, 'f', 1)
                 .arg(QLatin1String(kinds[r % 3]))
                 .arg(r % 2)
                 .toLatin1();
  writeFile(QStringLiteral("iris.csv"), table);
  open(QStringLiteral("iris.csv"));
  FieldSelectionLists l =
      lists(QStringLiteral("iris.csv"), {"Sepal.Length", "Sepal.Width", "Petal.Length", "Petal.Width"}, QStringLiteral("Bad"));
  l.markers = {"Species"};
  ASSERT_TRUE(commit(l)) << boxes.prompts().join("|").toStdString();
  ASSERT_TRUE(load()) << boxes.prompts().join("|").toStdString();
  boxes.clear();
  formRarorOze* w = openWorkbench("mnuLogistic");
  ASSERT_NE(w, nullptr);
  auto* excluded = w->findChild<Grid*>(QStringLiteral("vaSpreadExcluded"));
  excluded->clearSelection();
  for (int r = 1; r <= excluded->maxRows(); ++r)
    if (excluded->text(1, r) == QLatin1String("Species")) excluded->setRowSelected(r, true);
  click(w, "cmdAdd");
  auto* pages = w->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
  pages->setCurrentIndex(1);
  QCoreApplication::processEvents();
  auto* grid = w->findChild<Grid*>(QStringLiteral("vaSpreadCategorical"));
  QStringList found;
  for (const QString& line : clippedTexts(w)) found << "categorical page: " + line;
  // The Show button of the Species row, clicked where it is drawn.
  for (int r = 1; r <= grid->maxRows(); ++r)
    if (!grid->isGridRowHidden(r) && grid->text(1, r) == QLatin1String("Species"))
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(r - 1, 5)).center());
  QCoreApplication::processEvents();
  const auto* values = w->findChild<Grid*>(QStringLiteral("vaSpreadMarkerValues"));
  EXPECT_FALSE(values->isHidden());
  for (const QString& line : clippedTexts(w)) found << "values of Species: " + line;
  ScreenshotFolder shots;
  EXPECT_TRUE(shots.save(w, QStringLiteral("categorical_dotted_names.png")));
  closeWorkbench(w);
  EXPECT_TRUE(found.isEmpty()) << report(found).toStdString();
}

TEST_F(WorkbenchTexts, ProgressCaptionsShowWhole) {
  loadDemoCredit(demoCreditInputs());
  formRarorOze* w = openWorkbench("mnuMIVBuilder");
  ASSERT_NE(w, nullptr);
  QStringList clipped;
  w->HideResultsTab();  // as a build starts: the progress frame then has the corner to itself
  // The counter beside the bar: its design text, then what the library's callbacks write
  // into it (iteration counts, record numbers up to a large table's count).
  const QStringList counters = {control<QLineEdit>(*w, "txtProgress")->text(), QStringLiteral("150"), QString::number(patternSet().PatternCount),
                                QStringLiteral("1048500")};
  for (const char* caption : {"Auto Binning 1 of 7...5.6", "Auto Binning 12 of 30...19.40", "Calculating Correlations...",
                              "Calculating Importance...", "Removing 100 variables...", "Writing Report..."}) {
    for (const QString& counter : counters) {
      const QString state = QString::fromLatin1(caption) + " / " + counter;
      control<QLineEdit>(*w, "txtProgress")->setText(counter);
      QCoreApplication::processEvents();  // the status bar's time panel takes its new text's width
      w->buildProgress().setVisible(true);
      w->buildProgress().setStep(QString::fromLatin1(caption));
      control<QGroupBox>(*w, "frameProgress")->repaint();
      for (const QString& line : clippedTexts(w)) clipped << state + ": " + line;
      control<QGroupBox>(*w, "frameProgress")->setTitle(QString::fromLatin1(caption));
      QCoreApplication::processEvents();
      for (const QString& line : clippedTexts(w)) clipped << state + " (set directly): " + line;
    }
  }
  EXPECT_TRUE(clipped.isEmpty()) << report(clipped).toStdString();
}

// The tree's results and its hand-grown flavour of the interactive builder.
TEST_F(WorkbenchTexts, TreePagesAndTheSplitDialogShowTheirTextsWhole) {
  loadDemoCredit(demoCreditInputs());
  formRarorOze* w = openWorkbench("mnuDecisionTree");
  ASSERT_NE(w, nullptr);
  QStringList clipped;
  int dialogs = 0;
  setManualSplineAnswer([&](formManualSpline& d) {
    if (++dialogs == 1)
      for (const QString& line : clippedTexts(&d)) clipped << "split dialog: " + line;
    emit d.vaSpreadChooseInput->cellClicked(0, 0);
    d.findChild<QPushButton*>("cmdOK")->click();
  });
  w->findChild<QCheckBox*>(QStringLiteral("chkManualPSpline"))->setChecked(true);
  w->findChild<Grid*>("vaSpreadMaxLogIter")->setText(1, 1, QStringLiteral("150"));
  click(w, "cmdGo");
  setManualSplineAnswer({});
  EXPECT_GE(dialogs, 1);
  clipped << clippedOnEveryPage(w, QStringLiteral("grown tree"));
  EXPECT_TRUE(clipped.isEmpty()) << report(clipped).toStdString();
  // The pruning spinner shows its whole level only as wide as its own smallest size, clear
  // of the copy button.
  auto* pruning = w->findChild<QSpinBox*>(QStringLiteral("UpDown_TreePruning"));
  EXPECT_GE(pruning->width(), pruning->minimumSizeHint().width()) << "up to " << pruning->maximum();
  auto* copy = w->findChild<QPushButton*>(QStringLiteral("cmdCopyTree"));
  EXPECT_FALSE(pruning->geometry().intersects(copy->geometry()));
}

TEST_F(WorkbenchTexts, ScorecardsInteractiveBuilderShowsItsTextsWhole) {
  loadDemoCredit(demoCreditInputs());
  formRarorOze* w = openWorkbench("mnuMIVBuilder");
  ASSERT_NE(w, nullptr);
  QStringList clipped;
  int dialogs = 0;
  setManualSplineAnswer([&](formManualSpline& d) {
    ++dialogs;
    for (const QString& line : clippedTexts(&d)) clipped << "next variable dialog: " + line;
  });
  w->findChild<QCheckBox*>(QStringLiteral("chkManualPSpline"))->setChecked(true);
  click(w, "cmdGo");
  setManualSplineAnswer({});
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(clipped.isEmpty()) << report(clipped).toStdString();
}

TEST_F(WorkbenchTexts, TheWorkbenchsSmallWindowsShowTheirTextsWhole) {
  loadDemoCredit(demoCreditInputs());
  QStringList clipped;
  // The algorithm's about box, from the Options page.
  formRarorOze* w = openWorkbench("mnuLogistic");
  ASSERT_NE(w, nullptr);
  QTimer::singleShot(0, [&] {
    QWidget* about = QApplication::activeModalWidget();
    if (!about) return;
    for (const QString& line : clippedTexts(about)) clipped << "about box: " + line;
    about->close();
  });
  click(w, "cmdAbout");
  closeWorkbench(w);

  Grid keep;
  keep.setMaxCols(3);
  keep.setMaxRows(1);
  keep.setText(1, 1, QStringLiteral("1"));
  keep.setText(3, 1, QStringLiteral("Age"));
  keepList().KeepGrid = &keep;
  QWidget* keepCode = showWorkbenchWindow(QStringLiteral("formKeepCode"));
  ASSERT_NE(keepCode, nullptr);
  QCoreApplication::processEvents();
  for (const QString& line : clippedTexts(keepCode)) clipped << "keep code: " + line;
  unloadForm(QStringLiteral("formKeepCode"));

  formHTML2XL html;
  html.show();
  QCoreApplication::processEvents();
  for (const QString& line : clippedTexts(&html)) clipped << "html2xl: " + line;

  formReportContents contents;
  contents.show();
  QCoreApplication::processEvents();
  for (const QString& line : clippedTexts(&contents)) clipped << "report contents: " + line;
  EXPECT_TRUE(clipped.isEmpty()) << report(clipped).toStdString();
}

}  // namespace
