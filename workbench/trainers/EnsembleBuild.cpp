/*
 * Trains a set of models one after another, gathers each one's code in every format, combines
 * their scores into one ensemble and writes the code that merges them. RunEnsembleBuild drives the
 * run: the single builds leave their scores in the shared BackpropState, where CombineEnsemble
 * turns them into weights, Ginis and charts. The combination has to come before the code is put
 * together, because its weights decide which members are written. The form carries the key, the
 * current member and the finished code, and EnsembleCodeReady turns true only when a run reaches
 * its end.
 */
#include "workbench/trainers/EnsembleBuild.h"

#include "data/DataSelection.h"
#include "platform/LineBreak.h"
#include "platform/Grid.h"
#include "platform/Messages.h"
#include "platform/MsgBox.h"
#include "platform/Progress.h"
#include "platform/PictureBox.h"
#include "platform/RichText.h"
#include "platform/Twips.h"
#include "workbench/codegen/CodeFormats.h"
#include "workbench/codegen/CodePage.h"
#include "workbench/codegen/formKeepCode.h"
#include "workbench/results/ResultCharts.h"
#include "workbench/results/RunReports.h"
#include "workbench/setup/GiniProgress.h"
#include "workbench/setup/WorkbenchParts.h"
#include "workbench/setup/formRarorOze.h"
#include "workbench/trainers/EnsembleCombine.h"
#include "workbench/trainers/EnsembleMerge.h"
#include "workbench/trainers/LogisticBackprop.h"
#include "workbench/trainers/Trainers.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextEdit>
#include <span>

namespace {

// Format numbers run from 0 to 6 and index both EnsembleCode and the outer list of MemberCode.
constexpr int kFormats = 7;

// A blank box is filled with the fallback, so the user sees the name the code will use. Spaces
// alone count as blank, and a missing box gives the fallback too.
QString boxText(formRarorOze& w, const char* name, const QString& fallback) {
  auto* box = w.findChild<QLineEdit*>(QString::fromLatin1(name));
  const QString text = box ? box->text().trimmed() : QString();
  if (!text.isEmpty()) return text;
  if (box) box->setText(fallback);
  return fallback;
}

void appendReport(formRarorOze& w, const QString& text) { w.buildProgress().report(text); }

void setOptionsFrameTall(formRarorOze& w, bool tall) {
  // The report is placed after the resize because its position has to follow the frame's new
  // height.
  w.frameMaxLogisticIterations->resize(w.frameMaxLogisticIterations->width(), twipsToPixelsY(tall ? 3615 : 2655));
  w.PlaceProgressReport();
}

// The merge joins the members' scores on the key, so it must be a field of the table.
// Columns that cannot be listed (a server that will not say) give no verdict.
bool keyIsAField(const QString& key) {
  const QStringList columns = keepViewColumns();
  // Case is ignored, so "applicantid" is accepted for a column named ApplicantID.
  return columns.isEmpty() || columns.contains(key, Qt::CaseInsensitive);
}

int32_t gridInteger(formRarorOze& w, const char* name, int32_t fallback, int32_t minimum) {
  Grid* grid = w.findChild<Grid*>(QString::fromLatin1(name));
  return grid ? getGridInteger(*grid, fallback, minimum) : fallback;
}

}  // namespace

QString GetPrimaryKeyName(formRarorOze& w) { return boxText(w, "txtPrimaryKey", QStringLiteral("PrimaryKey")); }

QString GetEnsembleTableName(formRarorOze& w) { return boxText(w, "txtEnsembleTableName", QStringLiteral("Ensemble")); }

