#include "data/LoadQuery.h"

#include "data/Connect.h"
#include "data/DataHelpers.h"
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "data/ExclusionClause.h"
#include "platform/MsgBox.h"

#include <cstdint>
#include <stdexcept>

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
