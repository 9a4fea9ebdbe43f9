/*
 * Turns the model in memory into the bytes of a weights file and puts them on disk.
 * WriteWeightsFile is the main path: it joins the records, the training record and the description
 * into one byte array, and only then replaces the file. The records come from the shared
 * selection, settings, training sets, pattern set and network, so these must belong to the same
 * model at that moment. Two further functions append a block to an existing file by rewriting it
 * whole through the same replace step.
 */
#include "training/WeightsFile.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "platform/MsgBox.h"
#include "platform/SaveFile.h"
#include "core/AppState.h"
#include "core/MenuItems.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingRanges.h"
#include "training/TrainingSets.h"
#include "training/TrainingState.h"
#include "training/TrainingUi.h"
#include "training/WeightsFileReader.h"
#include "training/weightsfile/WeightsFileParser.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <stdexcept>

namespace {
// A function-local static is built on first use, so a dialog installed during start-up always
// finds the slot constructed. Until then it is empty and tests false.
SaveModelAsDialog& saveAsSlot() {
  static SaveModelAsDialog dialog;
  return dialog;
}
WeightsFileWriter& writerSlot() {
  static WeightsFileWriter writer;
  return writer;
}
const QByteArray kEnd = QByteArrayLiteral("\r\n");

class Records {
 public:
  void line(std::initializer_list<QByteArray> items) {
    bool first = true;
    for (const QByteArray& item : items) {
      if (!first) out_ += ',';
      out_ += item;
      first = false;
    }
    out_ += kEnd;
  }
  void blank() { out_ += kEnd; }
  void text(const QString& t) { line({weightsFileText(t)}); }
  // Moves the buffer out, so the object is spent after this call.
  QByteArray take() { return std::move(out_); }

 private:
  QByteArray out_;
};

QByteArray D(double v) { return weightsFileDouble(v); }
QByteArray I(int64_t v) { return weightsFileInteger(v); }
QByteArray B(bool v) { return weightsFileBoolean(v); }
QByteArray S(const QString& v) { return weightsFileText(v); }
}  // namespace

QByteArray weightsFileText(const QString& text) {
  QByteArray bytes = text.toUtf8();
  // Quotes are doubled before the outer pair is added; the other way round the delimiters would be
  // doubled too.
  bytes.replace("\"", "\"\"");
  return '"' + bytes + '"';
}

QByteArray weightsFileBoolean(bool value) { return value ? QByteArrayLiteral("#TRUE#") : QByteArrayLiteral("#FALSE#"); }

QByteArray weightsFileInteger(int64_t value) { return QByteArray::number(static_cast<qlonglong>(value)); }

// Prints 15 significant digits in exponent form, strips trailing zeros and places the point
// itself. 1234.5 gives digits 12345 and exponent 3, hence 1234.5.
QByteArray weightsFileDouble(double value) {
  // Also catches negative zero, which would otherwise come out as -0.
  if (value == 0.0) return QByteArrayLiteral("0");
  // NaN and infinity have no form in the file. WriteWeightsFile catches the exception before the
  // old file is touched.
  if (!std::isfinite(value)) throw std::domain_error("Overflow");
  // 15 significant digits: d.dddddddddddddde±x
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.14e", value);
  QByteArray s(buffer);
  const bool negative = s.startsWith('-');
  if (negative) s.remove(0, 1);
  const int ePos = s.indexOf('e');
  int exponent = s.mid(ePos + 1).toInt();
  // Index 1 holds the decimal separator and is skipped unread, so a C locale that prints a comma
  // gives the same digits.
  QByteArray digits = s.left(1) + s.mid(2, ePos - 2);
  while (digits.size() > 1 && digits.endsWith('0')) digits.chop(1);

  QByteArray out;
  // The exponent is taken after rounding: 999999999999999.9 prints as 1.00000000000000e+15 and so
  // takes the exponent form, 1E+15.
  if (exponent >= -4 && exponent < 15) {
    if (exponent < 0) {
      // 0.00025 has digits 25 and exponent -4: three zeros follow the point, giving .00025.
      out = '.' + QByteArray(-exponent - 1, '0') + digits;
    } else if (digits.size() <= exponent + 1) {
      // 1500 has digits 15 and exponent 3, so two zeros are added.
      out = digits + QByteArray(exponent + 1 - digits.size(), '0');
    } else {
      out = digits.left(exponent + 1) + '.' + digits.mid(exponent + 1);
    }
  } else {
    out = digits.left(1);
    if (digits.size() > 1) out += '.' + digits.mid(1);
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    const QByteArray e = QByteArray::number(std::abs(exponent));
    // Pads the exponent to at least two digits; a three-digit one stays as it is.
    out += e.size() < 2 ? '0' + e : e;
  }
  return negative ? '-' + out : out;
}

