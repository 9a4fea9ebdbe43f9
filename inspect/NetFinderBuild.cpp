/*
 * Checks the scan settings and turns a table of knots into hidden neurons of the shared network.
 * BuildNetworkFromKnots either starts afresh or sets the trained bias unit aside, then adds
 * neurons for each start-to-end run of knots. It puts a bias unit last, drops duplicates and takes
 * the resulting errors as the new baseline. Neurons are appended at the end, so their indexes have
 * to be read from LastHidden after each addition.
 */
#include "inspect/NetFinderBuild.h"

#include "platform/NumberFormat.h"
#include "core/ProgramRandom.h"
#include "core/WindowRegistry.h"
#include "training/ErrorLabels.h"
#include "training/Evaluation.h"
#include "training/HiddenNeurons.h"
#include "training/Network.h"
#include "training/NetworkEditing.h"
#include "training/TrainingState.h"

#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A typed whole number: strictly numeric text, rounded halves to even; out of the 32-bit
// range it is kept as a double so that clamping sees its true size.
bool wholeNumber(const QString& text, double* value) {
  QString t = text.trimmed();
  // A decimal comma is accepted: "7,5" reads as 7.5 and rounds to 8, while "6,5" rounds to 6.
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double v = parseNumber(t, &ok);
  if (!ok || !std::isfinite(v)) return false;
  *value = std::nearbyint(v);
  return true;
}

// Clamped first, since converting a double outside the integer's range is undefined.
int32_t toLong(double v) {
  return static_cast<int32_t>(std::clamp(v, double(std::numeric_limits<int32_t>::min()),
                                         double(std::numeric_limits<int32_t>::max())));
}

}  // namespace

bool ReadScanSettings(ScanSettingTexts& texts, int32_t patterns, ScanSettings& s, QString* message) {
  struct Field { QString* text; const char* refusal; double value; };
  Field fields[4] = {{&texts.maxKnots, "Please enter the maximum number of knots", 0},
                     {&texts.smoothing, "Please enter the smoothing", 0},
                     {&texts.windowSize, "Please enter the window size", 0},
                     {&texts.noiseReduction, "Please enter the noise reduction", 0}};
  // All four are read before anything is written, so a refusal leaves the texts and settings as
  // they were and reports the first bad field.
  for (Field& f : fields)
    if (!wholeNumber(*f.text, &f.value)) {
      if (message) *message = QString::fromLatin1(f.refusal);
      return false;
    }
  double& knots = fields[0].value;
  double& smoothing = fields[1].value;
  double& window = fields[2].value;
  double& noise = fields[3].value;
  // The lower limit is applied after the upper one, so even 0 patterns give 1 knot.
  if (knots > patterns) knots = patterns;
  if (knots < 1) knots = 1;
  smoothing = std::clamp(smoothing, 75.0, 100.0);
  // For 20 patterns the limit is 6.67: a typed 7 exceeds it and is set to the rounded third, again
  // 7, while 9 also becomes 7. One pattern rounds to 0, which the next check lifts to 1.
  const double third = std::nearbyint(patterns / 3.0);
  if (window > patterns / 3.0) window = third;
  if (window < 1) window = 1;
  if (noise >= 101) noise = 100;
  if (noise < 0) noise = 0;
  s.maxKnots = toLong(knots);
  s.smoothing = toLong(smoothing);
  s.windowSize = toLong(window);
  s.noiseReduction = toLong(noise);
  s.knotRows = toLong(knots + 2);
  // Written back so the caller's texts show the values actually used.
  texts.maxKnots = QString::number(s.maxKnots);
  texts.smoothing = QString::number(s.smoothing);
  texts.windowSize = QString::number(s.windowSize);
  texts.noiseReduction = QString::number(s.noiseReduction);
  return true;
}

QString KnotKindName(int code) {
  // Codes start at 1, and the names are padded to twelve characters to keep columns aligned.
  const char* names[] = {"Start       ", "End         ", "Max         ",
                         "Min         ", "Heave_up    ", "Heave_down  "};
  if (code >= 1 && code <= 6) return QString::fromLatin1(names[code - 1]);
  return QStringLiteral("??          ");
}

