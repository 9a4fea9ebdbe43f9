/*
 * Turns the loaded records into the points the viewer draws. Range texts are mended first, then
 * converted to the scaled form in which the records are stored, and each record is tested against
 * them, assigned to a class and stretched onto the graph box. The work goes into a local set that
 * replaces the caller's only at the end.
 */
#include "viewer3d/AvPointSets.h"

#include "data/PatternSet.h"
#include "platform/NumberFormat.h"
#include "core/ChartColours.h"
#include "core/ProgramRandom.h"
#include "platform/graph3d/Graph3D.h"

#include <cmath>

namespace {
// The field's bounds in its own units; false when the field number is outside the ranges.
bool fieldBounds(int field, double& min, double& max) {
  const PatternSet& p = patternSet();
  // The field must lie inside both bound arrays as well, since they are indexed next. On false,
  // min and max are left untouched.
  if (field < 1 || field > p.BiasIndex || field < p.FieldMin.lbound() || field > p.FieldMin.ubound() ||
      field < p.FieldMax.lbound() || field > p.FieldMax.ubound())
    return false;
  min = p.FieldMin(field);
  max = p.FieldMax(field);
  return true;
}

// The value is on the stored scale, not in field units, so compare it only with rangeFrom and
// rangeTo.
double scaledValue(int field, int32_t record) {
  const PatternSet& p = patternSet();
  if (field == p.BiasIndex) return p.OutputData(record);
  return p.InputData(record, field);
}
}  // namespace

bool isRangeNumber(const QString& text) {
  bool ok = false;
  QString t = text.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  const double v = parseNumber(t, &ok);
  return ok && std::isfinite(v);
}

// Reports no failure, so the text should have passed isRangeNumber first; buildPointSets ensures
// this through fixRangeTexts.
double rangeNumber(const QString& text) {
  QString t = text.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  return parseNumber(t);
}

QString rangeText(double value) { return formatNumber(value); }

QString rangeText(double value, const std::function<bool(const QString&)>& fits) {
  const QString whole = formatNumber(value);
  if (fits(whole)) return whole;
  // Goes from many digits to few, so the first text that fits is the most precise one. Three
  // digits are returned even if they do not fit.
  for (int digits = 15; digits > 3; --digits) {
    const QString t = formatGeneral(value, digits);
    if (fits(t)) return t;
  }
  return formatGeneral(value, 3);
}

void fixRangeTexts(const std::array<int, 3>& fields, AxisRangeTexts& texts) {
  for (int axis = 0; axis < 3; ++axis) {
    double min = 0, max = 0;
    // An unknown field has no bounds to offer, so its texts stay as typed.
    if (!fieldBounds(fields[axis], min, max)) continue;
    if (!isRangeNumber(texts.from[axis])) texts.from[axis] = rangeText(min);
    if (!isRangeNumber(texts.to[axis])) texts.to[axis] = rangeText(max);
  }
}

