/*
 * Turns the bytes of a weights file into a WeightsFileModel, and builds and recognises the text
 * blocks for a training record and a handed-over model. The bytes are decoded, cut into lines and
 * fed to a cursor that gives out comma-separated items, which the reader functions take in the
 * fixed order of the file. A reader that meets something wrong throws a Failure, and the two parse
 * functions turn it into a false result with an error. Values go straight into the model as they
 * are read, so after a failure it may be partly filled.
 */
#include "training/weightsfile/WeightsFileParser.h"

#include <QFile>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {
constexpr int kEndOfFile = 62;     // "Input past end of file"
constexpr int kTypeMismatch = 13;  // "Type mismatch"
constexpr int kOverflow = 6;       // "Overflow"
constexpr int kMaxHiddenNeurons = 1000;

// Carries the error from any depth of the readers to the catch in parseWeightsFile or
// parseModelDescription, so no reader has to pass a result code upwards.
struct Failure {
  WeightsFileError error;
};

[[noreturn]] void fail(int number, const QString& description) { throw Failure{{number, description}}; }

QString shown(const QString& text) {
  // Enough of a bad item to recognise it, never a whole line of junk.
  return QLatin1Char('"') + (text.size() > 40 ? text.left(40) + QStringLiteral("...") : text) + QLatin1Char('"');
}

// Removes every double quote, inner ones included, and every `extra` character when one is given.
// A null QChar means there is no extra one.
QString stripQuotes(QString text, QChar extra = QChar()) {
  if (!extra.isNull()) text.remove(extra);
  text.remove(QLatin1Char('"'));
  return text;
}

// A text item: a quoted one is already exact (a doubled quote stands for a quote).
QString plainText(const WeightsFileItem& item) { return item.quoted ? item.text : stripQuotes(item.text); }

// A number written with "." whatever the locale; a leading "." gets its 0.
bool toNumber(const QString& item, double& value) {
  QString text = stripQuotes(item).trimmed();
  if (text.startsWith(QLatin1Char('.'))) text.prepend(QLatin1Char('0'));
  else if (text.startsWith(QLatin1String("-."))) text.insert(1, QLatin1Char('0'));
  bool ok = false;
  value = text.toDouble(&ok);
  return ok && std::isfinite(value);
}

// Accepts TRUE and FALSE in any case, with or without # signs, and otherwise any number, where
// zero is false: "#TRUE#" and "-1" both give true. `value` is left alone when the text is none of
// these.
bool toBoolean(const QString& item, bool& value) {
  const QString text = stripQuotes(item, QLatin1Char('#')).trimmed();
  if (text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) {
    value = true;
    return true;
  }
  if (text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) {
    value = false;
    return true;
  }
  double number = 0;
  if (!toNumber(text, number)) return false;
  value = number != 0;
  return true;
}

// The records as a stream of items, the way the file was written: one line after another,
// each line giving its items in order.
class RecordCursor {
 public:
  explicit RecordCursor(const QStringList& lines) : lines_(lines) {}

  // The next item, from the next line when this one is used up.
  WeightsFileItem item(const QString& what) {
    // A split that succeeds gives at least one item, so an empty line arrives as one empty
    // unquoted item. blank() relies on this to see empty lines at all.
    while (next_ >= items_.size()) {
      if (line_ + 1 >= lines_.size())
        fail(kEndOfFile, QStringLiteral("The file ends at line %1 where %2 was expected.").arg(lines_.size()).arg(what));
      ++line_;
      QString why;
      if (!splitWeightsFileRecord(lines_.at(line_), items_, &why))
        fail(kTypeMismatch, QStringLiteral("Line %1: %2").arg(line_ + 1).arg(why));
      next_ = 0;
    }
    return items_.at(next_++);
  }
  // The next line whole, skipping what is left of the current one.
  QString rawLine(const QString& what) {
    if (line_ + 1 >= lines_.size())
      fail(kEndOfFile, QStringLiteral("The file ends at line %1 where %2 was expected.").arg(lines_.size()).arg(what));
    // Dropping the items makes the next call of item() move on to the following line instead of
    // finishing the old one.
    items_.clear();
    next_ = 0;
    return lines_.at(++line_);
  }

