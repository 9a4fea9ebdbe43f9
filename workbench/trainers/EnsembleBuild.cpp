#include "workbench/trainers/EnsembleBuild.h"

#include "data/DataSelection.h"
#include "platform/LineBreak.h"
#include "platform/Messages.h"
#include "platform/MsgBox.h"
#include "platform/Progress.h"
#include "workbench/codegen/CodeFormats.h"
#include "workbench/results/ResultCharts.h"
#include "workbench/setup/ClassifierState.h"
#include "workbench/trainers/EnsembleCombine.h"
#include "workbench/trainers/EnsembleMerge.h"
#include "workbench/trainers/LogisticBackprop.h"
#include "workbench/trainers/Trainers.h"

#include <span>

namespace {
constexpr int kFormats = 7;
}  // namespace

bool CombineEnsemble(ClassifierState& s, Progress& progress, Messages& messages) {
  BackpropState& st = backpropState(s);
  const int64_t M = st.MemberScores.empty() ? 0 : st.MemberScores.ubound(2);
  const QString refusal = ensembleCombineRefusal(M);
  if (!refusal.isEmpty()) {
    st.MemberScores.erase();
    messages.tell(refusal, vbInformation);
    return false;
  }
  progress.setStep(QStringLiteral("Ensembles..."));
  progress.setVisible(true);
  progress.setRange(0, static_cast<int>(M));
  progress.setValue(0);
  progress.step();
  progress.refresh();
  EnsembleCombination c = combineMemberScores(st.MemberScores, s.BuildTargets, [&progress] { progress.step(); });
  st.ColumnGini = c.ColumnGini;
  st.ColumnNames = c.ColumnNames;
  st.MemberWeights = c.MemberWeights;
  st.OptimisedWeights.redim(1, M);
  progress.setStep(QStringLiteral("Ensembles..."));

  const int64_t columns = st.MemberScores.ubound(2), N = st.MemberScores.ubound(1);
  s.ChartResults.redim(1, columns);
  std::vector<double> scores(static_cast<size_t>(N));
  for (int64_t col = 1; col <= columns; ++col) {
    for (int64_t p = 1; p <= N; ++p) scores[static_cast<size_t>(p - 1)] = st.MemberScores(p, col);
    s.ChartResults(col) = MakeResultSet(scores, std::span<const double>(s.BuildTargets.first(), static_cast<size_t>(N)));
  }
  s.ChartSeriesNames = ensembleSeriesNames(st.ColumnNames);
  st.MemberScores.erase();
  progress.setVisible(false);
  return true;
}

void RunEnsembleBuild(ClassifierState& s, Progress& progress, Messages& messages, BuildHost& host) {
  BackpropState& st = backpropState(s);
  s.EnsembleCode = QStringList(kFormats, QString(""));
  s.EnsembleCodeReady = false;
  bool moreToCome = true;
  st.MemberTablePrefix = QStringLiteral("model");
  // Go read the key: a table without it still gets its members; their code then carries no
  // key and the ensemble's code says why nothing is merged.
  const QString missingKey = s.EnsembleMissingKey;
  const QString tableName = s.EnsembleTableName;
  const int32_t n = s.EnsembleSize;
  st.MemberCode.assign(kFormats, QStringList());
  for (QStringList& perFormat : st.MemberCode) perFormat = QStringList(n, QString());
  host.beginEnsemble();
  st.MemberScores.erase();
  if (!missingKey.isEmpty())
    progress.report(QStringLiteral("\"") + missingKey + QStringLiteral("\" is not a field of ") + dataSelection().View +
                    QStringLiteral(": the models are built, their scores are not merged.") + kCrLf + kCrLf);

  int32_t completed = 0;
  for (int32_t i = 1; i <= n; ++i) {
    if (i > 1) progress.report(kCrLf + kCrLf);
    progress.report(QStringLiteral("Model No. ") + QString::number(i) + QStringLiteral(" of ") + QString::number(n));
    s.EnsembleMember = i;
    s.ModelName = QStringLiteral("model") + QString::number(i);
    RunSingleBuild(s, progress, messages, host, moreToCome);
    // A member stopped (its build said it was abandoned) or a stop between members: the
    // ensemble ends as stopped, with nothing combined.
    if (!moreToCome) return;
    if (BuildStopped(progress)) return;
    for (int f = 0; f < kFormats; ++f) st.MemberCode[static_cast<size_t>(f)][i - 1] = host.memberCode(f);
    completed = i;
  }
  if (completed == 0) return;

  if (!CombineEnsemble(s, progress, messages)) return;
  const int64_t M = st.MemberWeights.ubound();
  for (int64_t i = 1; i <= M; ++i) st.OptimisedWeights(i) = st.MemberWeights(i);
  st.CodeForAllMembers =
      M <= 10 || messages.ask(QStringLiteral("Geneate code for all models (YES) or just those in the optimised set (NO)"),
                              vbYesNo) == vbYes;
  if (st.CodeForAllMembers)
    for (int64_t i = 1; i <= M; ++i) st.MemberWeights(i) = 1.0;
  for (int64_t i = 1; i <= M && i <= completed; ++i) {
    if (st.MemberWeights(i) <= 0) continue;
    for (int f = 0; f < kFormats; ++f)
      s.EnsembleCode[f] += kCrLf + kCrLf + st.MemberCode[static_cast<size_t>(f)][static_cast<int>(i - 1)];
  }

  EnsembleMergeNames names;
  names.memberPrefix = st.MemberTablePrefix;
  names.key = s.MergeKey;
  names.missingKey = missingKey;
  // The prefix the members' code was written with.
  names.probPrefix = s.Prefixes.ProbPrefix;
  names.view = dataSelection().View;
  names.output = dataSelection().OutputName;
  names.weights = st.MemberWeights;
  names.optimised = st.OptimisedWeights;
  names.all = st.CodeForAllMembers;
  s.EnsembleCode[kCodeSas] += WriteEnsembleSAS(completed, tableName, names);
  for (int f : {kCodeSqlAccess, kCodeSqlServer, kCodeMySql}) {
    names.left = getLeftBracket(f);
    names.right = getRightBracket(f);
    QString table = tableName;
    s.EnsembleCode[f] += WriteEnsembleSQL(completed, table, f, names);
  }
  s.EnsembleCode[kCodeSpss] += WriteEnsembleSPSS(completed, tableName);

  s.EnsembleCode[kCodeSqlAccess] =
      kCrLf + QStringLiteral("NOTE - this will give you the guts of the SQL but it will have to be run step by step in Access") +
      kCrLf + kCrLf + s.EnsembleCode[kCodeSqlAccess];
  for (int f : {kCodeSqlAccess, kCodeSqlServer, kCodeMySql})
    s.EnsembleCode[f] = kCrLf +
                        QStringLiteral("/* Note - SQL can give the average score, but the average rank order may be "
                                       "better if rank ordering is the goal - this is hard to achieve in an SQL "
                                       "statement */") +
                        kCrLf + s.EnsembleCode[f];

  host.showEnsemble();
  // Marked ready only once its pages show, as the code page reads it when a page changes.
  s.EnsembleCodeReady = true;
  host.showEnsembleCode();
}
