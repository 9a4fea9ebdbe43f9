// A record of everything each algorithm of the workbench shows on the demo credit table with
// the seed fixed: the model text, the code in every format of the code page, the result
// series with their Gini and RMS, the message boxes, the progress values and the pages. Each
// algorithm's record is a text file under workbench/testdata/golden; any change to what a
// user sees shows as a diff against it. KOR_GOLDEN_UPDATE=1 rewrites the files.
#include "workbench/trainers/TrainerFixture_test.h"

#include "platform/Grid.h"
#include "platform/RichText.h"
#include "platform/testing/Demos.h"
#include "platform/testing/Responders.h"
#include "core/WindowRegistry.h"
#include "shell/frmMain.h"
#include "workbench/results/ResultCharts.h"
#include "workbench/setup/Workbench.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/setup/ControlByName_test.h"
#include "workbench/svmtree/SvmWorkbench.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>
#include <functional>
#include <ostream>

namespace {

// Seventeen significant digits: every change of a double shows.
QString full(double v) { return QString::number(v, 'g', 17); }

struct GoldenCase {
  const char* file;       // the record's name under workbench/testdata/golden
  const char* menu;       // the main window's command that opens the window
  int algorithm;          // the Algorithm list's index; -1: the window as the menu opened it
  const char* method;     // the logistic list's item, or nullptr
  std::function<void(formRarorOze*)> options;  // the smallest settings that still take each path
};

// A control the case sets that is not there fails the case: it would run another build.
void cell(formRarorOze* w, const char* grid, const char* value) {
  Grid* g = w->findChild<Grid*>(QString::fromLatin1(grid));
  if (!g) ADD_FAILURE() << "no grid " << grid;
  else g->setText(1, 1, QString::fromLatin1(value));
}
void tick(formRarorOze* w, const char* box, bool on) {
  auto* b = w->findChild<QCheckBox*>(QString::fromLatin1(box));
  if (!b) ADD_FAILURE() << "no check box " << box;
  else if (b->isChecked() != on) b->click();
}
void text(formRarorOze* w, const char* box, const char* value) {
  auto* b = w->findChild<QLineEdit*>(QString::fromLatin1(box));
  if (!b) ADD_FAILURE() << "no text box " << box;
  else b->setText(QString::fromLatin1(value));
}
void ensemble(formRarorOze* w) {
  tick(w, "chkBuildEnsemble", true);
  cell(w, "vaNumberEnsembleModels", "2");
  text(w, "txtPrimaryKey", "ApplicantID");
  // A validation share gives each member its own split, so the members differ.
  text(w, "txtTestPercent", "25");
}

const GoldenCase kCases[] = {
    {"logistic_bfgs", "mnuLogistic", 0, "BFGS", [](formRarorOze* w) { cell(w, "vaSpreadMaxLogIter", "20"); }},
    {"logistic_backprop", "mnuLogistic", 0, "Backprop", [](formRarorOze* w) { cell(w, "vaSpreadMaxLogIter", "100"); }},
    {"logistic_least_squares", "mnuLogistic", 0, "Iterative Least Squares", [](formRarorOze*) {}},
    {"logistic_ensemble", "mnuLogistic", 0, "BFGS",
     [](formRarorOze* w) {
       cell(w, "vaSpreadMaxLogIter", "10");
       tick(w, "chkManualPSpline", false);
       ensemble(w);
     }},
    {"neural_network", "mnuLogistic", 1, nullptr, [](formRarorOze* w) { cell(w, "vaSpreadMaxLogIter", "100"); }},
    {"neural_network_early_stop", "mnuLogistic", 1, nullptr,
     [](formRarorOze* w) {
       cell(w, "vaSpreadMaxLogIter", "100");
       tick(w, "chkManualPSpline", false);
       tick(w, "chkMinimiseRMS", true);
     }},
    {"neural_ensemble", "mnuLogistic", 1, nullptr,
     [](formRarorOze* w) {
       cell(w, "vaSpreadMaxLogIter", "100");
       tick(w, "chkManualPSpline", false);
       tick(w, "chkCalculateVariableImportance", false);
       ensemble(w);
     }},
    // A tenth trains: the solver's time grows with the square of the training records.
    {"svm", "mnuLogistic", 2, nullptr,
     [](formRarorOze* w) {
       text(w, "txtTestPercent", "90");
       cell(w, "vaSVM_alphaupperbound", "10");
     }},
    {"scorecard_builder", "mnuLogistic", 3, nullptr, [](formRarorOze*) {}},
    {"variable_ranker", "mnuLogistic", 4, nullptr, [](formRarorOze*) {}},
    {"decision_tree", "mnuLogistic", 5, nullptr, [](formRarorOze*) {}},
    {"recoding", "mnuRarorOze", -1, nullptr, [](formRarorOze*) {}},
    // The list does not offer it; the Classifiers menu opens the window on it.
    {"boosting_neural", "mnuNeuralBoosting", -1, nullptr, [](formRarorOze*) {}},
};

// The case's name in the test's output, in place of its bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.file; }

class GoldenRecord : public TrainerWindowFixture, public ::testing::WithParamInterface<GoldenCase> {
 protected:
  void SetUp() override {
    // Go restarts both generators from this seed, as a seeded batch run does.
    savedSeed = qgetenv("KORVALEN_SEED");
    hadSeed = qEnvironmentVariableIsSet("KORVALEN_SEED");
    qputenv("KORVALEN_SEED", "20261215");
    TrainerWindowFixture::SetUp();
    QFile::link(qEnvironmentVariable("KOR_PROGRAM_DIR") + "/libkorSVM.so", folder.folder() + "/libkorSVM.so");
    setSvmRunsBase(dir.filePath(QStringLiteral("svm-runs")));
  }
  void TearDown() override {
    setSvmRunsBase(QString());
    TrainerWindowFixture::TearDown();
    if (hadSeed)
      qputenv("KORVALEN_SEED", savedSeed);
    else
      qunsetenv("KORVALEN_SEED");
  }

