/*
 * Formats the text of an SVM job log and appends it to a file. The number formatters produce
 * fixed-width fields, the logline functions build lines from them, and the writers usually pass
 * those lines through bufferedLine before handing them to appendRaw, the one place that touches
 * the file. The confusion matrix and fatal blocks go to appendRaw directly and carry their own
 * leading blanks. SvmLogFile sits on top and turns each event of the engine into one of these
 * writers. No file handle outlives a call, so lines stand in the log in the order of the calls.
 */
#include "svm/SvmLog.h"

#include "svm/Job.h"
#include "svm/LogSink.h"

#include <chrono>
#include <memory>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

namespace korsvm {

// Steps back over blanks and NULs in any mix and returns a view into the caller's characters, so
// the result lives only as long as they do. Text of nothing else gives an empty view, which
// appendRaw takes as no path and bufferedLine as an empty line.
std::string_view trimRight(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\0')) --end;
  return text.substr(0, end);
}

namespace {
// The width must not be negative: the cast would turn it into a huge length.
std::string stars(int width) { return std::string(static_cast<size_t>(width), '*'); }

// Gives exactly width characters: shorter text is padded on the left and longer text is replaced
// as a whole, so columns stay in place and a cut number cannot pass for a real one. In a width of
// 5, "99999" stays and "100000" becomes five asterisks.
std::string rightAlign(const std::string& text, int width) {
  // This test must come before the subtraction below, which is unsigned and would wrap for a
  // longer text.
  if (static_cast<int>(text.size()) > width) return stars(width);
  return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

// Not-a-number and the infinities read as words, like the formatted output of the
// original engine's language; they are never ordinary values of a row.
bool specialText(double value, std::string& text) {
  if (std::isnan(value)) {
    text = "NaN";
    return true;
  }
  if (std::isinf(value)) {
    // The negative word has nine characters, so it just fits a field of nine and turns into
    // asterisks in one of eight.
    text = value > 0 ? "Infinity" : "-Infinity";
    return true;
  }
  // text is left untouched for an ordinary value; the caller then formats the number itself.
  return false;
}


// Appends whole lines (each ended by CR LF) in one open-append-close.
void appendRaw(std::string_view path, const std::vector<std::string>& lines) {
  // A view need not end in a NUL, so fopen gets a trimmed copy that does.
  const std::string file(trimRight(path));
  if (file.empty()) return;
  // Append mode creates a missing file and keeps earlier content; binary mode keeps the CR LF
  // below from being translated.
  std::FILE* out = std::fopen(file.c_str(), "ab");
  if (!out) return;
  for (const std::string& line : lines) {
    // Written by length, so an empty string still leaves its CR LF. That is how blank lines get
    // into the log.
    std::fwrite(line.data(), 1, line.size(), out);
    std::fwrite("\r\n", 1, 2, out);
  }
  std::fclose(out);
}

// A line of the line buffer: at most 255 characters, trailing blanks gone, one blank before.
std::string bufferedLine(std::string_view text) {
  // The cut comes before the trim, so blanks that become last through the cut go too. The blank
  // added below is not counted: a written line can reach 256 characters.
  const std::string_view kept = trimRight(text.substr(0, std::min<size_t>(text.size(), 255)));
  // An empty line stays empty instead of becoming a lone blank, so spacer lines can take the same
  // path as text.
  if (kept.empty()) return std::string();
  return " " + std::string(kept);
}

std::string twoDigits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}
}  // namespace

// A minus sign takes up one place of the width: -5 fits a width of 2, -10 gives two asterisks.
std::string fmtI(int64_t value, int width) { return rightAlign(std::to_string(value), width); }

std::string fmtI0(int64_t value) { return std::to_string(value); }

std::string fmtF(double value, int width, int decimals) {
  std::string text;
  if (specialText(value, text)) return rightAlign(text, width);
  // The largest double has 309 digits before the point, so the buffer holds any finite value at
  // the three decimals used here; rightAlign then deals with values too wide for the field.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return rightAlign(buffer, width);
}

// Prints d.dd in scientific notation and moves the point one place left, which raises the exponent
// by one: 12.5 prints as 1.25e+01 and becomes 0.125E+02. As snprintf rounds first, a carry is
// already in the exponent: 0.99951 prints as 1.00e+00 and ends as 0.100E+01.
std::string fmtE10(double value) {
  std::string text;
  if (specialText(value, text)) return rightAlign(text, 10);
  // Zero needs its own case, since the shift would give it an exponent of one. Negative zero
  // compares equal and loses its sign here.
  if (value == 0.0) return " 0.000E+00";
  // d.dde+x rounded to three significant digits, then shifted to the 0.ddd form.
  char buffer[32];
  // Without the sign the digits stand at fixed places: 0, 2 and 3, with the exponent's sign at 5.
  // The sign is put back below.
  std::snprintf(buffer, sizeof buffer, "%.2e", std::fabs(value));
  const int exponent = std::atoi(buffer + 5) + 1;
  // The layout has two exponent digits. The test is on the shifted exponent, so 9.99e98 still fits
  // as 0.999E+99 while 1e99 does not.
  if (exponent > 99 || exponent < -99) return stars(10);
  char out[32];
  std::snprintf(out, sizeof out, "%s0.%c%c%cE%c%02d", value < 0 ? "-" : "", buffer[0], buffer[2],
                buffer[3], exponent < 0 ? '-' : '+', std::abs(exponent));
  // A negative value fills all ten characters; a positive one has nine and gets a blank in front.
  return rightAlign(out, 10);
}

// Keeps one digit before the point, so a positive value takes eight characters and a negative one
// nine: -12.5 fits a width of 9 but shows as asterisks in 8.
std::string fmtX(double value, int width) {
  std::string text;
  if (specialText(value, text)) return rightAlign(text, width);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2E", value);
  // Two exponent digits only: a three-digit exponent does not fit the layout.
  const std::string formatted(buffer);
  // From the E on, "E+01" has four characters and "E+100" five. The width test alone would let
  // 1e100 through, as "1.00E+100" is exactly nine characters long.
  if (formatted.size() - formatted.find('E') > 4) return stars(width);
  return rightAlign(formatted, width);
}

LogTime localLogTime() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  // The reentrant form fills the local struct rather than a buffer shared by the whole process.
  localtime_r(&seconds, &local);
  // The calendar fields hold whole seconds only, so the fraction comes from the same clock reading
  // and is added to the seconds below.
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  LogTime t;
  // The C library counts years from 1900 and months from zero.
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec + static_cast<double>(millis) / 1000.0;
  return t;
}

