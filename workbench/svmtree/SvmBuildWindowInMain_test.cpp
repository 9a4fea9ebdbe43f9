// SVM builds through Go on the first records of the demo credit table: a good run with its
// result pages, the progress counter, a stop, a close and a second Go during the job, an
// engine refusal, and a seeded run that equals a direct engine job on the same arrays.
#include "workbench/svmtree/SvmWindowFixture_test.h"

#include "numeric/facade/SvmFacade.h"
#include "workbench/codegen/CodeFormats.h"
#include "workbench/results/ResultCharts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QMdiSubWindow>
#include <QMdiArea>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

class SvmBuild : public SvmWindowFixture {
 protected:
  // Runs `during` once, at the progress text number `at` of the engine run; keeps every
  // report as the box, the bar and the caption show it.
  void watchProgress(formRarorOze* w, int at, std::function<void()> during) {
    QObject::connect(w->txtProgress, &QLineEdit::textChanged, w, [this, at, during](const QString& text) {
      if (w_ && !w_->frameProgress->title().startsWith(QLatin1String("Building SVM..."))) return;
      counts.push_back(text.toInt());
      if (w_) {
        bars.push_back(w_->ProgressBar1->value());
        captions.push_back(w_->frameProgress->title());
      }
      if (static_cast<int>(counts.size()) == at && during) during();
    });
  }
  void go(formRarorOze* w) {
    w_ = w;
    w->findChild<QPushButton*>("cmdGo")->click();
  }
  QStringList prompts() const { return boxes.prompts(); }
  std::vector<int> counts, bars;
  QStringList captions;
  formRarorOze* w_ = nullptr;
};