  // Paths of this run's folders become names, so the record holds nothing that varies.
  QString stable(QString s) const {
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const auto& [path, name] : {std::pair{dir.path(), QStringLiteral("<test folder>")},
                                     std::pair{folder.folder(), QStringLiteral("<program folder>")},
                                     std::pair{QDir::homePath(), QStringLiteral("<home>")}})
      if (!path.isEmpty()) s.replace(path, name);
    // The clock's readings: the model report's date and the SVM log's start, end and time.
    static const QRegularExpression reportDate(QStringLiteral("\\w+day, \\d+ \\w+ \\d{4}, \\d+:\\d\\d:\\d\\d [AP]M"));
    static const QRegularExpression logDate(QStringLiteral("\\d{4} \\d\\d \\d\\d at \\d\\d:\\d\\d:\\d\\d\\.\\d+"));
    static const QRegularExpression logTime(QStringLiteral("TIME = +[0-9.]+ \\(s\\)"));
    s.replace(reportDate, QStringLiteral("<date>"));
    s.replace(logDate, QStringLiteral("<date>"));
    s.replace(logTime, QStringLiteral("TIME = <seconds> (s)"));
    return s;
  }
  void section(const QString& title, const QString& body) {
    record += QStringLiteral("==== ") + title + QLatin1Char('\n') + stable(body);
    if (!record.endsWith(QLatin1Char('\n'))) record += QLatin1Char('\n');
  }
  // Each box the responder answered since the last call, in order.
  void takeBoxes(const QString& when) {
    QString body;
    for (const MsgBoxRequest& b : boxes.shown())
      body += QStringLiteral("[%1 buttons=%2 title=%3]\n%4\n")
                  .arg(b.kind == MsgBoxRequest::Input ? "input" : b.kind == MsgBoxRequest::OKNotice ? "notice" : "message")
                  .arg(b.buttons)
                  .arg(b.title, b.prompt + (b.kind == MsgBoxRequest::Input ? "\n(default: " + b.defaultText + ")" : ""));
    for (size_t i = dialogsSeen; i < dialogs.shown().size(); ++i) {
      const FileDialogRequest& d = dialogs.shown()[i];
      body += QStringLiteral("[file dialog %1, cancelled]\n%2\n%3\n").arg(d.kind).arg(d.title, d.filter);
    }
    dialogsSeen = dialogs.shown().size();
    section(QStringLiteral("message boxes ") + when, body.isEmpty() ? QStringLiteral("(none)") : body);
    boxes.clear();
  }
  static QString tabs(QTabWidget* t) {
    QStringList visible;
    for (int i = 0; i < t->count(); ++i)
      if (t->isTabVisible(i)) visible << QString::number(i) + ":" + t->tabText(i).trimmed();
    return QStringLiteral("visible: %1\ncurrent: %2:%3\n")
        .arg(visible.join(QStringLiteral(", ")))
        .arg(t->currentIndex())
        .arg(t->tabText(t->currentIndex()).trimmed());
  }
  // Every value a progress bar or counter box took, and every page selected, while w builds.
  void watch(formRarorOze* w) {
    for (QProgressBar* bar : w->findChildren<QProgressBar*>())
      QObject::connect(bar, &QProgressBar::valueChanged, w,
                       [this, name = bar->objectName()](int v) { progress << name + "=" + QString::number(v); });
    for (const char* box : {"txtProgress"})
      if (auto* b = w->findChild<QLineEdit*>(QString::fromLatin1(box)))
        QObject::connect(b, &QLineEdit::textChanged, w,
                         [this, name = b->objectName()](const QString& t) { progress << name + "=\"" + t + "\""; });
    for (QTabWidget* t : w->findChildren<QTabWidget*>())
      QObject::connect(t, &QTabWidget::currentChanged, w, [this, t](int i) {
        pages << t->objectName() + " " + QString::number(i) + ":" + t->tabText(i).trimmed();
      });
  }
  void takeSeries(formRarorOze* w) {
    QString body = QStringLiteral("sets: %1\n").arg(w->ChartResults.ubound());
    for (int64_t s = 1; s <= w->ChartResults.ubound(); ++s) {
      const ResultSet& set = w->ChartResults(s);
      const int64_t n = seriesLength(set);
      double sum = 0, squares = 0, onTrue = 0, positives = 0;
      for (int64_t i = 1; i <= n; ++i) {
        const double score = seriesScore(set, i), cls = seriesClass(set, i);
        sum += score;
        squares += score * score;
        onTrue += score * cls;
        positives += cls;
      }
      body += QStringLiteral("set %1: length %2, class 1 %3, Gini %4, RMS %5\n")
                  .arg(s)
                  .arg(n)
                  .arg(full(positives), full(SeriesGini(set)), full(SeriesRmsError(set)));
      body += QStringLiteral("  sum %1, sum of squares %2, sum on class 1 %3\n").arg(full(sum), full(squares), full(onTrue));
      // Every 500th point of the sorted series, the first and the last.
      QStringList points;
      for (int64_t i = 1; i <= n; i = i == n ? n + 1 : std::min(n, i + 500))
        points << QStringLiteral("%1:%2/%3").arg(i).arg(full(seriesScore(set, i))).arg(seriesClass(set, i));
      for (qsizetype p = 0; p < points.size(); p += 4) body += "  " + points.mid(p, 4).join(QStringLiteral("  ")) + "\n";
    }
    section(QStringLiteral("result series"), body);
  }
  // The tables of the results pages, row by row, the hidden rows left out.
  void takeGrids(formRarorOze* w) {
    for (const char* name : {"vaSpreadLegendROC", "vaGridLiftData", "vaSpreadOddsCount", "vaSpreadImportance",
                             "vaSpreadGiniHistory", "vaSpreadIVRanking"}) {
      Grid* g = w->findChild<Grid*>(QString::fromLatin1(name));
      if (!g) continue;
      QString body;
      for (int r = 0; r <= g->maxRows(); ++r) {  // row 0: the headings
        if (g->isGridRowHidden(r)) continue;
        QStringList cells;
        for (int c = 1; c <= g->maxCols(); ++c) cells << g->text(c, r);
        if (!cells.join(QString()).trimmed().isEmpty()) body += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
      }
      section(QStringLiteral("table ") + QString::fromLatin1(name), body);
    }
  }
  // The decision tree's rules in every format of its own list.
  void takeTreeRules(formRarorOze* w) {
    auto* list = w->findChild<QComboBox*>(QStringLiteral("cmbTreeCodeFormat"));
    auto* rules = w->findChild<RichText*>(QStringLiteral("rtfBoxTreeRules"));
    if (!list || !rules || rules->text().isEmpty()) return;
    for (int i = 0; i < list->count(); ++i) {
      list->setCurrentIndex(i);
      section(QStringLiteral("tree rules ") + list->itemText(i), rules->text());
      takeBoxes(QStringLiteral("choosing ") + list->itemText(i));
    }
  }
  // The code of every format the code page's list offers, chosen as a user chooses it.
  void takeCode(formRarorOze* w) {
    auto* list = w->findChild<QComboBox*>(QStringLiteral("cmbCodeFormat"));
    if (!list || list->isHidden()) {
      section(QStringLiteral("code"), QStringLiteral("(no format list)"));
      return;
    }
    for (int i = 0; i < list->count(); ++i) {
      list->setCurrentIndex(i);
      emit list->activated(i);
      section(QStringLiteral("code ") + list->itemText(i), w->findChild<RichText*>(QStringLiteral("txtConversion"))->text());
      takeBoxes(QStringLiteral("choosing ") + list->itemText(i));
    }
  }
  QString goldenPath(const char* name) const {
    return QDir::current().absoluteFilePath(QStringLiteral("../testdata/golden/%1.txt").arg(QString::fromLatin1(name)));
  }
  // The record against its file, as a unified diff when they differ.
  void compare(const char* name) {
    const QString path = goldenPath(name);
    if (qEnvironmentVariable("KOR_GOLDEN_UPDATE") == QStringLiteral("1")) {
      QDir().mkpath(QFileInfo(path).absolutePath());
      QFile out(path);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
      out.write(record.toUtf8());
      return;
    }
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly))
        << path.toStdString() << " is missing: run the test with KOR_GOLDEN_UPDATE=1 to write it";
    const QString expected = QString::fromUtf8(in.readAll());
    if (expected == record) return;
    const QString actual = dir.filePath(QStringLiteral("%1.actual.txt").arg(QString::fromLatin1(name)));
    QFile out(actual);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(record.toUtf8());
    out.close();
    QProcess diff;
    diff.start(QStringLiteral("diff"), {QStringLiteral("-u"), path, actual});
    diff.waitForFinished(60000);
    ADD_FAILURE() << name << " differs from its record (KOR_GOLDEN_UPDATE=1 rewrites it):\n"
                  << QString::fromUtf8(diff.readAllStandardOutput()).left(30000).toStdString();
  }

  QString record;
  QStringList progress, pages;
  ScopedFileDialogResponder dialogs;  // cancels every file dialog
  size_t dialogsSeen = 0;
  QByteArray savedSeed;
  bool hadSeed = false;
};

