/*
 * Counts the values of each loaded field into bins and formats the result as grid columns.
 * binRowCountFromText turns the typed number into the row count b, which includes the row for
 * missing values; its 0 means a refused entry and must not be passed on, since
 * fieldDistributionColumns throws below 2. The two korlog_facade calls return flat tables, and one
 * loop then writes four columns for each input and finally for the output.
 */
#include "summary/FieldDistributions.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "numeric/facade/DistributionsFacade.h"
#include "platform/NumberFormat.h"
#include "training/PublicFunctions.h"

#include <cfenv>
#include <cmath>
#include <stdexcept>

namespace {
constexpr int32_t kMissing = -2;
}

int32_t binRowCountFromText(const QString& text) {
  bool ok = false;
  const double typed = text.trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  if (!ok || !std::isfinite(typed)) return 0;
  // 10 typed bins give 11 rows; 2.5 and 3.5 become 3.5 and 4.5, and both round to 4.
  const double rows = std::nearbyint(typed + 1);  // the default rounding: halves to even
  if (rows < 2 || rows > kMaxDistributionBins + 1) return 0;
  return static_cast<int32_t>(rows);
}

std::vector<DistributionColumn> fieldDistributionColumns(int32_t b) {
  if (b < 2) throw std::invalid_argument("a distribution needs at least one bin");
  const PatternSet& p = patternSet();
  const int32_t n = std::max(0, p.PatternCount), inputs = std::max<int32_t>(0, p.NumInputs);
  const size_t cells = static_cast<size_t>(n) * static_cast<size_t>(inputs);
  // The calls below get bare pointers with a length, so an array that is too short has to be
  // caught here.
  if (p.InputData.values().size() < cells || p.OutputData.values().size() < static_cast<size_t>(n))
    throw std::invalid_argument("the pattern matrix is smaller than the loaded data");
  const korlog_facade::DistributionTable in = korlog_facade::FvarDistributions(
      {p.InputData.values().data(), cells}, n, inputs, b, kMissing);
  const korlog_facade::DistributionTable out =
      korlog_facade::FvarDistributionsOut({p.OutputData.values().data(), static_cast<size_t>(n)}, b, kMissing);

  const DataSelection& sel = dataSelection();
  std::vector<DistributionColumn> columns;
  columns.reserve(static_cast<size_t>(inputs + 1) * 4);
  for (int32_t f = 1; f <= inputs + 1; ++f) {
    const bool output = f > inputs;
    // Each field owns b consecutive entries: with b = 11, field 3 starts at index 22.
    const double* bounds = output ? out.binLabels.data() : in.binLabels.data() + static_cast<size_t>(f - 1) * b;
    const int32_t* counts = output ? out.binCounts.data() : in.binCounts.data() + static_cast<size_t>(f - 1) * b;
    const QString name = output ? sel.OutputName : sel.InputNames.value(f - 1);
    DistributionColumn from{QStringLiteral("From"), {}}, to{QStringLiteral("To less than"), {}},
        count{QStringLiteral("Count of ") + name, {}}, percent{QStringLiteral("% of ") + name, {}};
    for (int32_t r = 1; r <= b; ++r) {
      const int32_t c = counts[r - 1];
      if (r < b) {
        from.cells << scaleup(bounds[r - 1], f);
        // The last bin's shown bound lies just above the largest value it holds.
        to.cells << scaleup(r == b - 1 ? bounds[r] + 0.01 : bounds[r], f);
      } else {
        from.cells << QStringLiteral("Missing");
        to.cells << QString();
      }
      count.cells << QString::number(c);
      // The share is of all records, missing ones included: 3 of 8 gives 37.50.
      percent.cells << (n > 0 ? formatFixed(c * 100.0 / n, 2) : QStringLiteral("0.00"));
    }
    columns.push_back(std::move(from));
    columns.push_back(std::move(to));
    columns.push_back(std::move(count));
    columns.push_back(std::move(percent));
  }
  return columns;
}