TEST_F(SvmBuild, GoodRunShowsItsPagesLogAndCalibratedSets) {
  // A thousand records and a linear machine rank the inputs steadily.
  formRarorOze* w = openSvm("30", 1000);
  ASSERT_NE(w, nullptr);
  combo(w, "cmbSVM_Kernel")->setCurrentIndex(0);
  watchProgress(w, 0, nullptr);
  cell(w, "vaSVM_Polydegree")->setText(1, 1, "2.5");
  w->chkCalculateVariableImportance->setChecked(true);
  go(w);
  ASSERT_TRUE(boxes.shown().empty()) << prompts().join("|").toStdString();
  const SvmWorkingSet& ws = svmWorkingSet(*w);
  EXPECT_EQ(ws.SvmTrainCount, 700);
  EXPECT_EQ(ws.SvmValidCount, 300);
  EXPECT_EQ(ws.Options.longOption(8), 2);
  EXPECT_EQ(cell(w, "vaSVM_Polydegree")->text(1, 1), "2") << "the cell shows what the build used";
  EXPECT_FALSE(ws.Arrays) << "working arrays are released";
  ASSERT_EQ(w->ChartResults.ubound(), 2);
  EXPECT_EQ(seriesLength(w->ChartResults(1)), 700);
  EXPECT_EQ(seriesLength(w->ChartResults(2)), 300);
  for (int set : {1, 2}) {
    const ResultSet& s = w->ChartResults(set);
    for (int64_t i = 1; i <= seriesLength(s); ++i) {
      ASSERT_GT(seriesScore(s, i), 0.0);
      ASSERT_LT(seriesScore(s, i), 1.0);
      if (i > 1) { ASSERT_LE(seriesScore(s, i - 1), seriesScore(s, i)); }
    }
  }
  EXPECT_GT(SeriesGini(w->ChartResults(1)), 0.3) << "DelinquentPayments alone separates the classes well";
  ASSERT_EQ(w->Coefficients.lbound(), 0);
  ASSERT_EQ(w->Coefficients.ubound(), 1);
  EXPECT_GT(w->Coefficients(1), 0.0) << "a higher decision value means class 1 more likely";

  // One percentage of the whole job, on the box and the bar alike, up to 100.
  ASSERT_GT(counts.size(), 50u);
  EXPECT_EQ(counts, bars);
  EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
  EXPECT_EQ(counts.back(), 100);

  const QString log = w->txtModel->toPlainText();
  EXPECT_TRUE(log.contains("Train Set")) << log.left(400).toStdString();
  EXPECT_TRUE(log.contains("Validation Set"));
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(ws.SvmFileNames[i].startsWith(dir.filePath("svm-runs"))) << i;
  EXPECT_TRUE(QFile::exists(ws.SvmFileNames[1]));
  // The results wrote the chosen format's code (SAS) through its cache; the other stays empty.
  EXPECT_TRUE(fileText(ws.SvmFileNames[2]).contains("f = f + svmBias ;"));
  EXPECT_EQ(fileText(ws.SvmFileNames[3]), "Empty");

  QTabWidget* pages = w->SSTab2;
  EXPECT_EQ(w->SSTab1->currentIndex(), 4);
  for (int page = 0; page < pages->count(); ++page) {
    const bool expected = page == 1 || page == 2 || page == 4 || page == 5 || (page == 6 && w->CalculateImportance);
    EXPECT_EQ(pages->isTabVisible(page), expected) << page;
  }
  EXPECT_EQ(pages->currentIndex(), 1);
  saveShot(w, "svm_results_gini.png");

  // The importance table ranks the inputs by the fall of the training Gini.
  ASSERT_TRUE(w->CalculateImportance);
  Grid* importance = w->vaSpreadImportance;
  ASSERT_EQ(importance->maxRows(), w->VariableCount);
  EXPECT_EQ(importance->text(1, 1), "DelinquentPayments");
  int shoeRow = 0;
  for (int r = 1; r <= importance->maxRows(); ++r)
    if (importance->text(1, r) == "ShoeSize") shoeRow = r;
  // Among the inputs of little weight the order is scrambling noise; the size of the drop is not.
  ASSERT_GT(shoeRow, 1);
  EXPECT_LT(importance->text(2, shoeRow).size(), importance->text(2, 1).size() / 3)
      << "an input of no meaning drops the Gini little: row " << shoeRow;
  EXPECT_GT(importance->columnWidth(2), 0) << "a validation column with a validation set";
  pages->setCurrentIndex(6);
  saveShot(w, "svm_results_importance.png");

  // SAS code of the saved machine on the code page, kept in its cache from then on.
  workbenchParts().writecode(*w, kCodeSas);
  const QString sas = w->txtConversion->toPlainText();
  EXPECT_TRUE(sas.contains("f = f + svmBias ;")) << sas.left(300).toStdString();
  EXPECT_TRUE(fileText(ws.SvmFileNames[2]).contains("Linear Kernel"));
  cell(w, "vaSVM_tNN")->setText(1, 1, "3");
  workbenchParts().writecode(*w, kCodeSas);
  EXPECT_EQ(w->txtConversion->toPlainText(), sas) << "the cached text";
  // Visual Basic 2005 and VB6 code of the same machine through its own cache.
  w->frameProgress->setTitle("before");
  workbenchParts().writecode(*w, kCodeVb2005);
  EXPECT_EQ(w->frameProgress->title(), "before") << "the caption is given back";
  const QString vb = w->txtConversion->toPlainText();
  EXPECT_TRUE(vb.contains("Sub CalculateSVM")) << vb.left(300).toStdString();
  EXPECT_TRUE(vb.contains("\tf = f + svmBias")) << vb.right(600).toStdString();
  EXPECT_TRUE(vb.contains("'Linear Kernel"));
  EXPECT_TRUE(fileText(ws.SvmFileNames[3]).startsWith("\t'  SVM...\r\n"));
  cell(w, "vaSVM_tNN")->setText(1, 1, "4");
  workbenchParts().writecode(*w, kCodeVb2005);
  EXPECT_EQ(w->txtConversion->toPlainText(), vb) << "the cached text";
  workbenchParts().writecode(*w, kCodeVb6);
  EXPECT_TRUE(w->txtConversion->toPlainText().contains("\tf = f + svmBias"));
  QFile::remove(ws.SvmFileNames[1]);
  workbenchParts().writecode(*w, kCodeSas);
  EXPECT_TRUE(w->txtConversion->toPlainText().contains("/* can't find critical file, " + ws.SvmFileNames[1] + " */"));
  workbenchParts().writecode(*w, kCodeVb2005);
  EXPECT_TRUE(w->txtConversion->toPlainText().contains("/* can't find critical file, " + ws.SvmFileNames[1] + " */"))
      << "the cache holds code, but the machine is gone";
  boxes.clear();

  // A second run replaces the first run's folder.
  const QString firstFolder = ws.RunFolder;
  go(w);
  EXPECT_TRUE(boxes.shown().empty()) << prompts().join("|").toStdString();
  EXPECT_NE(ws.RunFolder, firstFolder);
  EXPECT_FALSE(QDir(firstFolder).exists());
  // The new build emptied both caches; the results wrote the chosen format's code afresh.
  EXPECT_EQ(fileText(ws.SvmFileNames[3]), "Empty");
  EXPECT_TRUE(fileText(ws.SvmFileNames[2]).contains("f = f + svmBias ;"));
}

