/*
 * Cuts lag names back to their fields and, once the patterns are read, rewrites each lag column in
 * place. An input counts as a lag when its entry in InputNames differs from the one in
 * InputColumns, so InputColumns must have been cut back before the calculation. The results
 * overwrite the plain values, so a second run over the same patterns would apply the lag again.
 */
#include "data/TimeLag.h"

#include "data/DataSelection.h"
#include "data/LoadProgress.h"
#include "data/PatternSet.h"

QString stripLagPrefix(const QString& name) {
  if (!name.startsWith(QLatin1Char('*'))) return name;
  const int k = name.indexOf(QLatin1Char('*'), 1);
  // In "*ld123456*X" the second star is at index 9 and the name is cut; one more digit moves it to
  // 10 and the name stays whole. Without a second star k is -1.
  if (k < 1 || k > 9) return name;
  return name.mid(k + 1);
}

void StripLagPrefix(int16_t& index) {
  QStringList& columns = dataSelection().InputColumns;
  if (index < 0 || index >= columns.size()) return;
  columns[index] = stripLagPrefix(columns.at(index));
}

void CalculateLagInputs() {
  const DataSelection& s = dataSelection();
  PatternSet& p = patternSet();
  bool anyLag = false;
  for (int i = 0; i <= s.LastInputIndex; ++i)
    if (s.InputNames.value(i) != s.InputColumns.value(i)) anyLag = true;
  if (!anyLag) return;
  loadProgress().showStep(QStringLiteral("Calculating delays..."));

  const int32_t count = p.PatternCount;
  // Data columns count from 1 and names from 0; the last column, the output, is left alone.
  for (int c = 1; c <= p.NumColumns - 1; ++c) {
    const QString name = s.InputNames.value(c - 1);
    if (name == s.InputColumns.value(c - 1)) continue;
    const bool delay = name.mid(1, 2) == QLatin1String("ld");
    const int end = name.indexOf(QLatin1Char('*'), 3);
    int n = name.mid(3, end < 0 ? -1 : end - 3).toInt();
    // A missing or unreadable number converts to 0 and is taken as a lag of 1.
    if (n < 1) n = 1;
    // The count made by the read is dropped, because the loop below counts this input afresh.
    p.MissingByInput(c) = 0;
    double* column = p.RawPatternData.column(c);  // column[k - 1] is pattern k
    loadProgress().setProgressMaximum(count);
    // From the last pattern back, so earlier values are still the field's own when read.
    for (int32_t k = count; k >= 1; --k) {
      if ((count - k + 1) % 100 == 0) loadProgress().setProgressValue(count - k + 1);
      bool lacksHistory = false;
      double value = kMissingValue;
      if (k <= n) {
        lacksHistory = true;
      } else if (delay) {
        // For pattern 5 and a lag of 2 this is column[2], the value of pattern 3.
        value = column[k - n - 1];
        lacksHistory = value == kMissingValue;
      } else {
        double sum = 0;
        for (int32_t j = k - 1; j >= k - n; --j) {
          if (column[j - 1] == kMissingValue) lacksHistory = true;
          // A missing value may enter the sum, but lacksHistory then keeps the average from being
          // used.
          sum += column[j - 1];
        }
        value = sum / n;
      }
      if (lacksHistory) {
        // One pattern is one missing value of this input, however many gaps its window holds.
        p.IsExcluded(k) = vbTrue;
        p.IsMissingInputs(k) = vbTrue;
        ++p.MissingByInput(c);
        column[k - 1] = kMissingValue;
      } else if (!delay && p.IsMissingInputs(k) == vbTrue) {
        // An average is withheld from a pattern already marked missing, without counting it; a
        // delay in such a pattern still gets its value.
        column[k - 1] = kMissingValue;
      } else {
        column[k - 1] = value;
      }
    }
  }
}
