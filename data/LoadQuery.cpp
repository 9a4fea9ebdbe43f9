#include "data/LoadQuery.h"

#include "data/Connect.h"
#include "data/DataHelpers.h"
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "data/ExclusionClause.h"
#include "platform/MsgBox.h"
#include "platform/ado/SqlText.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace {
// Source kinds whose SQL has iif(); the others take CASE WHEN.
bool hasIif(int16_t kind) {
  switch (kind) {
    case kindCsv: case kindTab: case kindMdb: case kindXls: case kindXlsx: case kindAccdb: return true;
    default: return false;
  }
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

bool CountPatterns() {
  DataSelection& s = dataSelection();
  PatternSet& p = patternSet();
  int32_t n;
  try {
    // With load-excluded the excluded records are loaded too, only flagged.
    n = CountTableRows(s.View, s.LoadExcluded ? QString() : GetExclusionClause(true));
  } catch (const InvalidQualifier& refused) {
    MsgBox(refused.message(), vbExclamation);
    n = -1;
  }
  p.PatternCount = n;
  p.TableRowCount = n;
  if (s.Sampling) {
    if (s.SampleSize >= 2 && s.SampleSize < n) {
      p.PatternCount = s.SampleSize;
      p.SampleFraction = static_cast<double>(s.SampleSize) / n;
    } else {
      s.RandomSampling = false;
    }
  }
  if (s.LastInputIndex + 1 > INT16_MAX) throw std::overflow_error("Overflow");
  p.NumInputs = static_cast<int16_t>(s.LastInputIndex + 1);
  return true;
}

namespace {

// Opens the record set on sql; false with *error.
bool openLoadForm(const QString& sql, QString* error) {
  ConnectionState& state = connectionState();
  state.DataRecordset.close();
  if (!state.DataConnection) {
    *error = QStringLiteral("Operation is not allowed when the object is closed.");
    return false;
  }
  if (state.DataRecordset.open(sql, *state.DataConnection)) return true;
  *error = state.DataRecordset.errorText();
  state.DataRecordset.close();
  return false;
}

}  // namespace

bool OpenLoadRecordset() {
  const DataSelection& s = dataSelection();
  PatternSet& p = patternSet();
  QString error;
  for (const QString& q : {p.LoadQueryBracketed, p.LoadQuery}) {
    for (int pass = 0; pass < 2; ++pass) {
      for (int16_t option = 1; option <= 4; ++option) {
        const QString form = JiggleQuery(option, q);
        if (openLoadForm(form, &error)) {
          p.QueryText = form;
          return true;
        }
      }
    }
  }
  connectionState().DataRecordset.close();
  const QString probe = QStringLiteral("Select * from ") + s.View;
  if (openLoadForm(probe, &error)) {
    connectionState().DataRecordset.close();
    error = QStringLiteral("New error encountered - please report");
  }
  p.PatternCount = -1;
  if (s.SourceKind == kindSav && s.LoadExcluded) {
    MsgBox(QStringLiteral("For SPSS files you cannot currently load excluded records.\nPlease uncheck this option"),
           vbInformation);
  } else if (s.SourceKind == kindSav && p.LoadQuery.toUpper().contains(QLatin1String("ORDER BY"))) {
    MsgBox(QStringLiteral("For SPSS files you cannot currently order them.\n"
                          "Please remove these fields in the 'Order By' list."),
           vbInformation);
  } else {
    MsgBox(QStringLiteral("There is a problem querying the requested database.\n\n") + error + QStringLiteral("\n\n") + probe,
           vbCritical);
  }
  return false;
}