// A grid search under K-fold: the caption names the grid point and the fold as they come,
// then the decision values; the box and the bar agree at every report and end at 100.
TEST_F(SvmBuild, GridSearchCaptionsNameEachStepAndTheBarAgrees) {
  formRarorOze* w = openSvm("30", 200);
  ASSERT_NE(w, nullptr);
  combo(w, "cmbSVM_Kernel")->setCurrentIndex(0);
  combo(w, "cmbSVM_errEstimate")->setCurrentIndex(4);
  cell(w, "vaSVM_NFolds")->setText(1, 1, "3");
  w->findChild<QCheckBox*>("chkSVM_ASearch")->click();
  const char* grid[] = {"10", "100", "3"};
  for (int i = 0; i < 3; ++i) cell(w, QStringLiteral("vaSVMOptModel_%1").arg(i).toLatin1().constData())->setText(1, 1, grid[i]);
  watchProgress(w, 0, nullptr);
  go(w);
  ASSERT_TRUE(boxes.shown().empty()) << prompts().join("|").toStdString();
  ASSERT_FALSE(counts.empty());
  EXPECT_EQ(counts, bars) << "the box's number is the bar's";
  EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
  EXPECT_EQ(counts.back(), 100);

  QStringList steps;
  for (const QString& caption : captions)
    if (steps.isEmpty() || steps.back() != caption) steps << caption;
  QStringList expected;
  for (int point = 1; point <= 3; ++point) {
    expected << QStringLiteral("Building SVM... grid point %1 of 3").arg(point);
    for (int fold = 1; fold <= 3; ++fold)
      expected << QStringLiteral("Building SVM... grid point %1 of 3, fold %2 of 3").arg(point).arg(fold);
  }
  expected << "Building SVM... decision values of the Train Set" << "Building SVM... decision values of the Validation Set";
  // The box changes only when the whole number does, so a step may pass unseen here.
  for (const QString& step : steps) EXPECT_TRUE(expected.contains(step)) << step.toStdString();
  int at = -1;
  for (const QString& step : steps) {
    const int next = static_cast<int>(expected.indexOf(step));
    EXPECT_GT(next, at) << step.toStdString() << " out of order";
    at = next;
  }
  EXPECT_GE(steps.size(), 8) << steps.join("|").toStdString();
  EXPECT_TRUE(steps.contains("Building SVM... grid point 3 of 3, fold 3 of 3")) << steps.join("|").toStdString();
  EXPECT_EQ(steps.back(), "Building SVM... decision values of the Validation Set");
  // The number shown lies within the grid point the caption names: point p of 3 is past
  // (p - 1) thirds of the search and short of p thirds.
  const QRegularExpression named(QStringLiteral("grid point (\\d) of 3"));
  ASSERT_EQ(static_cast<size_t>(captions.size()), counts.size());
  for (qsizetype i = 0; i < captions.size(); ++i) {
    const QRegularExpressionMatch m = named.match(captions[i]);
    if (!m.hasMatch()) continue;
    const int point = m.captured(1).toInt();
    const int shown = counts[static_cast<size_t>(i)];
    EXPECT_GE(shown, 100 * (point - 1) / 3) << captions[i].toStdString();
    EXPECT_LE(shown, (100 * point + 2) / 3) << captions[i].toStdString();
  }
}