  // A line of spaces passes too, because unquoted items are trimmed. A quoted empty text does not,
  // since it is a value and not an empty line.
  void blank(const QString& after) {
    const WeightsFileItem it = item(QStringLiteral("an empty line"));
    if (!it.text.isEmpty() || it.quoted)
      fail(kTypeMismatch, QStringLiteral("Line %1: an empty line was expected %2, found %3.")
                              .arg(lineNumber()).arg(after, shown(it.text)));
  }
  // Compares a single item, so a heading that contains a comma matches only when the file has it
  // in quotes. Case and outer blanks do not count.
  void heading(const QString& expected) {
    const WeightsFileItem it = item(shown(expected));
    if (it.text.trimmed().compare(expected.trimmed(), Qt::CaseInsensitive) != 0)
      fail(kTypeMismatch, QStringLiteral("Line %1: the heading %2 was expected, found %3.")
                              .arg(lineNumber()).arg(shown(expected), shown(it.text)));
  }
  QString text(const QString& what) { return item(what).text; }
  double number(const QString& what) {
    const WeightsFileItem it = item(what);
    double value = 0;
    if (!toNumber(it.text, value))
      fail(kTypeMismatch, QStringLiteral("Line %1: %2 is not a number: %3.").arg(lineNumber()).arg(what, shown(it.text)));
    return value;
  }
  // The range is checked on the rounded value and before the cast, because converting a double
  // that does not fit the integer type is undefined. 2.5 gives 2 and 3.5 gives 4.
  int64_t whole(const QString& what, int64_t low, int64_t high) {
    const double value = number(what);
    // Whole numbers round halves to even, as the classic conversion does.
    const double rounded = std::nearbyint(value);
    if (rounded < static_cast<double>(low) || rounded > static_cast<double>(high))
      fail(kOverflow, QStringLiteral("Line %1: %2 is out of range: %3.").arg(lineNumber()).arg(what).arg(value));
    return static_cast<int64_t>(rounded);
  }
  // Lines not yet read, the current one's rest counted as one.
  int64_t linesLeft() const { return lines_.size() - line_ - 1 + (next_ < items_.size() ? 1 : 0); }
  // Called with counts taken from the file before the arrays are sized from them, so a wrong huge
  // count ends in an error and not in a huge allocation.
  void needLines(int64_t count, const QString& what) {
    if (count > linesLeft())
      fail(kEndOfFile, QStringLiteral("Line %1: the file is too short for %2.").arg(lineNumber()).arg(what));
  }
  // Counts from 1 for messages, while currentLine() is the index from 0 into the list. A record
  // joined from several lines counts as one line in both.
  int lineNumber() const { return line_ + 1; }
  int currentLine() const { return line_; }
  bool lineUsedUp() const { return next_ >= items_.size(); }

 private:
  // A reference and not a copy: the list has to outlive the cursor.
  const QStringList& lines_;
  // -1 stands for before the first line, so the first item() or rawLine() moves to index 0.
  int line_ = -1;
  std::vector<WeightsFileItem> items_;
  size_t next_ = 0;
};

// Neither conversion checks its argument. Callers pass results of whole(), whose limits already
// fit the target type.
int32_t toInt32(int64_t v) { return static_cast<int32_t>(v); }
int16_t toInt16(int64_t v) { return static_cast<int16_t>(v); }

