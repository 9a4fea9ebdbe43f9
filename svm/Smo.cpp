#include "svm/Smo.h"

#include "svm/WorkerPool.h"

#include <algorithm>
#include <cfloat>
#include <limits>
#include <vector>

namespace korsvm {
namespace {

constexpr double kLowest = -std::numeric_limits<double>::max();
constexpr double kSmallestNormal = 2.2250738585072014e-308;

struct Selection {
  double up = kLowest;   // largest -y_t G_t of the patterns that may move up
  double low = kLowest;  // largest y_t G_t of the patterns that may move down
  int32_t i = -1, j = -1;

  // Strict comparisons: among equal values the lowest pattern number wins.
  void consider(int32_t t, double y, double a, double c, double g) {
    if (y > 0) {
      if (a < c && -g > up) { up = -g; i = t; }
      if (a > 0 && g > low) { low = g; j = t; }
    } else {
      if (a < c && -g > low) { low = -g; j = t; }
      if (a > 0 && g > up) { up = g; i = t; }
    }
  }
};

void writeIterationLine(const SmoProblem& pb, int64_t iterations, const Selection& sel, SvmLogSink& log) {
  int32_t positive = 0;
  double sumYAlpha = 0, largest = 0;
  for (int32_t t = 0; t < pb.n; ++t) {
    if (pb.alpha[t] > 0) ++positive;
    sumYAlpha += pb.y[t] * pb.alpha[t];
    largest = t == 0 ? pb.alpha[t] : std::max(largest, pb.alpha[t]);
  }
  log.iterationLine(static_cast<int32_t>(std::min<int64_t>(iterations, INT32_MAX)), positive, sumYAlpha,
                    largest, sel.i + 1, sel.j + 1, sel.up + sel.low);
}

// The step that moves a_i and a_j against each other, clipped to the box in the fixed order.
void updatePair(const SmoProblem& pb, int32_t i, int32_t j, const double* qi, const double* qj) {
  double* a = pb.alpha;
  const double* g = pb.gradient;
  const double ci = pb.bound[i], cj = pb.bound[j];
  const double cMax = cj > ci ? cj : ci;
  const double ai0 = a[i], aj0 = a[j];
  if (pb.y[i] == pb.y[j]) {
    const double q = qi[i] + qj[j] - 2 * qi[j];
    const double diff = g[i] - g[j];
    const double delta = q > kSmallestNormal ? diff / q : (diff >= 0 ? cMax : -cMax);
    a[i] = ai0 - delta;
    a[j] = aj0 + delta;
    const double s = a[i] + a[j];
    if (s > ci && a[i] > ci) { a[i] = ci; a[j] = s - ci; }
    if (s <= ci && a[j] < 0) { a[j] = 0; a[i] = s; }
    if (s > cj && a[j] > cj) { a[j] = cj; a[i] = s - cj; }
    if (s <= cj && a[i] < 0) { a[i] = 0; a[j] = s; }
  } else {
    const double q = qi[i] + qj[j] + 2 * qi[j];
    const double sum = -(g[i] + g[j]);
    const double delta = q > kSmallestNormal ? sum / q : (sum >= 0 ? cMax : -cMax);
    a[i] = ai0 + delta;
    a[j] = aj0 + delta;
    const double d = a[i] - a[j];
    if (d > 0 && a[j] < 0) { a[j] = 0; a[i] = d; }
    if (d <= 0 && a[i] < 0) { a[i] = 0; a[j] = -d; }
    if (d > ci - cj && a[i] > ci) { a[i] = ci; a[j] = ci - d; }
    if (d <= ci - cj && a[j] > cj) { a[j] = cj; a[i] = cj + d; }
  }
}

}  // namespace

SmoResult smoSolve(const SmoProblem& pb, Progress& progress, SvmLogSink& log) {
  SmoResult result;
  const int32_t n = pb.n;
  double* a = pb.alpha;
  double* g = pb.gradient;
  const double* y = pb.y;
  const double* c = pb.bound;

  for (int32_t t = 0; t < n; ++t) g[t] = pb.linear[t];
  for (int32_t i = 0; i < n; ++i) {
    if (a[i] == 0) continue;
    const double* qi = pb.cache->column(i);
    for (int32_t t = 0; t < n; ++t) g[t] += a[i] * qi[t];
  }

  Selection sel;
  for (int32_t t = 0; t < n; ++t) sel.consider(t, y[t], a[t], c[t], g[t]);

  WorkerPool* pool = pb.cache->workers();
  std::vector<Selection> blocks;
  int64_t blockSize = n;
  constexpr int32_t kParallelPass = 32768;  // below this a pass is quicker than a dispatch
  if (pool && pool->threads() > 1 && n >= kParallelPass) {
    const int64_t count = std::min<int64_t>(pool->threads(), n / (kParallelPass / 4));
    blockSize = (n + count - 1) / count;
    blocks.resize(static_cast<size_t>((n + blockSize - 1) / blockSize));
  }

  for (;;) {
    if (progress.step()) {
      result.stopped = true;
      return result;
    }
    if (sel.up + sel.low < pb.tolerance) break;
    if (pb.maxIterations > 0 && result.iterations > pb.maxIterations) {
      result.status = 1;
      break;
    }
    const int32_t i = sel.i, j = sel.j;
    const double* qi = pb.cache->column(i);
    const double* qj = pb.cache->column(j);
    ++result.iterations;
    const double ai0 = a[i], aj0 = a[j];
    updatePair(pb, i, j, qi, qj);
    if (pb.printLevel >= 3 && (result.iterations == 1 || result.iterations % pb.printPeriod == 0))
      writeIterationLine(pb, result.iterations, sel, log);

    // The gradient update and the next selection in one pass over the patterns; on long
    // problems in blocks on the job's threads, whose selections are merged in pattern
    // order so that ties still go to the lowest pattern number.
    const double dai = a[i] - ai0, daj = a[j] - aj0;
    auto pass = [&](int32_t begin, int32_t end, Selection& out) {
      for (int32_t t = begin; t < end; ++t) {
        g[t] = g[t] + qi[t] * dai + qj[t] * daj;
        out.consider(t, y[t], a[t], c[t], g[t]);
      }
    };
    if (blocks.empty()) {
      Selection next;
      pass(0, n, next);
      sel = next;
    } else {
      for (Selection& block : blocks) block = Selection{};
      pool->run(static_cast<int64_t>(blocks.size()), 1, [&](int64_t first, int64_t last) {
        for (int64_t k = first; k < last; ++k)
          pass(static_cast<int32_t>(k * blockSize), static_cast<int32_t>(std::min<int64_t>(n, (k + 1) * blockSize)),
               blocks[k]);
      });
      Selection next;
      for (const Selection& block : blocks) {
        if (block.up > next.up) { next.up = block.up; next.i = block.i; }
        if (block.low > next.low) { next.low = block.low; next.j = block.j; }
      }
      sel = next;
    }
  }

  if (pb.printLevel >= 3) writeIterationLine(pb, result.iterations, sel, log);

  double freeSum = 0;
  int32_t freeCount = 0;
  for (int32_t t = 0; t < n; ++t) {
    if (a[t] > 0 && a[t] < c[t]) {
      freeSum += -y[t] * g[t];
      ++freeCount;
    }
  }
  if (freeCount > 0) {
    result.b = freeSum / freeCount;
  } else if (sel.i >= 0 && sel.j >= 0) {
    result.b = (sel.up - sel.low) / 2;
  } else if (sel.i >= 0) {
    // Only one class among the patterns (a resampled subset): the half-difference with the
    // empty side would be about 9e307; the bias goes to the edge the one class gives.
    result.b = sel.up;
  } else if (sel.j >= 0) {
    result.b = -sel.low;
  }

  if (result.status == 1 && pb.printLevel >= 2) log.appendLine("! MAX N. OF ITERATIONS EXCEEDED");
  return result;
}

void pcgSolve(SvmLogSink& log) { log.appendLine("FATAL ERROR - PCG not available in this release"); }

}  // namespace korsvm