TEST_P(GoldenRecord, EveryAlgorithmShowsWhatItShowedBefore) {
  const GoldenCase& c = GetParam();
  loadDemoCredit(demoCreditInputs());
  ASSERT_FALSE(HasFailure());
  boxes.clear();
  const bool recoding = QByteArray(c.menu) == "mnuRarorOze";
  main->menuItem(QString::fromLatin1(c.menu))->trigger();
  auto* w = qobject_cast<formRarorOze*>(loadedForm(QString::fromLatin1(recoding ? "RecodingForm" : "ClassifierForm")));
  ASSERT_NE(w, nullptr);
  takeBoxes(QStringLiteral("opening the window"));
  watch(w);
  if (c.algorithm >= 0) {
    auto* algorithm = w->findChild<QComboBox*>(QStringLiteral("cmbAlgorithm"));
    algorithm->setCurrentIndex(c.algorithm);
    emit algorithm->activated(c.algorithm);
    if (c.method) {
      auto* method = w->findChild<QComboBox*>(QStringLiteral("cmbWhichLogisticAlgorithm"));
      const int index = method->findText(QString::fromLatin1(c.method));
      ASSERT_GE(index, 0) << c.method;
      method->setCurrentIndex(index);
    }
  }
  // A categorical input takes the flag paths of the recoding.
  Grid* categorical = w->findChild<Grid*>(QStringLiteral("vaSpreadCategorical"));
  for (int r = 1; r <= categorical->maxRows(); ++r)
    if (categorical->text(1, r) == QStringLiteral("CreditCards")) categorical->setChecked(4, r, true);
  c.options(w);
  takeBoxes(QStringLiteral("setting the options"));
  section(QStringLiteral("pages before Go"), pages.join(QLatin1Char('\n')));
  pages.clear();
  progress.clear();

  w->findChild<QPushButton*>(QStringLiteral("cmdGo"))->click();

  takeBoxes(QStringLiteral("during the build"));
  section(QStringLiteral("progress values"), progress.join(QLatin1Char('\n')));
  section(QStringLiteral("pages shown during the build"), pages.join(QLatin1Char('\n')));
  section(QStringLiteral("pages at the end"), QStringLiteral("SSTab1 ") + tabs(control<QTabWidget>(*w, "SSTab1")) + QStringLiteral("SSTab2 ") + tabs(control<QTabWidget>(*w, "SSTab2")));
  section(QStringLiteral("progress report"), control<QTextEdit>(*w, "txtModelProgressReport")->toPlainText());
  section(QStringLiteral("model text"), w->findChild<QTextEdit*>(QStringLiteral("txtModel"))->toPlainText());
  takeSeries(w);
  takeGrids(w);
  takeTreeRules(w);
  takeCode(w);
  compare(c.file);
}

INSTANTIATE_TEST_SUITE_P(Workbench, GoldenRecord, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.file); });

}  // namespace
