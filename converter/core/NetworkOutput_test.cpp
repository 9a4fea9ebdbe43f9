// The converter's evaluation of a network, against a hand-worked case and against the
// workbench's own forward pass in libkorLog.so on every record of the demo tables.
#include "converter/core/NetworkOutput.h"
#include "converter/core/NetworkWeightsReader.h"
#include "converter/core/testing/KwfFixture.h"
#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "numeric/facade/NetStepsFacade.h"
#include "training/Network.h"
#include "training/WeightsFile.h"
#include "training/weightsfile/WeightsFileParser.h"

#include <QDir>
#include <QFile>
#include <cmath>
#include <gtest/gtest.h>
#include "platform/testing/Demos.h"

namespace {
// A file that cannot be opened reads as empty, so readCsv then returns a table without rows.
QByteArray fileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The demo table's columns by name, every record as numbers.
struct Table {
  // A name's position here is also its column's index within each row.
  QStringList names;
  std::vector<std::vector<double>> rows;
};
// The first line that is not blank gives the names. Cells are split at every comma, so the tables
// must not hold quoted cells with commas in them.
Table readCsv(const QString& path) {
  Table t;
  const QList<QByteArray> lines = fileBytes(path).split('\n');
  for (const QByteArray& raw : lines) {
    const QByteArray line = raw.trimmed();
    if (line.isEmpty()) continue;
    const QList<QByteArray> cells = line.split(',');
    if (t.names.isEmpty()) {
      for (const QByteArray& c : cells) t.names << QString::fromUtf8(c);
      continue;
    }
    std::vector<double> row;
    for (const QByteArray& c : cells) row.push_back(c.toDouble());  // text columns read as 0, unused
    t.rows.push_back(row);
  }
  return t;
}

// The network output of the workbench's forward pass (dllCalcNet), in output units. Inputs
// are scaled as the workbench's loader scales them: ((x - min) / (max - min) - 0.5) * 2.
double workbenchOutput(const WeightsFileModel& m, const std::vector<double>& raw) {
  // LastInputIndex counts from 0, hence the + 1.
  const int inputs = m.LastInputIndex + 1;
  const int rows = m.BiasIndex, first = m.FirstHidden, last = m.LastHidden;
  std::vector<double> x(static_cast<size_t>(rows));
  for (int i = 0; i < inputs; ++i) x[i] = ((raw[i] - m.FieldMin[i]) / (m.FieldMax[i] - m.FieldMin[i]) - 0.5) * 2.0;
  // The bias takes the last row, after the inputs, and its value is fixed at 1.
  x[rows - 1] = 1.0;
  std::vector<double> hidden(static_cast<size_t>(last - first + 1)), linear(m.IsLinear.size());
  for (size_t k = 0; k < linear.size(); ++k) linear[k] = m.IsLinear[k] ? 1.0 : 0.0;
  const auto result = korlog_facade::dllCalcNet(first, last, rows, hidden.data(), m.WIH.data(), m.WHO.data(), x.data(),
                                                linear.data(), 0.0);
  // The output is the last field, after all the inputs, so its range stands at the back of both
  // lists.
  const double outMax = m.FieldMax.back(), outMin = m.FieldMin.back();
  return (result.netOutput + 1) / 2 * (outMax - outMin) + outMin;
}

// Both sides start from the same bytes but go through their own parser and their own forward pass,
// so a difference in reading the file shows up as well as one in the arithmetic.
void expectSameOutputs(const QByteArray& weightsFile, const Table& table, const char* what) {
  WeightsFileModel reference;
  WeightsFileError error;
  // A failed ASSERT leaves only this helper, not the test that called it.
  ASSERT_TRUE(parseWeightsFile(weightsFile, reference, error)) << what << error.description.toStdString();
  ConverterNetwork n;
  QString why;
  ASSERT_TRUE(parseNetworkWeights(weightsFile, n, &why)) << what << why.toStdString();
  // Relative to the output range, so that prices and class scores are held to the same precision:
  // a range of 20 allows 2e-11.
  const double tolerance = 1e-12 * (n.OutputMax - n.OutputMin);
  // Indexed from 1, with room for the bias entry. That entry is not filled, because
  // ComputeNetworkOutput puts in the 1 itself.
  Array1<double> values(1, n.InputCount + 1);
  size_t checked = 0;
  for (const auto& row : table.rows) {
    std::vector<double> raw;
    for (int i = 1; i <= n.InputCount; ++i) {
      // Inputs are found by name, as the table's column order need not be the network's. Each
      // input name must be in the header, since indexOf gives -1 for one that is not.
      raw.push_back(row[table.names.indexOf(n.InputNames(i))]);
      values(i) = raw.back();
    }
    const NetworkPrediction p = ComputeNetworkOutput(n, values, n.IsClassifier);
    ASSERT_NEAR(p.value, workbenchOutput(reference, raw), tolerance) << what << " record " << checked + 1;
    ++checked;
  }
  // Without this count, an empty table would pass with nothing compared.
  EXPECT_GT(checked, 100u) << what;
}
}  // namespace

