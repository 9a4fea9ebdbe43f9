#pragma once
// The SVM log file: every line's text and layout, and the writers that append them. Each
// write opens the file, appends and closes it, so a log survives a job that ends anywhere;
// a log that cannot be opened is skipped (the job does not depend on it).
#include <cstdint>
#include <string>
#include <string_view>

namespace korsvm {

// Text without its trailing blanks and NULs (fixed-width fields of the engine's files).
std::string_view trimRight(std::string_view text);

// Number layouts of the log. A value too wide for its field is a row of asterisks.
std::string fmtI(int64_t value, int width);           // In: right-aligned integer
std::string fmtI0(int64_t value);                     // I0: as many characters as needed
std::string fmtF(double value, int width, int decimals);  // Fw.d: fixed notation
std::string fmtE10(double value);                     // E10.3: " 0.125E+02" for 12.5
std::string fmtX(double value, int width);            // X9.2 / X8.2: "1.25E+01" for 12.5

// Local date and time of the job-start and job-end lines.
struct LogTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  double second = 0;
};
LogTime localLogTime();
std::string logTimeText(const LogTime& t);  // "2026 12 15 at 03:32:41.123"

// Texts of the lines. These are what stands after the leading blank that the append adds.
namespace logline {
std::string starLine();        // 79 asterisks
std::string singleStarLine();  // "*"
std::string dashLine();        // "* " and 77 hyphens
std::string banner();
std::string jobStart(const LogTime& t);
std::string jobEnd(const LogTime& t, double seconds);

std::string patterns(int32_t n);
std::string features(int32_t d);
std::string validation(int32_t nVal);
std::string normalisation(int32_t code, int32_t k, int32_t bits);  // code 1..4
// kind 0 linear, 1 Gaussian, 2 polynomial; the parameter is shown unless it is searched.
std::string kernel(int32_t kind, double gamma, int32_t degree, bool parameterSearched);
std::string cValue(double c);
std::string bound(int32_t cScaling);  // 1 not normalised, otherwise normalised
std::string ratio(double ratio);
std::string algorithm(int32_t solver);  // 0 projected conjugate gradient, otherwise SMO
std::string cache(int32_t megabytes);
// estimate 0..9 with the size that belongs to it: test size (1), replicates (3), K and fold
// type (4), random sets (9).
std::string estimate(int32_t estimate, int32_t testSize, int32_t replicates, int32_t k,
                     int32_t foldType, int32_t randomSets);
std::string stratified();
std::string shuffle();
std::string selection();
std::string rangeC(double min, double max, int32_t steps);
std::string rangeGamma(double min, double max, int32_t steps);
std::string rangeDegree(int32_t smallest, int32_t largest, int32_t steps);
std::string warningPatterns(int32_t n);
std::string warningLowC();
std::string tableHeader(bool searchC, bool searchGamma, bool searchDegree);
std::string tableRow(bool searchC, bool searchGamma, bool searchDegree, double c, double gamma,
                     int32_t degree, double train, double corr, double conf, double pi);

std::string iteration(int32_t iteration, int32_t supportVectors, double sumYAlpha,
                      double largestAlpha, int32_t i, int32_t j, double gap);
std::string iterationLimit();
std::string pcgNotAvailable();
std::string cacheOutOfMemory();   // starts with a blank of its own
std::string kernelParameters();   // starts with a blank of its own
}  // namespace logline

// The six writers. path is the log path field; its trailing blanks do not count.
void logAppendLine(std::string_view text, std::string_view path);
void logJobStart(std::string_view path, const LogTime& t);
void logJobStart(std::string_view path);  // now
void logJobEnd(std::string_view path, double seconds, const LogTime& t);
void logJobEnd(std::string_view path, double seconds);  // now
// A row number above a row count above 1 is the best row: the best-row head comes first.
void logTableRow(std::string_view path, int32_t row, int32_t rowCount, bool searchC,
                 bool searchGamma, bool searchDegree, double c, double gamma, int32_t degree,
                 double train, double corr, double conf, double pi);
void logConfusionMatrix(std::string_view path, int32_t n, const double* outputs,
                        const double* targets, std::string_view title);
void logFatal(std::string_view message, std::string_view path);

}  // namespace korsvm
