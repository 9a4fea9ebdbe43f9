/*
 * Writes a range of loaded patterns to a delimited text file, one line per record that passes the
 * role options. WriteResultsFile checks the options, then for a record it keeps calls
 * EvaluatePattern, which leaves its values in the shared evaluation() and resultsWork() objects;
 * the line is formatted from there before the next record overwrites them. The options and the
 * work values are single global objects, so callers fill resultsOptions() before writing and two
 * runs cannot overlap. Numbers pass through one rounding rule and fields through one quoting rule,
 * so the header and the records read back alike.
 */
#include "inspect/ResultsFile.h"

#include "data/DataSelection.h"
#include "data/PatternSet.h"
#include "numeric/facade/NetStepsFacade.h"
#include "platform/MsgBox.h"
#include "platform/NumberFormat.h"
#include "platform/SaveFile.h"
#include "core/ShellServices.h"
#include "training/Evaluation.h"
#include "training/Network.h"
#include "training/TrainingRanges.h"
#include "training/TrainingSets.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>

namespace {

ResultsOptions options;
ResultsWork work;

// Up to 15 significant digits, "." whatever the locale, an exponent as "1.5E-07".
void appendNumber(std::string& out, double value) {
  if (value == 0.0) value = 0.0;  // no "-0"
  // Room to spare: 15 digits, a sign, a point and an exponent such as "-1.23456789012345e-300"
  // take 22 characters, so the conversion cannot run out of buffer.
  char buffer[40];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  for (char* c = buffer; c != result.ptr; ++c)
    if (*c == 'e') *c = 'E';
  out.append(buffer, result.ptr);
}

// A field writer that knows once whether numbers can clash with the delimiter.
class LineWriter {
 public:
  // A delimiter holding a character that can occur in a number sends the numbers through quoting.
  // "." is absent from the set because DelimiterProblem refuses it beforehand.
  explicit LineWriter(const QString& delimiter)
      : delimiter_(delimiter.toStdString()),
        numbersClash_(delimiter_.find_first_of("0123456789+-E") != std::string::npos) {}

  void text(std::string& out, const std::string& field, bool first = false) const {
    if (!first) out += delimiter_;
    out += QuoteField(field, delimiter_);
  }
  void text(std::string& out, const QString& field, bool first = false) const { text(out, field.toStdString(), first); }
  // The fast path skips the quoting test. With "-" as the delimiter the slow path writes -26.65108
  // in quotes but leaves 90 bare, since only the first holds the delimiter.
  void number(std::string& out, double value, bool first = false) const {
    if (!numbersClash_) {
      if (!first) out += delimiter_;
      appendNumber(out, value);
      return;
    }
    std::string digits;
    appendNumber(digits, value);
    text(out, digits, first);
  }

 private:
  // Must stay declared before numbersClash_: members are initialised in declaration order, and the
  // flag is worked out by searching this string.
  std::string delimiter_;
  bool numbersClash_;
};

double toField(double v, double max, double min) { return (v + 1.0) / 2.0 * (max - min) + min; }

// Carries the text for the message box out of WriteResultsFile's nested steps. It does not derive
// from std::exception, so it needs its own catch.
struct ResultsFailure {
  QString description;
};

}  // namespace

ResultsOptions& resultsOptions() { return options; }
ResultsWork& resultsWork() { return work; }
// Assigns into the existing objects, so references taken earlier from resultsOptions() and
// resultsWork() stay valid and see the defaults.
void resetResults() {
  options = ResultsOptions{};
  work = ResultsWork{};
}

QString FormatFiveDecimals(double value) {
  QString text = formatFixed(value, 5);
  // The loop stops at the point, so "100.00000" becomes "100" and not "1"; text without a point
  // keeps its zeros.
  if (text.contains(QLatin1Char('.'))) {
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
  }
  // A tiny negative such as -0.000004 comes out as "-0.00000" and is trimmed to "-0".
  if (text == QLatin1String("-0")) text = QStringLiteral("0");
  return text;
}

