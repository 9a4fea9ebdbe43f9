#include "numeric/NetSteps.h"

#include "numeric/Tanh.h"
#include "numeric/VectorWidth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {
// Two inputs, input bias 3, hidden units 4 (tanh) and 5 (linear), hidden bias unit 6.
struct TinyNet {
  int32_t first = 4, last = 6, rows = 3;
  std::vector<double> inputs = {0.5, -1.0, 1.0};
  std::vector<double> wih = {0.2, 0.4, -0.1, /* unit 5, a removed connection: */ 1.0, 0.0, 0.3};
  std::vector<double> who = {0.6, -0.3, 0.1};
  std::vector<double> linear = {0.0, 1.0};
  std::vector<int16_t> frozen = {0, 0};
  std::vector<double> hidden = std::vector<double>(3, -9.0);
  double target = 0.25, output = 0, error = 0, outputTarget = 0;

  void forward() {
    dllCalcNet(&first, &last, &rows, hidden.data(), wih.data(), who.data(), inputs.data(), linear.data(), &output,
               &error, &target, &outputTarget);
  }
  void stepWHO(double rate, int16_t tight) {
    dllChangeWHO(&first, &last, &rate, hidden.data(), &error, who.data(), frozen.data(), &tight);
  }
  void stepWIH(double rate) {
    dllChangeWIH(&first, &last, &rate, hidden.data(), &error, wih.data(), who.data(), &rows, inputs.data(),
                 linear.data(), frozen.data());
  }
};
}  // namespace

// Values from R 4.2 evaluating the same pass by hand: tanh(sum(x * w)), the output sum,
// then the output step with rate 0.07 and the input step with rate 0.7 on the new WHO.
TEST(NetSteps, ForwardAndBackwardStepMatchHandComputedPass) {
  TinyNet net;
  net.forward();
  EXPECT_NEAR(net.hidden[0], -0.3799489622552249, 1e-15);
  EXPECT_NEAR(net.hidden[1], 0.8, 1e-15);
  EXPECT_EQ(net.hidden[2], 1.0);
  EXPECT_NEAR(net.output, -0.36796937735313495, 1e-15);
  EXPECT_NEAR(net.error, -0.61796937735313495, 1e-15);
  EXPECT_NEAR(net.outputTarget, -0.091992344338283738, 1e-15);

  net.stepWHO(0.07, korlog::kFalse);
  const double who[] = {0.58356422234584182, -0.26539371486822444, 0.14325785641471944};
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(net.who[j], who[j], 1e-15) << j;

  net.stepWIH(0.7);
  const double wih[] = {0.30799760386448671, 0.18400479227102662, 0.1159952077289734,
                        0.94259818394430672, 0.0, 0.18519636788861354};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(net.wih[k], wih[k], 1e-15) << k;
  EXPECT_EQ(net.wih[4], 0.0);  // a removed connection stays removed
}

TEST(NetSteps, HiddenUnitOutputsAtTheClipAndForLinearUnits) {
  struct Case { double sum; double linearFlag; double expected; };
  const Case cases[] = {{25.0, 0, 1.0}, {-25.0, 0, -1.0}, {20.5, 0, 1.0}, {0.5, 0, 0.46211715726000974},
                        {25.0, 1, 25.0}, {-30.0, 2.5, -30.0}};
  for (const Case& c : cases) {
    TinyNet net;
    net.first = 4, net.last = 5, net.rows = 1;
    net.inputs = {1.0};
    net.wih = {c.sum};
    net.who = {1.0, 0.0};
    net.linear = {c.linearFlag};
    net.forward();
    EXPECT_DOUBLE_EQ(net.hidden[0], c.expected) << c.sum;  // tanh(0.5) from R
    EXPECT_DOUBLE_EQ(net.output, c.expected) << c.sum;
  }
}

TEST(NetSteps, OnlyTheBiasUnitGivesTheBiasWeight) {
  TinyNet net;
  net.first = net.last = 4;
  net.who = {0.75};
  net.forward();
  EXPECT_EQ(net.output, 0.75);
  EXPECT_EQ(net.hidden[0], 1.0);
}

TEST(NetSteps, EmptyHiddenLayerTouchesNothing) {
  TinyNet net;
  net.first = 5, net.last = 4;
  net.forward();
  EXPECT_EQ(net.output, 0.0);
  EXPECT_EQ(net.error, -0.25);
  EXPECT_EQ(net.hidden, std::vector<double>(3, -9.0));
  net.stepWHO(1.0, korlog::kTrue);
  net.stepWIH(1.0);
  EXPECT_EQ(net.who, (std::vector<double>{0.6, -0.3, 0.1}));
}