// Takes the line whole because its number of items decides which values are present and which get
// defaults. The count stays in ValueCount, from which parseRecords tells whether the order-by
// block follows.
void readSettingsLine(RecordCursor& in, WeightsFileModel& m) {
  const QString line = in.rawLine(QStringLiteral("the settings line"));
  const QString where = QStringLiteral("Line %1: ").arg(in.lineNumber());
  std::vector<WeightsFileItem> items;
  QString why;
  if (!splitWeightsFileRecord(line, items, &why)) fail(kTypeMismatch, where + why);
  // An empty line splits into one empty item. Counting it as none lets the message below report 0
  // items.
  if (items.size() == 1 && items.front().text.isEmpty() && !items.front().quoted) items.clear();
  const int n = static_cast<int>(items.size());
  m.ValueCount = n;
  if (n < 4)
    fail(kTypeMismatch, where + QStringLiteral("the settings line holds %1 items; the data source, the view and "
                                               "the two classifier flags are needed at least.").arg(n));
  // Indexed by item position and used for messages, so the order has to match the indexes passed
  // to the readers below. Items after the twentieth are not looked at.
  static const char* const names[] = {
      "Data Source", "View", "Classifier", "PotentialClassifier", "IncorrectTrueCost", "IncorrectFalseCost",
      "CorrectTrueCost", "CorrectFalseCost", "TruePercent", "FalsePercent", "ErrorBeingMininised",
      "TrainPatsSelection", "RandomTrainPercent", "StartTrainPat", "EndTrainPat", "Sampling", "RandomSampling",
      "SampleSize", "LoadExcluded", "Qualifiercount"};
  auto bad = [&where](int k, const QString& text) -> QString {
    return where + QStringLiteral("item %1 (%2) of the settings line is not valid: %3.")
        .arg(k + 1).arg(QLatin1String(names[k]), shown(text));
  };
  auto boolean = [&](int k, bool& out) {
    if (!toBoolean(items[k].text, out)) fail(kTypeMismatch, bad(k, items[k].text));
  };
  auto number = [&](int k, double& out) {
    if (!toNumber(items[k].text, out)) fail(kTypeMismatch, bad(k, items[k].text));
  };
  // Follows the rounding and range rules of RecordCursor::whole, but picks an item by position,
  // which allows a missing item to be skipped by the checks on n.
  auto whole = [&](int k, int64_t low, int64_t high) -> int64_t {
    double value = 0;
    if (!toNumber(items[k].text, value)) fail(kTypeMismatch, bad(k, items[k].text));
    const double rounded = std::nearbyint(value);
    if (rounded < static_cast<double>(low) || rounded > static_cast<double>(high)) fail(kOverflow, bad(k, items[k].text));
    return static_cast<int64_t>(rounded);
  };
  constexpr int64_t i16lo = std::numeric_limits<int16_t>::min(), i16hi = std::numeric_limits<int16_t>::max();
  constexpr int64_t i32lo = std::numeric_limits<int32_t>::min(), i32hi = std::numeric_limits<int32_t>::max();

  m.DataSource = plainText(items[0]);
  m.View = plainText(items[1]);
  boolean(2, m.FileClassifier);
  boolean(3, m.PotentialClassifier);
  // Items 4 to 9 map to entries 0 to 5 here, so item 8 goes to costs[4], TruePercent. The order of
  // the pointers is the order in the file.
  double* costs[] = {&m.IncorrectTrueCost, &m.IncorrectFalseCost, &m.CorrectTrueCost,
                     &m.CorrectFalseCost, &m.TruePercent,        &m.FalsePercent};
  for (int k = 4; k < 10 && k < n; ++k) number(k, *costs[k - 4]);
  // A model that comes in with KeepErrorMeasure set keeps its own measure when the line has this
  // item.
  if (n > 10 && !m.KeepErrorMeasure) m.ErrorBeingMininised = plainText(items[10]);
  if (n > 11) m.TrainPatsSelection = toInt16(whole(11, i16lo, i16hi));
  if (n > 12) number(12, m.RandomTrainPercent);
  if (n > 13) m.StartTrainPat = toInt32(whole(13, i32lo, i32hi));
  if (n > 14) m.EndTrainPat = toInt32(whole(14, i32lo, i32hi));
  if (n > 15) boolean(15, m.Sampling);
  if (n > 16) boolean(16, m.RandomSampling);
  if (n > 17) m.SampleSize = toInt32(whole(17, i32lo, i32hi));
  if (n > 18) boolean(18, m.LoadExcluded);
  if (n > 19) m.Qualifiercount = toInt32(whole(19, i32lo, i32hi));

  // Each note needs its whole group of items on the line: 15 items reach EndTrainPat, and 18 reach
  // SampleSize. The flags tested were therefore read from this line and are not left over from an
  // earlier use of the model.
  m.RandomSplitNote = n >= 15 && m.TrainPatsSelection == 1;
  m.RandomSamplingNote = n >= 18 && m.Sampling && m.RandomSampling;
  // Defaults for items a shorter line does not hold. With 4 items both incorrect costs become 1,
  // the correct costs 0 and the percentages 0.5; with 6 items the two incorrect costs come from
  // the line and the other four are defaults.
  if (n <= 4) m.IncorrectTrueCost = m.IncorrectFalseCost = 1;
  if (n <= 6) {
    m.CorrectTrueCost = m.CorrectFalseCost = 0;
    m.TruePercent = m.FalsePercent = 0.5;
  }
  if (n <= 10) m.ErrorBeingMininised = QStringLiteral("RMS");
  m.LegacyModelFile = n <= 14;
  // Item 15 is the first sampling item, so a line of up to 15 items has none of them. The order-by
  // and qualifier block is not read for such a file either, which is why both of its indexes are
  // set to -1 here.
  if (n <= 15) {
    m.SampleSize = -1;
    m.RandomSampling = m.Sampling = false;
    m.LoadExcluded = true;
    m.Qualifiercount = -1;
    m.LastOrderByIndex = -1;
  }
}