PointSetResult buildPointSets(const PointSetOptions& o, AxisRangeTexts& texts, PointSets& sets) {
  PointSetResult result;
  const PatternSet& p = patternSet();
  PointSets built;

  std::array<double, 3> fieldMin{}, fieldMax{};
  for (int axis = 0; axis < 3; ++axis) {
    // All three fields are checked before any text is changed.
    if (!fieldBounds(o.fields[axis], fieldMin[axis], fieldMax[axis])) {
      result.error = QStringLiteral("No field range is known for %1.").arg(o.fieldNames[axis]);
      return result;
    }
  }
  fixRangeTexts(o.fields, texts);

  // An exact bound wins over its text, which may show a rounded number.
  const auto bound = [](const QString& text, const std::optional<double>& exact) {
    return exact ? *exact : rangeNumber(text);
  };
  for (int axis = 0; axis < 3; ++axis) {
    const double from = bound(texts.from[axis], texts.fromValue[axis]), to = bound(texts.to[axis], texts.toValue[axis]);
    if (to < from) {
      // Text and exact value must swap together, or a box would carry the other one's bound.
      std::swap(texts.from[axis], texts.to[axis]);
      std::swap(texts.fromValue[axis], texts.toValue[axis]);
    } else if (from == to) {
      // Equal as numbers ("5" and "5.0") counts as no range: the whole field.
      texts.from[axis] = rangeText(fieldMin[axis]);
      texts.to[axis] = rangeText(fieldMax[axis]);
      texts.fromValue[axis] = fieldMin[axis];
      texts.toValue[axis] = fieldMax[axis];
      result.axisReset[axis] = true;
    }
    const double width = fieldMax[axis] - fieldMin[axis];
    // Avoids dividing by zero below; written this way it also catches a width that is not a
    // number.
    if (!(width > 0)) {
      result.error = QStringLiteral("%1 has the same value (%2) in every record, so it cannot be plotted.")
                         .arg(o.fieldNames[axis], rangeText(fieldMin[axis]));
      return result;
    }
    // Read again because the swap or reset above may have changed the bounds. In a field from 0 to
    // 10, a range of 2 to 8 becomes -0.6 to 0.6.
    built.rangeFrom[axis] = 2 * (bound(texts.from[axis], texts.fromValue[axis]) - fieldMin[axis]) / width - 1;
    built.rangeTo[axis] = 2 * (bound(texts.to[axis], texts.toValue[axis]) - fieldMin[axis]) / width - 1;
  }

  for (int32_t record = 1; record <= p.PatternCount; ++record) {
    std::array<double, 3> v;
    for (int axis = 0; axis < 3; ++axis) v[axis] = scaledValue(o.fields[axis], record);
    const bool inSub = o.inSubPop && o.inSubPop(record);
    // dimOthers alone decides whether outsiders are dropped; useSubPop affects only their flag.
    // With no filter set, each record counts as an outsider.
    if (!inSub && !o.dimOthers) continue;
    bool skip = false;
    for (int axis = 0; axis < 3 && !skip; ++axis)
      skip = v[axis] < built.rangeFrom[axis] || v[axis] > built.rangeTo[axis];
    // A wide range can include the missing marker's own number, so the range test is not enough.
    for (int axis = 0; axis < 3 && !skip; ++axis) skip = v[axis] == kMissingValue;
    const double output = p.OutputData(record);
    if (skip || (o.classMode && output == kMissingValue)) continue;

    // An output of exactly 0 belongs to the second class.
    const bool second = o.classMode && output <= 0;
    // Each point adds one flag and three coordinates to the same class, which keeps the two lists
    // in step.
    std::vector<float>& points = second ? built.points2 : built.points1;
    (second ? built.inSubPop2 : built.inSubPop1).push_back(!o.useSubPop || inSub ? 1 : 0);
    for (int axis = 0; axis < 3; ++axis) {
      // The range's ends land on -0.95 and 0.95. With a range of -0.6 to 0.6, a value of 0 lands
      // in the middle, at 0.
      double c = ((v[axis] - built.rangeFrom[axis]) / (built.rangeTo[axis] - built.rangeFrom[axis]) - 0.5) * 1.9;
      // Added after the range test, so jitter never decides whether a record is plotted. A draw of
      // 0.7 shifts the coordinate by 0.02.
      if (o.jitterOn) c += (Rnd() - 0.5) / 10;
      points.push_back(static_cast<float>(c));
    }
    (second ? built.hasPoints2 : built.hasPoints1) = true;
  }
  if (o.classMode) {
    if (!built.hasPoints1) result.notices << QStringLiteral("No 'true' values in this range");
    if (!built.hasPoints2) result.notices << QStringLiteral("No 'false' values in this range");
  }
  // Reached only on success; the early returns leave the caller's sets alone, though range texts
  // may already have been mended.
  sets = std::move(built);
  result.ok = true;
  return result;
}
