#include "svm/Training.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace korsvm {

void patternBounds(const Settings& settings, double c, const double* targets, int32_t n, double* bounds) {
  const double root = std::sqrt(settings.ratio);
  double positive = c * root, negative = c / root;
  if (settings.cScaling != 1) {
    positive /= n;
    negative /= n;
  }
  for (int32_t i = 0; i < n; ++i) bounds[i] = targets[i] > 0 ? positive : negative;
}

Kernel rowKernel(int32_t kind, double gamma, int32_t degree, int32_t d) {
  switch (kind) {
    case kGaussian: return Kernel{kGaussian, gamma / d, 0};
    case kPolynomial: return Kernel{kPolynomial, static_cast<double>(d), degree};
    default: return Kernel{kLinear, 0, 0};
  }
}

void selectKernel(SvmJob& job, double gamma, int32_t degree) {
  const int32_t d = job.settings.d;
  bool accepted;
  switch (job.settings.kernel) {
    case kGaussian: accepted = setGaussianKernel(job.cache, kGaussian, gamma / d); break;
    case kPolynomial: accepted = setPolynomialKernel(job.cache, kPolynomial, static_cast<double>(d), degree); break;
    default: accepted = setLinearKernel(job.cache, kLinear); break;
  }
  if (!accepted) {
    job.log->appendLine(" Kernel ERROR: Kernel parameters not correct");
    throw JobFailure{korsvm_status::kKernelParameters};
  }
}

void loadCache(SvmJob& job, const std::vector<int32_t>& patterns, const std::vector<double>& targets,
               int32_t kind) {
  const int32_t n = static_cast<int32_t>(patterns.size());
  const int32_t d = job.settings.d;
  if (!job.cache.init(n, d, kind, job.settings.cacheMB)) {
    job.log->appendLine(" *** QCache ERROR *** Not Enough Memory");
    throw JobFailure{korsvm_status::kCacheMemory};
  }
  double* store = job.cache.patterns();
  double* y = job.cache.targets();
  for (int32_t k = 0; k < n; ++k) {
    const double* x = job.data.pattern(patterns[k], d);
    for (int32_t j = 0; j < d; ++j) store[static_cast<size_t>(k) * d + j] = x[j];
    y[k] = targets[k];
  }
}

SmoResult solve(SvmJob& job, const std::vector<double>& linear, std::vector<double>& alpha,
                const std::vector<double>& bounds) {
  if (job.settings.solver == 0) {
    pcgSolve(*job.log);
    throw JobFailure{korsvm_status::kSolverNotAvailable};
  }
  const int32_t n = job.cache.size();
  std::vector<double> gradient(n);
  SmoProblem problem;
  problem.n = n;
  problem.cache = &job.cache;
  problem.linear = linear.data();
  problem.y = job.cache.targetValues();
  problem.alpha = alpha.data();
  problem.bound = bounds.data();
  problem.gradient = gradient.data();
  problem.maxIterations = -1;
  problem.tolerance = 0.001;
  problem.printLevel = job.settings.printLevel;
  problem.printPeriod = job.settings.printPeriod;
  return smoSolve(problem, job.progress, *job.log);
}

TrainedMachine trainMachine(SvmJob& job, double c, const std::vector<int32_t>& patterns,
                            const std::vector<double>& targets) {
  const int32_t n = static_cast<int32_t>(patterns.size());
  TrainedMachine trained;
  trained.machine.patterns = patterns;
  trained.machine.alpha.assign(n, 0.0);
  trained.bounds.resize(n);
  patternBounds(job.settings, c, targets.data(), n, trained.bounds.data());
  loadCache(job, patterns, targets);
  const std::vector<double> linear(n, -1.0);
  trained.result = solve(job, linear, trained.machine.alpha, trained.bounds);
  trained.machine.b = trained.result.b;
  for (int32_t i = 0; i < n; ++i) {
    const double a = trained.machine.alpha[i];
    if (a >= trained.bounds[i]) ++trained.boundedSupportVectors;
    else if (a > 0) ++trained.freeSupportVectors;
  }
  return trained;
}

double machineValue(const Kernel& kernel, const Machine& machine, const JobData& data, int32_t d,
                    const double* x) {
  double sum = 0;
  const size_t places = machine.patterns.size();
  for (size_t k = 0; k < places; ++k) {
    const double a = machine.alpha[k];
    if (!(a > 0)) continue;
    const int32_t p = machine.patterns[k];
    sum += a * data.targets[p] * kernel.value(x, data.pattern(p, d), d);
  }
  return sum + machine.b;
}

SupportSet::SupportSet(const Machine& machine, const JobData& data, const double* targets, int32_t d)
    : b(machine.b) {
  for (size_t k = 0; k < machine.patterns.size(); ++k) {
    const double a = machine.alpha[k];
    if (!(a > 0)) continue;
    const int32_t p = machine.patterns[k];
    coefficients.push_back(a * (targets ? targets[k] : data.targets[p]));
    vectors.push_back(data.pattern(p, d));
  }
}

double SupportSet::value(const Kernel& kernel, const double* x, int32_t d) const {
  double sum = 0;
  for (size_t k = 0; k < coefficients.size(); ++k) sum += coefficients[k] * kernel.value(x, vectors[k], d);
  return sum + b;
}