void InitialiseNewNeurons(int first, int last, bool zero) {
  Network& n = network();
  for (int j = first; j <= last; ++j) {
    // Random weights lie within -0.1..0.1: a draw of 0.75 gives 0.05. Row BiasIndex holds the
    // neuron's bias weight.
    for (int r = 1; r <= n.BiasIndex; ++r) n.WIH(r, j) = zero ? 0.0 : (Rnd() - 0.5) * 2.0 / 10.0;
    n.WHO(j) = 0.1;
  }
}

void AddHiddenNeurons(int count, bool preserve, bool zero) {
  Network& n = network();
  const int before = n.LastHidden;
  n.HiddenCount = static_cast<int16_t>(n.HiddenCount + count);
  // Hidden units follow the bias index: with BiasIndex 3, going from 3 units to 5 moves LastHidden
  // from 6 to 8, and units 7 and 8 are initialised.
  n.LastHidden = static_cast<int16_t>(n.BiasIndex + n.HiddenCount);
  DimensionNetworkArrays(preserve ? vbTrue : vbFalse);
  InitialiseNewNeurons(before + 1, n.LastHidden, zero);
}

void AddPeakNeurons(int input, double a, double b, double c, int kind) {
  // Only a knot on top of its neighbour has no width to shape; a midpoint at 0 is fine.
  if (b - a == 0 || c - b == 0) return;
  // Zeroed weights leave each new neuron reading just the one input set below.
  AddHiddenNeurons(2, true, true);
  Network& n = network();
  const int P = n.LastHidden - 1, Q = n.LastHidden;
  // The net input of P falls from 1 at a to -1 at b, and that of Q from 1 at b to -1 at c. For a =
  // -0.5 and b = 0 the weight is -4 and the bias -1. The opposite output weights cancel far out on
  // either side and reinforce each other around b.
  n.WIH(input, P) = -2.0 / (b - a);
  n.WIH(input, Q) = -2.0 / (c - b);
  n.WIH(n.BiasIndex, P) = (a + b) / (b - a);
  n.WIH(n.BiasIndex, Q) = (b + c) / (c - b);
  const bool max = kind == 3;
  n.WHO(Q) = max ? 0.5 : -0.5;
  n.WHO(P) = max ? -0.5 : 0.5;
}

void AddHeaveNeuron(int input, double, double b, double c, int kind, int32_t gradient) {
  // A larger gradient narrows the step: b = 0, c = 0.5 and gradient 5 give d = 0.1, so weight -20
  // and bias 1. The floor of 1 prevents division by zero.
  const double d = b + (c - b) / std::max<int32_t>(1, gradient);
  if (d - b == 0) return;
  AddHiddenNeurons(1, true, true);
  Network& n = network();
  const int Q = n.LastHidden;
  n.WIH(input, Q) = -2.0 / (d - b);
  n.WIH(n.BiasIndex, Q) = (d + b) / (d - b);
  // The net input falls as the input grows, so the negative weight for kind 5 makes the output
  // rise.
  n.WHO(Q) = kind == 5 ? -0.5 : 0.5;
}

void RemoveDuplicateNeurons() {
  Network& n = network();
  const int lastOnEntry = n.LastHidden;
  int j = n.FirstHidden + 1;
  // Only neighbours are compared, by exact equality, and the last unit, the bias unit, is left
  // out. The bound is re-read because a removal shortens the range.
  while (j <= std::min<int>(lastOnEntry, n.LastHidden - 1)) {
    bool same = n.WHO(j) == n.WHO(j - 1);
    for (int r = 1; same && r <= n.BiasIndex; ++r) same = n.WIH(r, j) == n.WIH(r, j - 1);
    if (same) {
      RemoveNeuron(static_cast<int16_t>(j));
      j = n.FirstHidden + 1;
    } else {
      ++j;
    }
  }
}