std::string logTimeText(const LogTime& t) {
  char seconds[16];
  // The width of six includes the point and three decimals, so 4.25 becomes 04.250.
  std::snprintf(seconds, sizeof seconds, "%06.3f", t.second);
  return std::to_string(t.year) + " " + twoDigits(t.month) + " " + twoDigits(t.day) + " at " +
         twoDigits(t.hour) + ":" + twoDigits(t.minute) + ":" + seconds;
}

namespace logline {
std::string starLine() { return stars(79); }
std::string singleStarLine() { return "*"; }
std::string dashLine() { return "* " + std::string(77, '-'); }

std::string banner() {
  // The banner's field of 26 characters, centred in the star line.
  std::string field = "Korvalen SVM engine 1.0";
  // Pads the text to the field, or would cut a longer one, so the line stays at 1 + 26 + 26 + 25 +
  // 1 = 79 characters like the star lines around it.
  field.resize(26, ' ');
  return "*" + std::string(26, ' ') + field + std::string(25, ' ') + "*";
}

std::string jobStart(const LogTime& t) { return "* JOB START: " + logTimeText(t); }

std::string jobEnd(const LogTime& t, double seconds) {
  return "* JOB END: " + logTimeText(t) + "       TIME = " + fmtF(seconds, 12, 3) + " (s)";
}

std::string patterns(int32_t n) { return "* N. of patterns....... " + fmtI0(n); }
std::string features(int32_t d) { return "* N. of features....... " + fmtI0(d); }
std::string validation(int32_t nVal) { return "* N. validation pats  . " + fmtI0(nVal); }

// Only codes 2 and 3 use k, and only code 4 uses bits. k has a field of one character, so 10 would
// show as an asterisk; bits is padded to three, so 8 reads "2^  8".
std::string normalisation(int32_t code, int32_t k, int32_t bits) {
  const std::string head = "* Normalization........ ";
  switch (code) {
    case 1:
      return head + "[Min,Max] -> [-1,+1]";
    case 2:
    case 3:
      return head + "[Mean-" + fmtI(k, 1) + "*stddev, Mean+" + fmtI(k, 1) + "*stddev] -> [-1,+1]" +
             (code == 3 ? " + saturation" : "");
    case 4:
      return head + "[Min,Max] -> [0,((2^" + fmtI(bits, 3) + ")-1)/2^" + fmtI(bits, 3) + "]";
    default:
      return head + "None";
  }
}

// A kind other than 1 and 2 reads as linear. A searched parameter has no single value yet, so it
// is left out here.
std::string kernel(int32_t kind, double gamma, int32_t degree, bool parameterSearched) {
  const std::string head = "* Kernel............... ";
  if (kind == 1)
    return head + "GAUSSIAN" + (parameterSearched ? "" : " (gamma = " + fmtX(gamma, 9) + ")");
  if (kind == 2)
    return head + "POLYNOMIAL" + (parameterSearched ? "" : " (p = " + fmtI(degree, 2) + ")");
  return head + "LINEAR";
}

// No blank follows the dots because the field of nine brings one for a positive value; ratio uses
// a field of eight and writes the blank itself.
std::string cValue(double c) { return "* C ..................." + fmtX(c, 9); }

std::string bound(int32_t cScaling) {
  return std::string("* Alpha Upper Bound(C). ") +
         (cScaling == 1 ? "Not normalized" : "Normalized (C=C/l)");
}

std::string ratio(double value) { return "* C^+ C^- ratio ....... " + fmtX(value, 8); }

std::string algorithm(int32_t solver) {
  return std::string("* Algorithm............ ") +
         (solver == 0 ? "Projected Conjugate Gradient" : "Sequential Minimal Optimization");
}

std::string cache(int32_t megabytes) {
  return "* Cache size........... " + fmtI0(megabytes) + " MBs";
}

std::string estimate(int32_t estimate, int32_t testSize, int32_t replicates, int32_t k,
                     int32_t foldType, int32_t randomSets) {
  const std::string head = "* Error estimate....... ";
  switch (estimate) {
    case 1:
      return head + "Test Set (" + fmtI0(testSize) + " test patterns)";
    case 2:
      return head + "Leave One Out";
    case 3:
      return head + "Bootstrap (" + fmtI0(replicates) + " replicates)";
    case 4: {
      // Each choice carries its own closing bracket. A fold type other than 1 and 2 reads as
      // Average.
      const char* type = foldType == 1 ? ", Random)" : foldType == 2 ? ", Voting)" : ", Average)";
      return head + "K-Fold Cross Validation (k = " + fmtI(k, 2) + type;
    }
    case 5:
      return head + "Vapnik's Bound";
    case 6:
      return head + "Margin Bound";
    case 7:
      return head + "Compression Bound";
    case 8:
      return head + "Maximal Discrepancy.";
    case 9:
      return head + "Rademacher Maximal Discrepancy (" + fmtI0(randomSets) + " random sets)";
    default:
      return head + "None (Training set)";
  }
}

std::string stratified() { return "* Stratified Cross Validation"; }
std::string shuffle() { return "* Randomizing training set"; }
std::string selection() { return "* Model selection"; }

std::string rangeC(double min, double max, int32_t steps) {
  return "*  C in     [" + fmtX(min, 9) + "," + fmtX(max, 9) + "] (" + fmtI0(steps) + " steps)";
}
std::string rangeGamma(double min, double max, int32_t steps) {
  return "*  gamma in [" + fmtX(min, 9) + "," + fmtX(max, 9) + "] (" + fmtI0(steps) + " steps)";
}
std::string rangeDegree(int32_t smallest, int32_t largest, int32_t steps) {
  return "*  P in     [" + fmtI(smallest, 9) + "," + fmtI(largest, 9) + "] (" + fmtI0(steps) +
         " steps)";
}

std::string warningPatterns(int32_t n) {
  return "* WARNING.............. pattern number decreased to " + fmtI(n, 8) + " to fit K-Fold";
}
std::string warningLowC() { return "* WARNING.............. low C value"; }

// The pairs must be tested before C alone, or their second column would be lost. Gamma wins over
// degree, as in tableRow, so the same flags give a head and rows with the same columns.
std::string tableHeader(bool searchC, bool searchGamma, bool searchDegree) {
  if (searchC && searchGamma) return "*       C       gamma       TRAIN      CORR       CONF         PI";
  if (searchC && searchDegree) return "*       C     P      TRAIN      CORR       CONF         PI";
  if (searchC) return "*       C         TRAIN      CORR       CONF         PI";
  if (searchGamma) return "*     gamma       TRAIN      CORR       CONF         PI";
  if (searchDegree) return "*   P      TRAIN      CORR       CONF         PI";
  return "*       TRAIN      CORR       CONF         PI";
}

std::string tableRow(bool searchC, bool searchGamma, bool searchDegree, double c, double gamma,
                     int32_t degree, double train, double corr, double conf, double pi) {
  // Appended piece by piece: GCC 12 reports a false overlap (-Wrestrict) for " " + string.
  std::string line = "**";
  // Each field gets a separating blank besides its own padding, so a positive number stands two
  // blanks after the previous field and a negative one still stands apart.
  auto field = [&line](const std::string& text) {
    line += ' ';
    line += text;
  };
  if (searchC) field(fmtE10(c));
  if (searchGamma) field(fmtE10(gamma));
  else if (searchDegree) field(fmtI(degree, 3));
  for (double value : {train, corr, conf, pi}) field(fmtE10(value));
  return line;
}

// Each field has a fixed width, so the line always has 62 characters. No blank is written between
// the two alpha values: the padding of a positive largestAlpha separates them.
std::string iteration(int32_t iteration, int32_t supportVectors, double sumYAlpha,
                      double largestAlpha, int32_t i, int32_t j, double gap) {
  return "#" + fmtI(iteration, 10) + fmtI(supportVectors, 6) + " " + fmtE10(sumYAlpha) +
         fmtE10(largestAlpha) + " " + fmtI(i, 6) + fmtI(j, 6) + " " + fmtE10(gap);
}
std::string iterationLimit() { return "! MAX N. OF ITERATIONS EXCEEDED"; }
std::string pcgNotAvailable() { return "FATAL ERROR - PCG not available in this release"; }
std::string cacheOutOfMemory() { return " *** QCache ERROR *** Not Enough Memory"; }
std::string kernelParameters() { return " Kernel ERROR: Kernel parameters not correct"; }
}  // namespace logline