TEST_F(SvmBuild, StopDuringTheEngineAbandonsQuietly) {
  formRarorOze* w = openSvm("0");
  ASSERT_NE(w, nullptr);
  boxes.answer(vbYes);  // "Abandon this model?"
  watchProgress(w, 20, [w] { w->cmdOK->click(); });
  go(w);
  EXPECT_EQ(prompts(), QStringList({"Abandon this model?", "Model construction abandoned!"}));
  const SvmWorkingSet& ws = svmWorkingSet(*w);
  EXPECT_FALSE(QFile::exists(ws.SvmFileNames[1])) << "no partial machine stays";
  EXPECT_FALSE(QFile::exists(ws.SvmFileNames[2]));
  EXPECT_TRUE(fileText(ws.SvmFileNames[0]).contains("*** BUILD TERMINATED BY USER ***"));
  EXPECT_FALSE(w->SSTab1->isTabVisible(4));
}

// The title bar's close button during the job asks as Stop does: No builds on, Yes stops
// the job and the window closes once the build has ended.
TEST_F(SvmBuild, CloseDuringTheEngineAsksAsStopAndClosesAfterTheBuild) {
  formRarorOze* w = openSvm("0");
  ASSERT_NE(w, nullptr);
  auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
  ASSERT_NE(frame, nullptr);
  bool refused = false;
  boxes.answer(vbNo);  // "Abandon this model?"
  watchProgress(w, 10, [frame, &refused] { refused = !frame->close(); });
  go(w);
  EXPECT_TRUE(refused);
  EXPECT_EQ(prompts(), QStringList{"Abandon this model?"});
  EXPECT_TRUE(w->SSTab1->isTabVisible(4)) << "the build went on to its results";
  EXPECT_EQ(loadedForm(QStringLiteral("ClassifierForm")), w);

  boxes.clear();
  counts.clear();
  QObject::disconnect(w->txtProgress, &QLineEdit::textChanged, w, nullptr);
  bool stayedDuringTheJob = false;
  boxes.answer(vbYes);
  watchProgress(w, 10, [w, frame, &stayedDuringTheJob] {
    frame->close();
    stayedDuringTheJob = loadedForm(QStringLiteral("ClassifierForm")) == w && svmWorkingSet(*w).EngineRunning;
  });
  go(w);
  EXPECT_TRUE(stayedDuringTheJob) << "the window stays while its job runs";
  EXPECT_EQ(prompts(), QStringList({"Abandon this model?", "Model construction abandoned!"}));
  EXPECT_LT(counts.size(), 30u) << "the running job stopped soon after";
  EXPECT_EQ(loadedForm(QStringLiteral("ClassifierForm")), nullptr);
  EXPECT_FALSE(workbench().WorkbenchOpen);
}

