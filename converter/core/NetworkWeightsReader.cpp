/*
 * Turns the bytes of a weights file into a ConverterNetwork in one forward pass. A stream hands
 * out the items one by one, and readRecords takes or skips them in file order, so a skip count
 * that is off by one shifts everything read after it. Broken input throws from whatever depth it
 * is found at, and parseNetworkWeights turns that into false plus a reason. ReadNetworkWeights
 * parses into a copy of the shared network and moves it back only after a complete read.
 */
#include "converter/core/NetworkWeightsReader.h"

#include "converter/core/ExportControl.h"
#include "platform/MsgBox.h"
#include "platform/PathText.h"
#include "platform/Settings.h"
#include "training/weightsfile/WeightsFileParser.h"

#include <QFile>
#include <cmath>
#include <limits>
#include <vector>

namespace {
// Thrown by fail() and caught in parseNetworkWeights, so the readers in between need no error
// returns.
struct Corrupted {
  QString why;
};
[[noreturn]] void fail(const QString& why) { throw Corrupted{why}; }

// The records as a stream of items, in the order they were written.
class ItemStream {
 public:
  // Keeps a reference, not a copy: the list must outlive the stream.
  explicit ItemStream(const QStringList& lines) : lines_(lines) {}

  // Moves to the next line only when the current record is used up, so a read may start in the
  // middle of a record. The loop, rather than a single step, passes over records that split into
  // no items.
  QString item() {
    while (next_ >= items_.size()) {
      if (line_ + 1 >= lines_.size()) fail(QStringLiteral("The file ends at line %1.").arg(lines_.size()));
      ++line_;
      QString why;
      if (!splitWeightsFileRecord(lines_.at(line_), items_, &why)) fail(QStringLiteral("Line %1: %2").arg(line_ + 1).arg(why));
      next_ = 0;
    }
    return items_.at(next_++).text;
  }
  void skip(int count) {
    for (int k = 0; k < count; ++k) item();
  }
  // Drops whatever is left of the current record and hands out the next line unsplit. The item
  // after it comes from the line that follows.
  QString wholeLine() {
    if (line_ + 1 >= lines_.size()) fail(QStringLiteral("The file ends at line %1.").arg(lines_.size()));
    items_.clear();
    next_ = 0;
    return lines_.at(++line_);
  }
  double number(const char* what) {
    const QString text = item();
    QString digits = text.trimmed();
    // ".5" becomes "0.5" and "-.5" becomes "-0.5" before the conversion.
    if (digits.startsWith(QLatin1Char('.'))) digits.prepend(QLatin1Char('0'));
    else if (digits.startsWith(QLatin1String("-."))) digits.insert(1, QLatin1Char('0'));
    bool ok = false;
    const double value = digits.toDouble(&ok);
    if (!ok || !std::isfinite(value))
      fail(QStringLiteral("Line %1: %2 is not a number: \"%3\".").arg(line_ + 1).arg(QLatin1String(what), text.left(40)));
    return value;
  }
  // Rounds to a whole number first. The range is tested on the double, because casting a value
  // such as 40000 to int16_t before the test would lose it.
  int16_t whole16(const char* what) {
    const double value = std::nearbyint(number(what));
    if (value < std::numeric_limits<int16_t>::min() || value > std::numeric_limits<int16_t>::max())
      fail(QStringLiteral("Line %1: %2 does not fit: %3.").arg(line_ + 1).arg(QLatin1String(what)).arg(value));
    return static_cast<int16_t>(value);
  }
  // Lines still to come: a count the file cannot hold is refused before anything is sized.
  qsizetype linesLeft() const { return lines_.size() - line_ - 1; }
  int currentLine() const { return line_; }

