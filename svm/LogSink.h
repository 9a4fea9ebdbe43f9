#pragma once
// What the engine tells its log file. The steps of a job say what happened; the log (SvmLog)
// decides how each line reads. Every method has a silent default, so the engine runs and its
// tests record only what they look at.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace korsvm {
struct Settings;

// The lines of the settings block, in the order the set-up writes them.
enum class SettingsLine {
  Patterns,
  Features,
  Validation,
  Normalisation,   // form by Settings::normalisation
  Kernel,          // with gamma or p unless that parameter is searched
  C,
  Bound,           // by Settings::cScaling
  Ratio,
  Algorithm,       // by Settings::solver
  Cache,
  Estimate,        // by Settings::estimate and its size
  Stratified,
  Shuffle,
  Selection,
  RangeC,
  RangeGamma,
  RangeDegree,
  WarningHead,     // the single-star line and the dash line before the warnings
  WarningPatterns, // with the cut pattern count
  WarningLowC,
  TableHead,       // single-star line, star line, the header of the search, star line
};

class SvmLogSink {
 public:
  virtual ~SvmLogSink() = default;
  virtual void jobStart() {}
  virtual void settingsLine(SettingsLine line, const Settings& settings) {}
  // One line through the line buffer: a blank, then the text without trailing blanks.
  virtual void appendLine(std::string_view text) {}
  // The solver's progress line; i and j are pattern numbers counted from 1.
  virtual void iterationLine(int32_t iteration, int32_t supportVectors, double sumYAlpha,
                             double largestAlpha, int32_t i, int32_t j, double gap) {}
  // One row of the model-selection table; a row number above rowCount (> 1) is the best row.
  virtual void tableRow(int32_t row, int32_t rowCount, bool searchC, bool searchGamma,
                        bool searchDegree, double c, double gamma, int32_t degree, double train,
                        double corr, double conf, double pi) {}
  virtual void confusionMatrix(int32_t n, const double* outputs, const double* targets,
                               std::string_view title) {}
  virtual void fatal(std::string_view message) {}
  virtual void jobEnd(double processorSeconds) {}
};

// The log file of one job at path. Provided by SvmLog.cpp; until that is linked in, the
// engine falls back on a silent log.
std::unique_ptr<SvmLogSink> openSvmLog(const std::string& path);
}  // namespace korsvm