void logAppendLine(std::string_view text, std::string_view path) {
  appendRaw(path, {bufferedLine(text)});
}

void logJobStart(std::string_view path, const LogTime& t) {
  using namespace logline;
  std::vector<std::string> lines;
  // The empty strings are the spacer lines, two after the banner and two after the start line. All
  // ten lines go out in one open of the file.
  for (const std::string& text : {starLine(), banner(), starLine(), std::string(), std::string(),
                                  starLine(), jobStart(t), starLine(), std::string(), std::string()})
    lines.push_back(bufferedLine(text));
  appendRaw(path, lines);
}

void logJobStart(std::string_view path) { logJobStart(path, localLogTime()); }

void logJobEnd(std::string_view path, double seconds, const LogTime& t) {
  using namespace logline;
  appendRaw(path, {bufferedLine(starLine()), bufferedLine(jobEnd(t, seconds)), bufferedLine(starLine())});
}

void logJobEnd(std::string_view path, double seconds) { logJobEnd(path, seconds, localLogTime()); }

// The flags must be those given to the table's head, or the columns will not match it.
void logTableRow(std::string_view path, int32_t row, int32_t rowCount, bool searchC,
                 bool searchGamma, bool searchDegree, double c, double gamma, int32_t degree,
                 double train, double corr, double conf, double pi) {
  using namespace logline;
  std::vector<std::string> lines;
  // With 5 rows, row 6 is the best row and gets four lines in front. A table of one row never gets
  // them, whatever its row number.
  if (rowCount > 1 && row > rowCount) {
    lines.push_back(bufferedLine(starLine()));
    lines.push_back(bufferedLine(tableHeader(searchC, searchGamma, searchDegree)));
    lines.push_back(bufferedLine(starLine()));
    lines.push_back(bufferedLine("* BEST:"));
  }
  lines.push_back(bufferedLine(
      tableRow(searchC, searchGamma, searchDegree, c, gamma, degree, train, corr, conf, pi)));
  appendRaw(path, lines);
}