void readOrderAndQualifiers(RecordCursor& in, WeightsFileModel& m) {
  m.LastOrderByIndex = -1;
  in.blank(QStringLiteral("after the settings line"));
  in.heading(QStringLiteral("OrderBy"));
  m.OrderByText = in.text(QStringLiteral("the order-by fields"));
  m.OrderByNames.clear();
  if (!m.OrderByText.trimmed().isEmpty()) {
    // The last part is the direction and the parts before it are field names: "Area;Price;True"
    // gives two names, OrderAscending true and LastOrderByIndex 1.
    const QStringList parts = m.OrderByText.split(QLatin1Char(';'));
    if (!toBoolean(parts.last(), m.OrderAscending))
      fail(kTypeMismatch, QStringLiteral("Line %1: the order-by fields do not end with True or False: %2.")
                              .arg(in.lineNumber()).arg(shown(m.OrderByText)));
    for (qsizetype k = 0; k + 1 < parts.size(); ++k) m.OrderByNames.append(stripQuotes(parts.at(k)));
    m.LastOrderByIndex = static_cast<int32_t>(m.OrderByNames.size()) - 1;
  }
  in.heading(QStringLiteral("Qualifier"));
  m.QualifiersText = in.text(QStringLiteral("the qualifier conditions"));
  m.QualifierLabelsText = in.text(QStringLiteral("the qualifier labels"));
  m.Qualifiers.clear();
  if (!m.QualifiersText.trimmed().isEmpty()) {
    // Holds the index of the last condition, not their number, so "a;b" gives 1. It replaces the
    // value from the settings line, which stays when the text is blank.
    m.Qualifiers = m.QualifiersText.split(QLatin1Char(';'));
    m.Qualifiercount = static_cast<int32_t>(m.Qualifiers.size()) - 1;
  }
}

// Takes four numbers in the order of the file, the largest before the smallest. The four vectors
// must already have a slot k.
void readRanges(RecordCursor& in, WeightsFileModel& m, size_t k, const QString& field) {
  m.FieldMax[k] = in.number(QStringLiteral("the largest value of ") + field);
  m.FieldMin[k] = in.number(QStringLiteral("the smallest value of ") + field);
  m.TrainMax[k] = in.number(QStringLiteral("the largest training value of ") + field);
  m.TrainMin[k] = in.number(QStringLiteral("the smallest training value of ") + field);
}

void readFields(RecordCursor& in, WeightsFileModel& m) {
  in.blank(QStringLiteral("before \"Inputs  , Markers\""));
  in.heading(QStringLiteral("Inputs  , Markers"));
  // Bounded so that the column numbers of the network stay 16-bit numbers.
  m.LastInputIndex = toInt32(in.whole(QStringLiteral("the last input index"), 0, 32000));
  // -1 means no markers, and the marker section is then absent from the file.
  m.LastMarkerIndex = toInt32(in.whole(QStringLiteral("the last marker index"), -1, 32000));
  in.blank(QStringLiteral("before \"training range\""));
  in.heading(QStringLiteral("training range"));
  // Replaces the training range that the settings line may have given.
  m.StartTrainPat = toInt32(in.whole(QStringLiteral("the first training pattern"), INT32_MIN, INT32_MAX));
  m.EndTrainPat = toInt32(in.whole(QStringLiteral("the last training pattern"), INT32_MIN, INT32_MAX));
  in.blank(QStringLiteral("after the training range"));
  in.heading(QStringLiteral("xxxxx INPUTS xxxxx"));

  const int64_t inputs = int64_t{m.LastInputIndex} + 1;
  // Five lines an input: a count larger than the file cannot be true.
  in.needLines(inputs * 5, QStringLiteral("%1 inputs").arg(inputs));
  // One slot more than there are inputs, for the output. With 4 inputs, slots 0 to 3 are the
  // inputs and slot 4 is the output.
  const size_t columns = static_cast<size_t>(inputs) + 1;
  for (auto* v : {&m.FieldMax, &m.FieldMin, &m.TrainMax, &m.TrainMin}) v->assign(columns, 0.0);
  m.InputNames.clear();
  for (int64_t k = 0; k < inputs; ++k) {
    in.blank(QStringLiteral("before input %1").arg(k + 1));
    m.InputNames.append(in.text(QStringLiteral("the name of input %1").arg(k + 1)));
    in.heading(QStringLiteral(" max min"));
    readRanges(in, m, static_cast<size_t>(k), QStringLiteral("input ") + m.InputNames.last());
  }
  in.blank(QStringLiteral("after the inputs"));
  in.heading(QStringLiteral("xxxxx OUTPUT xxxxx"));
  m.OutputName = in.text(QStringLiteral("the output's name"));
  in.heading(QStringLiteral("max min"));
  readRanges(in, m, columns - 1, QStringLiteral("the output"));
  m.MarkerNames.clear();
  // Without markers neither the heading nor the empty line before it is there. The empty line read
  // last closes the section in both cases.
  if (m.LastMarkerIndex >= 0) {
    in.blank(QStringLiteral("after the output"));
    in.heading(QStringLiteral("xxxxx MARKERS xxxxx"));
    in.needLines(int64_t{m.LastMarkerIndex} + 1, QStringLiteral("%1 markers").arg(m.LastMarkerIndex + 1));
    for (int32_t k = 0; k <= m.LastMarkerIndex; ++k)
      m.MarkerNames.append(in.text(QStringLiteral("the name of marker %1").arg(k + 1)));
  }
  in.blank(m.LastMarkerIndex >= 0 ? QStringLiteral("after the markers") : QStringLiteral("after the output"));
}

