/*
 * Turns field, equality and value texts into record flags, counts and display texts.
 * checkSubPopConditions refuses bad rows with a message; getSubPopCount has prepare translate the
 * conditions once and tests the considered records with holds, filling a membership vector that
 * writeFlagColumn or splitTrainTest copies into flag matrices. subPopPanelTexts formats the
 * counts. The code reads the shared pattern set and workbench record, so data and distinct tables
 * have to be loaded before a check. Records and data columns count from 1, input and marker
 * indexes and the membership vector from 0.
 */
#include "workbench/setup/SubPopFilter.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/NumberFormat.h"
#include "platform/modLocale.h"
#include "training/PublicFunctions.h"
#include "workbench/setup/NumericText.h"
#include "workbench/setup/Workbench.h"

#include <cmath>
#include <limits>

namespace {

// None stands for a text that is not one of the six equalities; the comparisons below give false
// for it, so such a condition selects no record.
enum class Op { Eq, Ne, Gt, Ge, Lt, Le, None };

Op parseOp(const QString& text) {
  if (text == QLatin1String("=")) return Op::Eq;
  if (text == QLatin1String("<>")) return Op::Ne;
  if (text == QLatin1String(">")) return Op::Gt;
  if (text == QLatin1String(">=")) return Op::Ge;
  if (text == QLatin1String("<")) return Op::Lt;
  if (text == QLatin1String("<=")) return Op::Le;
  return Op::None;
}

bool isOrdering(Op op) { return op == Op::Gt || op == Op::Ge || op == Op::Lt || op == Op::Le; }

// a op b for two known values.
bool compare(Op op, double a, double b) {
  switch (op) {
    case Op::Eq: return a == b;
    case Op::Ne: return a != b;
    case Op::Gt: return a > b;
    case Op::Ge: return a >= b;
    case Op::Lt: return a < b;
    case Op::Le: return a <= b;
    case Op::None: break;
  }
  return false;
}

// a op b where either may be missing: missing equals only missing and meets no ordering.
bool compareWithMissing(Op op, double a, bool aMissing, double b, bool bMissing) {
  // For a missing record value: against a missing target = holds and <> fails; against a known
  // target <> holds and = fails. An ordering fails in both cases.
  if (aMissing || bMissing) {
    if (op == Op::Eq) return aMissing && bMissing;
    if (op == Op::Ne) return aMissing != bMissing;
    return false;
  }
  return compare(op, a, b);
}

// Gives the 0-based position of the first input with that name, or -1; the matching data column is
// this plus 1.
int inputIndex(const QString& field) { return static_cast<int>(dataSelection().InputNames.indexOf(field)); }

// A name past LastMarkerIndex gives -1, just like one that is not in the list at all.
int markerIndex(const QString& field) {
  const DataSelection& s = dataSelection();
  const int j = static_cast<int>(s.MarkerNames.indexOf(field));
  return j >= 0 && j <= s.LastMarkerIndex ? j : -1;
}

// Guards reads from tables that may not reach the wanted index; each caller picks its own answer
// for an index outside the bounds.
template <typename T>
bool within(const Array1<T>& a, int64_t i) {
  return i >= a.lbound() && i <= a.ubound();
}

// The marker holds only numbers (or empty values); tested once and kept in the record.
bool markerNumbersOnly(int j) {
  Workbench& w = workbench();
  // The stored answer serves only when both columns reach marker j. Otherwise the texts are
  // scanned, and the first one that is neither empty nor a number settles it; in that scan a
  // marker with nothing but empty texts counts as numeric.
  if (within(w.MarkerNumericTested, j) && within(w.MarkerNumeric, j)) {
    if (w.MarkerNumericTested(j) == vbFalse) w.MarkerNumeric(j) = TestMarkerNumeric(j) ? vbTrue : vbFalse;
    return w.MarkerNumeric(j) != vbFalse;
  }
  const PatternSet& p = patternSet();
  for (int32_t r = 1; r <= p.PatternCount; ++r) {
    const QString& text = p.MarkerValues(r, j);
    if (!text.isEmpty() && !IsNumericText(text)) return false;
  }
  return true;
}

// Also false for a column without an entry in FieldMin or FieldMax: either way there is no span on
// which a value could be scaled.
bool fieldHasSpread(int column) {
  const PatternSet& p = patternSet();
  if (!within(p.FieldMin, column) || !within(p.FieldMax, column)) return false;
  return p.FieldMax(column) != p.FieldMin(column);
}

QString defaultNumberText(double value) { return FormatTrimmed(value); }

// One condition after translation, so that the record loop need not parse its texts again. numeric
// decides how index is read; target and targetMissing serve inputs and numbers-only markers, text
// serves the other markers.
struct Prepared {
  bool numeric = false;
  int index = 0;  // data column of an input, or marker index
  Op op = Op::None;
  double target = 0;
  bool targetMissing = false;
  QString text;
  bool markerNumeric = false;
};

std::vector<Prepared> prepare(const SubPopConditions& conditions) {
  const PatternSet& p = patternSet();
  std::vector<Prepared> prepared;
  for (const SubPopCondition& c : conditions) {
    Prepared q;
    q.op = parseOp(c.equality);
    if (const int i = inputIndex(c.field); i >= 0) {
      q.numeric = true;
      q.index = i + 1;
      if (isMissingText(c.value)) {
        q.targetMissing = true;
      } else {
        if (!IsNumericText(c.value))
          throw SubPopError(QStringLiteral("Type mismatch: '%1' is not a number").arg(c.value).toStdString());
        if (!fieldHasSpread(q.index))
          throw SubPopError(QStringLiteral("Division by zero: %1 holds a single value").arg(c.field).toStdString());
        // InputData is compared with this target directly, so the typed number has to be brought
        // to the same scale. Both sides are rounded to 8 decimals, because tiny differences in the
        // last bits would otherwise make = miss a match.
        q.target = roundTo8Decimals(scaleKnownToUnit(NumericTextValue(c.value), p.FieldMin(q.index), p.FieldMax(q.index)));
      }
    } else if (const int j = markerIndex(c.field); j >= 0) {
      q.index = j;
      q.text = c.value;
      // Decides how the whole condition is compared: by number when the marker holds only numbers,
      // else by text. Only the first kind can meet an ordering or have a missing target.
      q.markerNumeric = markerNumbersOnly(j);
      if (q.markerNumeric) {
        if (IsNumericText(c.value))
          q.target = NumericTextValue(c.value);
        else if (c.value.trimmed().isEmpty())
          q.targetMissing = true;
        else
          throw SubPopError(QStringLiteral("Type mismatch: '%1' is not a number").arg(c.value).toStdString());
      }
    } else {
      continue;  // neither input nor marker: takes no part
    }
    prepared.push_back(std::move(q));
  }
  return prepared;
}

// A record beyond the bounds of IsExcluded counts as not excluded.
bool considered(const PatternSet& p, SubPopConsidered rule, int32_t r) {
  if (rule == SubPopConsidered::OutputKnown) return p.OutputData(r) != kMissingValue;
  return !(within(p.IsExcluded, r) && p.IsExcluded(r) != vbFalse);
}

bool holds(const Prepared& q, const PatternSet& p, int32_t r) {
  if (q.numeric) {
    const double raw = p.InputData(r, q.index);
    const bool missing = raw == kMissingValue;
    return compareWithMissing(q.op, missing ? raw : roundTo8Decimals(raw), missing, q.target, q.targetMissing);
  }
  const QString& value = p.MarkerValues(r, q.index);
  // Text is compared exactly, letter case included. An empty value is an ordinary text here, so it
  // differs from any other text under <>.
  if (!q.markerNumeric) {
    if (q.op == Op::Eq) return value == q.text;
    if (q.op == Op::Ne) return value != q.text;
    return false;
  }
  const bool missing = value.trimmed().isEmpty();
  return compareWithMissing(q.op, missing ? 0.0 : NumericTextValue(value), missing, q.target, q.targetMissing);
}

}  // namespace

