#include "numeric/Ranking.h"

#include "numeric/Internal.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace {

// Bottom-up merge ranking: ordered pairs first, then neighbouring runs merged into runs
// twice as long. A merge takes from the right run only when its value is strictly
// smaller, which keeps ties in index order. Used for short arrays and for arrays holding
// NaN, where only this exact sequence of comparisons defines the answer.
template <typename T>
void mergeRank(const T* values, int32_t* ranks, int32_t n) {
  if (n <= 0) return;
  if (n == 1) {
    ranks[0] = 1;
    return;
  }
  std::vector<int32_t> work(static_cast<size_t>(n));
  for (int32_t i = 2; i <= n; i += 2) {
    if (values[i - 2] <= values[i - 1]) {
      ranks[i - 2] = i - 1;
      ranks[i - 1] = i;
    } else {
      ranks[i - 2] = i;
      ranks[i - 1] = i - 1;
    }
  }
  if (n % 2 == 1) ranks[n - 1] = n;

  for (int64_t run = 2; run < n; run *= 2) {
    for (int64_t left = 0; left + run < n; left += 2 * run) {
      const int64_t mid = left + run;
      const int64_t end = std::min<int64_t>(left + 2 * run, n);
      const int64_t leftCount = run;
      std::memcpy(work.data(), ranks + left, static_cast<size_t>(leftCount) * sizeof(int32_t));
      int64_t i = 0, j = mid, k = left;
      while (i < leftCount && j < end) {
        if (values[ranks[j] - 1] < values[work[i] - 1])
          ranks[k++] = ranks[j++];
        else
          ranks[k++] = work[i++];
      }
      while (i < leftCount) ranks[k++] = work[i++];
    }
  }
}

// Keys whose unsigned order is the values' order; -0 and +0 compare equal, so both map
// to the key of +0 and keep their index order.
inline uint64_t orderedKey(double value) {
  if (value == 0.0) value = 0.0;
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return (bits & 0x8000000000000000ull) ? ~bits : (bits | 0x8000000000000000ull);
}
inline uint32_t orderedKey(int32_t value) { return static_cast<uint32_t>(value) ^ 0x80000000u; }

// Keys live in raw byte storage (a caller's double arrays may serve); fixed-size memcpy
// is the lawful way to reinterpret them and compiles to a plain load or store.
template <typename Key>
inline Key loadKey(const unsigned char* storage, size_t i) {
  Key key;
  std::memcpy(&key, storage + i * sizeof(Key), sizeof(Key));
  return key;
}
template <typename Key>
inline void storeKey(unsigned char* storage, size_t i, Key key) {
  std::memcpy(storage + i * sizeof(Key), &key, sizeof(Key));
}

// Stable least-significant-digit radix ranking on byte digits; a digit that is the same
// in every key is skipped (data scaled into -1..1 shares some of its bits). Keys travel in
// keysA/keysB (n keys each) and indexes alternate between `work` (n) and ranks itself, so
// that the last pass lands in ranks. Same result as the merge ranking for values without
// NaN, in linear time.
template <typename T, typename Key>
void radixRank(const T* values, int32_t* ranks, int32_t n, unsigned char* keysA, unsigned char* keysB,
               int32_t* work) {
  constexpr int kBits = 8;
  constexpr int kBuckets = 1 << kBits;
  constexpr int kDigits = static_cast<int>(sizeof(Key)) * 8 / kBits;
  const size_t count = static_cast<size_t>(n);
  uint32_t histograms[kDigits][kBuckets] = {};
  for (size_t i = 0; i < count; ++i) {
    const Key key = orderedKey(values[i]);
    for (int d = 0; d < kDigits; ++d) ++histograms[d][(key >> (d * kBits)) & (kBuckets - 1)];
  }
  const Key firstKey = orderedKey(values[0]);
  int live[kDigits];
  int passes = 0;
  for (int d = 0; d < kDigits; ++d) {
    if (histograms[d][(firstKey >> (d * kBits)) & (kBuckets - 1)] == count) continue;
    live[passes++] = d;
    uint32_t offset = 0;
    for (int b = 0; b < kBuckets; ++b) {
      const uint32_t c = histograms[d][b];
      histograms[d][b] = offset;
      offset += c;
    }
  }
  if (passes == 0) {  // every key equal: index order
    for (int32_t i = 0; i < n; ++i) ranks[i] = i + 1;
    return;
  }
  const unsigned char* keysIn = nullptr;
  const int32_t* indexIn = nullptr;
  for (int p = 0; p < passes; ++p) {
    const int shift = live[p] * kBits;
    uint32_t* histogram = histograms[live[p]];
    int32_t* indexOut = (passes - 1 - p) % 2 == 0 ? ranks : work;
    unsigned char* keysOut = p == passes - 1 ? nullptr : (p % 2 == 0 ? keysA : keysB);
    if (p == 0) {
      for (size_t i = 0; i < count; ++i) {
        const Key key = orderedKey(values[i]);
        const uint32_t at = histogram[(key >> shift) & (kBuckets - 1)]++;
        indexOut[at] = static_cast<int32_t>(i + 1);
        if (keysOut) storeKey(keysOut, at, key);
      }
    } else if (keysOut) {
      for (size_t i = 0; i < count; ++i) {
        const Key key = loadKey<Key>(keysIn, i);
        const uint32_t at = histogram[(key >> shift) & (kBuckets - 1)]++;
        indexOut[at] = indexIn[i];
        storeKey(keysOut, at, key);
      }
    } else {
      for (size_t i = 0; i < count; ++i)
        indexOut[histogram[(loadKey<Key>(keysIn, i) >> shift) & (kBuckets - 1)]++] = indexIn[i];
    }
    keysIn = keysOut;
    indexIn = indexOut;
  }
}