// Both arrays must hold at least n values. With n of zero the block is still written, with zero
// counts.
void logConfusionMatrix(std::string_view path, int32_t n, const double* outputs,
                        const double* targets, std::string_view title) {
  int64_t tp = 0, fp = 0, fn = 0, tn = 0;
  for (int32_t i = 0; i < n; ++i) {
    // Only values above zero are positive; a zero or not-a-number falls on the negative side, for
    // targets and outputs alike.
    const bool positiveTarget = targets[i] > 0;
    const bool positiveOutput = outputs[i] > 0;
    if (positiveTarget) (positiveOutput ? tp : fn)++;
    else (positiveOutput ? fp : tn)++;
  }
  const int64_t errors = fn + fp;
  // Without the test an empty set would divide zero by zero and print NaN.
  const double percent = n > 0 ? 100.0 * static_cast<double>(errors) / n : 0.0;
  const std::string star = " " + logline::starLine();
  // These lines bypass bufferedLine, which would add another blank in front of those they already
  // have. For the same reason the title is trimmed here.
  appendRaw(path, {std::string(), star,
                   " *         Confusion Matrix - " + std::string(trimRight(title)),
                   " *         Patterns = " + fmtI(n, 5), star,
                   "   True Positives  =" + fmtI(tp, 5) + " False Positives =" + fmtI(fp, 5),
                   "   False Negatives =" + fmtI(fn, 5) + " True Negatives  =" + fmtI(tn, 5),
                   std::string(),
                   "   Error =" + fmtI(errors, 5) + " / " + fmtI(n, 5) + " (" + fmtF(percent, 7, 3) + "% )",
                   std::string()});
}

