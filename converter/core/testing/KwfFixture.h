#pragma once
// Small weights files for the converter's tests, written record by record the way the
// workbench writes them, so that each test can change one thing and see what the reader does.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <vector>

struct KwfInput {
  QString name;
  double max = 1, min = 0;
  double seenMax = 1, seenMin = -1;  // network scale
};

struct KwfFixture {
  QString dataSource = "./credit.csv";
  QString view = "credit.csv";
  bool classifier = false;
  int keyItems = 20;  // 15 gives an old file without the order-by block
  std::vector<KwfInput> inputs = {{"A", 2, 0}, {"B", 2, 0}};
  QString output = "Out";
  double outMax = 30, outMin = 10, outSeenMax = 0.8, outSeenMin = -0.6;
  QStringList markers;
  QStringList kinds = {"LINEAR", "NONLINEAR", "NONLINEAR"};
  // weights[i - 1][j - firstHidden] for i = 1..inputs + 1, j over the hidden neurons and the
  // hidden bias; who over the same j.
  std::vector<std::vector<double>> wih;
  std::vector<double> who;
  QString description;

  static QByteArray number(double v) { return QByteArray::number(v, 'g', 17); }
  static QByteArray quoted(const QString& text) { return "\"" + text.toUtf8() + "\""; }

  QByteArray text() const {
    QByteArray f;
    auto line = [&f](const QByteArray& record) { f += record + "\r\n"; };
    line("\"Korvalen Weights File - version 1.0.0\"");
    line("");
    line("\"Data Source , View  ,  Classifier, PotentialClassifier, IncorrectTrueCost, IncorrectFalseCost, "
         "CorrectTrueCost, CorrectFalseCost, TruePercent, FalsePercent, ErrorBeingMininised, TrainPatsSelection, "
         "RandomTrainPercent, StartTrainPat, EndTrainPat, Sampling, RandomSampling, SampleSize, LoadExcluded, "
         "Qualifiercount\"");
    QByteArray key = quoted(dataSource) + "," + quoted(view) + "," + (classifier ? "#TRUE#" : "#FALSE#");
    const char* rest[] = {"#TRUE#", "1", "1", "0", "0", ".5", ".5", "\"RMS\"", "0", "100", "1", "10",
                          "#FALSE#", "#FALSE#", "-1", "#FALSE#", "-1"};
    for (int k = 3; k < keyItems; ++k) key += QByteArray(",") + rest[k - 3];
    line(key);
    if (keyItems >= 16) {
      line("");
      line("\"OrderBy\"");
      line("\"True\"");
      line("\"Qualifier\"");
      line("\"\"");
      line("\"\"");
    }
    line("");
    line("\"Inputs  , Markers\"");
    line(QByteArray::number(int(inputs.size()) - 1) + "," + QByteArray::number(int(markers.size()) - 1));
    line("");
    line("\"training range\"");
    line("1,10");
    line("");
    line("\"xxxxx INPUTS xxxxx\"");
    for (const KwfInput& in : inputs) {
      line("");
      line(quoted(in.name));
      line("\" max min\"");
      line(number(in.max) + "," + number(in.min));
      line(number(in.seenMax) + "," + number(in.seenMin));
    }
    line("");
    line("\"xxxxx OUTPUT xxxxx\"");
    line(quoted(output));
    line("\"max min\"");
    line(number(outMax) + "," + number(outMin));
    line(number(outSeenMax) + "," + number(outSeenMin));
    if (!markers.isEmpty()) {
      line("");
      line("\"xxxxx MARKERS xxxxx\"");
      for (const QString& m : markers) line(quoted(m));
    }
    line("");
    line("\"xxxxx HIDDEN NEURONS xxxxx\"");
    const int n = int(inputs.size());
    const int hidden = int(kinds.size()) + 1;
    const int first = n + 2, last = n + 1 + hidden;
    line(QByteArray::number(hidden) + "," + QByteArray::number(n + 1) + "," + QByteArray::number(first) + "," +
         QByteArray::number(last) + "," + QByteArray::number(n + 1));
    for (const QString& k : kinds) line(quoted(k));
    line("");
    line("\"xxxxx WEIGHTS xxxxx\"");
    for (int i = 1; i <= n + 1; ++i)
      for (int j = first; j <= last; ++j) {
        const double w = i - 1 < int(wih.size()) && j - first < int(wih[i - 1].size()) ? wih[i - 1][j - first] : 0.0;
        line(number(w) + "," + QByteArray::number(i) + "," + QByteArray::number(j));
      }
    for (int j = first; j <= last; ++j)
      line(number(j - first < int(who.size()) ? who[j - first] : 0.0) + "," + QByteArray::number(j));
    line("");
    line("\"Excluded Patterns\"");
    line("\"END\"");
    if (!description.isEmpty()) {
      line("");
      line("NET DESCRIPTION");
      line(description.toUtf8());
      line("END OF NET DESCRIPTION");
    }
    return f;
  }

  bool write(const QString& path) const {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text()) >= 0;
  }
};

// The hand-worked network: inputs 2 and 1 on ranges 0..2 scale to 1 and 0; the hidden sums
// are 20 (linear neuron), 20.001 and 25 (tanh neurons, held at 1 above 20).
inline KwfFixture handWorkedNetwork() {
  KwfFixture f;
  f.kinds = {"LINEAR", "NONLINEAR", "NONLINEAR"};
  //          neuron 4  5      6    bias 7
  f.wih = {{19, 20, 24, 99},  // input A (scaled 1)
           {7, 7, 7, 99},     // input B (scaled 0)
           {1, 0.001, 1, 99}};  // input bias
  f.who = {0.01, -0.25, 0.5, 0.1};
  return f;
}
