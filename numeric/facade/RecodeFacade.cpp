/*
 * Turns a request with spans, strings and nested vectors into the flat pointer arguments of one
 * library routine. The sizes are taken from the request itself: outputData gives the patterns,
 * categoryLabels the variables and fieldMax the fields. All checks come before the string tables
 * are built and the call is made.
 */
#include "numeric/facade/RecodeFacade.h"
#include "numeric/facade/Bind.h"
#include "numeric/facade/Checks.h"

#include "numeric/korLog.h"
#include "platform/Library.h"

#include <stdexcept>


namespace korlog_facade {
void fRecodeData1(const RecodeRequest& r, std::span<double> recodedInputs, std::span<double> recodedTargets,
                  int32_t outRows, KorProgress progress) {
  KOR_BIND(fRecodeData1);
  const size_t n = r.outputData.size(), vars = r.categoryLabels.size();
  // A negative outRows counts as zero rows in the size checks.
  const size_t rows = outRows > 0 ? static_cast<size_t>(outRows) : 0;
  require(r.selectColumn >= 1 && r.selection.size() >= n * static_cast<size_t>(r.selectColumn) &&
          r.isMissingOutput.size() >= n && r.recodeIndex.size() >= 2 * vars &&
          recodedInputs.size() >= rows * (vars + (r.addConstant ? 1 : 0)) && recodedTargets.size() >= rows);
  // Every field and marker column the table names must be there.
  const size_t fields = r.fieldMax.size();
  require(r.fieldMin.size() >= fields && r.replacement.size() >= fields && r.inputData.size() >= n * fields);
  for (size_t v = 0; v < vars; ++v) {
    // The pair (1, 0) reads field 1, and its second number is not looked at; (-1, 1) reads marker
    // column 1. Field 0 is refused.
    const int32_t f = r.recodeIndex[2 * v], m = r.recodeIndex[2 * v + 1];
    if (f < 0) require(m >= 1 && static_cast<size_t>(m) <= r.markerValues.size() && r.markerValues[m - 1].size() >= n);
    else require(f >= 1 && static_cast<size_t>(f) <= fields);
  }
  // Text arrays: marker column after marker column, the record index fastest.
  std::vector<const char*> markers;
  markers.reserve(r.markerValues.size() * n);
  // Each column fills exactly n slots, so with n = 3 column 2 starts at slot 3. The pointers
  // borrow from the request, which must stay unchanged during the call.
  for (const auto& column : r.markerValues)
    for (size_t p = 0; p < n; ++p) markers.push_back(p < column.size() ? column[p].c_str() : "");
  std::vector<const char*> labels;
  for (const std::string& label : r.categoryLabels) labels.push_back(label.c_str());

  const int32_t nPatterns = static_cast<int32_t>(n), nVars = static_cast<int32_t>(vars), reserved = 0;
  const int32_t addConstant = r.addConstant ? 1 : 0;
  fn(&r.selectColumn, &reserved, r.selection.data(), &addConstant, &r.offValue, &r.onValue, &r.targetLow,
     &r.targetHigh, r.fieldMax.data(), r.fieldMin.data(), &nPatterns, &outRows, &reserved, r.isMissingOutput.data(),
     recodedTargets.data(), r.outputData.data(), recodedInputs.data(), &nVars, r.recodeIndex.data(),
     r.inputData.data(), r.replacement.data(), &r.missingCode, r.wholeFieldLabel.data(),
     static_cast<int32_t>(r.wholeFieldLabel.size()), r.missingLabel.data(), static_cast<int32_t>(r.missingLabel.size()),
     markers.data(), labels.data(), progress);
}

}  // namespace korlog_facade