// Neurons are numbered from 1 through the whole network. With 4 inputs and HiddenCount 3, the bias
// is 5, the hidden neurons are 6 and 7, and 8 is the hidden bias unit, so FirstHidden is 6 and
// LastHidden 8.
void readNetwork(RecordCursor& in, WeightsFileModel& m) {
  in.heading(QStringLiteral("xxxxx HIDDEN NEURONS xxxxx"));
  constexpr int64_t lo = std::numeric_limits<int16_t>::min(), hi = std::numeric_limits<int16_t>::max();
  m.HiddenCount = toInt16(in.whole(QStringLiteral("the hidden-neuron count"), lo, hi));
  m.BiasIndex = toInt16(in.whole(QStringLiteral("the bias index"), lo, hi));
  m.FirstHidden = toInt16(in.whole(QStringLiteral("the first hidden neuron"), lo, hi));
  m.LastHidden = toInt16(in.whole(QStringLiteral("the last hidden neuron"), lo, hi));
  m.NumColumns = toInt16(in.whole(QStringLiteral("the column count"), lo, hi));
  const int line = in.lineNumber();
  // The numbering every loaded network has: inputs, bias, hidden neurons, the hidden bias unit.
  const int64_t inputs = int64_t{m.LastInputIndex} + 1;
  // These checks come before any size or index is computed from the numbers. The array sizes and
  // the index arithmetic below depend on this numbering.
  if (m.BiasIndex != inputs + 1 || m.NumColumns != m.BiasIndex)
    fail(kTypeMismatch, QStringLiteral("Line %1: bias index %2 and column count %3 do not match the %4 inputs.")
                            .arg(line).arg(m.BiasIndex).arg(m.NumColumns).arg(inputs));
  if (m.HiddenCount < 2 || m.HiddenCount - 1 > kMaxHiddenNeurons)
    fail(kTypeMismatch, QStringLiteral("Line %1: %2 hidden neurons; 1 to %3 are possible.")
                            .arg(line).arg(m.HiddenCount - 1).arg(kMaxHiddenNeurons));
  if (m.FirstHidden != m.BiasIndex + 1 || int64_t{m.LastHidden} != int64_t{m.BiasIndex} + m.HiddenCount)
    fail(kTypeMismatch, QStringLiteral("Line %1: hidden neurons %2 to %3 do not follow bias index %4 with %5 neurons.")
                            .arg(line).arg(m.FirstHidden).arg(m.LastHidden).arg(m.BiasIndex).arg(m.HiddenCount - 1));

  const int64_t neurons = int64_t{m.LastHidden} - m.FirstHidden;  // without the bias unit
  const int64_t units = neurons + 1;
  // Counts the kinds, the empty line with the heading, and one line for each weight. With bias
  // index 5 and 2 neurons this is 2 + 2 + 5 * 3 + 3 = 22.
  in.needLines(neurons + 2 + int64_t{m.BiasIndex} * units + units,
               QStringLiteral("%1 hidden neurons and their weights").arg(neurons));
  // One entry for each computing neuron; the hidden bias unit has no kind. An entry left false
  // means NONLINEAR.
  m.IsLinear.assign(static_cast<size_t>(neurons), false);
  for (int64_t j = 0; j < neurons; ++j) {
    const QString kind = in.text(QStringLiteral("the kind of hidden neuron %1").arg(j + 1)).trimmed();
    if (kind.compare(QLatin1String("LINEAR"), Qt::CaseInsensitive) == 0) m.IsLinear[j] = true;
    else if (kind.compare(QLatin1String("NONLINEAR"), Qt::CaseInsensitive) != 0)
      fail(kTypeMismatch, QStringLiteral("Line %1: hidden neuron %2 is neither LINEAR nor NONLINEAR: %3.")
                              .arg(in.lineNumber()).arg(j + 1).arg(shown(kind)));
  }
  in.blank(QStringLiteral("after the neuron kinds"));
  in.heading(QStringLiteral("xxxxx WEIGHTS xxxxx"));
  m.WIH.assign(static_cast<size_t>(m.BiasIndex * units), 0.0);
  m.WHO.assign(static_cast<size_t>(units), 0.0);
  // Every weight is followed by its own position. Comparing it with the loop counters catches a
  // lost or extra item where it occurs, before later weights land in wrong slots.
  auto index = [&](const QString& what, int64_t expected) {
    if (in.whole(what, lo, hi) != expected)
      fail(kTypeMismatch, QStringLiteral("Line %1: %2 should be %3.").arg(in.lineNumber()).arg(what).arg(expected));
  };
  for (int64_t i = 1; i <= m.BiasIndex; ++i)
    for (int64_t j = m.FirstHidden; j <= m.LastHidden; ++j) {
      const QString what = QStringLiteral("the weight from neuron %1 to %2").arg(i).arg(j);
      // The file runs through the hidden units for each source neuron, but the array keeps all
      // weights into one hidden unit together. With bias index 5 and first hidden 6, the weight
      // from 2 to 7 goes to (7 - 6) * 5 + 1 = 6.
      m.WIH[static_cast<size_t>((j - m.FirstHidden) * m.BiasIndex + (i - 1))] = in.number(what);
      index(QStringLiteral("the row number of ") + what, i);
      index(QStringLiteral("the column number of ") + what, j);
    }
  for (int64_t j = m.FirstHidden; j <= m.LastHidden; ++j) {
    const QString what = QStringLiteral("the output weight of neuron %1").arg(j);
    // The last slot holds the output weight of the hidden bias unit.
    m.WHO[static_cast<size_t>(j - m.FirstHidden)] = in.number(what);
    index(QStringLiteral("the neuron number of ") + what, j);
  }
  in.blank(QStringLiteral("after the weights"));
}