bool CombineEnsemble(formRarorOze& w) {
  BackpropState& st = backpropState(w);
  // One column per member that left scores. An empty array is tested first and counts as 0, which
  // the refusal below then reports.
  const int64_t M = st.MemberScores.empty() ? 0 : st.MemberScores.ubound(2);
  const QString refusal = ensembleCombineRefusal(M);
  if (!refusal.isEmpty()) {
    st.MemberScores.erase();
    w.buildMessages().tell(refusal, vbInformation);
    return false;
  }
  Progress& progress = w.buildProgress();
  progress.setStep(QStringLiteral("Ensembles..."));
  progress.setVisible(true);
  progress.setRange(0, static_cast<int>(M));
  progress.setValue(0);
  progress.step();
  progress.refresh();
  EnsembleCombination c = combineMemberScores(st.MemberScores, w.BuildTargets, [&progress] { progress.step(); });
  st.ColumnGini = c.ColumnGini;
  st.ColumnNames = c.ColumnNames;
  st.MemberWeights = c.MemberWeights;
  // Only sized here; RunEnsembleBuild fills it from MemberWeights before those may be overwritten.
  st.OptimisedWeights.redim(1, M);
  progress.setStep(QStringLiteral("Ensembles..."));
  fillGiniTableEnsemble(*w.vaSpreadGiniHistory, st.ColumnGini, st.ColumnNames, static_cast<int32_t>(M));
  if (auto* ginis = w.findChild<PictureBox*>(QStringLiteral("picGinis")))
    PlotGiniEnsembleDistribution(ginis, st.ColumnGini, st.ColumnNames);

  // The bounds are read again because combining adds a column for each rule: three members and
  // seven rules give 10 columns, where M is still 3.
  const int64_t columns = st.MemberScores.ubound(2), N = st.MemberScores.ubound(1);
  w.ChartResults.redim(1, columns);
  std::vector<double> scores(static_cast<size_t>(N));
  for (int64_t col = 1; col <= columns; ++col) {
    // MemberScores counts records from 1 and the vector from 0, so record p lands in slot p - 1.
    // The one vector is refilled for every column.
    for (int64_t p = 1; p <= N; ++p) scores[static_cast<size_t>(p - 1)] = st.MemberScores(p, col);
    w.ChartResults(col) = MakeResultSet(scores, std::span<const double>(w.BuildTargets.first(), static_cast<size_t>(N)));
  }
  Array1<double> gini, rms;
  w.ChartSeriesNames = ensembleSeriesNames(st.ColumnNames);
  PlotSNChart(w.ChartResults, w.picResults, 0.0, 1.0, w.findChild<Grid*>(QStringLiteral("vaSpreadLegendROC")), gini, rms,
              w.ChartSeriesNames);
  PlotSNProbs(w.ChartResults, w.picActPred, 0.0, 1.0, gridInteger(w, "vaSpreadOddsCount", 5, 1));
  // The scores are released once the charts have their result sets; the weights stay in the state
  // for the code.
  st.MemberScores.erase();
  progress.setVisible(false);
  return true;
}