QByteArray weightsFileRecords() {
  const DataSelection& sel = dataSelection();
  const ClassifierSettings& c = classifierSettings();
  const TrainingSets& sets = trainingSets();
  const PatternSet& p = patternSet();
  const Network& n = network();

  // Keeps the path as the opened model file spelled it, as long as that still resolves to the
  // current source.
  QString source = DataSourceAsWritten(sel.DataSource, appState().ModelFile), view = sel.View;
  if (sel.SourceKind == kindDbf) {
    if (!source.endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive)) source += QStringLiteral(".dbf");
    view += QStringLiteral(".dbf");
  }
  Records r;
  r.text(QStringLiteral("Korvalen Weights File - version %1.%2.%3")
             .arg(KOR_VERSION_MAJOR)
             .arg(KOR_VERSION_MINOR)
             .arg(KOR_VERSION_PATCH));
  r.blank();
  r.text(QStringLiteral("Data Source , View  ,  Classifier, PotentialClassifier, IncorrectTrueCost, "
                        "IncorrectFalseCost, CorrectTrueCost, CorrectFalseCost, TruePercent, FalsePercent, "
                        "ErrorBeingMininised, TrainPatsSelection, RandomTrainPercent, StartTrainPat, EndTrainPat, "
                        "Sampling, RandomSampling, SampleSize, LoadExcluded, Qualifiercount"));
  // Items carry no names of their own, so their order must stay that of the heading record above.
  r.line({S(source), S(view), B(c.Classifier), B(c.PotentialClassifier), D(c.IncorrectTrueCost),
          D(c.IncorrectFalseCost), D(c.CorrectTrueCost), D(c.CorrectFalseCost), D(c.TruePercent), D(c.FalsePercent),
          S(c.ErrorBeingMininised), I(sets.TrainPatsSelection), D(sets.RandomTrainPercent), I(sets.StartTrainPat),
          I(sets.EndTrainPat), B(sel.Sampling), B(sel.RandomSampling), I(sel.SampleSize), B(sel.LoadExcluded),
          I(sel.Qualifiercount)});
  r.blank();
  r.text(QStringLiteral("OrderBy"));
  r.text(sel.OrderByText);
  r.text(QStringLiteral("Qualifier"));
  r.text(sel.QualifiersText);
  r.text(sel.QualifierLabelsText);
  r.blank();
  r.text(QStringLiteral("Inputs  , Markers"));
  r.line({I(sel.LastInputIndex), I(sel.LastMarkerIndex)});
  r.blank();
  r.text(QStringLiteral("training range"));
  r.line({I(sets.StartTrainPat), I(sets.EndTrainPat)});

  get_maxmin_train();

  r.blank();
  r.text(QStringLiteral("xxxxx INPUTS xxxxx"));
  // Names count from 0 and range columns from 1: input 0 has its ranges in column 1.
  for (int k = 0; k <= sel.LastInputIndex; ++k) {
    r.blank();
    r.text(sel.InputNames.value(k));
    r.text(QStringLiteral(" max min"));
    r.line({D(p.FieldMax(k + 1)), D(p.FieldMin(k + 1))});
    r.line({D(p.TrainMax(k + 1)), D(p.TrainMin(k + 1))});
  }
  r.blank();
  r.text(QStringLiteral("xxxxx OUTPUT xxxxx"));
  r.text(sel.OutputName);
  r.text(QStringLiteral("max min"));
  // The output's ranges sit in the pattern set's column BiasIndex, the number that is also the
  // network's bias row.
  const int out = p.BiasIndex;
  r.line({D(p.FieldMax(out)), D(p.FieldMin(out))});
  r.line({D(p.TrainMax(out)), D(p.TrainMin(out))});
  if (sel.LastMarkerIndex >= 0) {
    r.blank();
    r.text(QStringLiteral("xxxxx MARKERS xxxxx"));
    for (int m = 0; m <= sel.LastMarkerIndex; ++m) r.text(sel.MarkerNames.value(m));
  }
  r.blank();
  r.text(QStringLiteral("xxxxx HIDDEN NEURONS xxxxx"));
  r.line({I(n.HiddenCount), I(n.BiasIndex), I(n.FirstHidden), I(n.LastHidden), I(p.NumColumns)});
  // Stops one short of LastHidden: that is the hidden bias unit, which has no IsLinear entry.
  for (int k = n.FirstHidden; k <= n.LastHidden - 1; ++k)
    r.text(n.IsLinear(k) != vbFalse ? QStringLiteral("LINEAR") : QStringLiteral("NONLINEAR"));
  r.blank();
  r.text(QStringLiteral("xxxxx WEIGHTS xxxxx"));
  // Rows run outside, hidden units inside. With BiasIndex 4 and hidden units 5 to 7 the order is
  // (1,5), (1,6), (1,7), (2,5), making 12 records, then 3 output weights.
  for (int i = 1; i <= n.BiasIndex; ++i)
    for (int j = n.FirstHidden; j <= n.LastHidden; ++j) r.line({D(n.WIH(i, j)), I(i), I(j)});
  for (int j = n.FirstHidden; j <= n.LastHidden; ++j) r.line({D(n.WHO(j)), I(j)});
  r.blank();
  r.text(QStringLiteral("Below here are the excluded pattern numbers"));
  for (int32_t pattern = 1; pattern <= p.PatternCount; ++pattern)
    if (p.IsExcluded(pattern) != vbFalse) r.line({I(pattern)});
  // No count precedes the excluded patterns, so this record marks where they end.
  r.text(QStringLiteral("END"));
  return r.take();
}