void SupportSet::values(const Kernel& kernel, const double* const* rows, int32_t count, int32_t d,
                        double* out) const {
  if (kernel.kind != kGaussian && kernel.kind != kLinear) {
    for (int32_t i = 0; i < count; ++i) out[i] = value(kernel, rows[i], d);
    return;
  }
  constexpr int32_t kBlock = 64;
  double byFeature[kBlock * 64];
  double sum[kBlock], term[kBlock];
  const int32_t featuresPerPass = 64;
  for (int32_t first = 0; first < count; first += kBlock) {
    const int32_t m = std::min(kBlock, count - first);
    for (int32_t i = 0; i < m; ++i) sum[i] = 0;
    for (size_t k = 0; k < coefficients.size(); ++k) {
      const double* v = vectors[k];
      for (int32_t i = 0; i < m; ++i) term[i] = 0;
      // Features in order, in passes of at most 64 through a feature-major copy.
      for (int32_t j0 = 0; j0 < d; j0 += featuresPerPass) {
        const int32_t dj = std::min(featuresPerPass, d - j0);
        if (k == 0 || d > featuresPerPass)
          for (int32_t i = 0; i < m; ++i)
            for (int32_t j = 0; j < dj; ++j) byFeature[j * kBlock + i] = rows[first + i][j0 + j];
        if (kernel.kind == kGaussian) {
          for (int32_t j = 0; j < dj; ++j) {
            const double* x = byFeature + j * kBlock;
            const double vj = v[j0 + j];
            for (int32_t i = 0; i < m; ++i) {
              const double diff = x[i] - vj;
              term[i] += diff * diff;
            }
          }
        } else {
          for (int32_t j = 0; j < dj; ++j) {
            const double* x = byFeature + j * kBlock;
            const double vj = v[j0 + j];
            for (int32_t i = 0; i < m; ++i) term[i] += x[i] * vj;
          }
        }
      }
      const double c = coefficients[k];
      if (kernel.kind == kGaussian) {
        const double g = kernel.g;
        for (int32_t i = 0; i < m; ++i) sum[i] += c * std::exp(-g * term[i]);
      } else {
        for (int32_t i = 0; i < m; ++i) sum[i] += c * term[i];
      }
    }
    for (int32_t i = 0; i < m; ++i) out[first + i] = sum[i] + b;
  }
}

bool supportValues(SvmJob& job, const SupportSet& support, const Kernel& kernel, int32_t count,
                   const std::function<const double*(int32_t)>& vectorOf, double* out) {
  const int32_t d = job.settings.d;
  WorkerPool* pool = job.workers.get();
  // Work of one value: a kernel term per support vector; a few thousand values per block
  // keep the threads busy while a stop is still seen within a fraction of a second.
  // Each thread takes whole runs of SupportSet::values's 64 vectors: shorter runs read the
  // support vectors again for every few values.
  const int64_t perValue = static_cast<int64_t>(support.coefficients.size()) * (d + 8) + 1;
  const int64_t threads = pool ? pool->threads() : 1;
  const int32_t block =
      static_cast<int32_t>(std::clamp<int64_t>((int64_t{1} << 24) / perValue, 64 * threads, 65536));
  std::vector<double> ahead(std::min(block, std::max(count, 0)));
  for (int32_t first = 0; first < count; first += block) {
    const int32_t size = std::min(block, count - first);
    const int64_t run = std::max<int64_t>((int64_t{1} << 15) / perValue, std::min<int64_t>(64, (size + threads - 1) / threads));
    forRange(pool, size, std::max<int64_t>(1, run), [&](int64_t begin, int64_t end) {
      std::vector<const double*> rows(static_cast<size_t>(end - begin));
      for (int64_t k = begin; k < end; ++k) rows[k - begin] = vectorOf(first + static_cast<int32_t>(k));
      support.values(kernel, rows.data(), static_cast<int32_t>(end - begin), d, ahead.data() + begin);
    });
    for (int32_t k = 0; k < size; ++k) {
      if (job.progress.step()) return false;
      out[first + k] = ahead[k];
    }
  }
  return true;
}

TrainingFit trainingFit(SvmJob& job, const TrainedMachine& trained, const std::vector<double>& targets) {
  TrainingFit fit;
  const Machine& machine = trained.machine;
  const int32_t n = static_cast<int32_t>(machine.patterns.size());
  const int32_t d = job.settings.d;
  // The machine's own targets (a relabelled copy differs from the job's).
  const SupportSet support(machine, job.data, targets.data(), d);
  std::vector<double>& f = fit.values;
  f.resize(n);
  if (!supportValues(job, support, job.cache.kernel(), n,
                     [&](int32_t i) { return job.data.pattern(machine.patterns[i], d); }, f.data())) {
    fit.stopped = true;
    return fit;
  }
  int32_t supportErrors = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double margin = targets[i] * f[i];
    if (margin <= 0) {
      ++fit.errors;
      if (machine.alpha[i] != 0) ++supportErrors;
    }
    if (margin < 1) fit.hinge += 1 - margin;
  }
  fit.errorRate = n > 0 ? static_cast<double>(fit.errors) / n : 0;
  const int32_t nSV = trained.supportVectors();
  fit.supportErrorRate = nSV > 0 ? static_cast<double>(supportErrors) / nSV : 0;
  return fit;
}

std::vector<int32_t> firstPatterns(int32_t n) {
  std::vector<int32_t> patterns(n);
  for (int32_t i = 0; i < n; ++i) patterns[i] = i;
  return patterns;
}

std::vector<double> targetsOf(const SvmJob& job, const std::vector<int32_t>& patterns) {
  std::vector<double> targets(patterns.size());
  for (size_t k = 0; k < patterns.size(); ++k) targets[k] = job.data.targets[patterns[k]];
  return targets;
}

}  // namespace korsvm
