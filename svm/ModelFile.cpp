/*
 * Turns trained machines into lines of plain numbers and parses the one-machine layout back into a
 * SavedModel. Both writers open with addFirstMachine, so their layouts share a beginning, and
 * build the complete text in memory before replaceFile touches the disk. The reader cuts the file
 * into tokens and takes them in the order in which addFirstMachine emits them; a change to one
 * side needs the same change in the other. It goes by the counts in the file, while line numbers
 * serve only the error messages.
 */
#include "svm/ModelFile.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace korsvm {

// Decimal exponents from -4 to 14 give plain notation, others scientific. The longest finite
// result has 22 characters, as in -1.23456789012345e-300. Fifteen digits may lose the last bits of
// a double.
std::string modelNumber(double value) {
  char buffer[64];
  // to_chars ignores the process locale, so the separator is "." whatever the host set.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  return std::string(buffer, result.ptr);
}

namespace {

// One list-formatted record a line: a leading blank, values separated by blanks.
class Records {
 public:
  Records& add(double value) {
    line_ += ' ';
    line_ += modelNumber(value);
    return *this;
  }
  Records& add(int64_t value) {
    line_ += ' ';
    line_ += std::to_string(value);
    return *this;
  }
  // Without this overload an int32_t would convert equally well to double and to int64_t, and the
  // call would be ambiguous.
  Records& add(int32_t value) { return add(static_cast<int64_t>(value)); }
  void end() {
    text_ += line_;
    text_ += "\r\n";
    line_.clear();
  }
  const std::string& text() const { return text_; }

