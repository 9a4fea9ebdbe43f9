/*
 * Recoding runs in three stages over arrays laid out column by column. The label of each recoded
 * variable is first resolved into a small record that says which test to make and with which
 * number or text, so labels are parsed once and not per record. A pass over the selected records
 * then finds the range of their targets. The last pass writes one output row per usable record,
 * taking each variable's cell from its resolved record. The caller owns the buffers, and the
 * resolved labels point into its strings.
 */
#include "numeric/Recode.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

namespace {

// Labels of numeric fields are cut at this length, text labels and marker texts at the longer one.
// Texts that differ only after the cut compare equal.
constexpr size_t kNumericLabelLength = 256;
constexpr size_t kTextLength = 2048;

// The first `limit` characters of a NUL-terminated text, without trailing blanks.
std::string_view readText(const char* text, size_t limit) {
  // A null text becomes an empty view, so a null marker equals a label that is empty or all
  // blanks.
  if (!text) return {};
  // The count stops at the limit, so a text with no NUL inside it is not read further.
  size_t length = 0;
  while (length < limit && text[length] != '\0') ++length;
  while (length > 0 && text[length - 1] == ' ') --length;
  return {text, length};
}

// For texts that come with a length: a NUL does not end them. The type of the second argument
// picks the overload, size_t for a limit and int32_t for a length.
std::string_view readText(const char* text, int32_t length) {
  if (!text || length <= 0) return {};
  std::string_view view(text, static_cast<size_t>(length));
  while (!view.empty() && view.back() == ' ') view.remove_suffix(1);
  return view;
}

// The number a whole label spells, leading blanks and a plus sign allowed. Read without
// the user's locale: the workbench writes these labels with ".".
bool readNumber(std::string_view label, double& number) {
  while (!label.empty() && label.front() == ' ') label.remove_prefix(1);
  // std::from_chars takes a minus sign but no plus, so one plus is dropped here. In "+-5" it
  // stays, which makes the parse fail instead of reading -5.
  if (label.size() > 1 && label.front() == '+' && label[1] != '-') label.remove_prefix(1);
  if (label.empty()) return false;
  const char* end = label.data() + label.size();
  // Both tests are needed: "2.5x" parses without error but stops before the end. In that case
  // number already holds 2.5 although the result is false, so callers must go by the result.
  const auto [stop, error] = std::from_chars(label.data(), end, number);
  return error == std::errc() && stop == end;
}

// Decides how a cell is filled: by comparing texts, by copying the field's value, by comparing
// numbers, or with the off value throughout.
enum class Kind { Text, WholeField, Category, Nothing };

// One recoded variable after its label is resolved. The label is a view into the caller's string,
// so a Variable must not outlive the call.
struct Variable {
  Kind kind = Kind::Nothing;
  int32_t field = 0;        // 0-based
  int32_t markerColumn = 0; // 0-based
  std::string_view label;   // text fields
  double category = 0.0;
  // Matters when "0" is also the missing label: category then holds the missing code in field
  // units, and this flag still lets values near zero match.
  bool labelIsZero = false;
};

// Whether a value in field units falls in a numeric category: relative agreement to
// 1e-8, absolute to 1e-4 around zero, where a relative test would demand an exact 0.
bool inCategory(const Variable& var, double u) {
  // The bounds are open: 0.00005 counts as zero, 0.0001 does not.
  const bool nearZero = u == 0.0 || (-0.0001 < u && u < 0.0001);
  if (var.category == 0.0 && nearZero) return true;
  if (var.labelIsZero && nearZero) return true;
  // For a negative u the products swap order: -8 gives a = -7.99999992 and b = -8.00000008. Hence
  // the min and max below.
  const double a = 0.99999999 * u, b = 1.00000001 * u;
  return std::min(a, b) <= var.category && var.category <= std::max(a, b);
}

}  // namespace