bool isInFieldRange(int16_t field, double value) {
  const PatternSet& p = patternSet();
  if (!within(p.FieldMin, field) || !within(p.FieldMax, field)) return false;
  return p.FieldMin(field) <= value && value <= p.FieldMax(field);
}

// The distinct tables use the 0-based field index, unlike FieldMin and InputData. A field outside
// a table's bounds gives 0, as an unknown name does.
int32_t getFieldDistinctCount(const QString& field) {
  const Workbench& w = workbench();
  if (const int i = inputIndex(field); i >= 0) return within(w.NumericDistinctCount, i) ? w.NumericDistinctCount(i) : 0;
  if (const int j = markerIndex(field); j >= 0) return within(w.TextDistinctCount, j) ? w.TextDistinctCount(j) : 0;
  return 0;
}

double roundTo8Decimals(double value) {
  // Below 1e7 the product stays under 1e15, where a double still holds every whole number exactly;
  // larger values, infinities and NaN come back unchanged. For 0.001953125, p is 195312.5, k
  // 195312 and fraction 0.5, so k rises to 195313 and the result is 0.00195313. The negative value
  // floors to -195313, and its half is not raised, so it too moves away from zero.
  if (!std::isfinite(value) || std::fabs(value) >= 1e7) return value;
  // x * 1e8 split exactly into p + e, so that halves are judged on the exact product.
  const double p = value * 1e8;
  const double e = std::fma(value, 1e8, -p);
  double k = std::floor(p);
  double fraction = (p - k) + e;
  // Adding e can push the fraction out of 0..1: when the product was rounded up to a whole number,
  // p - k is 0 and e is negative, so one unit goes back from k into the fraction.
  while (fraction < 0) {
    k -= 1;
    fraction += 1;
  }
  while (fraction >= 1) {
    k += 1;
    fraction -= 1;
  }
  if (fraction > 0.5 || (fraction == 0.5 && value > 0)) k += 1;
  return k / 1e8;
}