double RoundFiveDecimals(double value) {
  if (!std::isfinite(value)) return value;
  // The text round trip costs more than the rest of a record; the scaled value rounds to
  // the same whole number unless it lies within its own rounding error of a half.
  const double scaled = value * 1e5;
  // Below this limit a double still has bits for the fraction, so the distance to a half can be
  // judged; larger values take the text route.
  if (std::fabs(scaled) < 1e15) {
    const double whole = std::nearbyint(scaled);
    // The relative part exceeds the error of the one multiplication above; the absolute part
    // covers values near zero. 0.000005 scales to about 0.5, falls inside the margin and is
    // settled by its decimal text.
    const double margin = std::fabs(scaled) * 4e-16 + 1e-12;
    if (std::fabs(std::fabs(scaled - whole) - 0.5) > margin) {
      // Both operands are exact, so the division gives the double nearest to the five-decimal
      // number.
      const double rounded = whole / 1e5;
      return rounded == 0.0 ? 0.0 : rounded;
    }
  }
  return parseNumber(FormatFiveDecimals(value));
}

// A pattern can carry several flags, so the order decides. WriteResultsFile picks its include
// option in the same order; change both together or the Data_Type column will disagree with the
// filter.
QString PatternDataType(int32_t pattern) {
  const PatternSet& p = patternSet();
  if (p.IsMissingInputs(pattern) != vbFalse) return QStringLiteral("MissingInputs");
  if (p.IsMissingOutput(pattern) != vbFalse) return QStringLiteral("MissingOutput");
  if (p.IsExcluded(pattern) != vbFalse) return QStringLiteral("Excluded");
  if (p.IsTest(pattern) != vbFalse) return QStringLiteral("Test");
  return QStringLiteral("Train");
}

// Reads the modelled outputs already stored in evaluation() and does not run the network, so those
// must be up to date before a normalised file is written.
void FindTrainOutputRange() {
  const PatternSet& p = patternSet();
  const TrainingSets& sets = trainingSets();
  const Evaluation& e = evaluation();
  work.TrainOutputFound = false;
  for (int32_t i = 1; i <= sets.NumTrainPats; ++i) {
    const int32_t pattern = sets.TrainPats(i);
    if (p.IsExcluded(pattern) != vbFalse) continue;
    const double v = e.ModelOutputs(pattern);
    if (!work.TrainOutputFound) {
      // The first value seeds both bounds, which lets the later tests be exclusive: 40 then 80
      // gives 40 to 80.
      work.TrainOutputMax = work.TrainOutputMin = v;
      work.TrainOutputFound = true;
    } else if (v > work.TrainOutputMax) {
      work.TrainOutputMax = v;
    } else if (v < work.TrainOutputMin) {
      work.TrainOutputMin = v;
    }
  }
}

// Leaves one record's results in evaluation() and work. For a classifier the output and target
// keep the network's scale, because the class is read from their sign, and ModelError is not
// updated.
void EvaluatePattern(int32_t pattern) {
  PatternSet& p = patternSet();
  Network& n = network();
  Evaluation& e = evaluation();
  // The bounds follow the current network, so loading one with another number of hidden neurons
  // resizes the work arrays here.
  if (work.NeuronComponents.lbound() != n.FirstHidden || work.NeuronComponents.ubound() != n.LastHidden)
    work.NeuronComponents.redim(n.FirstHidden, n.LastHidden);
  if (work.InputMissing.ubound() != n.BiasIndex) work.InputMissing.redim(1, n.BiasIndex);
  e.PatternInputs.at(n.BiasIndex);
  e.PatternTarget = korlog_facade::dllset_pattern(n.BiasIndex, pattern, e.PatternInputs.at(1), p.InputData.at(1, 1),
                                                  p.OutputData.at(1), p.PatternCount);
  // Has to run before the rescaling below, which overwrites PatternInputs with field units.
  CalcNetOnPatternInputs();

  const double outMax = p.FieldMax(p.NumColumns), outMin = p.FieldMin(p.NumColumns);
  if (!classifierSettings().Classifier) {
    e.NetOutput = toField(e.NetOutput, outMax, outMin);
    e.PatternTarget = toField(e.PatternTarget, outMax, outMin);
    // Taken before the two values are rounded, so rounding errors do not add up in the difference.
    work.ModelError = e.NetOutput - e.PatternTarget;
    e.NetOutput = RoundFiveDecimals(e.NetOutput);
    e.PatternTarget = RoundFiveDecimals(e.PatternTarget);
    work.ModelError = RoundFiveDecimals(work.ModelError);
  }
  if (options.ShowInputs) {
    for (int i = 1; i <= n.BiasIndex - 1; ++i) {
      // A reference: the input is converted in place, so the missing marker must be tested before
      // the conversion changes it.
      double& x = e.PatternInputs(i);
      work.InputMissing(i) = x == kMissingValue ? vbTrue : vbFalse;
      x = RoundFiveDecimals(toField(x, p.FieldMax(i), p.FieldMin(i)));
    }
  }
  if (options.ShowComponents) {
    for (int j = n.FirstHidden; j <= n.LastHidden; ++j) {
      // Splits (output + 1) / 2 * (max - min) + min into a sum. The last element takes the +1 and
      // the +min, so the parts add up to the modelled value: 2.99004 + 0 + 62.5 = 65.49004.
      double c = n.HiddenOutputs(j) * n.WHO(j);
      if (j == n.LastHidden) c += 1.0;
      c = c / 2.0 * (outMax - outMin);
      if (j == n.LastHidden) c += outMin;
      work.NeuronComponents(j) = RoundFiveDecimals(c);
    }
  }
}