TEST(NetSteps, OutputWeightsClipToTheLimit) {
  struct Case { int16_t tight; double expected; };
  for (auto [tight, expected] : {Case{korlog::kFalse, 100.0}, {korlog::kTrue, 5.0}, {1, 100.0}}) {
    TinyNet net;
    net.hidden = {1.0, -1.0, 1.0};
    net.who = {0.0, 0.0, 0.0};
    net.error = -130.0;
    net.stepWHO(1.0, tight);
    EXPECT_EQ(net.who[0], expected) << tight;
    EXPECT_EQ(net.who[1], -expected) << tight;
    EXPECT_EQ(net.who[2], expected) << tight;
  }
}

TEST(NetSteps, FrozenUnitKeepsItsWeightsButTheBiasUnitLearns) {
  TinyNet net;
  net.frozen = {-1, 0};
  net.forward();
  const std::vector<double> wihBefore = net.wih;
  net.stepWHO(0.07, korlog::kFalse);
  EXPECT_EQ(net.who[0], 0.6);
  EXPECT_NE(net.who[1], -0.3);
  EXPECT_NE(net.who[2], 0.1);
  net.stepWIH(0.7);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(net.wih[i], wihBefore[i]);
  EXPECT_NE(net.wih[3], wihBefore[3]);
}

TEST(NetSteps, CreateDataAddsTheBiasColumnAndSetPatternReadsARow) {
  const int32_t n = 3, inputs = 2;
  const std::vector<double> raw = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // two inputs and the output field
  std::vector<double> data(9, -1), outputs(3, -1);
  dllCreateData(&n, &inputs, data.data(), outputs.data(), raw.data());
  EXPECT_EQ(data, (std::vector<double>{1, 2, 3, 4, 5, 6, 1, 1, 1}));
  EXPECT_EQ(outputs, (std::vector<double>{7, 8, 9}));

  const int32_t rows = 3, pattern = 2;
  std::vector<double> patternInputs(3, 0);
  double target = 0;
  dllset_pattern(&rows, &pattern, patternInputs.data(), &target, data.data(), outputs.data(), &n);
  EXPECT_EQ(patternInputs, (std::vector<double>{2, 5, 1}));
  EXPECT_EQ(target, 8);

  const int32_t none = 0;
  std::vector<double> untouched(9, -1), untouchedOut(3, -1);
  dllCreateData(&none, &inputs, untouched.data(), untouchedOut.data(), raw.data());
  EXPECT_EQ(untouched, std::vector<double>(9, -1));
  EXPECT_EQ(untouchedOut, std::vector<double>(3, -1));
}

// The load hands the loaded matrix itself as the work matrix: the targets must be taken
// before the bias column overwrites them, and the inputs stay as they are.
TEST(NetSteps, CreateDataInPlaceGivesWhatASeparateMatrixGets) {
  struct Case { int32_t n, inputs; };
  for (const Case c : {Case{3, 2}, Case{1, 1}, Case{4, 0}, Case{5, 3}}) {
    std::vector<double> raw(static_cast<size_t>(c.n) * (c.inputs + 1));
    for (size_t k = 0; k < raw.size(); ++k) raw[k] = 0.5 * k - 2;
    std::vector<double> data(raw.size(), -9), outputs(c.n, -9);
    dllCreateData(&c.n, &c.inputs, data.data(), outputs.data(), raw.data());
    std::vector<double> inPlace = raw, inPlaceOutputs(c.n, -9);
    dllCreateData(&c.n, &c.inputs, inPlace.data(), inPlaceOutputs.data(), inPlace.data());
    EXPECT_EQ(inPlace, data) << c.n << " x " << c.inputs;
    EXPECT_EQ(inPlaceOutputs, outputs) << c.n << " x " << c.inputs;
    // Hand-worked: the last raw column is the target, the last work column all 1.
    for (int32_t p = 0; p < c.n; ++p) {
      EXPECT_EQ(outputs[p], 0.5 * (static_cast<size_t>(c.inputs) * c.n + p) - 2);
      EXPECT_EQ(data[static_cast<size_t>(c.inputs) * c.n + p], 1.0);
    }
  }
}