KORLOG_API void fRecodeData1(const int32_t* selectColumn, const int32_t* /*reserved2*/,
                             const int32_t* selection, const int32_t* addConstant,
                             const double* offValue, const double* onValue,
                             const double* targetLow, const double* targetHigh,
                             const double* FieldMax, const double* FieldMin,
                             const int32_t* nPatterns, const int32_t* outRows,
                             const int32_t* /*reserved13*/, const int16_t* IsMissingOutput,
                             double* recodedTargets, const double* OutputData,
                             double* recodedInputs, const int32_t* nVars,
                             const int32_t* RecodeIndex, const double* InputData,
                             const double* replacement, const int32_t* missingCode,
                             const char* wholeFieldLabel, int32_t wholeFieldLabelLength,
                             const char* missingLabel, int32_t missingLabelLength,
                             const char* const* MarkerValues, const char* const* categoryLabels,
                             KorProgress progress) {
  try {
    // Negative counts are treated as zero, so the loops below do not run and no vector of a huge
    // size is asked for.
    const int32_t n = std::max<int32_t>(0, *nPatterns);
    const int32_t vars = std::max<int32_t>(0, *nVars);
    const int64_t rows = *outRows;
    if (*selectColumn < 1) return;
    // The column number is 1-based: column 2 of 6 records starts at element 6. The offset is
    // 64-bit because the product can exceed 32 bits.
    const int32_t* selected = selection + static_cast<int64_t>(*selectColumn - 1) * n;
    const double missing = *missingCode;
    const std::string_view wholeField = readText(wholeFieldLabel, wholeFieldLabelLength);
    const std::string_view missingCategory = readText(missingLabel, missingLabelLength);

    std::vector<Variable> variables(static_cast<size_t>(vars));
    for (int32_t v = 0; v < vars; ++v) {
      Variable& var = variables[static_cast<size_t>(v)];
      // Two entries per variable: the field number, then the marker column, which is read only
      // when the field number is negative.
      const int32_t f = RecodeIndex[2 * v];
      if (f < 0) {
        var.markerColumn = RecodeIndex[2 * v + 1] - 1;
        // A marker column below 1 would index before the array, so such a variable is off for each
        // record.
        var.kind = var.markerColumn >= 0 ? Kind::Text : Kind::Nothing;
        var.label = readText(categoryLabels[v], kTextLength);
        continue;
      }
      if (f == 0) continue;  // names no field: always off
      var.field = f - 1;
      const std::string_view label = readText(categoryLabels[v], kNumericLabelLength);
      var.labelIsZero = label == "0";
      // The order decides when a label fits several cases: the whole-field label wins, then the
      // missing label, and only then is the text read as a number. A label that passes none of
      // them keeps Kind::Nothing.
      if (label == wholeField) {
        var.kind = Kind::WholeField;
      } else if (label == missingCategory) {
        var.kind = Kind::Category;
        // The same expression as for the records below, so a missing input yields exactly this
        // number. With a missing code of -2 and a field from -4 to 4: (-2 + 1) * 0.5 * 8 - 4 = -8.
        var.category = (missing + 1.0) * 0.5 * (FieldMax[var.field] - FieldMin[var.field]) + FieldMin[var.field];
      } else if (readNumber(label, var.category)) {
        var.kind = Kind::Category;
      }
    }

    // The target range over the selected records, a missing output included.
    bool found = false;
    double high = 0.0, low = 0.0;
    for (int32_t p = 0; p < n; ++p) {
      // IsMissingOutput is not consulted here; only an output equal to the missing code is left
      // out of the range.
      if (selected[p] != 1 || OutputData[p] == missing) continue;
      // The first target starts both ends. Starting from 0 would stretch a range of 3..9 to 0..9.
      if (!found) high = low = OutputData[p];
      high = std::max(high, OutputData[p]);
      low = std::min(low, OutputData[p]);
      found = true;
    }
    // All selected targets equal: no scale to map them onto; leave the targets alone.
    const bool rescale = found && high > low;

    int64_t k = 0;
    for (int32_t p = 1; p <= n; ++p) {
      // Called before record p is handled and also for records that are then skipped, so the
      // caller sees a steady count.
      if (p % 100 == 0 && progress) {
        int32_t counter = p;
        progress(&counter);
        if (counter != p) return;  // the caller asked to stop
      }
      const size_t at = static_cast<size_t>(p - 1);
      if (IsMissingOutput[at] != 0 || selected[at] != 1) continue;
      // Tested only once another record qualifies, and before k moves, so k - 1 stays below
      // outRows in the writes that follow.
      if (k >= rows) return;
      ++k;
      // With targets from 3 to 9 mapped to 0..1, a 7 becomes (7 - 3) / 6 = 0.667. The divisor is
      // above zero whenever rescale is set.
      if (rescale)
        recodedTargets[k - 1] = *targetLow + (*targetHigh - *targetLow) * (OutputData[at] - low) / (high - low);
      // The constant goes in the column after the last variable, so the caller's matrix needs
      // nVars + 1 columns when it is asked for.
      if (*addConstant == 1) recodedInputs[static_cast<int64_t>(vars) * rows + (k - 1)] = 1.0;
      for (int32_t v = 0; v < vars; ++v) {
        const Variable& var = variables[static_cast<size_t>(v)];
        double& out = recodedInputs[static_cast<int64_t>(v) * rows + (k - 1)];
        switch (var.kind) {
          case Kind::Text: {
            const char* text = MarkerValues[static_cast<int64_t>(var.markerColumn) * n + (p - 1)];
            out = readText(text, kTextLength) == var.label ? *onValue : *offValue;
            break;
          }
          case Kind::WholeField: {
            const double value = InputData[static_cast<int64_t>(var.field) * n + (p - 1)];
            // Missing is an exact match with the code. The replacement belongs to the field, so
            // variables that pass the same field through share it.
            out = value == missing ? replacement[var.field] : value;
            break;
          }
          case Kind::Category: {
            const double scaled = InputData[static_cast<int64_t>(var.field) * n + (p - 1)];
            // Undoes the scaling to -1..1, since categories are spelled in field units: in a field
            // from 0 to 10, -0.5 becomes 2.5.
            const double u = (scaled + 1.0) * 0.5 * (FieldMax[var.field] - FieldMin[var.field]) + FieldMin[var.field];
            out = inCategory(var, u) ? *onValue : *offValue;
            break;
          }
          case Kind::Nothing:
            out = *offValue;
            break;
        }
      }
    }
  } catch (...) {
    // Work storage for the variable list could not be had: nothing was written.
  }
}