QByteArray weightsFileTrainingRecord() {
  const TrainingSets& sets = trainingSets();
  QString shown = trainingUi().text(QStringLiteral("lblIter"));
  // The read-out on screen wins; the epoch counter stands in when the label is empty.
  if (shown.isEmpty()) shown = QString::number(trainingState().Epoch);
  std::vector<int32_t> tests;
  const bool random = sets.TrainPatsSelection == 1;
  if (random)
    for (int32_t i = 1; i <= sets.NumTestPats; ++i) tests.push_back(sets.TestPats(i));
  // Sorting makes the record independent of the order in which the test patterns were drawn.
  std::sort(tests.begin(), tests.end());
  return trainingRecordBlock(shown, patternSet().PatternCount, tests, random);
}

QByteArray modelDescriptionBlock(const QString& description) {
  if (description.isEmpty()) return {};
  return kEnd + QByteArrayLiteral("NET DESCRIPTION") + kEnd + description.toUtf8() + kEnd +
         QByteArrayLiteral("END OF NET DESCRIPTION") + kEnd;
}

namespace {
// Replaces the file with the bytes, or leaves it as it was; the error text when it fails.
QString replaceFile(const QString& path, const QByteArray& bytes) {
  QString error;
  if (saveWholeFile(path, bytes, &error)) return {};
  // An empty string means success to the callers, so a failure without a text must be given one.
  return error.isEmpty() ? QStringLiteral("the file could not be written") : error;
}
}  // namespace

bool AddModelDescriptionToWeightsFile(const QString& path, const QString& description) {
  // Having nothing to add, or no file to add it to, counts as success.
  if (description.isEmpty() || !QFile::exists(path)) return true;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray old = file.readAll();
  // Closed before the replacement, as Windows can refuse to replace a file that is still open.
  file.close();
  return replaceFile(path, old + modelDescriptionBlock(description)).isEmpty();
}

bool AddHandedOverModelToWeightsFile(const QString& path, const QString& ownFile) {
  QFile file(path);
  // Unlike the description, a missing file is a failure here.
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray old = file.readAll();
  file.close();
  return replaceFile(path, old + handedOverModelBlock(ownFile)).isEmpty();
}

void WriteWeightsFile() {
  AppState& app = appState();
  if (app.ModelFile.isEmpty()) {
    // The dialog calls this function again once the model is named, so this call must end without
    // writing.
    if (saveAsSlot()) saveAsSlot()();
    return;
  }
  if (writerSlot()) {
    writerSlot()();
    return;
  }
  QString error;
  try {
    // All bytes are composed before replaceFile runs, so an exception from a formatter or a bounds
    // check leaves the disk untouched.
    error = replaceFile(app.ModelFile, weightsFileRecords() + weightsFileTrainingRecord() +
                                           modelDescriptionBlock(app.ModelDescription));
  } catch (const std::exception& failure) {
    error = QString::fromUtf8(failure.what());
  }
  if (!error.isEmpty()) {
    MsgBox(QStringLiteral("Error writing to file ") + app.ModelFile + QStringLiteral("\n") + error, vbOKOnly);
    return;
  }
  trainingUi().setMenuEnabled(MenuItem::Autosave, true);
  // While training runs the weights keep changing, so a save then leaves the model marked as
  // changed.
  if (trainingState().TrainingStopped) app.ModelChanged = false;
}

void setSaveModelAsDialog(SaveModelAsDialog dialog) { saveAsSlot() = std::move(dialog); }

WeightsFileWriter setWeightsFileWriter(WeightsFileWriter writer) {
  // A moved-from function has an unspecified value, so the slot is assigned again at once.
  WeightsFileWriter previous = std::move(writerSlot());
  writerSlot() = std::move(writer);
  return previous;
}