TEST(NetSteps, WeightHolderCopiesEveryUnitsColumnAndOutputWeight) {
  const int32_t first = 4, last = 6, rows = 2;
  const std::vector<double> wih = {1, 2, 3, 4, 5, 6}, who = {7, 8, 9};
  std::vector<double> copyWih(7, 0), copyWho(4, 0);
  dllweight_holder(wih.data(), who.data(), copyWih.data(), copyWho.data(), &first, &last, &rows);
  EXPECT_EQ(copyWih, (std::vector<double>{1, 2, 3, 4, 5, 6, 0}));
  EXPECT_EQ(copyWho, (std::vector<double>{7, 8, 9, 0}));
  const int32_t below = 3;
  std::vector<double> none(3, 0);
  dllweight_holder(wih.data(), who.data(), none.data(), none.data(), &first, &below, &rows);
  EXPECT_EQ(none, std::vector<double>(3, 0));
}

// Five inputs (pairs and a last one): every live weight takes w - delta x exactly as a
// one-at-a-time loop gives it, and removed weights keep their zero, sign included, even
// against an infinite input.
TEST(NetSteps, InputStepLeavesRemovedWeightsAndGivesEveryOtherTheSameSubtraction) {
  int32_t first = 1, last = 2, rows = 5;
  const double inf = std::numeric_limits<double>::infinity();
  std::vector<double> inputs = {0.3, inf, -0.7, 1.9, -inf};
  std::vector<double> wih = {0.25, 0.0, -1.5, 0.125, -0.0};
  const std::vector<double> before = wih;
  std::vector<double> who = {0.8, 0.2}, hidden = {0.6, 1.0}, linear = {0.0};
  std::vector<int16_t> frozen = {0};
  double rate = 0.5, error = -0.4;
  dllChangeWIH(&first, &last, &rate, hidden.data(), &error, wih.data(), who.data(), &rows, inputs.data(),
               linear.data(), frozen.data());
  const double delta = (0.8 * -0.4) * 0.5 * (1.0 - 0.6 * 0.6);
  for (int i : {0, 2, 3}) EXPECT_EQ(wih[i], before[i] - delta * inputs[i]) << i;
  EXPECT_EQ(wih[1], 0.0);
  EXPECT_FALSE(std::signbit(wih[1]));
  EXPECT_EQ(wih[4], 0.0);
  EXPECT_TRUE(std::signbit(wih[4]));
}

// The one-sweep step leaves what the input weight step and the forward pass after it
// leave, to the last bit: weights, hidden outputs and the three scalars, over input and
// unit counts that take every path of the sweep (pairs of units, an odd unit, more units
// than one block of the squashing), with frozen, linear and removed (0 and -0) weights
// and sums past +-20.
namespace {
// Compared as bit patterns, so that a 0 that turned into -0 counts.
std::vector<uint64_t> bits(const std::vector<double>& values) {
  std::vector<uint64_t> out(values.size());
  std::memcpy(out.data(), values.data(), values.size() * sizeof(double));
  return out;
}

// Runs a check with the wide registers allowed and then refused, back to allowed after.
template <typename Check>
void atEachVectorWidth(Check check) {
  for (const bool wide : {true, false}) {
    SCOPED_TRACE(wide ? "wide registers" : "narrow registers");
    korlog::allowWideVectors(wide);
    check();
  }
  korlog::allowWideVectors(true);
}
}  // namespace