 private:
  std::string line_, text_;
};

// addCoefficients and addVectors apply the same test, above 0, so the announced count matches the
// records that follow it.
int32_t countSupportVectors(const Machine& machine) {
  int32_t count = 0;
  for (double a : machine.alpha)
    if (a > 0) ++count;
  return count;
}

// The index k runs over the machine's own training patterns, and patterns[k] is the place in the
// whole job, counted from 0. With patterns {0, 1}, multipliers {0, 2} and target -1 for the
// second, the only record is "2 -2".
void addCoefficients(Records& out, const Machine& machine, const JobData& data) {
  for (size_t k = 0; k < machine.alpha.size(); ++k) {
    if (!(machine.alpha[k] > 0)) continue;
    const int32_t p = machine.patterns[k];
    out.add(p + 1).add(data.targets[p] * machine.alpha[k]).end();
  }
}

// Vectors carry no pattern number: they keep the order of addCoefficients, and the two are paired
// by position.
void addVectors(Records& out, const Machine& machine, const JobData& data, int32_t d) {
  for (size_t k = 0; k < machine.alpha.size(); ++k) {
    if (!(machine.alpha[k] > 0)) continue;
    const double* x = data.pattern(machine.patterns[k], d);
    for (int32_t j = 0; j < d; ++j) out.add(x[j]);
    out.end();
  }
}

void addFirstMachine(Records& out, const SvmJob& job, const Machine& machine) {
  const Settings& s = job.settings;
  out.add(s.kernel).end();
  out.add(s.kernel == kLinear ? 0 : 1).end();
  if (s.kernel == kGaussian) out.add(job.final.gamma).end();
  if (s.kernel == kPolynomial) out.add(job.final.degree).end();
  out.add(machine.b).end();
  out.add(countSupportVectors(machine)).end();
  addCoefficients(out, machine, job.data);
  out.add(s.d).end();
  addVectors(out, machine, job.data, s.d);
  out.add(s.normalisation).end();
  if (s.normalisation != kNoNormalisation) {
    out.add(2).end();
    for (int32_t j = 0; j < s.d; ++j) out.add(job.data.scale[j]).add(job.data.offset[j]).end();
  }
}

// The temporary file lies in the target's directory, so the rename does not have to cross file
// systems.
bool replaceFile(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Forces buffered bytes out, so that a write error such as a full disk shows in the stream
    // state before the rename.
    file.flush();
    if (!file) {
      file.close();
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

// The model file as a sequence of numbers, each remembering its line for the messages.
class Tokens {
 public:
  // A comma separates like a blank, and a run of separators yields no empty token. The carriage
  // return is skipped too, so both styles of line end give the same line numbers.
  explicit Tokens(const std::string& text) {
    int32_t line = 1;
    size_t i = 0;
    while (i < text.size()) {
      const char ch = text[i];
      if (ch == '\n') { ++line; ++i; continue; }
      if (ch == ' ' || ch == '\t' || ch == '\r' || ch == ',') { ++i; continue; }
      size_t end = i;
      while (end < text.size() && text[end] != ' ' && text[end] != '\t' && text[end] != '\r' &&
             text[end] != '\n' && text[end] != ',')
        ++end;
      items_.push_back({text.substr(i, end - i), line});
      i = end;
    }
  }

  // from_chars refuses a leading plus, hence the skip. It stops without an error at trailing
  // characters, so 1.5x is caught by the pointer check, and it accepts nan and inf, which isfinite
  // turns away.
  bool real(double& value, const char* what) {
    if (!next(what)) return false;
    const Item& item = items_[pos_ - 1];
    const char* first = item.text.data();
    const char* last = first + item.text.size();
    if (*first == '+') ++first;
    const auto result = std::from_chars(first, last, value);
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value))
      return fail("'" + item.text + "' is not a number (" + what + ")", item.line);
    return true;
  }

  // Goes through a double, so 2.0 and 1e2 also pass as whole numbers. The range is tested before
  // the cast, because casting a double that does not fit is undefined. Equal bounds demand one
  // exact value.
  bool integer(int64_t& value, const char* what, int64_t low, int64_t high) {
    double real = 0;
    if (!this->real(real, what)) return false;
    const Item& item = items_[pos_ - 1];
    if (real != std::floor(real)) return fail("'" + item.text + "' is not a whole number (" + what + ")", item.line);
    if (real < static_cast<double>(low) || real > static_cast<double>(high))
      return fail(std::string(what) + " " + item.text + " is out of range", item.line);
    value = static_cast<int64_t>(real);
    return true;
  }

  size_t remaining() const { return items_.size() - pos_; }
  void truncated(const std::string& what) {
    fail("the file ends before " + what, items_.empty() ? 1 : items_.back().line + 1);
  }
  const std::string& message() const { return message_; }

 private:
  struct Item {
    std::string text;
    int32_t line;
  };
  bool next(const char* what) {
    if (pos_ >= items_.size()) {
      const int32_t line = items_.empty() ? 1 : items_.back().line + 1;
      return fail(std::string("the file ends before ") + what, line);
    }
    ++pos_;
    return true;
  }
  // The first message is kept, and the constant false lets callers report and return in one
  // statement.
  bool fail(const std::string& text, int32_t line) {
    if (message_.empty()) message_ = "SVM model file, line " + std::to_string(line) + ": " + text;
    return false;
  }

  std::vector<Item> items_;
  size_t pos_ = 0;
  std::string message_;
};

}  // namespace

bool writeModelFile(const SvmJob& job) {
  Records out;
  addFirstMachine(out, job, job.final.single);
  return replaceFile(job.modelPath, out.text());
}

bool writeFoldModelsFile(const SvmJob& job) {
  const std::vector<Machine>& folds = job.final.folds;
  if (folds.empty()) return false;
  const int32_t d = job.settings.d;
  Records out;
  addFirstMachine(out, job, folds[0]);
  // The first machine is complete by now. For machines 2 to K come all biases, then the fold type
  // and K, then all coefficients, and last the vectors, each block headed by its machine number
  // counted from 1.
  for (size_t f = 1; f < folds.size(); ++f) out.add(folds[f].b).end();
  out.add(job.final.foldType).end();
  out.add(static_cast<int32_t>(folds.size())).end();
  for (size_t f = 1; f < folds.size(); ++f) {
    out.add(countSupportVectors(folds[f])).end();
    addCoefficients(out, folds[f], job.data);
  }
  for (size_t f = 1; f < folds.size(); ++f) {
    out.add(static_cast<int32_t>(f + 1)).end();
    addVectors(out, folds[f], job.data, d);
  }
  return replaceFile(job.modelPath, out.text());
}

