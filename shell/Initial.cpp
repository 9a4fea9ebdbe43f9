#include "shell/Initial.h"

#include "data/Connect.h"
#include "data/DataHelpers.h"
#include "data/ExclusionClause.h"
#include "data/PatternSet.h"
#include "platform/FileDialog.h"
#include "platform/MsgBox.h"
#include "platform/ado/SqlText.h"
#include "core/AppState.h"
#include "core/ProgramSettings.h"
#include "shell/Stubs.h"
#include "core/WindowRegistry.h"
#include "shell/frmMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>

namespace {
// Source kinds whose SQL has iif(); the others take CASE WHEN.
bool hasIif(int16_t kind) {
  switch (kind) {
    case kindCsv: case kindTab: case kindMdb: case kindXls: case kindXlsx: case kindAccdb: return true;
    default: return false;
  }
}

void setAutoSaveTick(bool on) {
  if (frmMain* main = MainForm())
    if (QAction* item = main->menuItem(QStringLiteral("mnuAutosave"))) item->setChecked(on);
}
}  // namespace

bool isNotAnInput(const DataSelection& s, const QString& name) {
  for (int32_t i = 0; i <= s.LastInputIndex && i < s.InputColumns.size(); ++i)
    if (s.InputColumns[i] == name) return false;
  return true;
}

QString markerColumnsClause(const DataSelection& s) {
  QString clause;
  for (int32_t i = 0; i <= s.LastMarkerIndex && i < s.MarkerNames.size(); ++i)
    if (isNotAnInput(s, s.MarkerNames[i])) clause += QStringLiteral(", ") + ado::bracketQuoted(s.MarkerNames[i]) + QLatin1Char(' ');
  return clause;
}

QString orderByClause(const DataSelection& s) {
  if (s.LastOrderByIndex < 0) return QString();
  const QString direction = s.OrderAscending ? QString() : QStringLiteral(" DESC ");
  QString clause = QStringLiteral(" ORDER BY ");
  const int32_t last = std::min<int32_t>(s.LastOrderByIndex, static_cast<int32_t>(s.OrderByNames.size()) - 1);
  for (int32_t i = 0; i <= last; ++i) {
    clause += ado::bracketQuoted(s.OrderByNames[i]);
    clause += i < last ? direction + QLatin1Char(',') : QStringLiteral(" ") + direction;
  }
  return clause;
}

QString buildLoadQuery(const DataSelection& s) {
  QString sql = QStringLiteral("SELECT");
  for (int32_t i = 0; i <= s.LastInputIndex && i < s.InputColumns.size(); ++i) {
    if (i > 0) sql += QLatin1Char(',');
    sql += QLatin1Char(' ') + ado::bracketQuoted(s.InputColumns[i]);
  }
  sql += QStringLiteral(", ") + ado::bracketQuoted(s.OutputName) + markerColumnsClause(s);
  const QString from = QStringLiteral(" FROM ") + ado::bracketQuoted(s.View);
  if (s.Qualifiercount < 0) {
    sql += from;
  } else if (s.LoadExcluded) {
    const QString clause = exclusionClause(s.Qualifiers, s.Qualifiercount, false);
    if (hasIif(s.SourceKind))
      sql += QStringLiteral(", iif( (") + clause + QStringLiteral("), 0 , 1 ) AS [Omit] ");
    else
      sql += QStringLiteral(", CASE WHEN (") + clause + QStringLiteral(") THEN 0 ELSE 1 END AS [Omit] ");
    sql += from;
  } else {
    sql += from + exclusionClause(s.Qualifiers, s.Qualifiercount, true);
  }
  return sql + orderByClause(s);
}

