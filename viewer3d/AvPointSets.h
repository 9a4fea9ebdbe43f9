#pragma once
// The viewer's class point sets: the three chosen fields of every record inside all three
// axis ranges, split by output class, scaled onto the graph box [-0.95, 0.95], optionally
// jittered, each flagged as drawn normally (1) or dimmed (0) by the sub-population.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The range boxes of the three axes, as typed, in field units. A box that still shows the
// bound the window wrote into it (rounded to fit the box) carries that bound's exact value,
// so that the rounding never leaves a record out.
struct AxisRangeTexts {
  std::array<QString, 3> from, to;
  std::array<std::optional<double>, 3> fromValue, toValue;
};

struct PointSetOptions {
  std::array<int, 3> fields{1, 2, 3};  // field numbers: 1..NumInputs inputs, BiasIndex the output
  std::array<QString, 3> fieldNames;   // for the messages
  bool classMode = false;
  bool jitterOn = false;
  bool dimOthers = true;  // "Dim others": records outside the sub-population are drawn dimmed
  bool useSubPop = true;  // "Use Sub Pop"
  std::function<bool(int32_t record)> inSubPop;  // the filter's flag of a record (1-based)
};

struct PointSets {
  // (axis 0..2, point): three coordinates per point, axis fastest.
  std::vector<float> points1, points2;
  std::vector<int16_t> inSubPop1, inSubPop2;
  bool hasPoints1 = false, hasPoints2 = false;
  // The two points of the origin marker, at the box corner where the ranges start.
  std::vector<float> originPoints = std::vector<float>(6, -1.0f);
  std::array<double, 3> rangeFrom{}, rangeTo{};  // on the scaled form of each field
  int count1() const { return static_cast<int>(points1.size() / 3); }
  int count2() const { return static_cast<int>(points2.size() / 3); }
};

struct PointSetResult {
  bool ok = false;
  QString error;                       // why the rebuild failed (the sets are unchanged)
  QStringList notices;                 // "No 'true' values in this range", ...
  std::array<bool, 3> axisReset{};     // the axis went back to its field's whole range
};

// True for a range text that reads as a number ("," counts as the decimal point).
bool isRangeNumber(const QString& text);
double rangeNumber(const QString& text);
// A field bound as written into a range box: every digit it needs, or, given a width test,
// the fewest digits down to three that pass it (fewer as the number is rounded more).
QString rangeText(double value);
QString rangeText(double value, const std::function<bool(const QString&)>& fits);

// Puts a field bound back into every range box whose text is not a number.
void fixRangeTexts(const std::array<int, 3>& fields, AxisRangeTexts& texts);

// Builds the point sets from the loaded records. The range texts are corrected in place
// (bounds for non-numbers, From and To swapped when From is above To, the whole field
// range when both are the same number). On failure `sets` keeps what it held.
PointSetResult buildPointSets(const PointSetOptions& options, AxisRangeTexts& texts, PointSets& sets);

// The packed colour (graph3d's RGBA) class 1 or 2 is drawn in, full or dimmed: the same in
// the box and in every projection.
uint32_t classPointColour(int classNumber, bool dimmed);