// Below this length the merge is as fast and needs no histograms.
constexpr int32_t kRadixFrom = 1024;

bool holdsNan(const double* values, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (std::isnan(values[i])) return true;
  return false;
}

// Work storage of this thread, kept from one call to the next: ranking an array of the
// same length again touches no new pages (the first touches of 20 bytes a value cost more
// than the ranking's own passes). Storage above kKeptBytes is held for the call alone, so
// that a long ranking does not leave that much behind in every thread that ran one.
constexpr size_t kKeptBytes = size_t(32) << 20;

class WorkStorage {
 public:
  // At least `bytes` of uninitialised storage, 16-byte aligned, valid until the next call
  // on this thread or until this object goes.
  unsigned char* take(size_t bytes) {
    thread_local std::unique_ptr<unsigned char[]> kept;
    thread_local size_t keptBytes = 0;
    if (bytes <= keptBytes) return kept.get();
    if (bytes > kKeptBytes) {
      once_.reset(new unsigned char[bytes]);
      return once_.get();
    }
    kept.reset();
    keptBytes = 0;
    kept.reset(new unsigned char[bytes]);
    keptBytes = bytes;
    return kept.get();
  }

 private:
  std::unique_ptr<unsigned char[]> once_;
};

}  // namespace

namespace korlog {

void rankValues(const double* values, int32_t* ranks, int32_t n) {
  if (n < kRadixFrom || holdsNan(values, n)) return mergeRank(values, ranks, n);
  const size_t count = static_cast<size_t>(n);
  WorkStorage storage;
  unsigned char* keys = storage.take(count * (2 * sizeof(uint64_t) + sizeof(int32_t)));
  radixRank<double, uint64_t>(values, ranks, n, keys, keys + count * sizeof(uint64_t),
                              reinterpret_cast<int32_t*>(keys + 2 * count * sizeof(uint64_t)));
}

void rankValues(const double* values, int32_t* ranks, int32_t n, double* scratchA, double* scratchB) {
  if (n < kRadixFrom || holdsNan(values, n)) return mergeRank(values, ranks, n);
  WorkStorage storage;
  auto* work = reinterpret_cast<int32_t*>(storage.take(static_cast<size_t>(n) * sizeof(int32_t)));
  radixRank<double, uint64_t>(values, ranks, n, reinterpret_cast<unsigned char*>(scratchA),
                              reinterpret_cast<unsigned char*>(scratchB), work);
}

uint64_t orderedDoubleKey(double value) { return orderedKey(value); }

double doubleFromOrderedKey(uint64_t key) {
  const uint64_t bits = (key & 0x8000000000000000ull) ? (key & ~0x8000000000000000ull) : ~key;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The same byte-digit passes as the ranking, carrying no indexes: half the traffic.
void sortKeys(uint64_t* keys, size_t n, uint64_t* scratch) {
  if (n < 2) return;
  constexpr int kBuckets = 256;
  uint32_t histograms[8][kBuckets] = {};
  for (size_t i = 0; i < n; ++i)
    for (int d = 0; d < 8; ++d) ++histograms[d][(keys[i] >> (d * 8)) & 0xFF];
  uint64_t* in = keys;
  uint64_t* out = scratch;
  for (int d = 0; d < 8; ++d) {
    uint32_t* histogram = histograms[d];
    if (histogram[(keys[0] >> (d * 8)) & 0xFF] == n) continue;  // a digit all keys share
    uint32_t offset = 0;
    for (int b = 0; b < kBuckets; ++b) {
      const uint32_t c = histogram[b];
      histogram[b] = offset;
      offset += c;
    }
    const int shift = d * 8;
    for (size_t i = 0; i < n; ++i) {
      const uint64_t key = in[i];
      out[histogram[(key >> shift) & 0xFF]++] = key;
    }
    std::swap(in, out);
  }
  if (in != keys) std::memcpy(keys, in, n * sizeof(uint64_t));
}

void rankLongs(const int32_t* values, int32_t* ranks, int32_t n) {
  if (n < kRadixFrom) return mergeRank(values, ranks, n);
  const size_t count = static_cast<size_t>(n);
  WorkStorage storage;
  unsigned char* keys = storage.take(count * (2 * sizeof(uint32_t) + sizeof(int32_t)));
  radixRank<int32_t, uint32_t>(values, ranks, n, keys, keys + count * sizeof(uint32_t),
                               reinterpret_cast<int32_t*>(keys + 2 * count * sizeof(uint32_t)));
}

}  // namespace korlog

KORLOG_API void MRGRNK(const double* values, int32_t* ranks, const int32_t* n) {
  try {
    korlog::rankValues(values, ranks, *n);
  } catch (const std::bad_alloc&) {
    // ranks untouched: every path allocates all its work storage before writing ranks
  }
}

KORLOG_API void MRGRNKlong(const int32_t* values, int32_t* ranks, const int32_t* n) {
  try {
    korlog::rankLongs(values, ranks, *n);
  } catch (const std::bad_alloc&) {
  }
}