 private:
  const QStringList& lines_;
  qsizetype line_ = -1;
  std::vector<WeightsFileItem> items_;
  size_t next_ = 0;
};

// Works on a line of its own instead of item(), because the number of items in this record decides
// what readRecords skips next.
void readKeyRecord(ItemStream& in, ConverterNetwork& n, qsizetype& itemCount) {
  const QString line = in.wholeLine();
  std::vector<WeightsFileItem> items;
  QString why;
  if (!splitWeightsFileRecord(line, items, &why)) fail(QStringLiteral("The key record: ") + why);
  if (items.size() < 3 || !items[0].quoted || !items[1].quoted)
    fail(QStringLiteral("The key record lacks its quoted data source and view."));
  n.DataSource = items[0].text;
  n.ViewName = items[1].text;
  bool ok = false;
  // The "#" marks around a Boolean such as #TRUE# are taken off before it is read.
  n.IsClassifier = textToBool(StripQuotes(items[2].text, QLatin1Char('#')).trimmed(), &ok);
  if (!ok) fail(QStringLiteral("The key record's classifier item is not a Boolean: \"%1\".").arg(items[2].text.left(40)));
  itemCount = static_cast<qsizetype>(items.size());
}

// Maps the scaled range -1 to 1 onto min to max. With max 100 and min 0, a scaled 0.5 gives 100 *
// (0.25 + 0.5) + 0 = 75.
double toRawUnits(double scaled, double max, double min) { return (max - min) * (scaled / 2 + 0.5) + min; }

void readRecords(const QStringList& lines, ConverterNetwork& n, int& lastLine) {
  ItemStream in(lines);
  in.skip(3);
  qsizetype keyItems = 0;
  readKeyRecord(in, n, keyItems);
  if (keyItems >= 16) in.skip(6);
  in.skip(2);
  const int16_t lastInput = in.whole16("the last input index");
  const int16_t lastMarker = in.whole16("the last marker index");
  in.skip(5);
  // Leaves room for the two indices that follow the inputs: the highest index let through is
  // 32764, which makes 32765 inputs, bias index 32766 and first hidden index 32767, the largest
  // int16_t.
  if (lastInput < 0 || lastInput >= std::numeric_limits<int16_t>::max() - 2)
    fail(QStringLiteral("The last input index %1 is out of range.").arg(lastInput));
  const int16_t inputs = static_cast<int16_t>(lastInput + 1);
  if (in.linesLeft() < qsizetype{inputs} * 5) fail(QStringLiteral("The file is too short for %1 inputs.").arg(inputs));
  n.InputCount = inputs;
  n.InputNames.redim(1, inputs);
  for (auto* values : {&n.InputMax, &n.InputMin, &n.InputSeenMax, &n.InputSeenMin}) values->redim(1, inputs);
  in.skip(1);
  for (int i = 1; i <= inputs; ++i) {
    in.skip(1);
    n.InputNames(i) = in.item();
    in.skip(1);
    n.InputMax(i) = in.number("an input maximum");
    n.InputMin(i) = in.number("an input minimum");
    const double seenMax = in.number("a seen maximum");
    const double seenMin = in.number("a seen minimum");
    // Every generator divides by the range: a constant input cannot be scaled.
    if (n.InputMax(i) == n.InputMin(i))
      fail(QStringLiteral("The input %1 has the same maximum and minimum (%2).").arg(n.InputNames(i)).arg(n.InputMax(i)));
    // The seen values are scaled by this input's own range, so its maximum and minimum must have
    // been read first.
    n.InputSeenMax(i) = toRawUnits(seenMax, n.InputMax(i), n.InputMin(i));
    n.InputSeenMin(i) = toRawUnits(seenMin, n.InputMax(i), n.InputMin(i));
  }
  in.skip(2);
  n.OutputName = in.item();
  in.skip(1);
  n.OutputMax = in.number("the output maximum");
  n.OutputMin = in.number("the output minimum");
  n.OutputSeenMaxScaled = in.number("the output's seen maximum");
  n.OutputSeenMinScaled = in.number("the output's seen minimum");
  n.OutputSeenMax = (n.OutputSeenMaxScaled / 2 + 0.5) * (n.OutputMax - n.OutputMin) + n.OutputMin;
  n.OutputSeenMin = (n.OutputSeenMinScaled / 2 + 0.5) * (n.OutputMax - n.OutputMin) + n.OutputMin;
  // The index counts from 0: -1 means no markers, and then the two items ahead of the list are
  // absent too. An index of 1 skips two markers.
  if (lastMarker >= 0) {
    if (in.linesLeft() < qsizetype{lastMarker} + 1) fail(QStringLiteral("The file is too short for its markers."));
    in.skip(2);
    in.skip(lastMarker + 1);
  }
  in.skip(2);
  n.HiddenCount = in.whole16("the hidden-neuron count");
  in.skip(4);
  // Added up as int, since the sum can pass the int16_t range. HiddenCount includes the bias
  // neuron, which takes the last index: 2 inputs and a count of 4 give input bias 3, first hidden
  // 4 and hidden bias 7.
  const int last = int{inputs} + 1 + n.HiddenCount;
  if (n.HiddenCount < 1 || last > std::numeric_limits<int16_t>::max())
    fail(QStringLiteral("%1 hidden neurons cannot be.").arg(n.HiddenCount));
  n.InputBiasIndex = static_cast<int16_t>(inputs + 1);
  n.FirstHiddenIndex = static_cast<int16_t>(inputs + 2);
  n.HiddenBiasIndex = static_cast<int16_t>(last);
  // With 2 inputs and a count of 4 this is 3 * 4 + 4 = 16 weights. The test below adds the 3
  // neuron kinds, as the bias neuron has none in the file.
  const qsizetype weights = qsizetype{n.InputBiasIndex} * n.HiddenCount + n.HiddenCount;
  if (in.linesLeft() < weights + n.HiddenCount - 1)
    fail(QStringLiteral("The file is too short for %1 hidden neurons and their weights.").arg(n.HiddenCount - 1));
  n.InputHiddenWeights.redim(1, n.InputBiasIndex, n.FirstHiddenIndex, n.HiddenBiasIndex);
  n.HiddenOutputWeights.redim(n.FirstHiddenIndex, n.HiddenBiasIndex);
  n.NeuronKinds.redim(n.FirstHiddenIndex, n.HiddenBiasIndex);
  n.LinearNeuronCount = 0;
  for (int j = n.FirstHiddenIndex; j < n.HiddenBiasIndex; ++j) {
    if (in.item() == QLatin1String("NONLINEAR")) {
      n.NeuronKinds(j) = QStringLiteral("NonLinear");
    } else {
      n.NeuronKinds(j) = QStringLiteral("Linear");
      ++n.LinearNeuronCount;
    }
  }
  n.NeuronKinds(n.HiddenBiasIndex) = QStringLiteral("Bias");
  in.skip(2);
  // The file holds all weights of one input before those of the next, so swapping the loops would
  // mix up the weights. The bias column is read as well, to keep the stream in step.
  for (int i = 1; i <= n.InputBiasIndex; ++i)
    for (int j = n.FirstHiddenIndex; j <= n.HiddenBiasIndex; ++j) {
      const double w = in.number("a weight");
      in.skip(2);
      // The hidden bias neuron's output is the constant 1: what the file holds for it is unused.
      n.InputHiddenWeights(i, j) = j == n.HiddenBiasIndex ? 0.0 : w;
    }
  for (int j = n.FirstHiddenIndex; j <= n.HiddenBiasIndex; ++j) {
    n.HiddenOutputWeights(j) = in.number("an output weight");
    in.skip(1);
  }
  in.skip(1);
  // The description is looked for from the line after this one.
  lastLine = in.currentLine();
}
}  // namespace

