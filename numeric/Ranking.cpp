#include "numeric/Ranking.h"

#include "numeric/Internal.h"

#include <cmath>
#include <cstring>
#include <new>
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

template <typename Key>
struct Item {
  Key key;
  int32_t index;
};

// Stable least-significant-digit radix ranking, 11-bit digits; a digit that is the same
// in every key is skipped (data scaled into -1..1 shares its top bits). Same result as
// the merge ranking for values without NaN, in linear time.
template <typename T, typename Key>
void radixRank(const T* values, int32_t* ranks, int32_t n) {
  constexpr int kBits = 11;
  constexpr int kBuckets = 1 << kBits;
  constexpr int kDigits = (static_cast<int>(sizeof(Key)) * 8 + kBits - 1) / kBits;
  const size_t count = static_cast<size_t>(n);
  std::vector<Item<Key>> items(count), scratch(count);
  std::vector<uint32_t> histograms(static_cast<size_t>(kDigits) * kBuckets, 0);
  for (size_t i = 0; i < count; ++i) {
    const Key key = orderedKey(values[i]);
    items[i] = {key, static_cast<int32_t>(i + 1)};
    for (int d = 0; d < kDigits; ++d) ++histograms[d * kBuckets + ((key >> (d * kBits)) & (kBuckets - 1))];
  }
  Item<Key>* from = items.data();
  Item<Key>* to = scratch.data();
  for (int d = 0; d < kDigits; ++d) {
    uint32_t* histogram = &histograms[static_cast<size_t>(d) * kBuckets];
    const Key firstDigit = (from[0].key >> (d * kBits)) & (kBuckets - 1);
    if (histogram[firstDigit] == count) continue;
    uint32_t offset = 0;
    for (int b = 0; b < kBuckets; ++b) {
      const uint32_t c = histogram[b];
      histogram[b] = offset;
      offset += c;
    }
    for (size_t i = 0; i < count; ++i) {
      const Key digit = (from[i].key >> (d * kBits)) & (kBuckets - 1);
      to[histogram[digit]++] = from[i];
    }
    std::swap(from, to);
  }
  for (size_t i = 0; i < count; ++i) ranks[i] = from[i].index;
}

// Below this length the merge is as fast and needs no histograms.
constexpr int32_t kRadixFrom = 1024;

}  // namespace

namespace korlog {

void rankValues(const double* values, int32_t* ranks, int32_t n) {
  if (n < kRadixFrom) return mergeRank(values, ranks, n);
  for (int32_t i = 0; i < n; ++i)
    if (std::isnan(values[i])) return mergeRank(values, ranks, n);
  radixRank<double, uint64_t>(values, ranks, n);
}

void rankLongs(const int32_t* values, int32_t* ranks, int32_t n) {
  if (n < kRadixFrom) return mergeRank(values, ranks, n);
  radixRank<int32_t, uint32_t>(values, ranks, n);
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