bool isMissingText(const QString& value) { return value.compare(QLatin1String("missing"), Qt::CaseInsensitive) == 0; }

// A field that is neither input nor marker is refused for each of the six equalities: it has a
// distinct count of 0, so no value is known for = or <>, and it cannot be ordered.
QString checkSubPopConditions(const SubPopConditions& conditions) {
  const PatternSet& p = patternSet();
  const Workbench& w = workbench();
  for (const SubPopCondition& c : conditions) {
    const Op op = parseOp(c.equality);
    const bool missing = isMissingText(c.value);
    const bool number = IsNumericText(c.value);
    const int input = inputIndex(c.field);
    const int marker = input < 0 ? markerIndex(c.field) : -1;
    // Checked first: the normalised value of a condition on such an input has no meaning.
    if (input >= 0 && !fieldHasSpread(input + 1))
      return c.field + QStringLiteral(" holds a single value, so it cannot be used in a condition.");
    const bool numbersOnlyMarker = marker >= 0 && markerNumbersOnly(marker);
    if (!missing && !number && (input >= 0 || (numbersOnlyMarker && isOrdering(op))))
      return c.field + QStringLiteral(" must contain numeric data .");
    if (missing && op != Op::Eq && op != Op::Ne) return QStringLiteral("'missing' requires = or <> ");
    if (isOrdering(op) && input < 0 && !numbersOnlyMarker)
      return c.field + QStringLiteral(" is a text field, so the equality must be either '=' or '<>' ");
    if ((op == Op::Eq || op == Op::Ne) && input < 0) {
      const int32_t n = getFieldDistinctCount(c.field);
      // With a count of -1 the marker has too many values to list, so its text is accepted unseen.
      // Otherwise the text has to equal one of the n listed values.
      bool known = n == -1 && marker >= 0;
      for (int32_t k = 1; !known && k <= n; ++k)
        known = within(w.TextDistinctCount, marker) && k <= w.TextDistinctValues.ubound(1) &&
                w.TextDistinctValues(k, marker) == c.value;
      if (!known) return QStringLiteral("The value ") + c.value + QStringLiteral(" for ") + c.field + QStringLiteral(" is invalid.");
    }
    if (number && input >= 0) {
      // The range check works in the field's own units, as typed; scaling happens later, in
      // prepare.
      const double v = NumericTextValue(c.value);
      if (!isInFieldRange(static_cast<int16_t>(input + 1), v))
        return QStringLiteral("The value '") + c.value + QStringLiteral("' selected for field '") + c.field +
               QStringLiteral("' is outside the range.(") + defaultNumberText(p.FieldMin(input + 1)) + QStringLiteral(" - ") +
               defaultNumberText(p.FieldMax(input + 1)) + QStringLiteral(")");
    }
  }
  return QString();
}