// The forward pass gives each unit what a one-unit-at-a-time pass gives it, to the last
// bit, whatever the number of units and the register width: a unit's output never
// depends on its neighbours or on the machine. Every sum is taken in order, one term at
// a time from 0.
TEST(NetSteps, ForwardPassMatchesAUnitAtATimePassBitForBit) {
  atEachVectorWidth([] {
    for (const int32_t rows : {3, 6, 21})
      for (int32_t computing = 1; computing <= 26; computing += computing < 14 ? 1 : 12) {
        SCOPED_TRACE(testing::Message() << rows << " rows, " << computing << " units");
        const int32_t first = 8, last = first + computing;
        const size_t units = static_cast<size_t>(computing) + 1;
        std::vector<double> inputs(rows), wih(rows * units), who(units), linear(computing), hidden(units);
        for (int32_t i = 0; i < rows; ++i) inputs[i] = std::cos(1.3 * i + 0.2);
        for (size_t k = 0; k < wih.size(); ++k) wih[k] = 4.0 * std::sin(0.77 * k + 0.5);
        for (size_t j = 0; j < units; ++j) who[j] = std::cos(0.6 * j);
        for (int32_t j = 0; j < computing; ++j) linear[j] = j % 5 == 4 ? 1.0 : 0.0;
        const double target = 0.1;
        double output = 0, error = 0, outputTarget = 0;
        dllCalcNet(&first, &last, &rows, hidden.data(), wih.data(), who.data(), inputs.data(), linear.data(), &output,
                   &error, &target, &outputTarget);
        std::vector<double> expected(units);
        double expectedOutput = 0.0;
        for (int32_t j = 0; j < computing; ++j) {
          double sum = 0.0;
          for (int32_t i = 0; i < rows; ++i) sum += inputs[i] * wih[static_cast<size_t>(j) * rows + i];
          expected[j] = linear[j] != 0.0 ? sum : sum > 20.0 ? 1.0 : sum < -20.0 ? -1.0 : korlog::tanhScalar(sum);
        }
        expected[computing] = 1.0;
        for (size_t j = 0; j < units; ++j) expectedOutput += who[j] * expected[j];
        EXPECT_EQ(bits(hidden), bits(expected));
        EXPECT_EQ(bits({output, error, outputTarget}),
                  bits({expectedOutput, expectedOutput - target, expectedOutput * target}));
      }
  });
}

TEST(NetSteps, ChangeThenForwardInOneSweepMatchesTheTwoStepsBitForBit) {
  struct Case {
    int32_t rows, computing;
    double scale;
  };
  atEachVectorWidth([] {
    for (const Case c : {Case{1, 1, 1.0},
                         {2, 2, 1.0},
                         {3, 3, 0.5},
                         {5, 7, 2.0},
                         {7, 13, 1.0},
                         {21, 10, 0.3},
                         {21, 10, 30.0},
                         {3, 11, 1.0},
                         {4, 70, 1.5}}) {
      SCOPED_TRACE(testing::Message() << c.rows << " rows, " << c.computing << " units, scale " << c.scale);
      const int32_t first = 3, last = first + c.computing, rows = c.rows;
      const size_t units = static_cast<size_t>(c.computing) + 1;
      std::vector<double> inputs(rows), wih(static_cast<size_t>(rows) * units), who(units), hidden(units);
      std::vector<double> linear(c.computing);
      std::vector<int16_t> frozen(c.computing);
      for (int32_t i = 0; i < rows; ++i) inputs[i] = i + 1 == rows ? 1.0 : std::cos(2.3 * i + 0.4);
      for (size_t k = 0; k < wih.size(); ++k)
        wih[k] = k % 7 == 3 ? 0.0 : k % 11 == 5 ? -0.0 : c.scale * std::sin(1.7 * k + 0.3);
      for (size_t j = 0; j < units; ++j) {
        who[j] = std::sin(0.9 * j + 1.1);
        hidden[j] = j + 1 == units ? 1.0 : std::tanh(std::sin(3.1 * j));
      }
      for (int32_t j = 0; j < c.computing; ++j) {
        linear[j] = j % 4 == 1 ? 1.0 : 0.0;
        frozen[j] = j % 3 == 2 ? korlog::kTrue : korlog::kFalse;
      }
      const double rate = 0.3, target = 0.2;
      std::vector<double> twoStepWih = wih, twoStepHidden = hidden;
      double twoStepOutput = 0, twoStepError = -0.8, twoStepOutputTarget = 0;
      dllChangeWIH(&first, &last, &rate, twoStepHidden.data(), &twoStepError, twoStepWih.data(), who.data(), &rows,
                   inputs.data(), linear.data(), frozen.data());
      dllCalcNet(&first, &last, &rows, twoStepHidden.data(), twoStepWih.data(), who.data(), inputs.data(),
                 linear.data(), &twoStepOutput, &twoStepError, &target, &twoStepOutputTarget);
      double output = 0, error = -0.8, outputTarget = 0;
      dllChangeWIHCalcNet(&first, &last, &rate, hidden.data(), &error, wih.data(), who.data(), &rows, inputs.data(),
                          linear.data(), frozen.data(), &output, &target, &outputTarget);
      EXPECT_EQ(bits(wih), bits(twoStepWih));
      EXPECT_EQ(bits(hidden), bits(twoStepHidden));
      EXPECT_EQ(bits({output, error, outputTarget}), bits({twoStepOutput, twoStepError, twoStepOutputTarget}));
    }
  });
}