// The columns and their conditions must stay in step with the record loop of WriteResultsFile, or
// headings and values shift apart.
QString WriteResultsHeader() {
  const PatternSet& p = patternSet();
  const Network& n = network();
  const DataSelection& s = dataSelection();
  const LineWriter w(options.Delimiter);
  std::string line = "Pattern_Number";
  if (options.ShowActual) w.text(line, QStringLiteral("Actual_") + s.OutputName);
  if (options.ShowModelled) w.text(line, QStringLiteral("Modelled_") + s.OutputName);
  if (options.ShowError) w.text(line, std::string("Model_Error"));
  if (options.ShowInputs)
    for (int i = 0; i < p.NumInputs; ++i) w.text(line, s.InputNames.value(i).trimmed());
  if (options.ShowComponents) {
    // The last hidden element is the constant, so the numbered columns stop one short of it.
    for (int j = n.FirstHidden; j <= n.LastHidden - 1; ++j)
      w.text(line, "neuron_" + std::to_string(j - n.FirstHidden + 1));
    w.text(line, std::string("Constant"));
  }
  w.text(line, std::string("Data_Type"));
  if (options.ShowMarkers) w.text(line, std::string("Markers"));
  if (options.ShowStrength) w.text(line, std::string("Strength"));
  return QString::fromStdString(line);
}

QString DelimiterProblem(const QString& delimiter) {
  if (delimiter.isEmpty()) return QStringLiteral("The delimiter is empty - type the text that separates the fields.");
  if (delimiter.contains(QLatin1Char('.')))
    return QStringLiteral("The delimiter can't contain '.' - it is the decimal point of the numbers.");
  if (delimiter.contains(QLatin1Char('"')))
    return QStringLiteral("The delimiter can't contain '\"' - it quotes the fields that hold the delimiter.");
  return QString();
}

// The delimiter is searched for as a whole: with "||", a|b stays bare and a||b is quoted. An empty
// delimiter is ruled out first because it would be found in any field.
std::string QuoteField(const std::string& field, const std::string& delimiter) {
  const bool needs = field.find_first_of("\"\r\n") != std::string::npos ||
                     (!delimiter.empty() && field.find(delimiter) != std::string::npos);
  if (!needs) return field;
  std::string quoted = "\"";
  for (char c : field) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  quoted += '"';
  return quoted;
}