SubPopCounts getSubPopCount(const SubPopConditions& conditions, SubPopJoin join, SubPopConsidered rule,
                            std::vector<uint8_t>& membership) {
  const PatternSet& p = patternSet();
  membership.assign(static_cast<size_t>(std::max(0, p.PatternCount)), 0);
  // Comes after membership was zeroed, so that a condition that throws leaves no flags of an
  // earlier count behind.
  const std::vector<Prepared> prepared = prepare(conditions);
  SubPopCounts counts;
  int32_t allTrue = 0, allFalse = 0;
  const bool all = join == SubPopJoin::And;
  for (int32_t r = 1; r <= p.PatternCount; ++r) {
    if (!considered(p, rule, r)) continue;
    ++counts.considered;
    const double output = p.OutputData(r);
    // These class totals are taken before the membership test because they are the base rates for
    // the lifts. An output other than 1 or -1 is considered but adds to neither class.
    if (output == 1) ++allTrue;
    if (output == -1) ++allFalse;
    // AND starts from true and stops at the first condition that fails, OR starts from false and
    // stops at the first that holds. With no condition to test, AND therefore selects every
    // considered record and OR none.
    bool in = all;
    for (const Prepared& q : prepared) {
      const bool h = holds(q, p, r);
      if (all && !h) {
        in = false;
        break;
      }
      if (!all && h) {
        in = true;
        break;
      }
    }
    if (!in) continue;
    membership[static_cast<size_t>(r - 1)] = 1;
    ++counts.count;
    if (output == 1) ++counts.countTrue;
    if (output == -1) ++counts.countFalse;
  }
  if (counts.considered > 0) {
    counts.percSubPop = counts.count * 100.0 / counts.considered;
    counts.percTrue = allTrue * 100.0 / counts.considered;
    counts.percFalse = allFalse * 100.0 / counts.considered;
  }
  return counts;
}

void flagAllRecords(SubPopConsidered rule, std::vector<uint8_t>& membership) {
  const PatternSet& p = patternSet();
  membership.assign(static_cast<size_t>(std::max(0, p.PatternCount)), 0);
  for (int32_t r = 1; r <= p.PatternCount; ++r) membership[static_cast<size_t>(r - 1)] = considered(p, rule, r) ? 1 : 0;
}

// Nothing is resized here: flags must already reach the last record and the given column.
void writeFlagColumn(const std::vector<uint8_t>& membership, Array2<int32_t>& flags, int32_t column) {
  const int64_t n = static_cast<int64_t>(membership.size());
  for (int64_t r = 1; r <= n; ++r) flags(r, column) = membership[static_cast<size_t>(r - 1)];
}