// The excluded-pattern list is read by the loader; here it only has to be there, whole.
void readExclusions(RecordCursor& in, WeightsFileModel& m) {
  // The heading becomes the first entry and "END" the last, so the list can be read again from its
  // start.
  m.RemainingItems.clear();
  m.RemainingItems.append(in.text(QStringLiteral("the heading of the excluded patterns")));
  // Ends at an item that is exactly "END", capitals included. Without one, item() runs out of
  // lines and throws the end-of-file failure.
  for (;;) {
    const QString item = in.text(QStringLiteral("\"END\" after the excluded patterns"));
    m.RemainingItems.append(item);
    if (item.trimmed() == QLatin1String("END")) break;
  }
}

// The training record straight after "END", when the file has one. A record that is not
// whole is passed over as a file without one: the model opens as an older file does.
void readTrainingRecord(const QStringList& lines, int endLine, WeightsFileModel& m) {
  // Cleared before the first check, so each early return below leaves the model without a record
  // or a split.
  m.TrainingRecord = false;
  m.SplitTestPatterns.clear();
  int k = endLine + 1;
  if (k + 2 >= lines.size() || !lines.at(k).trimmed().isEmpty() ||
      lines.at(k + 1).trimmed() != QLatin1String("TRAINING RECORD"))
    return;
  k += 2;
  std::vector<WeightsFileItem> items;
  if (!splitWeightsFileRecord(lines.at(k), items) || items.size() != 2) return;
  double count = 0;
  // The count has to be a whole number within the 32-bit range, which makes the later cast exact.
  if (!toNumber(items[1].text, count) || count < 0 || count > INT32_MAX || count != std::floor(count)) return;
  const QString shown = items[0].text;
  // Collected locally and moved into the model when the end heading is found, so a list cut short
  // leaves no trace there.
  std::vector<int32_t> tests;
  int32_t previous = 0;
  for (++k; k < lines.size(); ++k) {
    if (lines.at(k).trimmed() == QLatin1String("END OF TRAINING RECORD")) {
      m.TrainingRecord = true;
      m.IterationShown = shown;
      m.SplitPatternCount = static_cast<int32_t>(count);
      m.SplitTestPatterns = std::move(tests);
      return;
    }
    double first = 0, last = 0;
    if (!splitWeightsFileRecord(lines.at(k), items) || items.size() != 2 || !toNumber(items[0].text, first) ||
        !toNumber(items[1].text, last))
      return;
    // Runs in ascending order within the records: anything else is not this block.
    if (first != std::floor(first) || last != std::floor(last) || first <= previous || last < first || last > count)
      return;
    for (auto r = static_cast<int32_t>(first); r <= static_cast<int32_t>(last); ++r) tests.push_back(r);
    previous = static_cast<int32_t>(last);
  }
}

// Reads up to and including "END"; the index of the line holding it.
int parseRecords(const QStringList& lines, WeightsFileModel& m) {
  RecordCursor in(lines);
  in.item(QStringLiteral("the version line"));
  in.blank(QStringLiteral("after the version line"));
  // The item is read past and not kept. readSettingsLine takes the next line whole, so anything
  // else on this one is skipped.
  in.item(QStringLiteral("the key line"));
  readSettingsLine(in, m);
  if (m.ValueCount >= 16) readOrderAndQualifiers(in, m);
  readFields(in, m);
  readNetwork(in, m);
  readExclusions(in, m);
  // "END" was the last item taken, so the cursor still stands on its line.
  return in.currentLine();
}
}  // namespace