namespace {

void addInputKnotNeurons(const std::vector<Knot>& knots, size_t s, size_t e, const KnotBuild& build) {
  // Here s and e are zero-based positions of the start and end knots. Only knots between them make
  // neurons, so both neighbours exist for each.
  if (s + 1 == e) return;
  const int input = static_cast<int>(std::nearbyint(knots[s].input));
  if (build.useInput && !build.useInput(input)) return;
  const ClassifierSettings& cs = classifierSettings();
  const bool twoClass = cs.Classifier || cs.PotentialClassifier;
  for (size_t k = s + 1; k <= e - 1; ++k) {
    const double a = knots[k - 1].position, b = knots[k].position, c = knots[k + 1].position;
    int t = static_cast<int>(std::nearbyint(knots[k].kind));
    if (twoClass && t == 3) t = 6;  // a two-class output steps rather than peaks
    else if (twoClass && t == 4) t = 5;
    if (t == 3 || t == 4) AddPeakNeurons(input, a, b, c, t);
    else if (t == 5 || t == 6) AddHeaveNeuron(input, a, b, c, t, build.gradient);
    else if (build.notify) build.notify(QStringLiteral("Unknown Knottype %1").arg(t));
  }
}

}  // namespace

void BuildNetworkFromKnots(bool scanErrors, const std::vector<Knot>& knots, const KnotBuild& build) {
  Network& n = network();
  std::vector<double> biasColumn;
  double biasWeight = 0.1;
  if (!scanErrors) {
    n.HiddenCount = 0;
    AddHiddenNeurons(2, false, false);
    ResetWeights(1);
  } else {
    // The trained bias unit leaves for the moment and comes back last with what it had.
    biasWeight = n.WHO(n.LastHidden);
    // Saved before the arrays are redimensioned, as this column then falls outside the new size.
    for (int r = 1; r <= n.BiasIndex; ++r) biasColumn.push_back(n.WIH(r, n.LastHidden));
    n.HiddenCount = static_cast<int16_t>(n.HiddenCount - 1);
    n.LastHidden = static_cast<int16_t>(n.LastHidden - 1);
    DimensionNetworkArrays(vbTrue);
  }
  // Knot indexes are 1-based as the table's; 0 means none remembered.
  size_t s = 0, e = 0;
  for (size_t i = 1; i <= knots.size(); ++i) {
    const int kind = static_cast<int>(std::nearbyint(knots[i - 1].kind));
    if (kind == 1) s = i;
    else if (kind == 2) e = i;
    // Requires a knot between start and end: marks 1 and 4 pass positions 0 and 3, giving neurons
    // for positions 1 and 2. An end directly after its start adds nothing, and later marks
    // overwrite the pair.
    if (s >= 1 && e >= 1 && e >= s + 2) {
      addInputKnotNeurons(knots, s - 1, e - 1, build);
      s = e = 0;
    }
  }
  AddHiddenNeurons(1, true, false);
  if (scanErrors) {
    for (int r = 1; r <= n.BiasIndex; ++r) n.WIH(r, n.LastHidden) = biasColumn[size_t(r - 1)];
    n.WHO(n.LastHidden) = biasWeight;
  }
  CopyWeightsToBest();
  // A fresh build began with two units; with no knot neurons, three stand here and two remain.
  if (!scanErrors && n.LastHidden - n.FirstHidden > 1) RemoveNeuron(n.FirstHidden);
  RemoveDuplicateNeurons();
  CalculateNetworkErrors();
  Evaluation& ev = evaluation();
  // The errors of the finished network become both current and best, so later training is measured
  // against this state.
  ev.ThisErrorTr = ev.BestErrorTr = ev.ErrorTr;
  ev.ThisErrorTe = ev.BestErrorTe = ev.ErrorTe;
  trainingState().Epoch = 0;
  display_errors();
}

namespace {
void showFinderCounter(const char* box, int32_t value) {
  QWidget* window = loadedForm(QStringLiteral("formNetFinder"));
  // Without the window or the box the count is dropped silently, so a scan can run with no window
  // open.
  if (!window) return;
  if (auto* text = window->findChild<QLineEdit*>(QString::fromLatin1(box))) text->setText(QString::number(value));
}
}  // namespace

extern "C" {
void ProgressVariableNumber(int32_t* counter) { showFinderCounter("txtProgressVarNun", *counter); }
void ProgressPatternNumber(int32_t* counter) { showFinderCounter("txtProgressPatNum", *counter); }
}