// Maximised, the child's own buttons and its system menu stand in the main window's menu
// bar: during the job they stay usable while the menus are locked, and every way of
// closing asks as Stop does; Abandon ends the job and the window goes with the build.
TEST_F(SvmBuild, EveryCloseOfTheMaximisedWindowDuringTheEngineAsks) {
  struct Case { const char* way; std::function<void(frmMain*, QMdiSubWindow*)> close; };
  const Case cases[] = {
      {"the child's close button", [](frmMain*, QMdiSubWindow* frame) { frame->close(); }},
      {"the MDI close action", [](frmMain* m, QMdiSubWindow*) { m->mdiArea()->closeActiveSubWindow(); }},
      {"Ctrl+F4",
       [](frmMain* m, QMdiSubWindow* frame) {
         QApplication::setActiveWindow(m);
         QKeyEvent press(QEvent::KeyPress, Qt::Key_F4, Qt::ControlModifier);
         QCoreApplication::sendEvent(frame->widget(), &press);
       }},
      // As the keyboard delivers it: to the focus, through the program's shortcuts first.
      {"Ctrl+F4 typed",
       [](frmMain* m, QMdiSubWindow* frame) {
         QApplication::setActiveWindow(m);
         QWidget* focus = QApplication::focusWidget();
         QTest::keyClick(focus ? focus : static_cast<QWidget*>(m), Qt::Key_F4, Qt::ControlModifier);
         (void)frame;
       }},
  };
  for (const Case& c : cases) {
    formRarorOze* w = openSvm("0");
    ASSERT_NE(w, nullptr) << c.way;
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr) << c.way;
    frame->showMaximized();
    main->mdiArea()->setActiveSubWindow(frame);
    QCoreApplication::processEvents();
    counts.clear();
    QList<bool> menusBefore;
    for (QAction* menu : main->menuBar()->actions()) menusBefore << menu->isEnabled();
    boxes.answer(vbYes);  // "Abandon this model?"
    bool barUsable = false, menusLocked = true, closeEnabled = false;
    watchProgress(w, 10, [&] {
      QMenuBar* bar = main->menuBar();
      barUsable = bar->isEnabled();
      for (QAction* menu : bar->actions()) menusLocked = menusLocked && !menu->isEnabled();
      for (QAction* a : frame->systemMenu()->actions())
        if (a->shortcut() == QKeySequence(QKeySequence::Close)) closeEnabled = a->isEnabled();
      c.close(main, frame);
    });
    go(w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(barUsable) << c.way;
    EXPECT_TRUE(menusLocked) << c.way;
    EXPECT_TRUE(closeEnabled) << c.way;
    EXPECT_EQ(prompts(), QStringList({"Abandon this model?", "Model construction abandoned!"})) << c.way;
    EXPECT_LT(counts.size(), 30u) << c.way << ": the running job stopped soon after";
    EXPECT_EQ(loadedForm(QStringLiteral("ClassifierForm")), nullptr) << c.way;
    QList<bool> menusAfter;
    for (QAction* menu : main->menuBar()->actions()) menusAfter << menu->isEnabled();
    EXPECT_EQ(menusAfter, menusBefore) << c.way << ": the menus as they were";
    boxes.clear();
  }
}

TEST_F(SvmBuild, GoDuringTheEngineActsAsStop) {
  formRarorOze* w = openSvm("0");
  ASSERT_NE(w, nullptr);
  bool nestedReturned = false;
  watchProgress(w, 10, [w, &nestedReturned] {
    w->buildProgress().restart();
    workbenchParts().SN_svm(*w);
    nestedReturned = true;
  });
  go(w);
  EXPECT_TRUE(nestedReturned);
  EXPECT_EQ(prompts(), QStringList({"Model construction abandoned!"})) << "no second job, no error";
  EXPECT_LT(counts.size(), 30u) << "the running job stopped soon after";
}