void splitTrainTest(const std::vector<uint8_t>& membership, const ValidationSplit& split, Array2<int32_t>& train,
                    Array2<int32_t>& test, int32_t column, const std::function<double()>& uniform) {
  const PatternSet& p = patternSet();
  const int64_t n = static_cast<int64_t>(membership.size());
  for (int64_t r = 1; r <= n; ++r) {
    int32_t isTrain = 0, isTest = 0;
    const bool in = membership[static_cast<size_t>(r - 1)] == 1;
    const bool known = p.OutputData(r) != kMissingValue;
    if (!known) {
      // neither flag
    } else if (split.subPopIsTestSet) {
      (in ? isTest : isTrain) = 1;
    } else if (in) {
      // The order of the tests matters for a repeatable sequence: a number is drawn only for a
      // member with a known output while the random share is on. With share 0.3, a draw of 0.25
      // sends the record to validation and 0.6 to training.
      if (split.randomShareOn && uniform && uniform() <= split.share)
        isTest = 1;
      else
        isTrain = 1;
    }
    train(r, column) = isTrain;
    test(r, column) = isTest;
  }
}

QString formatWholeGrouped(double value) {
  const double rounded = std::round(value);
  QString digits = QString::number(static_cast<qint64>(std::fabs(rounded)));
  const QString separator = GetLocaleString(LOCALE_STHOUSAND);
  // Works from the right, so earlier positions stay valid: 1234567 gets separators at 4 and then
  // at 1, giving 1,234,567 with a comma. Up to three digits stay as they are, and the sign is
  // added last so that it is not grouped.
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, separator);
  return rounded < 0 ? QStringLiteral("-") + digits : digits;
}

QString formatUserFixed(double value, int decimals) {
  QString text = formatFixed(value, decimals);
  // A small negative value can round to "-0.000"; when only zeros and the point follow the sign,
  // the sign goes. This has to come before the point is replaced by the user's separator.
  if (text.startsWith(QLatin1Char('-')) && text.mid(1).remove(QLatin1Char('0')).remove(QLatin1Char('.')).isEmpty())
    text.remove(0, 1);
  const QString separator = GetLocaleString(LOCALE_SDECIMAL);
  if (!separator.isEmpty() && separator != QLatin1String(".")) text.replace(QLatin1Char('.'), separator);
  return text;
}

SubPopPanelTexts subPopPanelTexts(const SubPopCounts& c, bool withClasses) {
  SubPopPanelTexts t;
  const QString percent = QStringLiteral(" %");
  const QString notApplicable = QStringLiteral(" n/a");
  const QString noRecords = QStringLiteral(" *!?");
  t.count = formatWholeGrouped(c.count);
  t.percTot = formatUserFixed(c.percSubPop, 3) + percent;
  if (!withClasses) {
    t.countTrue = t.countFalse = t.percTrue = t.percFalse = notApplicable;
    t.countTruePerc = t.countFalsePerc = t.trueLift = t.falseLift = notApplicable;
    return t;
  }
  t.countTrue = formatWholeGrouped(c.countTrue);
  t.countFalse = formatWholeGrouped(c.countFalse);
  t.percTrue = formatUserFixed(c.percTrue, 3) + percent;
  t.percFalse = formatUserFixed(c.percFalse, 3) + percent;
  // An empty sub-population has no shares of its own; returning here also keeps the divisions by
  // c.count from running.
  if (c.count < 1) {
    t.countTruePerc = t.countFalsePerc = t.trueLift = t.falseLift = noRecords;
    return t;
  }
  const double trueShare = c.countTrue * 100.0 / c.count, falseShare = c.countFalse * 100.0 / c.count;
  t.countTruePerc = formatUserFixed(trueShare, 3) + percent;
  t.countFalsePerc = formatUserFixed(falseShare, 3) + percent;
  // Both classes among the members means both occur among the considered records, so neither
  // divisor below is 0. If 20 of 50 members are true (40 %) and 20 % of all records are, the true
  // lift is 2.00; the false lift is 60 / 80 = 0.75.
  if (c.countTrue == 0 || c.countFalse == 0) {
    t.trueLift = t.falseLift = QStringLiteral("wow!");
  } else {
    t.trueLift = formatUserFixed(trueShare / c.percTrue, 2);
    t.falseLift = formatUserFixed(falseShare / c.percFalse, 2);
  }
  return t;
}