// The message is trimmed but not cut at 255 characters, as it does not go through bufferedLine.
void logFatal(std::string_view message, std::string_view path) {
  const std::string rule = " " + std::string(56, '-');
  appendRaw(path, {std::string(), rule, " Process terminated because of fatal error...",
                   " " + std::string(trimRight(message)), rule});
}

namespace {
// The log of one job: each line the engine reports goes to the file at once.
class SvmLogFile final : public SvmLogSink {
 public:
  explicit SvmLogFile(std::string path) : path_(std::move(path)) {}

  void jobStart() override { logJobStart(path_); }

  // The caller chooses which lines appear and in what order; s only supplies the values.
  void settingsLine(SettingsLine line, const Settings& s) override {
    using namespace logline;
    switch (line) {
      case SettingsLine::Patterns: append(patterns(s.n)); break;
      case SettingsLine::Features: append(features(s.d)); break;
      case SettingsLine::Validation: append(validation(s.nVal)); break;
      case SettingsLine::Normalisation: append(normalisation(s.normalisation, s.normK, s.normBits)); break;
      case SettingsLine::Kernel: {
        // A search flag counts only for the kernel it belongs to: a polynomial kernel with
        // searchGamma set still shows its degree.
        const bool searched = (s.kernel == kGaussian && s.searchGamma) || (s.kernel == kPolynomial && s.searchDegree);
        append(kernel(s.kernel, s.gamma, s.degree, searched));
        break;
      }
      case SettingsLine::C: append(cValue(s.c)); break;
      case SettingsLine::Bound: append(bound(s.cScaling)); break;
      case SettingsLine::Ratio: append(ratio(s.ratio)); break;
      case SettingsLine::Algorithm: append(algorithm(s.solver)); break;
      case SettingsLine::Cache: append(cache(s.cacheMB)); break;
      case SettingsLine::Estimate:
        append(estimate(s.estimate, s.testSize, s.replicates, s.folds, s.foldType, s.randomSets));
        break;
      case SettingsLine::Stratified: append(stratified()); break;
      case SettingsLine::Shuffle: append(shuffle()); break;
      case SettingsLine::Selection: append(selection()); break;
      case SettingsLine::RangeC: append(rangeC(s.cMin, s.cMax, s.cSteps)); break;
      case SettingsLine::RangeGamma: append(rangeGamma(s.gammaMin, s.gammaMax, s.gammaSteps)); break;
      case SettingsLine::RangeDegree: append(rangeDegree(s.degreeMin, s.degreeMax, s.degreeSteps)); break;
      case SettingsLine::WarningHead:
        append(singleStarLine());
        append(dashLine());
        break;
      // Prints the current s.n as the decreased number, so the settings must already hold the
      // reduced count when this line is asked for.
      case SettingsLine::WarningPatterns: append(warningPatterns(s.n)); break;
      case SettingsLine::WarningLowC: append(warningLowC()); break;
      // The separator and the three lines of the head are written in one open of the file.
      case SettingsLine::TableHead:
        appendRaw(path_, {bufferedLine(singleStarLine()), bufferedLine(starLine()),
                          bufferedLine(tableHeader(s.searchC, s.searchGamma, s.searchDegree)),
                          bufferedLine(starLine())});
        break;
    }
  }