// The limits are strict: 20.001 is held at 1, while 20 itself still goes through the quotient.
TEST(ClampedTanh, HeldBeyondTwenty) {
  struct Case {
    double x, expected;
  };
  // Reference: the C library's tanh inside the band.
  for (auto [x, expected] : {Case{25, 1}, Case{20.001, 1}, Case{-20.001, -1}, Case{-25, -1}, Case{0, 0},
                             Case{0.5, std::tanh(0.5)}, Case{-3, std::tanh(-3.0)}, Case{20, std::tanh(20.0)}})
    EXPECT_NEAR(ClampedTanh(x), expected, 1e-15) << x;
}

// Worked by hand: A = 2 and B = 1 on ranges 0..2 scale to 1 and 0, the bias input is 1.
//   neuron 4 (linear): 19*1 + 7*0 + 1*1     = 20     passes unchanged
//   neuron 5 (tanh):   20*1 + 7*0 + 0.001*1 = 20.001 held at 1
//   neuron 6 (tanh):   24*1 + 7*0 + 1*1     = 25     held at 1
//   o = 0.01*20 - 0.25*1 + 0.5*1 + 0.1 (hidden bias) = 0.55
//   value = (0.55 + 1) / 2 * (30 - 10) + 10 = 25.5; strength 0.55 / |0.8| = 0.6875
TEST(ComputeNetworkOutput, HandWorkedNetwork) {
  KwfFixture f = handWorkedNetwork();
  f.classifier = true;
  ConverterNetwork n;
  ASSERT_TRUE(parseNetworkWeights(f.text(), n, nullptr));
  Array1<double> values(1, 3);
  values(1) = 2;
  values(2) = 1;
  NetworkPrediction p = ComputeNetworkOutput(n, values, true);
  EXPECT_NEAR(p.output, 0.55, 1e-15);
  EXPECT_NEAR(p.value, 25.5, 1e-13);
  EXPECT_EQ(p.classText, "TRUE");
  EXPECT_NEAR(p.strength, 0.6875, 1e-15);
  // The weights file is still marked as a classifier, so this shows that the argument alone
  // decides whether a class is given.
  p = ComputeNetworkOutput(n, values, false);
  EXPECT_EQ(p.classText, "");
}