TEST_F(SvmBuild, EngineRefusalNamesItsLog) {
  formRarorOze* w = openSvm("0");
  ASSERT_NE(w, nullptr);
  // What the recoder would hand over, with a third target value the engine refuses.
  w->PatternTotal = 6;
  w->VariableCount = 1;
  w->BuildMatrix.redim(1, 6, 1, 1);
  w->BuildTargets.redim(1, 6);
  const double targets[] = {0, 1, 0, 1, 2, 1};
  for (int i = 1; i <= 6; ++i) {
    w->BuildMatrix(i, 1) = i;
    w->BuildTargets(i) = targets[i - 1];
  }
  w->buildProgress().restart();
  workbenchParts().SN_svm(*w);
  ASSERT_EQ(boxes.shown().size(), 1u) << prompts().join("|").toStdString();
  const SvmWorkingSet& ws = svmWorkingSet(*w);
  EXPECT_TRUE(prompts().at(0).startsWith("Errors encountered in building SVM"));
  EXPECT_TRUE(prompts().at(0).contains(ws.SvmFileNames[0]));
  EXPECT_TRUE(fileText(ws.SvmFileNames[0]).contains("Wrong targets for two-class classification"));
  EXPECT_FALSE(QFile::exists(ws.SvmFileNames[2]));
  EXPECT_FALSE(QFile::exists(ws.SvmFileNames[3]));

  // One class only: refused before the engine runs, with a message that says so.
  boxes.clear();
  for (int i = 1; i <= 6; ++i) w->BuildTargets(i) = 1;
  workbenchParts().SN_svm(*w);
  EXPECT_EQ(prompts(), QStringList({svmSplitMessage(SvmSplitOutcome::OneClassTraining)}));
}

TEST_F(SvmBuild, SeededRunEqualsADirectEngineJob) {
  formRarorOze* w = openSvm("0", 300);
  ASSERT_NE(w, nullptr);
  combo(w, "cmbSVM_Kernel")->setCurrentIndex(1);
  combo(w, "cmbSVM_errEstimate")->setCurrentIndex(4);  // K-fold: 300 is a multiple of 10
  korsvm_facade::svmSetSeed(11);
  go(w);
  ASSERT_TRUE(boxes.shown().empty()) << prompts().join("|").toStdString();
  const SvmWorkingSet& ws = svmWorkingSet(*w);

  // Without validation the engine trains on the recoded matrix in record order.
  std::vector<double> inputs(w->BuildMatrix.values().begin(), w->BuildMatrix.values().end());
  std::vector<double> targets(w->BuildTargets.values().begin(), w->BuildTargets.values().end());
  std::vector<double> outputs(targets.size(), 0.0), none(1, 0.0), noneOut(1, 0.0);
  const QString model = dir.filePath("direct.svm");
  korsvm_facade::svmSetSeed(11);
  ASSERT_EQ(korsvm_facade::doCSVM({dir.filePath("direct.txt").toStdString(), model.toStdString()}, ws.Options.integers,
                                  ws.Options.longs, ws.Options.doubles, inputs, targets, outputs, none, none, noneOut,
                                  nullptr),
            0);
  EXPECT_EQ(fileText(model), fileText(ws.SvmFileNames[1]));
  std::vector<double> expected;
  for (double s : outputs) expected.push_back(1 / (1 + std::exp(-(w->Coefficients(0) + w->Coefficients(1) * s))));
  std::sort(expected.begin(), expected.end());
  const ResultSet& train = w->ChartResults(1);
  ASSERT_EQ(seriesLength(train), 300);
  for (int64_t i = 1; i <= 300; ++i) EXPECT_NEAR(seriesScore(train, i), expected[static_cast<size_t>(i - 1)], 1e-12) << i;
}

TEST_F(SvmBuild, KFoldLeavesUnwrittenPatternsOutOfTheFitAndCharts) {
  formRarorOze* w = openSvm("0", 305);
  ASSERT_NE(w, nullptr);
  combo(w, "cmbSVM_Kernel")->setCurrentIndex(0);
  combo(w, "cmbSVM_errEstimate")->setCurrentIndex(4);
  go(w);
  ASSERT_TRUE(boxes.shown().empty()) << prompts().join("|").toStdString();
  EXPECT_EQ(svmWorkingSet(*w).ScoredTrainCount, 300);
  EXPECT_EQ(seriesLength(w->ChartResults(1)), 300);
}

}  // namespace
