#pragma once
// Networks and data rows for the code generators' tests: the credit demo network, a small
// housing regression network with every shape the formula has to handle (a linear neuron,
// a zero weight, a negative output bias, an output range away from 0), and the rows of the
// demo tables they score.
#include "converter/core/ConverterModel.h"
#include "converter/core/NetworkOutput.h"
#include "converter/core/NetworkWeightsReader.h"
#include "platform/testing/Responders.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <vector>
#include "platform/testing/Demos.h"

namespace gentest {

inline QString sourcePath(const QString& relative) { return QDir(QStringLiteral(KOR_SOURCE_DIR)).filePath(relative); }

inline ConverterNetwork creditNetwork() {
  resetConverterNetwork();
  converterNetwork().ModelFilePath = demoFile(QStringLiteral("credit_nn3.kwf"));
  ScopedMsgBoxResponder boxes;
  if (!ReadNetworkWeights()) return {};
  ConverterNetwork n = converterNetwork();
  n.NetworkLoaded = true;
  return n;
}

// inputs: names with their normalisation ranges; kinds per hidden neuron; wih[i - 1][k - 1]
// for inputs i = 1..N + 1 (bias last), hidden k; who[k - 1] for hidden k and the hidden bias last.
struct NetworkShape {
  QStringList names;
  std::vector<double> max, min;
  QStringList kinds;
  std::vector<std::vector<double>> wih;
  std::vector<double> who;
  double outMax = 1, outMin = 0;
  QString output = QStringLiteral("Out");
};

inline ConverterNetwork makeNetwork(const NetworkShape& s) {
  ConverterNetwork n;
  const int inputs = int(s.names.size()), hidden = int(s.kinds.size());
  n.ModelFilePath = QStringLiteral("hand.kwf");
  n.ModelName = QStringLiteral("hand");
  n.InputCount = int16_t(inputs);
  n.InputNames.redim(1, inputs);
  n.InputMax.redim(1, inputs);
  n.InputMin.redim(1, inputs);
  n.InputSeenMax.redim(1, inputs);
  n.InputSeenMin.redim(1, inputs);
  for (int i = 1; i <= inputs; ++i) {
    n.InputNames(i) = s.names[i - 1];
    n.InputMax(i) = n.InputSeenMax(i) = s.max[i - 1];
    n.InputMin(i) = n.InputSeenMin(i) = s.min[i - 1];
  }
  n.OutputName = s.output;
  n.OutputMax = n.OutputSeenMax = s.outMax;
  n.OutputMin = n.OutputSeenMin = s.outMin;
  n.InputBiasIndex = int16_t(inputs + 1);
  n.FirstHiddenIndex = int16_t(inputs + 2);
  n.HiddenBiasIndex = int16_t(inputs + 2 + hidden);
  n.HiddenCount = int16_t(hidden + 1);
  n.NeuronKinds.redim(n.FirstHiddenIndex, n.HiddenBiasIndex);
  n.InputHiddenWeights.redim(1, n.InputBiasIndex, n.FirstHiddenIndex, n.HiddenBiasIndex);
  n.HiddenOutputWeights.redim(n.FirstHiddenIndex, n.HiddenBiasIndex);
  for (int k = 1; k <= hidden + 1; ++k) {
    const int j = n.FirstHiddenIndex + k - 1;
    n.NeuronKinds(j) = k <= hidden ? s.kinds[k - 1] : QStringLiteral("Bias");
    if (k <= hidden && s.kinds[k - 1] == QLatin1String("Linear")) ++n.LinearNeuronCount;
    for (int i = 1; i <= inputs + 1; ++i) n.InputHiddenWeights(i, j) = k <= hidden ? s.wih[i - 1][k - 1] : 0.0;
    n.HiddenOutputWeights(j) = s.who[k - 1];
  }
  n.DataSource = QStringLiteral("./housing.csv");
  n.ViewName = QStringLiteral("housing");
  n.NetworkLoaded = true;
  return n;
}

// Hand-worked: X1 in 0..10, X2 in -4..4 (symmetric, so its offset is 0); one tanh neuron
// with weights 0.5, 0.25 and bias -0.1, output weight 2; output bias -0.3; output 10..30.
// X1: slope 2 * 0.5 / 10 = 0.1, offset (0 + 1) * 0.5 = 0.5. X2: slope 2 * 0.25 / 8 = 0.0625,
// offset (2 * -4 / 8 + 1) * 0.25 = 0.
inline ConverterNetwork handNetwork() {
  NetworkShape s;
  s.names = {"X1", "X2"};
  s.max = {10, 4};
  s.min = {0, -4};
  s.kinds = {"NonLinear"};
  s.wih = {{0.5}, {0.25}, {-0.1}};
  s.who = {2, -0.3};
  s.outMax = 30;
  s.outMin = 10;
  s.output = QStringLiteral("Y");
  return makeNetwork(s);
}

inline ConverterNetwork housingNetwork() {
  NetworkShape s;
  s.names = {"FloorArea", "Bedrooms", "AgeYears", "DistanceToCentre"};
  s.max = {400, 7, 100, 40};
  s.min = {40, 1, 0, 0};
  s.kinds = {"NonLinear", "Linear", "NonLinear"};
  s.wih = {{0.8, -0.3, 0.25}, {0.2, 0.0, -0.4}, {-0.6, 0.15, 0.05}, {-0.35, 0.3, 1.7}, {0.1, -0.05, -0.9}};
  s.who = {0.9, 0.4, -0.55, -0.12};
  s.outMax = 1500000;
  s.outMin = 50000;
  s.output = QStringLiteral("Price");
  ConverterNetwork n = makeNetwork(s);
  n.ModelName = QStringLiteral("housing_nn");
  return n;
}

// A network wider than any one VB6 statement holds: 30 inputs (two with a zero weight in
// the first neuron), 12 hidden neurons of which the fifth is linear, weights from a fixed
// sequence.
inline ConverterNetwork wideNetwork() {
  NetworkShape s;
  const int inputs = 30, hidden = 12;
  unsigned seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 8) % 20001) / 10000.0 - 1.0;  // -1 .. 1
  };
  for (int i = 1; i <= inputs; ++i) {
    s.names << QStringLiteral("In%1").arg(i);
    s.min.push_back(-10.0 * i);
    s.max.push_back(5.0 * i + 3);
  }
  for (int k = 1; k <= hidden; ++k) s.kinds << (k == 5 ? QStringLiteral("Linear") : QStringLiteral("NonLinear"));
  s.wih.assign(inputs + 1, std::vector<double>(hidden));
  for (auto& row : s.wih)
    for (double& w : row) w = 0.4 * next();
  s.wih[3][0] = s.wih[17][0] = 0;
  for (int k = 0; k <= hidden; ++k) s.who.push_back(next());
  s.outMax = 900;
  s.outMin = 100;
  s.output = QStringLiteral("Wide");
  ConverterNetwork n = makeNetwork(s);
  n.ModelName = QStringLiteral("wide_nn");
  return n;
}