QStringList splitWeightsFileLines(const QString& text) {
  QStringList raw = text.split(QLatin1Char('\n'));
  // A text that ends in a line break splits into one empty piece too many, which would count as a
  // line.
  if (!raw.isEmpty() && raw.last().isEmpty()) raw.removeLast();
  auto chopped = [](QString line) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    return line;
  };
  // An odd number of quotes means one is open. A doubled quote inside a text adds two and leaves
  // the result unchanged.
  auto quoteOpen = [](const QString& line) { return line.count(QLatin1Char('"')) % 2 != 0; };
  QStringList lines;
  lines.reserve(raw.size());
  bool description = false;
  for (qsizetype i = 0; i < raw.size(); ++i) {
    // A name may hold a line break (a quoted CSV header can): the writer keeps it inside the
    // quotes, so a quote left open runs on to the line that closes it. The description
    // block is free text, where quotes mean nothing; a quote no line closes is left for the
    // record reader to report.
    if (!description && quoteOpen(raw.at(i))) {
      QString record = raw.at(i);
      qsizetype j = i + 1;
      bool open = true;
      for (; j < raw.size() && open; ++j) {
        record += QLatin1Char('\n') + raw.at(j);
        open = quoteOpen(record);
      }
      if (!open) {
        lines << chopped(record);
        i = j - 1;
        continue;
      }
    }
    const QString line = chopped(raw.at(i));
    if (!description && line.trimmed().compare(QLatin1String("NET DESCRIPTION"), Qt::CaseInsensitive) == 0)
      description = true;
    // The flag is not reset at the end of the description, so from its heading on every line stays
    // as it is, whatever quotes it has.
    lines << line;
  }
  return lines;
}

// Starting at `from` lets the caller pass over the records, where a field name could contain the
// heading's words. No heading gives an empty text, and a missing end heading takes all lines that
// remain.
QString modelDescriptionAfter(const QStringList& lines, qsizetype from) {
  qsizetype k = std::max<qsizetype>(from, 0);
  while (k < lines.size() && !lines.at(k).contains(QLatin1String("NET DESCRIPTION"), Qt::CaseInsensitive)) ++k;
  if (k >= lines.size()) return QString();
  QStringList text;
  for (++k; k < lines.size(); ++k) {
    if (lines.at(k).trimmed().compare(QLatin1String("END OF NET DESCRIPTION"), Qt::CaseInsensitive) == 0) break;
    text.append(lines.at(k));
  }
  return text.join(QLatin1Char('\n'));
}

namespace {
// Shared by the writer and the reader below, so the two cannot drift apart.
const QString kHandedOverHeading = QStringLiteral("HANDED OVER MODEL");
const QString kHandedOverEnd = QStringLiteral("END OF HANDED OVER MODEL");
}  // namespace

QByteArray handedOverModelBlock(const QString& ownFile) {
  // A line break in the path would end the block early.
  QString file = ownFile;
  file.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return (QStringLiteral("\r\n") + kHandedOverHeading + QStringLiteral("\r\n") + file + QStringLiteral("\r\n") +
          kHandedOverEnd + QStringLiteral("\r\n"))
      .toUtf8();
}

// Searches from the end of the file: after trailing empty lines come the end heading, the path and
// the heading, in reverse. The block is therefore found only as the last thing in the file and
// with its path on exactly one line.
bool handedOverModelIn(const QStringList& lines, QString* ownFile) {
  qsizetype last = lines.size() - 1;
  while (last >= 0 && lines.at(last).trimmed().isEmpty()) --last;
  if (last < 2 || lines.at(last).trimmed() != kHandedOverEnd || lines.at(last - 2).trimmed() != kHandedOverHeading)
    return false;
  if (ownFile) *ownFile = lines.at(last - 1).trimmed();
  return true;
}

// Writes the form readTrainingRecord accepts, beginning with a line break for the empty line
// expected after "END". The test patterns must be ascending, without duplicates and within
// patternCount, or the reader passes over the whole record. Without the split no runs are written
// and the reader gets an empty list.
QByteArray trainingRecordBlock(const QString& iterationShown, int32_t patternCount,
                               const std::vector<int32_t>& testPatterns, bool withSplit) {
  QString shown = iterationShown;
  // Quotes are doubled so that splitWeightsFileRecord gives back the same text. Line breaks become
  // spaces to keep the text on one line.
  shown.replace(QLatin1Char('"'), QStringLiteral("\"\"")).replace(QLatin1Char('\r'), QLatin1Char(' '));
  shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
  QByteArray out = QByteArrayLiteral("\r\nTRAINING RECORD\r\n\"") + shown.toUtf8() + QByteArrayLiteral("\",") +
                   QByteArray::number(patternCount) + QByteArrayLiteral("\r\n");
  if (withSplit) {
    for (size_t i = 0; i < testPatterns.size();) {
      // Extends j while the numbers follow each other, so 5, 10, 11, 12 is written as the runs 5,5
      // and 10,12.
      size_t j = i;
      while (j + 1 < testPatterns.size() && testPatterns[j + 1] == testPatterns[j] + 1) ++j;
      out += QByteArray::number(testPatterns[i]) + ',' + QByteArray::number(testPatterns[j]) + QByteArrayLiteral("\r\n");
      i = j + 1;
    }
  }
  return out + QByteArrayLiteral("END OF TRAINING RECORD\r\n");
}