// Fills `network` as it reads, so a failure can leave it half set. Exceptions other than Corrupted
// pass through.
bool parseNetworkWeights(const QByteArray& bytes, ConverterNetwork& network, QString* why) {
  try {
    const QStringList lines = splitWeightsFileLines(decodeWeightsFileText(bytes));
    int lastLine = -1;
    readRecords(lines, network, lastLine);
    network.Description = modelDescriptionAfter(lines, lastLine + 1).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    // ReadNetworkWeights passes a copy of the current network, so the previous model's value is
    // cleared first.
    network.HandedOverModelFile.clear();
    network.HandedOver = handedOverModelIn(lines, &network.HandedOverModelFile);
    return true;
  } catch (const Corrupted& corrupted) {
    if (why) *why = corrupted.why;
    return false;
  }
}

QString corruptedWeightsFileMessage(const QString& path, const QString& why) {
  QString message = QStringLiteral("Problems reading the Korvalen Weights file: \r\n\r\n") + path +
                    QStringLiteral("\r\n\r\nThis file is corrupted.");
  if (!why.isEmpty()) message += QStringLiteral("\r\n\r\n") + why;
  return message;
}

bool ReadNetworkWeights() {
  ConverterNetwork& current = converterNetwork();
  const QString path = current.ModelFilePath;
  QFile file(path);
  QString why;
  // Starts from a copy so that fields the parser does not set, such as ModelFilePath, survive the
  // replacement.
  ConverterNetwork fresh = current;
  bool read = false;
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
    why = path.isEmpty() ? QString() : file.errorString();
  } else {
    read = parseNetworkWeights(file.readAll(), fresh, &why);
    file.close();
  }
  if (!read) {
    MsgBox(corruptedWeightsFileMessage(path, why), vbOKOnly);
    return false;
  }
  const ExportControl& control = exportControl();
  // Must follow the parse, which sets both fields from the key record.
  if (control.UnattendedExport) {
    fresh.ViewName = control.TableName;
    fresh.DataSource = control.DatabaseName;
  }
  current = std::move(fresh);
  return true;
}