// Covers the border at zero, both signs and a seen minimum of 0, which must give strength 0 and
// not a division by zero.
TEST(ComputeNetworkOutput, ClassesAtAndBelowZero) {
  KwfFixture f = handWorkedNetwork();
  // With no input weights each hidden neuron gives 0, so the network output is exactly the hidden
  // bias weight set for each case.
  f.wih = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  struct Case {
    double bias, seenMin;
    const char* cls;
    double strength;
  };
  // The last case divides by the fixture's seen maximum of 0.8: 0.4 / 0.8 = 0.5. The second uses
  // the seen minimum: -0.3 / 0.6 = -0.5.
  for (auto c : {Case{0, -0.6, "FALSE", 0}, Case{-0.3, -0.6, "FALSE", -0.5}, Case{-0.3, 0, "FALSE", 0},
                 Case{0.4, -0.6, "TRUE", 0.5}}) {
    f.who = {0, 0, 0, c.bias};
    f.outSeenMin = c.seenMin;
    ConverterNetwork n;
    ASSERT_TRUE(parseNetworkWeights(f.text(), n, nullptr));
    // The values need no filling, as the zero weights cancel whatever finite inputs stand here.
    Array1<double> values(1, 3);
    const NetworkPrediction p = ComputeNetworkOutput(n, values, true);
    EXPECT_EQ(p.classText, c.cls) << c.bias;
    EXPECT_NEAR(p.strength, c.strength, 1e-15) << c.bias;
  }
}

TEST(ComputeNetworkOutput, SameAsTheWorkbenchOnTheCreditModels) {
  const Table credit = readCsv(demoFile("credit.csv"));
  for (const char* demo : {"credit_nn2.kwf", "credit_nn3.kwf"})
    expectSameOutputs(fileBytes(demoFile(demo)), credit, demo);
}

// A regression network with a linear neuron, written by the workbench's own writer.
TEST(ComputeNetworkOutput, SameAsTheWorkbenchOnAHousingNetworkItWrote) {
  const Table housing = readCsv(demoFile("housing.csv"));
  const QStringList inputs = {"FloorArea", "Bedrooms", "AgeYears"};
  // The selection, the pattern set and the network are shared by the whole program, so each is
  // reset before use and again at the end, to leave nothing behind for other tests.
  resetDataSelection();
  DataSelection& s = dataSelection();
  s.DataSource = "./housing.csv";
  s.View = "housing.csv";
  s.InputNames = inputs;
  s.LastInputIndex = 2;
  s.OutputName = "Price";
  PatternSet& p = patternSet();
  p = PatternSet();
  // Three inputs and the output make four columns. The number 4 does double duty: the output
  // column in the field ranges, and the bias row in the input weights.
  p.NumColumns = p.BiasIndex = 4;
  for (auto* a : {&p.FieldMin, &p.FieldMax, &p.TrainMin, &p.TrainMax}) a->redim(1, 4);
  QStringList columns = inputs;
  columns << "Price";
  for (int c = 1; c <= 4; ++c) {
    const int k = housing.names.indexOf(columns[c - 1]);
    // Starting values beyond any real figure, so that the first record replaces both.
    double lo = 1e300, hi = -1e300;
    for (const auto& row : housing.rows) {
      lo = std::min(lo, row[k]);
      hi = std::max(hi, row[k]);
    }
    p.FieldMin(c) = lo;
    p.FieldMax(c) = hi;
    p.TrainMin(c) = -0.9;
    p.TrainMax(c) = 0.95;
  }
  resetNetwork();
  Network& n = network();
  n.HiddenCount = 4;
  n.BiasIndex = 4;
  n.FirstHidden = 5;
  n.LastHidden = 8;
  // Called once the counts and index bounds are set and before any weight is stored.
  DimensionNetworkArrays(0);
  // Sines and cosines give weights of mixed sign and size that are the same on every run.
  for (int i = 1; i <= 4; ++i)
    for (int j = 5; j <= 8; ++j) n.WIH(i, j) = j == 8 ? 0 : std::sin(1.7 * i + 0.9 * j) * 1.4;
  for (int j = 5; j <= 8; ++j) n.WHO(j) = std::cos(0.8 * j) * 0.6;
  // One linear neuron among the tanh ones, so that both kinds are compared.
  n.IsLinear(6) = vbTrue;
  // The writer takes no arguments and works from the shared state filled above, so everything must
  // be set by this point.
  const QByteArray written = weightsFileRecords();
  expectSameOutputs(written, housing, "housing");
  resetNetwork();
  resetDataSelection();
  patternSet() = PatternSet();
}