// Splits at commas outside quotes: the line "a,b", 2, gives a quoted a,b, then 2, then an empty
// item. On failure the result is false and `items` keeps what came before the bad one; `error` may
// be null.
bool splitWeightsFileRecord(const QString& line, std::vector<WeightsFileItem>& items, QString* error) {
  items.clear();
  const qsizetype n = line.size();
  qsizetype pos = 0;
  auto skipBlanks = [&] {
    while (pos < n && (line.at(pos) == QLatin1Char(' ') || line.at(pos) == QLatin1Char('\t'))) ++pos;
  };
  for (;;) {
    skipBlanks();
    WeightsFileItem item;
    if (pos < n && line.at(pos) == QLatin1Char('"')) {
      item.quoted = true;
      ++pos;
      for (;;) {
        const qsizetype close = line.indexOf(QLatin1Char('"'), pos);
        if (close < 0) {
          if (error) *error = QStringLiteral("a text has no closing double quote.");
          return false;
        }
        item.text += QStringView(line).mid(pos, close - pos);
        pos = close + 1;
        // Two quotes in a row stand for one quote within the text, and the search goes on for the
        // real end. Thus "5"" pipe" is read as 5" pipe.
        if (pos < n && line.at(pos) == QLatin1Char('"')) {
          item.text += QLatin1Char('"');
          ++pos;
          continue;
        }
        break;
      }
      skipBlanks();
      if (pos < n && line.at(pos) != QLatin1Char(',')) {
        if (error) *error = QStringLiteral("a text is followed by something other than a comma.");
        return false;
      }
    } else {
      // Quotes inside an item that does not start with one are ordinary characters and stay in the
      // text.
      qsizetype comma = line.indexOf(QLatin1Char(','), pos);
      if (comma < 0) comma = n;
      item.text = line.mid(pos, comma - pos).trimmed();
      pos = comma;
    }
    items.push_back(std::move(item));
    if (pos >= n) return true;
    ++pos;  // the comma: an item follows, empty when the line ends here
  }
}

// Tries UTF-8 first and falls back to Latin-1, where every byte is a character, so decoding gives
// a text for any input. The byte order mark is cut off before either, or the fallback would show
// it as three characters at the start of the version line.
QString decodeWeightsFileText(const QByteArray& bytes) {
  QByteArrayView view(bytes);
  if (view.startsWith("\xEF\xBB\xBF")) view = view.sliced(3);
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(view);
  if (!utf8.hasError()) return text;
  return QString::fromLatin1(view.data(), view.size());
}

bool parseWeightsFile(const QByteArray& bytes, WeightsFileModel& model, WeightsFileError& error) {
  try {
    const QStringList lines = splitWeightsFileLines(decodeWeightsFileText(bytes));
    const int endLine = parseRecords(lines, model);
    // Needs the line index of "END", so it runs after the records. It does not throw: a damaged
    // training record leaves the parse successful.
    readTrainingRecord(lines, endLine, model);
    return true;
  } catch (const Failure& failure) {
    error = failure.error;
    return false;
  }
}

bool parseModelDescription(const QByteArray& bytes, QString& description, WeightsFileError& error) {
  description.clear();
  try {
    const QStringList lines = splitWeightsFileLines(decodeWeightsFileText(bytes));
    // The records are parsed in full to find the line of "END", and the values are then dropped. A
    // file with faulty records therefore yields an error and no description.
    WeightsFileModel scratch;
    const int endLine = parseRecords(lines, scratch);
    description = modelDescriptionAfter(lines, endLine + 1);
    return true;
  } catch (const Failure& failure) {
    error = failure.error;
    return false;
  }
}

// Returns false with an empty description when the file is missing, cannot be opened or does not
// parse. The reason after the path is empty for a missing file; `message` may be null.
bool readModelDescriptionFile(const QString& path, QString& description, QString* message) {
  description.clear();
  QString why;
  QFile file(path);
  if (file.exists() && file.open(QIODevice::ReadOnly)) {
    const QByteArray bytes = file.readAll();
    WeightsFileError error;
    if (parseModelDescription(bytes, description, error)) return true;
    why = error.description;
  } else if (file.exists()) {
    why = file.errorString();
  }
  description.clear();
  if (message) *message = QStringLiteral("Error reading description from weights file:") + path + QStringLiteral("\n\n") + why;
  return false;
}