  void appendLine(std::string_view text) override { logAppendLine(text, path_); }

  void iterationLine(int32_t iteration, int32_t supportVectors, double sumYAlpha, double largestAlpha,
                     int32_t i, int32_t j, double gap) override {
    // The qualified name is needed because the parameter called iteration hides the function.
    append(logline::iteration(iteration, supportVectors, sumYAlpha, largestAlpha, i, j, gap));
  }

  void tableRow(int32_t row, int32_t rowCount, bool searchC, bool searchGamma, bool searchDegree, double c,
                double gamma, int32_t degree, double train, double corr, double conf, double pi) override {
    logTableRow(path_, row, rowCount, searchC, searchGamma, searchDegree, c, gamma, degree, train, corr,
                conf, pi);
  }

  void confusionMatrix(int32_t n, const double* outputs, const double* targets,
                       std::string_view title) override {
    logConfusionMatrix(path_, n, outputs, targets, title);
  }

  void fatal(std::string_view message) override { logFatal(message, path_); }

  // The duration comes from the caller, while the date and time are read from the clock at this
  // call.
  void jobEnd(double processorSeconds) override { logJobEnd(path_, processorSeconds); }

 private:
  void append(const std::string& text) { logAppendLine(text, path_); }
  std::string path_;
};
}  // namespace

// Opens nothing yet: the file is first touched by the first line written, so a bad path gives no
// sign here and its lines are dropped.
std::unique_ptr<SvmLogSink> openSvmLog(const std::string& path) {
  return std::make_unique<SvmLogFile>(path);
}

}  // namespace korsvm