QString bracketDots(const QString& query) {
  // A quote opens a text literal only outside a bracketed name: [O'Neil] holds none.
  enum { Plain, InName, InText } state = Plain;
  QString out;
  out.reserve(query.size() + 16);
  const qsizetype n = query.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = query[i];
    switch (state) {
      case Plain:
        if (c == QLatin1Char('[')) state = InName;
        else if (c == QLatin1Char('\'')) state = InText;
        break;
      case InName:
        if (c == QLatin1Char(']')) {
          if (i + 1 < n && query[i + 1] == QLatin1Char(']')) {
            out += QStringLiteral("]]");
            ++i;
            continue;
          }
          state = Plain;
        }
        break;
      case InText:
        // A doubled quote inside the literal closes and reopens it: the state comes back.
        if (c == QLatin1Char('\'')) state = Plain;
        break;
    }
    if (c == QLatin1Char('.') && state != InText) out += QStringLiteral("].[");
    else out += c;
  }
  return out;
}

QString MarkerColumnsClause() { return markerColumnsClause(dataSelection()); }
bool IsNotAnInput(const QString& name) { return isNotAnInput(dataSelection(), name); }
QString GetOrderByClause() { return orderByClause(dataSelection()); }

bool BuildDataQuery() {
  PatternSet& p = patternSet();
  try {
    p.LoadQuery = buildLoadQuery(dataSelection());
  } catch (const InvalidQualifier& e) {
    // An old statement must not load records for this selection.
    p.LoadQuery.clear();
    p.LoadQueryBracketed.clear();
    MsgBox(e.message(), vbExclamation);
    return false;
  }
  p.LoadQueryBracketed = bracketDots(p.LoadQuery);
  return true;
}

void LoadDataAndShowTraining() {
  frmMain* main = MainForm();
  const bool built = BuildDataQuery();
  if (main) main->setCursor(Qt::WaitCursor);
  QCoreApplication::processEvents();
  if (built) {
    ShowLoadProgress();
    QCoreApplication::processEvents();
  }
  const PatternSet& p = patternSet();
  if (built && !p.LoadFailed && p.PatternCount > 0) {
    QCoreApplication::processEvents();
    showWorkbenchWindow(QStringLiteral("frmTrain"));
  } else {
    batchRun().BatchCancel = true;
    if (QWidget* inputs = workbenchWindow(QStringLiteral("frmInputs"))) inputs->update();
  }
  if (main) main->unsetCursor();
}

void OpenCurrentDataSource() { OpenDataConnection(dataSelection().DataSource); }

void ReopenCurrentDataSource() {
  appState().ConnectionFailed = false;
  OpenDataConnection(dataSelection().DataSource);
}

bool AskSaveCurrentWork() {
  if (MsgBox(QStringLiteral("Do you want to save the current model?"), vbYesNo | vbQuestion,
             QStringLiteral("Save Current Work?")) == vbYes) {
    SaveModelAs();
    return false;
  }
  return true;
}

void SaveModelAs() {
  AppState& app = appState();
  const QString key = QStringLiteral("Save");
  QString chosen;
  for (;;) {
    FileDialogRequest request;
    request.kind = FileDialogRequest::Save;
    request.folder = dialogFolder(key);
    request.filter = QStringLiteral("Korvalen Weight File (*.kwf)");
    request.overwritePrompt = true;
    const FileDialogAnswer answer = showFileDialog(request, MainForm());
    if (!answer.accepted) return;  // cancelled: nothing written, ModelFile and AutoSave kept
    chosen = answer.path;
    if (chosen.isEmpty()) {
      app.AutoSave = false;
      setAutoSaveTick(false);
      return;
    }
    if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".kwf");
    rememberDialogFolder(key, chosen);
    QCoreApplication::processEvents();
    // A refused name asks again; ModelFile changes only once a name is accepted.
    if (!CheckFileName(chosen)) break;
  }
  app.ModelFile = chosen;
  if (!programSettings().DisableAutoSaveReminder) {
    const bool on = MsgBox(QStringLiteral("Do you want automatically save the weights each time the graph is "
                                          "redisplayed?\r\n(Option 'Autosave' availiable in 'File' drop down menu)"),
                           vbYesNo | vbQuestion, QStringLiteral("Autosave?")) == vbYes;
    app.AutoSave = on;
    setAutoSaveTick(on);
  }
  if (frmMain* main = MainForm())
    if (QAction* item = main->menuItem(QStringLiteral("mnuAutosave"))) item->setEnabled(true);
  WriteWeightsFile();
}