bool WriteResultsFile(ResultsProgress* progress) {
  const PatternSet& p = patternSet();
  const Network& n = network();
  const Evaluation& e = evaluation();
  const bool classifier = classifierSettings().Classifier;
  if (progress) progress->setRange(options.FinishPattern - options.StartPattern + 1);
  try {
    if (const QString problem = DelimiterProblem(options.Delimiter); !problem.isEmpty()) throw ResultsFailure{problem};
    const bool normalise = !classifier && options.NormaliseModelled;
    if (normalise) {
      FindTrainOutputRange();
      // Guards the division by the range. Written as !(max > min), the test also refuses a range
      // that is not a number.
      if (!work.TrainOutputFound || !(work.TrainOutputMax > work.TrainOutputMin))
        throw ResultsFailure{QStringLiteral(
            "Normalise needs different modelled values over the training patterns - every training pattern has "
            "the same modelled value, so nothing was written.")};
    }
    // An empty range such as the default 1 to 0 passes: the loop does not run and the file gets
    // its header only.
    if (options.StartPattern < 1 || options.FinishPattern > p.PatternCount)
      throw ResultsFailure{QStringLiteral("The range %1 to %2 lies outside the %3 loaded patterns.")
                               .arg(options.StartPattern)
                               .arg(options.FinishPattern)
                               .arg(p.PatternCount)};

    SaveFile file(options.ResultsFileName);
    if (!file.open())
      throw ResultsFailure{QStringLiteral("Can't create the file %1: %2").arg(options.ResultsFileName, file.errorString())};
    const LineWriter w(options.Delimiter);
    const std::string pembraTrue = options.PembraMode ? "1" : "true";
    const std::string pembraFalse = options.PembraMode ? "0" : "false";
    const std::string missing = "missing";
    std::string out = WriteResultsHeader().toStdString() + "\r\n";
    // Throwing here leaves the function before commit(), so a failed write does not replace the
    // earlier file.
    const auto flush = [&] {
      if (!file.write(out.data(), qint64(out.size())))
        throw ResultsFailure{QStringLiteral("Can't write the file %1: %2").arg(options.ResultsFileName, file.errorString())};
      out.clear();
    };
    bool anyWritten = false;
    for (int32_t pat = options.StartPattern; pat <= options.FinishPattern; ++pat) {
      const bool missingInputs = p.IsMissingInputs(pat) != vbFalse;
      const bool missingOutput = p.IsMissingOutput(pat) != vbFalse;
      bool include;
      if (missingInputs) include = options.IncludeMissingInputs;
      else if (missingOutput) include = options.IncludeMissingOutput;
      else if (p.IsExcluded(pat) != vbFalse) include = options.IncludeExcluded;
      else if (p.IsTest(pat) != vbFalse) include = options.IncludeTest;
      else include = options.IncludeTrain;
      if (!include) continue;
      anyWritten = true;
      EvaluatePattern(pat);
      // Asked of the stored output itself, since PatternTarget has been rescaled by now. It also
      // catches records that lack both an input and the output, which missingInputs alone would
      // not show.
      const bool outputMissing = p.OutputData(pat) == kMissingValue;

      appendNumber(out, pat);
      if (options.ShowActual) {
        if (outputMissing) w.text(out, missing);
        else if (classifier) w.text(out, e.PatternTarget > 0 ? pembraTrue : pembraFalse);
        else w.number(out, e.PatternTarget);
      }
      if (options.ShowModelled) {
        if (missingInputs) w.text(out, missing);
        else if (classifier) w.text(out, e.NetOutput > 0 ? pembraTrue : pembraFalse);
        else if (normalise)
          w.number(out, (e.NetOutput - work.TrainOutputMin) / (work.TrainOutputMax - work.TrainOutputMin));
        else w.number(out, e.NetOutput);
      }
      if (options.ShowError) {
        if (missingInputs || outputMissing) w.text(out, missing);
        else if (classifier) w.text(out, std::string(e.NetOutput * e.PatternTarget > 0 ? "correct" : "wrong"));
        else w.number(out, work.ModelError);
      }
      if (options.ShowInputs) {
        for (int i = 1; i <= n.BiasIndex - 1; ++i) {
          if (work.InputMissing(i) != vbFalse) w.text(out, missing);
          else w.number(out, e.PatternInputs(i));
        }
      }
      // A record with a missing input has no output, so no parts of one.
      if (options.ShowComponents)
        for (int j = n.FirstHidden; j <= n.LastHidden; ++j) {
          // An empty field keeps the column count the same as in the header.
          if (missingInputs) w.text(out, std::string());
          else w.number(out, work.NeuronComponents(j));
        }
      w.text(out, PatternDataType(pat));
      if (options.ShowMarkers) w.text(out, p.MarkerLabelText(pat).trimmed());
      if (options.ShowStrength) {
        // Adding 0.0 turns a negative zero into a plain one, so it prints as 0.000.
        if (missingInputs) w.text(out, missing);
        else w.text(out, formatFixed(ScaleOutputValue(e.NetOutput).toDouble() + 0.0, 3));
      }
      out += "\r\n";
      // Checked between records, so the buffer holds about 1 MiB plus one line at most.
      if (out.size() > (1u << 20)) flush();
      if (progress) progress->setValue(pat - options.StartPattern + 1);
    }
    flush();
    if (!file.commit())
      throw ResultsFailure{QStringLiteral("Can't write the file %1: %2").arg(options.ResultsFileName, file.errorString())};
    BeepIfEnabled();
    if (!anyWritten) ShowOKMessage(QStringLiteral("NO DATA WAS WRITTEN"));
    return true;
  } catch (const ResultsFailure& failure) {
    MsgBox(failure.description, vbOKOnly);
  } catch (const std::exception& error) {
    MsgBox(QString::fromUtf8(error.what()), vbOKOnly);
  }
  return false;
}