ModelReadResult readModelFile(const std::string& path, SavedModel& model) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return {ModelReadStatus::CannotOpen, "cannot open the SVM model file " + path};
  std::ostringstream content;
  content << file.rdbuf();
  Tokens in(content.str());
  auto malformed = [&] { return ModelReadResult{ModelReadStatus::Malformed, in.message()}; };

  // Everything is collected here and moved to model in the last step, so an early return leaves
  // the caller's model untouched.
  SavedModel read;
  int64_t value = 0;
  if (!in.integer(value, "the kernel kind", 0, 2)) return malformed();
  read.kernel = static_cast<int32_t>(value);
  const int64_t expectedParameters = read.kernel == kLinear ? 0 : 1;
  if (!in.integer(value, "the number of kernel parameters", expectedParameters, expectedParameters))
    return malformed();
  if (read.kernel == kGaussian) {
    if (!in.real(read.gamma, "the kernel parameter gamma")) return malformed();
  } else if (read.kernel == kPolynomial) {
    if (!in.integer(value, "the polynomial degree", 1, 1000)) return malformed();
    read.degree = static_cast<int32_t>(value);
  }
  if (!in.real(read.b, "the bias")) return malformed();
  if (!in.integer(value, "the number of support vectors", 0, INT32_MAX)) return malformed();
  const auto nSV = static_cast<size_t>(value);
  // Each support vector takes at least two more numbers: check before sizing anything.
  if (nSV > in.remaining() / 2) {
    in.truncated("the " + std::to_string(nSV) + " support vectors it announces");
    return malformed();
  }
  read.patternNumbers.resize(nSV);
  read.coefficients.resize(nSV);
  for (size_t k = 0; k < nSV; ++k) {
    if (!in.integer(value, "a support vector's pattern number", 1, INT32_MAX)) return malformed();
    read.patternNumbers[k] = static_cast<int32_t>(value);
    if (!in.real(read.coefficients[k], "a support vector's coefficient")) return malformed();
  }
  if (!in.integer(value, "the number of features", 1, INT32_MAX)) return malformed();
  read.d = static_cast<int32_t>(value);
  // Dividing instead of multiplying keeps the comparison from overflowing, and nSV > 0 guards the
  // division. One vector of 2 features with no tokens left gives 2 > 0 and fails.
  if (nSV > 0 && static_cast<size_t>(read.d) > in.remaining() / nSV) {
    in.truncated("the values of its " + std::to_string(nSV) + " support vectors");
    return malformed();
  }
  read.supportVectors.resize(nSV * static_cast<size_t>(read.d));
  for (double& x : read.supportVectors)
    if (!in.real(x, "a support vector's value")) return malformed();
  if (!in.integer(value, "the normalisation code", 0, 4)) return malformed();
  read.normalisation = static_cast<int32_t>(value);
  if (read.normalisation != kNoNormalisation) {
    if (!in.integer(value, "the number of normalisation parameters", 2, 2)) return malformed();
    // Without support vectors the check above is skipped, so d is held against the remaining
    // tokens before scale and offset are sized. Two features with a single pair left give 1 < 2
    // and fail.
    if (in.remaining() / 2 < static_cast<size_t>(read.d)) {
      in.truncated("the normalisation parameters of every feature");
      return malformed();
    }
    read.scale.resize(read.d);
    read.offset.resize(read.d);
    for (int32_t j = 0; j < read.d; ++j)
      if (!in.real(read.scale[j], "a normalisation scale") || !in.real(read.offset[j], "a normalisation offset"))
        return malformed();
  }
  model = std::move(read);
  return {};
}

}  // namespace korsvm