void RunEnsembleBuild(formRarorOze& w) {
  BackpropState& st = backpropState(w);
  w.EnsembleCode = QStringList(kFormats, QString(""));
  w.EnsembleCodeReady = false;
  bool moreToCome = true;
  // The merge code is given just this prefix and a count, so the ModelName set for each member
  // must be the same prefix followed by its number.
  st.MemberTablePrefix = QStringLiteral("model");
  w.MergeKey = GetPrimaryKeyName(w);
  // A table without that key still gets its members; their code then carries no key and
  // the ensemble's code says why nothing is merged.
  const QString missingKey = keyIsAField(w.MergeKey) ? QString() : w.MergeKey;
  // missingKey keeps the name for the report and the merge's note. Typing "PK" for a table without
  // it leaves MergeKey empty and missingKey "PK".
  if (!missingKey.isEmpty()) w.MergeKey.clear();
  QString tableName = GetEnsembleTableName(w);
  const int32_t n = gridInteger(w, "vaNumberEnsembleModels", 10, 2);
  // Indexed by format first and then by member from 0, so model 2 in format 3 is MemberCode[3][1].
  st.MemberCode.assign(kFormats, QStringList());
  for (QStringList& perFormat : st.MemberCode) perFormat = QStringList(n, QString());
  setOptionsFrameTall(w, false);
  w.txtModelProgressReport->clear();
  st.MemberScores.erase();
  if (!missingKey.isEmpty())
    appendReport(w, QStringLiteral("\"") + missingKey + QStringLiteral("\" is not a field of ") + dataSelection().View +
                        QStringLiteral(": the models are built, their scores are not merged.") + kCrLf + kCrLf);

  int32_t completed = 0;
  for (int32_t i = 1; i <= n; ++i) {
    if (i > 1) appendReport(w, kCrLf + kCrLf);
    appendReport(w, QStringLiteral("Model No. ") + QString::number(i) + QStringLiteral(" of ") + QString::number(n));
    w.EnsembleMember = i;
    w.ModelName = QStringLiteral("model") + QString::number(i);
    RunSingleBuild(w, moreToCome);
    if (!moreToCome) break;
    if (isBuildStopped(w.buildProgress())) return;
    for (int f = 0; f < kFormats; ++f) {
      // Each call leaves its text in txtConversion, so the text must be copied out before the next
      // format is written.
      workbenchParts().writecode(w, f);
      // As written (CR LF), like the merge code that follows it.
      auto* view = qobject_cast<RichText*>(w.txtConversion);
      st.MemberCode[static_cast<size_t>(f)][i - 1] = view ? view->text() : w.txtConversion->toPlainText();
    }
    // Counted only when all formats are stored, so a member that ended the loop early is not
    // included.
    completed = i;
  }
  // With no finished member there is nothing to combine, and EnsembleCodeReady stays false.
  if (completed == 0) return;

  if (!CombineEnsemble(w)) return;
  const int64_t M = st.MemberWeights.ubound();
  // The weights found by the combination are saved first, since the choice below may replace them
  // and the merge still needs them for its weighted average.
  for (int64_t i = 1; i <= M; ++i) st.OptimisedWeights(i) = st.MemberWeights(i);
  // Up to ten members the question is skipped and all are written; from eleven the user decides.
  st.CodeForAllMembers =
      M <= 10 || w.buildMessages().ask(QStringLiteral("Geneate code for all models (YES) or just those in the optimised set (NO)"),
                                       vbYesNo) == vbYes;
  // A weight of 1 gets every member past the test in the next loop. Weights 2, 0, 1 become 1, 1,
  // 1, while OptimisedWeights keeps 2, 0, 1.
  if (st.CodeForAllMembers)
    for (int64_t i = 1; i <= M; ++i) st.MemberWeights(i) = 1.0;
  for (int64_t i = 1; i <= M && i <= completed; ++i) {
    // A member the optimised set left out has weight 0, and its code is dropped from all formats
    // alike.
    if (st.MemberWeights(i) <= 0) continue;
    for (int f = 0; f < kFormats; ++f)
      w.EnsembleCode[f] += kCrLf + kCrLf + st.MemberCode[static_cast<size_t>(f)][static_cast<int>(i - 1)];
  }

  EnsembleMergeNames names;
  names.memberPrefix = st.MemberTablePrefix;
  names.key = w.MergeKey;
  names.missingKey = missingKey;
  // The prefix the members' code was written with.
  names.probPrefix = w.Prefixes.ProbPrefix;
  names.view = dataSelection().View;
  names.output = dataSelection().OutputName;
  names.weights = st.MemberWeights;
  names.optimised = st.OptimisedWeights;
  names.all = st.CodeForAllMembers;
  w.EnsembleCode[kCodeSas] += WriteEnsembleSAS(completed, tableName, names);
  for (int f : {kCodeSqlAccess, kCodeSqlServer, kCodeMySql}) {
    // The brackets differ by dialect, so they are set again before each call; the other names are
    // shared.
    names.left = getLeftBracket(f);
    names.right = getRightBracket(f);
    // A new copy for each dialect, so nothing a call does to the name can reach the next one.
    QString table = tableName;
    w.EnsembleCode[f] += WriteEnsembleSQL(completed, table, f, names);
  }
  w.EnsembleCode[kCodeSpss] += WriteEnsembleSPSS(completed, tableName);

  w.EnsembleCode[kCodeSqlAccess] =
      kCrLf + QStringLiteral("NOTE - this will give you the guts of the SQL but it will have to be run step by step in Access") +
      kCrLf + kCrLf + w.EnsembleCode[kCodeSqlAccess];
  // Put in front after the Access note, so the Access text opens with this note, followed by the
  // Access one, the members and the merge.
  for (int f : {kCodeSqlAccess, kCodeSqlServer, kCodeMySql})
    w.EnsembleCode[f] = kCrLf +
                        QStringLiteral("/* Note - SQL can give the average score, but the average rank order may be "
                                       "better if rank ordering is the goal - this is hard to achieve in an SQL "
                                       "statement */") +
                        kCrLf + w.EnsembleCode[f];

  w.ShowResultsTab();
  QTabWidget* tabs = w.SSTab2;
  // Everything is hidden first, so that no tab left visible by the member builds remains beside
  // the four shown next.
  for (int t = 0; t < tabs->count(); ++t) tabs->setTabVisible(t, false);
  for (int t : {5, 1, 2, 7}) tabs->setTabVisible(t, true);
  tabs->setCurrentIndex(7);
  setOptionsFrameTall(w, true);
  // Set before the code is shown and after every early return, so a stopped or refused ensemble
  // never counts as ready.
  w.EnsembleCodeReady = true;
  ShowEnsembleCode(w);
}