// Rows of values inside each input's range, from a fixed sequence.
inline std::vector<std::vector<double>> rowsInRange(const ConverterNetwork& n, int count) {
  std::vector<std::vector<double>> rows;
  unsigned seed = 777;
  for (int r = 0; r < count; ++r) {
    std::vector<double> row;
    for (int i = 1; i <= n.InputCount; ++i) {
      seed = seed * 1103515245u + 12345u;
      const double u = double((seed >> 8) % 10001) / 10000.0;
      row.push_back(n.InputMin(i) + u * (n.InputMax(i) - n.InputMin(i)));
    }
    rows.push_back(row);
  }
  return rows;
}

// Every record of a demo table as text cells, header first.
inline std::vector<QStringList> readTable(const QString& relative) {
  std::vector<QStringList> rows;
  QFile f(sourcePath(relative));
  if (!f.open(QIODevice::ReadOnly)) return rows;
  for (const QByteArray& raw : f.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (!line.isEmpty()) rows.push_back(line.split(QLatin1Char(',')));
  }
  return rows;
}

// The network's inputs of each row (at most `limit` rows), in input order.
inline std::vector<std::vector<double>> inputRows(const ConverterNetwork& n, const std::vector<QStringList>& table,
                                                 size_t limit) {
  std::vector<std::vector<double>> rows;
  std::vector<int> columns;
  for (int i = 1; i <= n.InputCount; ++i) columns.push_back(int(table.front().indexOf(n.InputNames(i))));
  for (size_t r = 1; r < table.size() && rows.size() < limit; ++r) {
    std::vector<double> v;
    for (int c : columns) v.push_back(table[r][c].toDouble());
    rows.push_back(v);
  }
  return rows;
}

inline double expected(const ConverterNetwork& n, const std::vector<double>& row) {
  Array1<double> x(1, n.InputCount + 1);
  for (int i = 1; i <= n.InputCount; ++i) x(i) = row[i - 1];
  x(n.InputCount + 1) = 1;
  return ComputeNetworkOutput(n, x, false).value;
}

}  // namespace gentest
