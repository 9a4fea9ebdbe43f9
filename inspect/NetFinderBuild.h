#pragma once
// The network finder's arithmetic, apart from its window: reading the scan settings, the
// knots a scan returned, and the hidden neurons made from them. Every knot of a ticked
// input becomes one or two tanh neurons whose starting weights already give the knot's
// bump, dip or step.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

// The four settings as typed (max knots, smoothing, window size, noise reduction).
struct ScanSettingTexts {
  QString maxKnots, smoothing, windowSize, noiseReduction;
};
struct ScanSettings {
  int32_t maxKnots = 5, smoothing = 100, windowSize = 1, noiseReduction = 1;
  int32_t knotRows = 7;  // maxKnots + 2: room for Start and End
};
// Checks the texts in their order (the first that is not a number gives its message and
// false), clamps each value, writes the clamped values back into texts.
bool ReadScanSettings(ScanSettingTexts& texts, int32_t patterns, ScanSettings& settings, QString* message);

// A knot as the turning-point routine returns it: input number, position on the input's
// -1..1 scale, kind code (1 Start, 2 End, 3 Max, 4 Min, 5 Heave_up, 6 Heave_down).
struct Knot {
  double input = 0, position = 0, kind = 0;
};
// The 12-character kind text of a code ("Max         ", "??          " for unknown codes).
QString KnotKindName(int code);

// Appends count neurons after the last hidden unit; their input weights are 0 (zero) or
// small random ones, their output weights 0.1.
void AddHiddenNeurons(int count, bool preserve, bool zero);
void InitialiseNewNeurons(int first, int last, bool zero);
// The two neurons of a Max (kind 3) or Min (4) at b between a and c; nothing when b = a or c = b.
void AddPeakNeurons(int input, double a, double b, double c, int kind);
// The neuron of a Heave_up (5) or Heave_down (6) at b with the next knot at c, gradient G
// (below 1 counts as 1); nothing when the step would have no width.
void AddHeaveNeuron(int input, double a, double b, double c, int kind, int32_t gradient);
// Removes a hidden neuron identical to its left neighbour, until none is.
void RemoveDuplicateNeurons();

struct KnotBuild {
  std::function<bool(int input)> useInput;  // the input's row is ticked
  int32_t gradient = 2;
  // Messages shown while building ("Unknown Knottype 9").
  std::function<void(const QString&)> notify;
};
// The hidden layer from the knots. Scanning the output starts a fresh layer; scanning the
// errors keeps the trained network whole (every neuron, the bias unit and its output
// weight) and puts the knot neurons before its bias unit.
void BuildNetworkFromKnots(bool scanErrors, const std::vector<Knot>& knots, const KnotBuild& build);

// What the turning-point routine calls with its progress counters while it scans: the
// input being scanned and the record reached, shown in the network finder's text boxes
// (nothing when the finder is not loaded).
extern "C" {
void ProgressVariableNumber(int32_t* counter);
void ProgressPatternNumber(int32_t* counter);
}
