#include "platform/ado/TextSource.h"

#include "platform/ParallelWork.h"
#include "platform/ado/AdoTypes.h"
#include "numeric/VectorSets.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <cstring>
#include <utility>
#include <system_error>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ado {

namespace {

// The first separator or line end in [p, end), or end: eight bytes a step where eight are
// left (a byte equal to one of the three shows as a zero byte of the word xor its pattern;
// the lowest flagged byte is always a true one).
inline const char* fieldEnd(const char* p, const char* end, char delimiter) {
  constexpr uint64_t ones = 0x0101010101010101ull, highs = 0x8080808080808080ull;
  const uint64_t d = ones * static_cast<unsigned char>(delimiter), lf = ones * '\n', cr = ones * '\r';
  while (end - p >= 8) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    const uint64_t a = w ^ d, b = w ^ lf, c = w ^ cr;
    const uint64_t found = (((a - ones) & ~a) | ((b - ones) & ~b) | ((c - ones) & ~c)) & highs;
    if (found) {
      if constexpr (std::endian::native == std::endian::little) return p + (std::countr_zero(found) >> 3);
      break;  // big-endian: the bytes one by one below
    }
    p += 8;
  }
  while (p < end && *p != delimiter && *p != '\n' && *p != '\r') ++p;
  return p;
}

// The line (from 1) on which the text at `at` stands, line breaks inside quotes counted
// as the lines they are.
int lineOf(const char* begin, const char* at) {
  const auto length = static_cast<size_t>(at - begin);
  const bool crOnly = std::memchr(begin, '\n', length) == nullptr && std::memchr(begin, '\r', length) != nullptr;
  return 1 + static_cast<int>(std::count(begin, at, crOnly ? '\r' : '\n'));
}

// A record with more fields than the first line names: its last fields would have no
// column to go to.
QString longerRecordMessage(const QString& path, int line, size_t fields, size_t names) {
  return QStringLiteral("'%1': line %2 has %3 fields, but the first line names only %4.")
      .arg(QDir::toNativeSeparators(path))
      .arg(line)
      .arg(fields)
      .arg(names);
}

// One record at a time from a buffer. Field views point into the buffer, or into
// `unescaped` for quoted fields with doubled quotes.
class RecordParser {
 public:
  // atFileStart false: a block of a file that begins at a record boundary (no mark).
  RecordParser(const char* begin, const char* end, char delimiter, bool atFileStart = true)
      : begin_(begin), p_(begin), end_(end), delimiter_(delimiter) {
    if (atFileStart && end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
  }
  // False at the end of the text. `complete` false when the text ended inside the record
  // (an open quote), so a caller reading a prefix of a file knows to read more.
  bool next(bool* complete = nullptr) {
    fields_.clear();
    struct Collect {
      std::vector<std::string_view>& fields;
      char delimiter;
      void quoted(size_t, std::string_view field) { fields.push_back(field); }
      const char* plain(size_t, const char* from, const char* end) {
        const char* to = fieldEnd(from, end, delimiter);
        fields.emplace_back(from, static_cast<size_t>(to - from));
        return to;
      }
    } collect{fields_, delimiter_};
    return read(collect, complete);
  }

  // The next record, field by field (index from 0) as next() splits it, into the visitor:
  // visitor.quoted(index, field) for a field that opens with a quote, the field with its
  // quotes undone (valid until the next record); visitor.plain(index, from, end) for any
  // other, which takes the field starting at `from` and returns where it ends, as fieldEnd
  // does. False at the end of the text; `complete` as next()'s.
  template <typename Visitor>
  bool read(Visitor& visitor, bool* complete = nullptr) {
    if (complete) *complete = true;
    // Empty lines hold no record.
    while (p_ < end_ && (*p_ == '\n' || *p_ == '\r')) ++p_;
    if (p_ >= end_) return false;
    recordStart_ = p_;
    size_t index = 0;
    for (;;) {
      if (p_ < end_ && *p_ == '"') {
        while (unescaped_.size() <= index) unescaped_.emplace_back();
        const char* opened = p_;
        ++p_;
        const char* start = p_;
        std::string& buffer = unescaped_[index];
        bool copied = false;
        std::string_view field;
        for (;;) {
          const char* quote = static_cast<const char*>(std::memchr(p_, '"', static_cast<size_t>(end_ - p_)));
          if (!quote) {  // an open quote runs to the end of the text
            if (complete) *complete = false;
            openQuote_ = opened;
            if (copied) buffer.append(p_, end_);
            field = copied ? std::string_view(buffer) : std::string_view(start, static_cast<size_t>(end_ - start));
            p_ = end_;
            break;
          }
          if (quote + 1 < end_ && quote[1] == '"') {  // a doubled quote stands for one
            if (!copied) buffer.assign(start, quote + 1);
            else buffer.append(p_, quote + 1);
            copied = true;
            p_ = quote + 2;
            continue;
          }
          if (copied) buffer.append(p_, quote);
          const char* close = quote;
          p_ = quote + 1;
          // Text between the closing quote and the separator is kept, as lenient readers do.
          const char* rest = p_;
          p_ = fieldEnd(p_, end_, delimiter_);
          if (p_ > rest) {
            if (!copied) buffer.assign(start, close);
            copied = true;
            buffer.append(rest, p_);
          }
          field = copied ? std::string_view(buffer) : std::string_view(start, static_cast<size_t>(close - start));
          break;
        }
        visitor.quoted(index, field);
      } else {
        p_ = visitor.plain(index, p_, end_);
      }
      ++index;
      if (p_ < end_ && *p_ == delimiter_) {
        ++p_;
        continue;
      }
      // End of record.
      if (p_ < end_ && *p_ == '\r') ++p_;
      if (p_ < end_ && *p_ == '\n') ++p_;
      return true;
    }
  }
  const std::vector<std::string_view>& fields() const { return fields_; }
  const char* position() const { return p_; }
  const char* end() const { return end_; }
  // Goes on at `at`, the start of a record the caller found this parser's text to hold.
  void resumeAt(const char* at) { p_ = at; }
  // Where the record last read begins.
  const char* recordStart() const { return recordStart_; }

  bool sawOpenQuote() const { return openQuote_ != nullptr; }
  // The line (from 1) on which the quote that ran to the end of the text opened; 0 when
  // every quote was closed.
  int openQuoteLine() const { return openQuote_ ? lineOf(begin_, openQuote_) : 0; }

 private:
  const char* begin_;
  const char* openQuote_ = nullptr;
  const char* p_;
  const char* recordStart_ = nullptr;
  const char* end_;
  char delimiter_;
  std::vector<std::string_view> fields_;
  std::deque<std::string> unescaped_;  // stable while views point into it
};

// The text `NA` stands for a missing value in published tables; in a text column only
// outside quotes, as R writes it (a quoted "NA" is the text).
bool isMissingMark(std::string_view cell) { return cell == "NA"; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

constexpr uint64_t kTens[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// Eight bytes from p (little-endian) with the digits turned to 0..9.
inline uint64_t digitBytes(const char* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w ^ 0x3030303030303030ull;
}

// How many of the eight bytes lead as digits (a digitBytes word): any other byte shows
// its high bit, with 0x76 added below it (no carry leaves a byte) or of its own.
inline int leadingDigits(uint64_t x) {
  const uint64_t other = (((x & 0x7F7F7F7F7F7F7F7Full) + 0x7676767676767676ull) | x) & 0x8080808080808080ull;
  return other ? std::countr_zero(other) >> 3 : 8;
}

// The number the first n (1 to 8) digits of a digitBytes word make: moved to the top bytes
// (zeros before them), then combined in pairs, fours and the eight, the first byte being
// the first (highest) digit.
inline uint64_t digitsValue(uint64_t x, int n) {
  uint64_t d = x << (8 * (8 - n));
  d = (d * 10 + (d >> 8)) & 0x00FF00FF00FF00FFull;
  d = (d * 100 + (d >> 16)) & 0x0000FFFF0000FFFFull;
  return (d * 10000 + (d >> 32)) & 0xFFFFFFFFull;
}

// A run of digits from p, added to *whole as a loop over them would add them (whole * 10 +
// digit, modulo 2^64); the end of the run. Eight bytes a step where eight are left.
[[gnu::always_inline]] inline const char* scanDigits(const char* p, const char* end, uint64_t* whole) {
  uint64_t v = *whole;
  if constexpr (std::endian::native == std::endian::little) {
    while (end - p >= 8) {
      const uint64_t x = digitBytes(p);
      const int n = leadingDigits(x);
      if (n > 0) {
        v = v * kTens[n] + digitsValue(x, n);
        p += n;
      }
      if (n < 8) {
        *whole = v;
        return p;
      }
    }
  }
  while (p < end && static_cast<unsigned>(*p - '0') < 10) v = v * 10 + static_cast<unsigned>(*p++ - '0');
  *whole = v;
  return p;
}

// The powers of five 5^q for q in [kPow5Min, kPow5Max], each to 128 bits with its top bit
// set: for q >= 0 the power itself, shifted (5^55 < 2^128, so exact); for q < 0 the
// reciprocal 2^b / 5^-q rounded up, b making it 128 bits long. In that range the product
// with a 64-bit significand always tells the nearest double (Lemire, "Number parsing at a
// gigabyte per second", 2021), so no case there needs another method.
constexpr int kPow5Min = -27, kPow5Max = 55;
struct Pow5 {
  uint64_t high, low;
};
constexpr std::array<Pow5, kPow5Max - kPow5Min + 1> kPow5 = [] {
  std::array<Pow5, kPow5Max - kPow5Min + 1> table{};
  for (int q = kPow5Min; q <= kPow5Max; ++q) {
    unsigned __int128 v = 1;
    if (q >= 0) {
      for (int k = 0; k < q; ++k) v *= 5;
      while (!(v >> 127)) v <<= 1;
    } else {
      uint64_t power = 1;
      for (int k = 0; k < -q; ++k) power *= 5;
      int z = 0;
      while ((uint64_t{1} << z) < power) ++z;
      const int b = z + 127;
      unsigned __int128 quotient = 0, rest = 0;  // 2^b / power, bit by bit
      for (int i = b; i >= 0; --i) {
        rest = (rest << 1) | (i == b ? 1u : 0u);
        quotient <<= 1;
        if (rest >= power) {
          rest -= power;
          quotient |= 1;
        }
      }
      v = quotient + 1;
    }
    table[static_cast<size_t>(q - kPow5Min)] = {static_cast<uint64_t>(v >> 64), static_cast<uint64_t>(v)};
  }
  return table;
}();

// The double nearest w x 10^q, w not 0 and q within the table, by Eisel and Lemire's
// method: w times the 128-bit power of five gives the significand and the power of two.
// False where the result would not be a normal double (from_chars then reads it).
[[gnu::always_inline]] inline bool nearestDouble(uint64_t w, int q, bool negative, double* x) {
  const int zeros = std::countl_zero(w);
  w <<= zeros;
  const Pow5& power = kPow5[static_cast<size_t>(q - kPow5Min)];
  const unsigned __int128 first = static_cast<unsigned __int128>(w) * power.high;
  uint64_t high = static_cast<uint64_t>(first >> 64), low = static_cast<uint64_t>(first);
  // The lower word of the power matters only when the bits below the significand's are all set.
  if ((high & 0x1FF) == 0x1FF) {
    const uint64_t second = static_cast<uint64_t>((static_cast<unsigned __int128>(w) * power.low) >> 64);
    low += second;
    if (second > low) ++high;
  }
  const int upper = static_cast<int>(high >> 63);
  const int shift = upper + 64 - 52 - 3;
  uint64_t mantissa = high >> shift;
  int power2 = (((152170 + 65536) * q) >> 16) + 63 + upper - zeros + 1023;
  if (power2 <= 0) return false;
  // Exactly half-way between two doubles (only possible for small q): to the even one.
  if (low <= 1 && q >= -4 && q <= 23 && (mantissa & 3) == 1 && (mantissa << shift) == high) mantissa &= ~uint64_t{1};
  mantissa += mantissa & 1;
  mantissa >>= 1;
  if (mantissa >= (uint64_t{2} << 52)) {
    mantissa = uint64_t{1} << 52;
    ++power2;
  }
  mantissa &= ~(uint64_t{1} << 52);
  if (power2 >= 0x7FF) return false;
  *x = std::bit_cast<double>(mantissa | (static_cast<uint64_t>(power2) << 52) | (static_cast<uint64_t>(negative) << 63));
  return true;
}

// Digits with an optional "-", an optional "." with digits after it and an optional
// exponent ("e" or "E", a sign, up to four digits), as files write their numbers: the first
// byte after such a number that starts at p, nullptr when none starts there. *exact when
// the value in *x is the double from_chars reads for those bytes: for at most 19
// significant digits, by one multiplication or division of exact doubles where the digits
// make at most 2^53 and the power of ten is at most 10^22 (Clinger), else by nearestDouble
// where the power lies within its table; otherwise (*exact false, *x untouched) from_chars
// reads it.
[[gnu::always_inline]] inline const char* scanPlainDecimal(const char* p, const char* end, double* x, bool* exact) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  *exact = false;
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  if constexpr (std::endian::native == std::endian::little) {
    // Most numbers in files: up to seven digits, and up to seven after a ".", sixteen bytes
    // from p readable. Read from two words as the run below would read them; exact, their
    // digits being too few to pass 2^53. One with an exponent goes the long way.
    if (end - p >= 16) {
      const uint64_t a = digitBytes(p);
      const int digits = leadingDigits(a);
      if (digits == 0) return nullptr;
      const char after = p[digits];
      if (digits < 8 && after != '.' && after != 'e' && after != 'E') {
        const double m = static_cast<double>(digitsValue(a, digits));
        *x = negative ? -m : m;
        *exact = true;
        return p + digits;
      }
      if (digits < 8 && after == '.') {
        const uint64_t b = digitBytes(p + digits + 1);
        const int decimals = leadingDigits(b);
        if (decimals == 0) return nullptr;
        const char next = p[digits + 1 + decimals];
        if (decimals < 8 && next != 'e' && next != 'E') {
          const uint64_t whole = digitsValue(a, digits) * kTens[decimals] + digitsValue(b, decimals);
          const double value = static_cast<double>(whole) / kPowers[decimals];
          *x = negative ? -value : value;
          *exact = true;
          return p + digits + 1 + decimals;
        }
        // Shortest round-trip text (up to 17 digits): eight decimals and up to seven more,
        // from a third word, 24 bytes from p readable.
        if (decimals == 8 && end - p >= 24) {
          const uint64_t c = digitBytes(p + digits + 9);
          const int more = leadingDigits(c);
          const char last = p[digits + 9 + more];
          if (more < 8 && digits + 8 + more <= 19 && last != 'e' && last != 'E') {
            const uint64_t whole =
                (digitsValue(a, digits) * kTens[8] + digitsValue(b, 8)) * kTens[more] + (more ? digitsValue(c, more) : 0);
            const int places = 8 + more;
            // Up to 15 digits (below 2^53) the exact division; more by the 128-bit product,
            // not by whether the digits pass 2^53, which for 16 and 17 digits is a coin toss
            // that costs more than either way.
            if (whole == 0) {
              *x = negative ? -0.0 : 0.0;
            } else if (digits + places <= 15) {
              const double value = static_cast<double>(whole) / kPowers[places];
              *x = negative ? -value : value;
            } else if (!nearestDouble(whole, -places, negative, x)) {
              return p + digits + 9 + more;
            }
            *exact = true;
            return p + digits + 9 + more;
          }
        }
      }
    }
  }
  // Past 19 digits the sum wraps (harmlessly, unsigned); the count of significant digits
  // below then sends the number to from_chars.
  uint64_t whole = 0;
  const char* first = p;
  p = scanDigits(p, end, &whole);
  if (p == first) return nullptr;
  int decimals = 0;
  if (p < end && *p == '.') {
    const char* fraction = ++p;
    p = scanDigits(p, end, &whole);
    decimals = static_cast<int>(p - fraction);
    if (decimals == 0) return nullptr;
  }
  const char* digitsEnd = p;
  int exponent = 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char* e = p + 1;
    const bool below = e < end && *e == '-';
    if (e < end && (*e == '-' || *e == '+')) ++e;
    const char* from = e;
    while (e < end && static_cast<unsigned>(*e - '0') < 10) {
      if (e - from < 4) exponent = exponent * 10 + (*e - '0');
      ++e;
    }
    if (e == from) return p;  // "1e": the number ends before the "e"
    p = e;
    if (e - from > 4) return p;
    if (below) exponent = -exponent;
  }
  if (digitsEnd - first > 19) {
    // Leading zeros add nothing to the whole number.
    int significant = static_cast<int>(digitsEnd - first) - (decimals ? 1 : 0);
    for (const char* z = first; z < digitsEnd && (*z == '0' || *z == '.'); ++z) significant -= *z == '0';
    if (significant > 19) return p;
  }
  if (whole == 0) {
    *x = negative ? -0.0 : 0.0;
    *exact = true;
    return p;
  }
  const int q = exponent - decimals;
  double value;
  if (whole <= (uint64_t{1} << 53) && q >= -22 && q <= 22) {
    const double m = static_cast<double>(whole);
    value = q < 0 ? m / kPowers[-q] : m * kPowers[q];
    *x = negative ? -value : value;
  } else if (q < kPow5Min || q > kPow5Max || !nearestDouble(whole, q, negative, x)) {
    return p;
  }
  *exact = true;
  return p;
}

// The whole of s a decimal that scanPlainDecimal reads exactly; false (x untouched) for
// anything else, which from_chars then reads.
bool plainDecimal(std::string_view s, double* x) {
  const char* end = s.data() + s.size();
  bool exact = false;
  return scanPlainDecimal(s.data(), end, x, &exact) == end && exact;
}

// The widest registers the processor has and the switch allows (the tests and the bench
// turn them off to compare).
korvec::WidthSwitch& widths() {
  static korvec::WidthSwitch switchOf;
  return switchOf;
}
bool wideReading() { return widths().wide(); }


#if defined(KOR_WIDE_VECTORS)
constexpr uint64_t kTens64[] = {1,
                                10,
                                100,
                                1000,
                                10000,
                                100000,
                                1000000,
                                10000000,
                                100000000,
                                1000000000,
                                10000000000,
                                100000000000,
                                1000000000000,
                                10000000000000,
                                100000000000000,
                                1000000000000000,
                                10000000000000000};

// fieldEnd on 256-bit registers, 32 bytes a step: for the long fields of a column passed over.
KOR_WIDE inline const char* fieldEndWide(const char* p, const char* end, char delimiter) {
  const __m256i d = _mm256_set1_epi8(delimiter), lf = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r');
  for (; end - p >= 32; p += 32) {
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i hits =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(w, d), _mm256_cmpeq_epi8(w, lf)), _mm256_cmpeq_epi8(w, cr));
    if (const auto found = static_cast<uint32_t>(_mm256_movemask_epi8(hits))) return p + std::countr_zero(found);
  }
  return fieldEnd(p, end, delimiter);
}

// For n digits (0 to 16) at the start of 16 bytes: the byte order that moves them to the
// end, zeros before them.
constexpr std::array<std::array<int8_t, 16>, 17> kAlignDigits = [] {
  std::array<std::array<int8_t, 16>, 17> table{};
  for (int n = 0; n <= 16; ++n)
    for (int i = 0; i < 16; ++i) table[static_cast<size_t>(n)][static_cast<size_t>(i)] =
        static_cast<int8_t>(i >= 16 - n ? i - (16 - n) : -128);
  return table;
}();

// For a number of `whole` digits, a "." and `decimals` digits in at most 16 bytes: the byte
// order that moves its digits, without the ".", to the end, zeros before them.
constexpr std::array<std::array<std::array<int8_t, 16>, 17>, 17> kCompactDigits = [] {
  std::array<std::array<std::array<int8_t, 16>, 17>, 17> table{};
  for (int whole = 0; whole <= 16; ++whole)
    for (int decimals = 0; decimals <= 16; ++decimals) {
      const int n = whole + decimals;
      for (int i = 0; i < 16; ++i) {
        const int j = i - (16 - n);  // the digit's place among the number's digits
        table[static_cast<size_t>(whole)][static_cast<size_t>(decimals)][static_cast<size_t>(i)] =
            static_cast<int8_t>(n > 16 || j < 0 ? -128 : j < whole ? j : j + 1);
      }
    }
  return table;
}();

// The number sixteen digit values (0 to 9, zeros before the number's own) make: combined in
// pairs, fours and eights.
KOR_WIDE inline uint64_t sixteenDigits(__m128i aligned) {
  const __m128i pairs = _mm_maddubs_epi16(aligned, _mm_setr_epi8(10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1));
  const __m128i fours = _mm_madd_epi16(pairs, _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1));
  const __m128i eights = _mm_madd_epi16(_mm_packus_epi32(fours, fours), _mm_setr_epi16(10000, 1, 10000, 1, 10000, 1, 10000, 1));
  const auto both = static_cast<uint64_t>(_mm_cvtsi128_si64(eights));
  return (both & 0xFFFFFFFFu) * 100000000u + (both >> 32);
}

// The 16 bytes at p as digit values, in the byte order `order`.
KOR_WIDE inline __m128i orderedDigits(const char* p, const int8_t* order) {
  const __m128i digits = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('0'));
  return _mm_shuffle_epi8(digits, _mm_loadu_si128(reinterpret_cast<const __m128i*>(order)));
}

// The number the first n (0 to 16) digits of the 16 bytes at p make, the digits already
// known to be there.
KOR_WIDE inline uint64_t digitsAt(const char* p, int n) {
  return sixteenDigits(orderedDigits(p, kAlignDigits[static_cast<size_t>(n)].data()));
}

// Out of line: the wide reading's rare cases would otherwise crowd its registers.
[[gnu::noinline]] const char* scanPlainDecimalApart(const char* p, const char* end, double* x, bool* exact) {
  return scanPlainDecimal(p, end, x, exact);
}

// scanPlainDecimal's reading, on 256-bit registers: digits, an optional "." and digits,
// at most 16 either side and 19 in all, found from one mask of the digits of 32 bytes and
// read 16 at a time, each side apart, so that the steps of one number hardly wait on each
// other. Anything else (an exponent, more digits, fewer than 48 bytes left) goes to
// scanPlainDecimal. The same result and end as scanPlainDecimal's, bit for bit.
KOR_WIDE inline const char* wideDecimal(const char* p, const char* end, double* x, bool* exact) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const bool negative = p < end && *p == '-';
  const char* q = p + negative;
  if (end - q < 48) return scanPlainDecimalApart(p, end, x, exact);
  const __m256i bytes = _mm256_sub_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(q)), _mm256_set1_epi8('0'));
  const auto digitMask = static_cast<uint32_t>(
      _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_min_epu8(bytes, _mm256_set1_epi8(9)), bytes)));
  const int whole = std::countr_one(digitMask);
  if (whole == 0 || whole > 16) return scanPlainDecimalApart(p, end, x, exact);
  int decimals = 0, length = whole;
  if (q[whole] == '.') {
    decimals = std::countr_one(digitMask >> (whole + 1));
    if (decimals == 0 || decimals > 16) return scanPlainDecimalApart(p, end, x, exact);
    length = whole + 1 + decimals;
  }
  const char after = q[length];
  if (whole + decimals > 19 || after == 'e' || after == 'E') return scanPlainDecimalApart(p, end, x, exact);
  // Within 16 bytes, both sides at once.
  const uint64_t w =
      length <= 16
          ? sixteenDigits(orderedDigits(q, kCompactDigits[static_cast<size_t>(whole)][static_cast<size_t>(decimals)].data()))
          : digitsAt(q, whole) * kTens64[decimals] + digitsAt(q + whole + 1, decimals);
  *exact = true;
  if (w == 0) {
    *x = negative ? -0.0 : 0.0;
  } else if (whole + decimals <= 15) {  // below 2^53: exact, by the division of exact doubles
    const double value = static_cast<double>(static_cast<int64_t>(w)) / kPowers[decimals];
    *x = negative ? -value : value;
  } else if (!nearestDouble(w, -decimals, negative, x)) {
    *exact = false;
  }
  return q + length;
}
KOR_WIDE const char* wideDecimalAt(const char* p, const char* end, double* x, bool* exact) {
  return wideDecimal(p, end, x, exact);
}
#endif

// A number as the text driver reads it: optional sign, digits, ".", exponent.
bool readNumber(std::string_view s, double* x, bool* integral) {
  s = trimmed(s);
  if (s.empty()) return false;
  if (s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  const char first = s.front() == '-' && s.size() > 1 ? s[1] : s.front();
  if (!((first >= '0' && first <= '9') || first == '.')) return false;
  if (!plainDecimal(s, x)) {
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), *x);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
  }
  if (integral) {
    *integral = s.find_first_of(".eE") == std::string_view::npos && *x >= -2147483648.0 && *x <= 2147483647.0;
  }
  return true;
}

void pushTextCell(ColumnData& column, std::string_view cell) { pushTextBytes(column, cell); }

QString cellToQString(std::string_view cell) { return textFromBytes(cell); }

int typeFromSchemaName(const QString& name) {
  const QString t = name.toLower();
  if (t == QLatin1String("bit")) return adBoolean;
  if (t == QLatin1String("byte")) return adUnsignedTinyInt;
  if (t == QLatin1String("short")) return adSmallInt;
  if (t == QLatin1String("long") || t == QLatin1String("integer")) return adInteger;
  if (t == QLatin1String("currency")) return adCurrency;
  if (t == QLatin1String("single")) return adSingle;
  if (t == QLatin1String("double") || t == QLatin1String("float")) return adDouble;
  if (t == QLatin1String("datetime") || t == QLatin1String("date")) return adDBTimeStamp;
  if (t == QLatin1String("memo") || t == QLatin1String("longchar")) return adLongVarWChar;
  return adVarWChar;  // Text, Char and anything unknown
}

QString findSchemaIni(const QString& folder) {
  const QDir dir(folder);
  const QStringList found = dir.entryList({QStringLiteral("schema.ini")}, QDir::Files);
  for (const QString& name : found)
    if (name.compare(QLatin1String("schema.ini"), Qt::CaseInsensitive) == 0) return dir.filePath(name);
  return QString();
}

// The most of a file read to declare it: a file whose first records run longer (a file of
// one enormous line) is declared from what this holds, or refused when its first line does
// not end within it.
constexpr qint64 kPrefixLimit = qint64(64) << 20;

// Reads just enough of the file to declare it: the header and the scanned records.
QByteArray readPrefix(QFile& file, int records, char delimiter, bool* whole) {
  qint64 chunk = 256 * 1024;
  for (;;) {
    if (chunk > kPrefixLimit) {
      file.seek(0);
      QByteArray bytes = file.read(kPrefixLimit);
      *whole = file.atEnd();
      return bytes;
    }
    file.seek(0);
    QByteArray bytes = file.read(chunk);
    *whole = file.atEnd();
    if (*whole || records <= 0) {
      if (records <= 0 && !*whole) {
        bytes += file.readAll();
        *whole = true;
      }
      return bytes;
    }
    RecordParser parser(bytes.constData(), bytes.constData() + bytes.size(), delimiter);
    int count = 0;
    bool complete = true;
    while (count < records + 1 && parser.next(&complete) && complete) ++count;
    // The last record in a prefix may be cut off: keep it only when more follow.
    if (count >= records + 1 && complete && parser.position() < bytes.constData() + bytes.size()) return bytes;
    chunk *= 4;
  }
}

struct TypeScan {
  bool integer = false, real = false, date = false, text = false;
  void add(std::string_view cell) {
    cell = trimmed(cell);
    if (cell.empty() || isMissingMark(cell)) return;
    double x;
    bool integral = false;
    if (readNumber(cell, &x, &integral)) {
      (integral ? integer : real) = true;
    } else if (parseIsoDateTime(cell.data(), cell.size(), &x)) {
      date = true;
    } else {
      text = true;
    }
  }
  int type() const {
    if (text || (date && (integer || real))) return adVarWChar;
    if (date) return adDBTimeStamp;
    if (real) return adDouble;
    if (integer) return adInteger;
    return adVarWChar;  // nothing but blanks
  }
};

// Appends each record's cells to the columns.
struct AppendCells {
  static constexpr bool kInPlace = false;
  std::vector<ColumnData>& data;
  void null(size_t c) { data[c].pushNull(); }
  void number(size_t c, double x) { data[c].pushNumber(x); }
  void date(size_t c, double day) { data[c].pushDate(day); }
  void boolean(size_t c, bool b) { data[c].pushBool(b); }
  void text(size_t c, std::string_view bytes) { pushTextCell(data[c], bytes); }
  void endRecord() {}
};

// Writes each record's cells into columns already as long as the table, from one row
// on. A text column's texts go straight to their rows (its text list is sized to the
// table too); a text in another column is kept aside, with its row, for the column to
// take when all is read.
struct PlaceCells {
  PlaceCells(std::vector<ColumnData>& columns, size_t first, size_t past,
             std::vector<std::pair<size_t, std::string>>& kept)
      : data(columns), row(first), end(past), texts(kept) {
    static_assert(kInPlace);
    // Looked up once: through data[c] every cell would load them again after each store.
    for (ColumnData& column : data) {
      numbers.push_back(column.number.data());
      kinds.push_back(column.kind.data());
    }
  }
  // A cell written twice keeps the second: a record begun one way may be read again another.
  static constexpr bool kInPlace = true;
  std::vector<ColumnData>& data;
  size_t row;
  size_t end;  // the first row past the block's: a record past it (the count missed it) is dropped
  std::vector<std::pair<size_t, std::string>>& texts;  // (row * columns + column, UTF-8)
  std::vector<double*> numbers;
  std::vector<uint8_t*> kinds;
  void put(size_t c, double x, uint8_t kind) {
    if (row >= end) return;
    numbers[c][row] = x;
    kinds[c][row] = kind;
  }
  void null(size_t c) { put(c, 0, ColumnData::Null); }
  void number(size_t c, double x) { put(c, x, ColumnData::Number); }
  void date(size_t c, double day) { put(c, day, ColumnData::Date); }
  void boolean(size_t c, bool b) { put(c, b ? -1 : 0, ColumnData::Boolean); }
  void text(size_t c, std::string_view bytes) {
    put(c, 0, ColumnData::Text);
    if (row >= end) return;
    const bool valid = isValidUtf8(bytes);
    if (row < data[c].text.size()) {
      std::string& cell = data[c].text[row];
      if (valid) cell.assign(bytes);
      else cell = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())).toUtf8().toStdString();
      return;
    }
    std::string utf8 = valid ? std::string(bytes)
                             : QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()))
                                   .toUtf8()
                                   .toStdString();
    texts.emplace_back(row * data.size() + c, std::move(utf8));
  }
  void endRecord() { ++row; }
};

// How a column's cells are read, looked up once rather than for every cell.
enum Reading : uint8_t { TextReading, DateTimeReading, BooleanReading, NumberReading, SkipReading };

// The type given for a column that a read leaves out (no statement has asked for it).
constexpr int kSkipped = -1;

// Gives back the pages of a mapped file that a pass has read, a few megabytes at a time, so
// that reading a file costs the memory of its columns and not of the file as well: the
// pages stay in the page cache, and a later pass over them maps them again.
class ReleaseBehind {
 public:
  ReleaseBehind(const char* from, bool mapped) : done_(from), mapped_(mapped) {}
  void at(const char* p) {
    if (mapped_ && p - done_ >= kStep) release(p);
  }

 private:
  static constexpr ptrdiff_t kStep = ptrdiff_t(8) << 20;
  void release(const char* p) {
    static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    const uintptr_t first = (reinterpret_cast<uintptr_t>(done_) + page - 1) & ~(page - 1);
    const uintptr_t last = reinterpret_cast<uintptr_t>(p) & ~(page - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
    done_ = p;
  }
  const char* done_;
  bool mapped_;
};

// One field (untrimmed, as the parser found it; quoted when it opened with a quote) of
// column c into the sink.
template <typename Sink>
inline void convertCell(Reading reading, size_t c, std::string_view raw, bool quoted, Sink& sink) {
  if (reading == SkipReading) return;
  const std::string_view cell = trimmed(raw);
  if (cell.empty()) {
    sink.null(c);
    return;
  }
  double x;
  if (reading == TextReading) {
    if (!quoted && isMissingMark(cell)) sink.null(c);
    else sink.text(c, raw);
  } else if (reading == DateTimeReading) {
    if (parseIsoDateTime(cell.data(), cell.size(), &x)) sink.date(c, x);
    else if (isMissingMark(cell)) sink.null(c);
    else sink.text(c, raw);
  } else if (reading == BooleanReading) {
    const QString t = cellToQString(cell).toLower();
    if (t == QLatin1String("1") || t == QLatin1String("-1") || t == QLatin1String("true") || t == QLatin1String("yes"))
      sink.boolean(c, true);
    else if (t == QLatin1String("0") || t == QLatin1String("false") || t == QLatin1String("no"))
      sink.boolean(c, false);
    else
      sink.text(c, raw);
  } else if (readNumber(cell, &x, nullptr)) {
    sink.number(c, x);
  } else if (isMissingMark(cell)) {
    sink.null(c);
  } else {
    // A text in a numeric column stays text, so the record reader can report it.
    sink.text(c, raw);
  }
}

// The first record with more fields than the table has columns, where the reader stopped.
struct LongerRecord {
  const char* at = nullptr;  // where it begins; nullptr when there is none
  size_t fields = 0;
};

// Where the next field starts after a field that ended at stop: past its separator, or for
// the record's last field at its line end. nullptr when the field does not end there.
inline const char* pastField(const char* stop, const char* end, char delimiter, bool last) {
  if (!last) return stop != end && *stop == delimiter ? stop + 1 : nullptr;
  return stop < end && *stop != '\n' && *stop != '\r' ? nullptr : stop;
}

// Past one line end (CR LF, LF or CR) at p, if there is one.
inline const char* pastLineEnd(const char* p, const char* end) {
  if (p < end && *p == '\r') ++p;
  if (p < end && *p == '\n') ++p;
  return p;
}

// A record of as many plain decimals as `columns`, each read exactly (scanPlainDecimal)
// and ending where its field does, into values: where the next record starts. nullptr,
// values to be ignored, for any other record (or none at p): the parser reads that one.
// A numeric file holds little else, and this takes its records without the parser's
// field-by-field steps; each number is what the parser's reading gives for it.
inline const char* plainNumbersRecord(const char* p, const char* end, char delimiter, double* values,
                                      size_t columns) {
  for (size_t c = 0; c < columns; ++c) {
    bool exact = false;
    const char* stop = scanPlainDecimal(p, end, &values[c], &exact);
    if (!stop || !exact) return nullptr;
    p = pastField(stop, end, delimiter, c + 1 == columns);
    if (!p) return nullptr;
  }
  return pastLineEnd(p, end);
}

// The quotes of 32 bytes at p as a bit mask: SSE2's 16 a compare, or 32 on 256-bit registers.
template <bool Wide>
inline uint32_t quotesOf32(const char* p);
#if defined(KOR_WIDE_VECTORS)
template <>
KOR_WIDE inline uint32_t quotesOf32<true>(const char* p) {
  const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(w, _mm256_set1_epi8('"'))));
}
#endif
template <>
inline uint32_t quotesOf32<false>(const char* p) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  return static_cast<uint32_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(lo, quote)))) |
         static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(hi, quote))) << 16;
#else
  uint32_t m = 0;
  for (int i = 0; i < 32; ++i) m |= uint32_t{p[i] == '"'} << i;
  return m;
#endif
}

// The quote that closes a quoted field whose text starts at q (a doubled quote stands for
// one), or nullptr when none does: 32 bytes a step, each run of quotes within them taken
// whole.
template <bool Wide>
[[gnu::always_inline]] inline const char* closingQuote(const char* q, const char* end) {
  for (;;) {
    if (end - q >= 32) {
      const uint32_t quotes = quotesOf32<Wide>(q);
      if (quotes == 0) {
        q += 32;
        continue;
      }
      const int at = std::countr_zero(quotes);
      // A run of quotes: pairs stand for quotes, an odd one out closes the field.
      const int run = std::countr_one(quotes >> at);
      if (at + run < 32) {
        if (run % 2 == 1) return q + at + run - 1;
        q += at + run;
        continue;
      }
      q += at;  // the run may go on past these bytes: a pair at a time below
    }
    const char* quote = static_cast<const char*>(std::memchr(q, '"', static_cast<size_t>(end - q)));
    if (!quote) return nullptr;
    if (quote + 1 < end && quote[1] == '"') {
      q = quote + 2;
      continue;
    }
    return quote;
  }
}

// A record that takes only the common steps, written straight into row `row` of the
// columns: in a number column a plain decimal read exactly, an empty field or NA as missing;
// a column not asked for passed over, quoted or not. Where the next record starts; nullptr
// for any other record (or none at p), which the parser then reads into the same row, each
// cell as this would have read it. The separator is none of a quote, a line end, "N", "A"
// and the bytes a number holds. Wide: numbers read by wideDecimal.
template <bool Wide>
[[gnu::always_inline]] inline const char* commonRecord(const char* p, const char* end, char delimiter,
                                                       const Reading* readings, size_t columns,
                                                       double* const* numbers, uint8_t* const* kinds, size_t row) {
  if (p >= end || *p == '\n' || *p == '\r') return nullptr;  // an empty line holds no record
  for (size_t c = 0; c < columns; ++c) {
    const char* stop;
    if (readings[c] == NumberReading) {
      double x;
      bool exact = false;
      uint8_t kind = ColumnData::Number;
      if constexpr (Wide) stop = wideDecimal(p, end, &x, &exact);
      else stop = scanPlainDecimal(p, end, &x, &exact);
      if (!stop || !exact) {
        x = 0;
        kind = ColumnData::Null;
        if (p == end || *p == delimiter || *p == '\n' || *p == '\r') stop = p;
        else if (end - p >= 2 && p[0] == 'N' && p[1] == 'A') stop = p + 2;
        else return nullptr;
      }
      numbers[c][row] = x;
      kinds[c][row] = kind;
    } else if (readings[c] == SkipReading) {
      if (p < end && *p == '"') {  // to the closing quote (a doubled one stands for one), then the field's end
        const char* quote = closingQuote<Wide>(p + 1, end);
        if (!quote) return nullptr;  // never closed: the parser marks it
        stop = fieldEnd(quote + 1, end, delimiter);
      } else {
#if defined(KOR_WIDE_VECTORS)
        if constexpr (Wide) stop = fieldEndWide(p, end, delimiter);
        else
#endif
          stop = fieldEnd(p, end, delimiter);
      }
    } else {
      return nullptr;
    }
    p = pastField(stop, end, delimiter, c + 1 == columns);
    if (!p) return nullptr;
  }
  return pastLineEnd(p, end);
}

#if defined(KOR_WIDE_VECTORS)
[[gnu::flatten]] KOR_WIDE const char* commonRecordWide(const char* p, const char* end, char delimiter, const Reading* readings,
                                      size_t columns, double* const* numbers, uint8_t* const* kinds, size_t row) {
  return commonRecord<true>(p, end, delimiter, readings, columns, numbers, kinds, row);
}
#endif

// Converts every record the parser yields, cell by cell, into the sink, up to the first
// record of more than `limit` fields, which it stops at and returns. A number outside
// quotes is read as the parser finds its field, in one pass over its bytes: the field's end
// found first, then trimmed and read, would cost several. It reads the same: such a field
// runs to the next separator or line end, and a plain decimal that stops there has no blank
// to trim and is what readNumber would read.
template <typename Sink>
LongerRecord convertRecords(RecordParser& parser, char delimiter, const std::vector<int>& types, size_t limit,
                            Sink& sink, ReleaseBehind* release = nullptr) {
  const size_t columnCount = types.size();
  std::vector<Reading> readings(columnCount);
  for (size_t c = 0; c < columnCount; ++c)
    readings[c] = types[c] == kSkipped         ? SkipReading
                  : isTextType(types[c])       ? TextReading
                  : isDateTimeType(types[c])   ? DateTimeReading
                  : types[c] == adBoolean      ? BooleanReading
                                               : NumberReading;
  struct Convert {
    const std::vector<Reading>& readings;
    Sink& sink;
    char delimiter;
    // A separator that can stand in a number would end no number where the parser ends
    // the field.
    bool numbersInPlace;
    size_t fields = 0;
    void quoted(size_t c, std::string_view field) {
      if (c < readings.size()) convertCell(readings[c], c, field, true, sink);
      fields = c + 1;
    }
    const char* plain(size_t c, const char* from, const char* end) {
      fields = c + 1;
      // Past the table's columns, or one not asked for.
      if (c >= readings.size() || readings[c] == SkipReading) return fieldEnd(from, end, delimiter);
      if (numbersInPlace && readings[c] == NumberReading) {
        double x;
        bool exact = false;
        const char* stop = scanPlainDecimal(from, end, &x, &exact);
        // A decimal that fills its field, read exactly here or else by from_chars as
        // readNumber would; anything else (from_chars failing too) as any field.
        if (stop && (stop == end || *stop == delimiter || *stop == '\n' || *stop == '\r')) {
          bool read = exact;
          if (!read) {
            const auto [last, ec] = std::from_chars(from, stop, x);
            read = ec == std::errc() && last == stop;
          }
          if (read) {
            sink.number(c, x);
            return stop;
          }
        }
      }
      const char* to = fieldEnd(from, end, delimiter);
      convertCell(readings[c], c, std::string_view(from, static_cast<size_t>(to - from)), false, sink);
      return to;
    }
  } convert{readings, sink, delimiter, delimiter != '-' && delimiter != '.' && (delimiter < '0' || delimiter > '9')};
  const bool allNumbers = convert.numbersInPlace && columnCount > 0 &&
                          std::all_of(readings.begin(), readings.end(), [](Reading r) { return r == NumberReading; });
  std::vector<double> values(allNumbers && !Sink::kInPlace ? columnCount : 0);
  // Records of numbers and columns passed over, the most of most files, in place.
  const bool common = Sink::kInPlace && convert.numbersInPlace && delimiter != '"' && delimiter != 'N' &&
                      delimiter != 'A' && delimiter != '\n' && delimiter != '\r' && columnCount > 0 &&
                      std::any_of(readings.begin(), readings.end(), [](Reading r) { return r == NumberReading; }) &&
                      std::all_of(readings.begin(), readings.end(),
                                  [](Reading r) { return r == NumberReading || r == SkipReading; });
  [[maybe_unused]] const bool wide = wideReading();
  for (;;) {
    if constexpr (Sink::kInPlace) {
      if (common && sink.row < sink.end) {
        const char* next =
#if defined(KOR_WIDE_VECTORS)
            wide ? commonRecordWide(parser.position(), parser.end(), delimiter, readings.data(), columnCount,
                                    sink.numbers.data(), sink.kinds.data(), sink.row)
                 :
#endif
                 commonRecord<false>(parser.position(), parser.end(), delimiter, readings.data(), columnCount,
                                     sink.numbers.data(), sink.kinds.data(), sink.row);
        if (next) {
          sink.endRecord();
          parser.resumeAt(next);
          if (release) release->at(next);
          continue;
        }
      }
    } else if (allNumbers) {
      if (const char* next = plainNumbersRecord(parser.position(), parser.end(), delimiter, values.data(), columnCount)) {
        for (size_t c = 0; c < columnCount; ++c) sink.number(c, values[c]);
        sink.endRecord();
        parser.resumeAt(next);
        if (release) release->at(next);
        continue;
      }
    }
    if (!parser.read(convert)) break;
    if (convert.fields > limit) return {parser.recordStart(), convert.fields};
    // A short record: the missing cells are empty.
    for (size_t c = convert.fields; c < columnCount; ++c)
      if (readings[c] != SkipReading) sink.null(c);
    convert.fields = 0;
    sink.endRecord();
    if (release) release->at(parser.position());
  }
  return {};
}

void reserveFor(std::vector<ColumnData>& data, const std::vector<int>& types, size_t bytes) {
  // A first guess at the row count saves regrowing.
  const size_t estimate = bytes / std::max<size_t>(8, 4 * data.size());
  for (size_t c = 0; c < data.size(); ++c)
    if (types[c] != kSkipped) data[c].reserve(std::min<size_t>(estimate, 50000000));
}

// The first quote or line end in [p, end), or end: sixteen bytes a step where the machine
// has SSE2 (32 on 256-bit registers), else as fieldEnd (which finds the separator, here a
// quote, and line ends).
template <bool Wide>
inline const char* nextQuoteOrLineEnd(const char* p, const char* end);

#if defined(KOR_WIDE_VECTORS)
template <>
KOR_WIDE inline const char* nextQuoteOrLineEnd<true>(const char* p, const char* end) {
  const __m256i quote = _mm256_set1_epi8('"'), lf = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r');
  for (; end - p >= 32; p += 32) {
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i hits =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(w, quote), _mm256_cmpeq_epi8(w, lf)), _mm256_cmpeq_epi8(w, cr));
    if (const auto found = static_cast<uint32_t>(_mm256_movemask_epi8(hits))) return p + std::countr_zero(found);
  }
  return fieldEnd(p, end, '"');
}
#endif

template <>
inline const char* nextQuoteOrLineEnd<false>(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"'), lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r');
  while (end - p >= 16) {
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(w, quote), _mm_cmpeq_epi8(w, lf)), _mm_cmpeq_epi8(w, cr));
    if (const auto found = static_cast<unsigned>(_mm_movemask_epi8(hits))) return p + std::countr_zero(found);
    p += 16;
  }
#endif
  return fieldEnd(p, end, '"');
}

// The records RecordParser finds in text with quotes, counted the way it reads them but
// without splitting fields: a quote opens a quoted field only at the start of a field (the
// record's start or just after a separator), a doubled quote inside one stands for one, and
// a record ends at a line end outside quotes. Only quotes and line ends are looked for, and
// the byte before a quote. *open set when a quote runs to the end of the text. The separator
// is none of a quote and the line ends.
template <bool Wide>
size_t countRecords(const char* p, const char* end, char delimiter, bool* open, ReleaseBehind& release) {
  size_t records = 0;
  *open = false;
  for (;;) {
    release.at(p);
    while (p < end && (*p == '\n' || *p == '\r')) ++p;
    if (p >= end) return records;
    ++records;
    const char* start = p;
    for (;;) {
      const char* q = nextQuoteOrLineEnd<Wide>(p, end);
      if (q == end) return records;
      p = q;
      if (*q != '"') break;  // the record's end
      ++p;
      if (q != start && q[-1] != delimiter) continue;  // a quote inside a plain field, or after a closing one
      for (;;) {  // a quoted field, to its closing quote
        const char* quote = static_cast<const char*>(std::memchr(p, '"', static_cast<size_t>(end - p)));
        if (!quote) {
          *open = true;
          return records;
        }
        p = quote + 1;
        if (p < end && *p == '"') {
          ++p;
          continue;
        }
        break;
      }
    }
  }
}

#if defined(KOR_WIDE_VECTORS)
[[gnu::flatten]] KOR_WIDE size_t countRecordsWide(const char* p, const char* end, char delimiter, bool* open,
                                                  ReleaseBehind& release) {
  return countRecords<true>(p, end, delimiter, open, release);
}
#endif

// What one pass finds in a stretch of text for either way it may begin: outside quotes (0)
// or inside a quoted field (1). Here quotes open and close fields by their count alone
// (inside after an odd number), which is how the parser reads them wherever each quote that
// opens follows a separator, a line end, the text's start or a quote (the second of a doubled
// one), and each that closes comes before one of those or the end of the text, as every
// writer of such files puts them. `strange[s]`, from state s, where some quote does
// otherwise (a quote inside a plain field, text after a closing quote): the records are then
// counted the parser's way. A record would start at each byte that is no line end and follows
// one, or the text's start (empty lines hold none), where that byte lies outside quotes:
// starts[s] counts those, from state s; allStarts() all such bytes, quotes or not. Counted
// over any split of the text, the stretches add up.
struct TextScan {
  size_t quotes = 0;
  size_t starts[2] = {0, 0};
  bool strange[2] = {false, false};
  // Extended by the stretch that follows.
  void add(const TextScan& next) {
    for (int s = 0; s < 2; ++s) {
      const int t = s ^ static_cast<int>(quotes & 1);
      starts[s] += next.starts[t];
      strange[s] = strange[s] || next.strange[t];
    }
    quotes += next.quotes;
  }
  size_t allStarts() const { return starts[0] + starts[1]; }
};

// The quotes, line ends and separators of up to 64 bytes as bit masks, bit i for byte i.
struct ByteMasks {
  uint64_t quote = 0, lineEnd = 0, delimiter = 0;
};
inline ByteMasks bytewiseMasks(const char* p, size_t n, char delimiter) {
  ByteMasks m;
  for (size_t i = 0; i < n; ++i) {
    m.quote |= uint64_t{p[i] == '"'} << i;
    m.lineEnd |= uint64_t{p[i] == '\n' || p[i] == '\r'} << i;
    m.delimiter |= uint64_t{p[i] == delimiter} << i;
  }
  return m;
}
// Of 64 bytes at p: 16 a compare with SSE2 (width 0), 32 on 256-bit registers (1), 64 on
// 512-bit ones (2). Every width gives the same masks.
template <int Width>
inline ByteMasks masksOf64(const char* p, char delimiter);
template <>
inline ByteMasks masksOf64<0>(const char* p, char delimiter) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"'), lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'),
                d = _mm_set1_epi8(delimiter);
  ByteMasks m;
  for (int k = 0; k < 4; ++k) {
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
    const auto bits = [&](__m128i hits) {
      return uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(hits))} << (16 * k);
    };
    m.quote |= bits(_mm_cmpeq_epi8(w, quote));
    m.lineEnd |= bits(_mm_or_si128(_mm_cmpeq_epi8(w, lf), _mm_cmpeq_epi8(w, cr)));
    m.delimiter |= bits(_mm_cmpeq_epi8(w, d));
  }
  return m;
#else
  return bytewiseMasks(p, 64, delimiter);
#endif
}
#if defined(KOR_WIDE_VECTORS)
KOR_WIDE inline uint64_t bitsOf64(__m256i low, __m256i high) {
  return uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(low))} |
         uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(high))} << 32;
}
template <>
KOR_WIDE inline ByteMasks masksOf64<1>(const char* p, char delimiter) {
  const __m256i quote = _mm256_set1_epi8('"'), lf = _mm256_set1_epi8('\n'), cr = _mm256_set1_epi8('\r'),
                d = _mm256_set1_epi8(delimiter);
  const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)),
                hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
  ByteMasks m;
  m.quote = bitsOf64(_mm256_cmpeq_epi8(lo, quote), _mm256_cmpeq_epi8(hi, quote));
  m.lineEnd = bitsOf64(_mm256_or_si256(_mm256_cmpeq_epi8(lo, lf), _mm256_cmpeq_epi8(lo, cr)),
                   _mm256_or_si256(_mm256_cmpeq_epi8(hi, lf), _mm256_cmpeq_epi8(hi, cr)));
  m.delimiter = bitsOf64(_mm256_cmpeq_epi8(lo, d), _mm256_cmpeq_epi8(hi, d));
  return m;
}
#define KOR_TEXT_WIDEST __attribute__((target("avx2,avx512f,avx512bw")))
template <>
KOR_TEXT_WIDEST inline ByteMasks masksOf64<2>(const char* p, char delimiter) {
  const __m512i w = _mm512_loadu_si512(p);
  ByteMasks m;
  m.quote = _mm512_cmpeq_epi8_mask(w, _mm512_set1_epi8('"'));
  m.lineEnd = _mm512_cmpeq_epi8_mask(w, _mm512_set1_epi8('\n')) | _mm512_cmpeq_epi8_mask(w, _mm512_set1_epi8('\r'));
  m.delimiter = _mm512_cmpeq_epi8_mask(w, _mm512_set1_epi8(delimiter));
  return m;
}
#endif

// The TextScan of [p, to), body being where the text's records start and end where the
// text ends (the byte after `to` is looked at, to tell whether a quote before it closes a
// field). 64 bytes a step, the masks at the given width; the rest is the same integer work
// on every width.
template <int Width>
[[gnu::always_inline]] inline TextScan scanText(const char* body, const char* p, const char* to, const char* end,
                                                char delimiter) {
  TextScan n;
  // The byte before p as the masks' bit -1; the text's start counts as a line end.
  uint64_t lineBefore = 1, quoteBefore = 0, delimiterBefore = 0;
  if (p != body) {
    lineBefore = p[-1] == '\n' || p[-1] == '\r';
    quoteBefore = p[-1] == '"';
    delimiterBefore = p[-1] == delimiter;
  }
  uint64_t inside = 0;  // from state 0: all ones after an odd number of quotes
  uint64_t strange0 = 0, strange1 = 0;
  size_t starts0 = 0, starts1 = 0;
  while (p < to) {
    const auto length = static_cast<unsigned>(std::min<ptrdiff_t>(64, to - p));
    const ByteMasks m = length == 64 ? masksOf64<Width>(p, delimiter) : bytewiseMasks(p, length, delimiter);
    const unsigned last = length - 1;
    const uint64_t lineAhead = (m.lineEnd << 1) | lineBefore;
    const uint64_t startBits = ~m.lineEnd & lineAhead & (~uint64_t{0} >> (63 - last));
    if (m.quote == 0) {
      (inside ? starts1 : starts0) += static_cast<size_t>(std::popcount(startBits));
    } else {
      uint64_t after = m.quote;  // odd number of quotes up to and with each byte
      after ^= after << 1;
      after ^= after << 2;
      after ^= after << 4;
      after ^= after << 8;
      after ^= after << 16;
      after ^= after << 32;
      after ^= inside;
      const uint64_t before = after ^ m.quote;
      const char* next = p + length;
      const uint64_t closesAtEnd =
          next >= end || *next == '"' || *next == '\n' || *next == '\r' || *next == delimiter;
      const uint64_t opensOk = lineAhead | (m.delimiter << 1) | delimiterBefore | (m.quote << 1) | quoteBefore;
      const uint64_t closesOk = ((m.lineEnd | m.delimiter | m.quote) >> 1) | (closesAtEnd << last);
      const uint64_t opening = m.quote & ~before, closing = m.quote & before;
      strange0 |= (opening & ~opensOk) | (closing & ~closesOk);
      strange1 |= (closing & ~opensOk) | (opening & ~closesOk);
      starts0 += static_cast<size_t>(std::popcount(startBits & ~before));
      starts1 += static_cast<size_t>(std::popcount(startBits & before));
      n.quotes += static_cast<size_t>(std::popcount(m.quote));
      inside = static_cast<uint64_t>(static_cast<int64_t>(after << (63 - last)) >> 63);
    }
    lineBefore = (m.lineEnd >> last) & 1;
    quoteBefore = (m.quote >> last) & 1;
    delimiterBefore = (m.delimiter >> last) & 1;
    p += length;
  }
  n.starts[0] = starts0;
  n.starts[1] = starts1;
  n.strange[0] = strange0 != 0;
  n.strange[1] = strange1 != 0;
  return n;
}

#if defined(KOR_WIDE_VECTORS)
[[gnu::flatten]] KOR_WIDE TextScan scanTextWide(const char* body, const char* p, const char* to, const char* end,
                                                char delimiter) {
  return scanText<1>(body, p, to, end, delimiter);
}
[[gnu::flatten]] KOR_TEXT_WIDEST TextScan scanTextWidest(const char* body, const char* p, const char* to,
                                                         const char* end, char delimiter) {
  return scanText<2>(body, p, to, end, delimiter);
}
#endif

// The widest registers the text's first pass may use: 2 for 512, 1 for 256, 0 for 128 bits.
int scanWidth() {
#if defined(KOR_WIDE_VECTORS)
  static const bool hasByteMasks = __builtin_cpu_supports("avx512bw");
  if (widths().widest() && hasByteMasks) return 2;
  if (widths().wide()) return 1;
#endif
  return 0;
}

// scanText on the widest registers allowed.
TextScan scanTextOf(const char* body, const char* p, const char* to, const char* end, char delimiter) {
#if defined(KOR_WIDE_VECTORS)
  switch (scanWidth()) {
    case 2: return scanTextWidest(body, p, to, end, delimiter);
    case 1: return scanTextWide(body, p, to, end, delimiter);
    default: break;
  }
#endif
  return scanText<0>(body, p, to, end, delimiter);
}

// Below this much text one thread reads as fast as several.
constexpr size_t kParallelFrom = 4 << 20;

// Maps the pages of a new column that every row of the read will write, all in one call,
// as small pages. Left to faults, a huge page first has the system compact memory for it
// when memory is fragmented (a machine busy with other work: a third of the read's time in
// a profile), and small pages cost a fault each. Where the system cannot, the pages come by
// faults as before.
void mapColumnPages(void* begin, size_t bytes) {
#if defined(MADV_POPULATE_WRITE)
  static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t first = (reinterpret_cast<uintptr_t>(begin) + page - 1) & ~(page - 1);
  const uintptr_t last = (reinterpret_cast<uintptr_t>(begin) + bytes) & ~(page - 1);
  if (last <= first || last - first < (size_t{1} << 20)) return;
  madvise(reinterpret_cast<void*>(first), last - first, MADV_NOHUGEPAGE);
  madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
  (void)begin;
  (void)bytes;
#endif
}

// Reads the records of [body, end) in blocks on several threads. Block boundaries are
// put after a line end that the count of quotes before it shows to be outside quotes; a
// block counts only when its records all close by its end, so that it is known to end
// where the next begins. A first pass counts each block's records, so that the second
// writes them straight into columns of the table's length. False (data untouched) when
// a block does not close: the caller then reads the text in one piece, which also finds
// any quote that is never closed. A block stops at its first record of more than `limit`
// fields; the first such record of the text is then returned in *longer (data emptied).
bool convertInBlocks(const char* body, const char* end, char delimiter, const std::vector<int>& types, size_t limit,
                     bool mapped, std::vector<ColumnData>& data, LongerRecord* longer) {
  const size_t bytes = static_cast<size_t>(end - body);
  const size_t blocks = textBlockCount(bytes);
  // A quote or a line end as separator: one piece, which reads them as the parser does.
  if (blocks < 2 || delimiter == '"' || delimiter == '\n' || delimiter == '\r') return false;
  // Quotes, record starts and whether the quotes follow the common rule, per equal slice,
  // in parallel in one pass over the text.
  const auto slice = [&](size_t b) { return body + bytes * b / blocks; };
  std::vector<TextScan> counts(blocks);
  onThreads(blocks, [&](size_t b) {
    // In steps, each given back once counted.
    constexpr size_t kStep = size_t(8) << 20;
    ReleaseBehind release(slice(b), mapped);
    for (const char* p = slice(b); p < slice(b + 1);) {
      const char* to = p + std::min<size_t>(kStep, static_cast<size_t>(slice(b + 1) - p));
      counts[b].add(scanTextOf(body, p, to, end, delimiter));
      release.at(to);
      p = to;
    }
  });
  // Block k runs from starts[k]; the text before it from the text's start.
  std::vector<const char*> starts{body};
  std::vector<TextScan> before(1);
  TextScan sum;
  for (size_t b = 1; b < blocks; ++b) {
    sum.add(counts[b - 1]);
    const char* p = slice(b);
    bool inside = sum.quotes % 2 == 1;
    while (p < end && (inside || *p != '\n')) {
      if (*p == '"') inside = !inside;
      ++p;
    }
    while (p < end && (*p == '\n' || *p == '\r')) ++p;
    if (p < end && p > starts.back()) {
      TextScan upTo = sum;
      upTo.add(scanTextOf(body, slice(b), p, end, delimiter));
      starts.push_back(p);
      before.push_back(upTo);
    }
  }
  if (starts.size() < 2) return false;
  sum.add(counts[blocks - 1]);
  starts.push_back(end);
  before.push_back(sum);
  const size_t parts = starts.size() - 1;

  // Where every quote follows the common rule the first pass has counted each block's
  // records (a quote left open at the end: the one piece reports it). Else a block without
  // quotes holds the records that start in it, and one with quotes is counted as the parser
  // reads it.
  std::vector<size_t> records(parts, 0);
  std::vector<char> sound(parts, 0);
  const bool common = !sum.strange[0];
  if (common && sum.quotes % 2 == 1) return false;
  onThreads(parts, [&](size_t k) {
    if (common) {
      records[k] = before[k + 1].starts[0] - before[k].starts[0];
      sound[k] = 1;
      return;
    }
    if (before[k + 1].quotes == before[k].quotes) {
      records[k] = before[k + 1].allStarts() - before[k].allStarts();
      sound[k] = 1;
      return;
    }
    bool open = false;
    ReleaseBehind release(starts[k], mapped);
#if defined(KOR_WIDE_VECTORS)
    if (wideReading()) records[k] = countRecordsWide(starts[k], starts[k + 1], delimiter, &open, release);
    else
#endif
      records[k] = countRecords<false>(starts[k], starts[k + 1], delimiter, &open, release);
    sound[k] = !open;
  });
  if (std::find(sound.begin(), sound.end(), 0) != sound.end()) return false;
  std::vector<size_t> firstRow(parts + 1, 0);
  for (size_t k = 0; k < parts; ++k) firstRow[k + 1] = firstRow[k] + records[k];
  std::vector<char> failed(parts, 0);
  // Sized on the threads too: the first touch of a page costs more than its zeros.
  onThreads(parts, [&](size_t k) {
    try {
      for (size_t c = k; c < data.size(); c += parts) {
        if (types[c] == kSkipped) continue;
        data[c].number.resize(firstRow[parts]);
        data[c].kind.resize(firstRow[parts]);
        mapColumnPages(data[c].number.data(), data[c].number.size() * sizeof(double));
        mapColumnPages(data[c].kind.data(), data[c].kind.size());
        if (isTextType(types[c])) data[c].text.resize(firstRow[parts]);
      }
    } catch (...) {
      failed[k] = 1;
    }
  });
  std::vector<std::vector<std::pair<size_t, std::string>>> texts(parts);
  std::vector<LongerRecord> longers(parts);
  if (std::find(failed.begin(), failed.end(), 1) == failed.end())
    onThreads(parts, [&](size_t k) {
      try {
        RecordParser parser(starts[k], starts[k + 1], delimiter, false);
        PlaceCells sink{data, firstRow[k], firstRow[k + 1], texts[k]};
        ReleaseBehind release(starts[k], mapped);
        longers[k] = convertRecords(parser, delimiter, types, limit, sink, &release);
        // The block read as many records as were counted in it, or the one piece reads the text.
        if (!longers[k].at && sink.row != firstRow[k + 1]) failed[k] = 1;
      } catch (...) {
        failed[k] = 1;  // storage ran out: the single read that follows reports it
      }
    });
  // The first block that stopped at a longer record names it, when every block before it
  // read soundly; else the one piece finds what comes first.
  size_t stopped = 0;
  while (stopped < parts && !failed[stopped] && !longers[stopped].at) ++stopped;
  if (stopped < parts) {
    for (ColumnData& column : data) column = ColumnData();
    if (failed[stopped]) return false;
    *longer = longers[stopped];
    return true;
  }
  // The texts of each column, in row order: a column's text list runs to its last text.
  onThreads(parts, [&](size_t k) {
    for (size_t c = k; c < data.size(); c += parts) {
      if (!isTextType(types[c])) continue;
      ColumnData& column = data[c];
      size_t last = column.size();
      while (last > 0 && column.kind[last - 1] != ColumnData::Text) --last;
      column.text.resize(last);
      try {
        column.text.shrink_to_fit();
      } catch (...) {
        // No room for the smaller copy: the longer list serves as well.
      }
    }
  });
  const size_t columns = data.size();
  for (auto& part : texts)
    for (auto& [at, text] : part) {
      ColumnData& column = data[at % columns];
      const size_t row = at / columns;
      if (column.text.size() <= row) column.text.resize(row + 1);
      column.text[row] = std::move(text);
    }
  return true;
}

// Reads the columns marked in `wanted` (every column when it is empty); the others stay empty.
bool loadTextFile(const QString& path, const TextFormat& format, const std::vector<ColumnDef>& columns,
                  const std::vector<char>& wanted, std::vector<ColumnData>& data, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Could not open '%1': %2").arg(path, file.errorString());
    return false;
  }
  const qint64 size = file.size();
  QByteArray copy;
  const char* begin = nullptr;
  if (size > 0) {
    if (uchar* mapped = file.map(0, size)) {
      begin = reinterpret_cast<const char*>(mapped);
    } else {
      copy = file.readAll();
      begin = copy.constData();
    }
  }
  const char* end = begin ? begin + (copy.isEmpty() ? size : copy.size()) : nullptr;
  const size_t columnCount = columns.size();
  std::vector<int> types(columnCount);
  for (size_t c = 0; c < columnCount; ++c)
    types[c] = wanted.empty() || (c < wanted.size() && wanted[c]) ? columns[c].type : kSkipped;
  // The fields of a record longer than the first line would have no column to go to:
  // refused, as when the scanned records hold one. Declared columns take what they name.
  const size_t limit = format.header && format.columns.empty() ? columnCount : SIZE_MAX;
  RecordParser parser(begin, end, format.delimiter);
  if (format.header) parser.next();
  LongerRecord longer;
  const bool mapped = begin && copy.isEmpty();
  if (!begin || !convertInBlocks(parser.position(), end, format.delimiter, types, limit, mapped, data, &longer)) {
    if (begin) reserveFor(data, types, static_cast<size_t>(end - parser.position()));
    AppendCells sink{data};
    ReleaseBehind release(parser.position(), mapped);
    longer = convertRecords(parser, format.delimiter, types, limit, sink, &release);
  }
  if (longer.at) {
    if (error) *error = longerRecordMessage(path, lineOf(begin, longer.at), longer.fields, columnCount);
    return false;
  }
  // A quote that is never closed swallows every record after it, and the columns it runs
  // through turn to text: refuse the file rather than load something else.
  if (const int line = parser.openQuoteLine(); line > 0) {
    if (error)
      *error = QStringLiteral("'%1': the quote opened on line %2 is never closed.")
                   .arg(QDir::toNativeSeparators(path))
                   .arg(line);
    return false;
  }
  return true;
}

}  // namespace

bool fastDecimal(std::string_view s, double* x) {
  // Read as a field of a file is read: more text after it, here separators.
  char text[128];
  if (s.size() > sizeof text - 64) return plainDecimal(s, x);
  std::memset(text, ',', sizeof text);
  std::memcpy(text, s.data(), s.size());
  double value = 0;
  bool exact = false;
  const char* stop =
#if defined(KOR_WIDE_VECTORS)
      wideReading() ? wideDecimalAt(text, text + sizeof text, &value, &exact) :
#endif
                    scanPlainDecimal(text, text + sizeof text, &value, &exact);
  if (stop != text + s.size() || !exact) return false;
  *x = value;
  return true;
}

korvec::WidthSwitch& textReadingWidths() { return widths(); }

size_t textBlockCount(size_t bytes) {
  // Counted from the processors this process may run on: under taskset to two, four blocks
  // would only take turns on them.
  const auto processors = static_cast<size_t>(allowedProcessors());
  return std::max<size_t>(1, std::min<size_t>({4, processors, bytes / (kParallelFrom / 2)}));
}

std::vector<std::vector<std::string>> parseDelimited(std::string_view text, char delimiter) {
  std::vector<std::vector<std::string>> records;
  RecordParser parser(text.data(), text.data() + text.size(), delimiter);
  while (parser.next()) {
    records.emplace_back();
    for (std::string_view field : parser.fields()) records.back().emplace_back(field);
  }
  return records;
}

TextFormat textFormatFor(const QString& folder, const QString& fileName, int defaultMaxScanRows) {
  TextFormat format;
  format.maxScanRows = defaultMaxScanRows;
  if (fileName.endsWith(QLatin1String(".tab"), Qt::CaseInsensitive)) format.delimiter = '\t';
  const QString iniPath = findSchemaIni(folder);
  if (iniPath.isEmpty()) return format;
  QFile ini(iniPath);
  if (!ini.open(QIODevice::ReadOnly | QIODevice::Text)) return format;
  QTextStream stream(&ini);
  stream.setEncoding(QStringConverter::Latin1);
  bool inSection = false;
  std::vector<std::pair<int, ColumnDef>> columns;
  while (!stream.atEnd()) {
    const QString line = stream.readLine().trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char(';'))) continue;
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
      inSection = line.mid(1, line.size() - 2).trimmed().compare(fileName, Qt::CaseInsensitive) == 0;
      continue;
    }
    if (!inSection) continue;
    const int equals = line.indexOf(QLatin1Char('='));
    if (equals < 0) continue;
    const QString key = line.left(equals).trimmed().toLower();
    const QString value = line.mid(equals + 1).trimmed();
    if (key == QLatin1String("format")) {
      const QString v = value.toLower();
      if (v == QLatin1String("tabdelimited")) format.delimiter = '\t';
      else if (v == QLatin1String("csvdelimited")) format.delimiter = ',';
      else if (v.startsWith(QLatin1String("delimited(")) && v.endsWith(QLatin1Char(')')) && value.size() == 12)
        format.delimiter = value.at(10).toLatin1();
    } else if (key == QLatin1String("colnameheader")) {
      format.header = value.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
    } else if (key == QLatin1String("maxscanrows")) {
      bool ok = false;
      const int rows = value.toInt(&ok);
      if (ok && rows >= 0) format.maxScanRows = rows;
    } else if (key.startsWith(QLatin1String("col"))) {
      bool ok = false;
      const int number = key.mid(3).toInt(&ok);
      if (!ok || number < 1) continue;
      // Col1="First name" Text Width 20
      QString name, rest;
      if (value.startsWith(QLatin1Char('"'))) {
        const int close = value.indexOf(QLatin1Char('"'), 1);
        name = value.mid(1, close < 0 ? -1 : close - 1);
        rest = close < 0 ? QString() : value.mid(close + 1).trimmed();
      } else {
        const int space = value.indexOf(QLatin1Char(' '));
        name = space < 0 ? value : value.left(space);
        rest = space < 0 ? QString() : value.mid(space + 1).trimmed();
      }
      const QString typeName = rest.section(QLatin1Char(' '), 0, 0);
      columns.push_back({number, ColumnDef{name, typeFromSchemaName(typeName)}});
    }
  }
  std::sort(columns.begin(), columns.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& [number, column] : columns) format.columns.push_back(column);
  return format;
}

namespace {

// Reads the file's header and scanned records into the table's columns.
bool declareTextTable(FileTable& table, const QString& path, const TextFormat& format, QString* error) {
  const QString shown = QDir::toNativeSeparators(path);
  // A device or a pipe named like a data file would be read for ever.
  if (!QFileInfo(path).isFile()) {
    if (error) *error = QStringLiteral("'%1' is not a regular file.").arg(shown);
    return false;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("Could not open '%1': %2").arg(path, file.errorString());
    return false;
  }
  bool whole = false;
  const QByteArray prefix = readPrefix(file, format.maxScanRows, format.delimiter, &whole);
  file.close();
  RecordParser parser(prefix.constData(), prefix.constData() + prefix.size(), format.delimiter);

  std::vector<QString> names;
  bool headerComplete = true;
  const char* prefixEnd = prefix.constData() + prefix.size();
  if (format.header && parser.next(&headerComplete)) {
    // A line that runs to the end of a prefix cut short may go on beyond it.
    if (!whole && (!headerComplete || parser.position() >= prefixEnd)) {
      if (error)
        *error = QStringLiteral("'%1': its first line does not end within its first %2 MB, so it is not read as a table.")
                     .arg(shown)
                     .arg(kPrefixLimit >> 20);
      return false;
    }
    for (std::string_view field : parser.fields()) names.push_back(cellToQString(trimmed(field)));
  }
  std::vector<TypeScan> scans(names.size());
  int scanned = 0;
  bool complete = true;
  for (;;) {
    if (format.maxScanRows != 0 && scanned >= format.maxScanRows) break;
    if (!parser.next(&complete)) break;
    // A record cut off by the prefix, or by a quote that never closes, says nothing of
    // the column types.
    if (!complete || (!whole && parser.position() >= prefixEnd)) break;
    const auto& fields = parser.fields();
    if (format.header && format.columns.empty() && fields.size() > names.size()) {
      if (error)
        *error = longerRecordMessage(path, lineOf(prefix.constData(), parser.recordStart()), fields.size(), names.size());
      return false;
    }
    if (!format.header && fields.size() > scans.size()) scans.resize(fields.size());
    for (size_t c = 0; c < fields.size() && c < scans.size(); ++c) scans[c].add(fields[c]);
    ++scanned;
  }
  const size_t count = format.header ? names.size() : scans.size();
  table.columns.clear();
  for (size_t c = 0; c < count; ++c) {
    QString name = c < names.size() ? names[c] : QString();
    if (name.isEmpty()) name = QStringLiteral("F%1").arg(c + 1);
    table.columns.push_back({name, scans[c].type()});
  }
  // Schema.ini column lines name and type the columns outright.
  for (size_t c = 0; c < format.columns.size(); ++c) {
    if (c < table.columns.size()) table.columns[c] = format.columns[c];
    else table.columns.push_back(format.columns[c]);
  }
  const std::vector<ColumnDef> columns = table.columns;
  table.load = [path, format, columns](std::vector<ColumnData>& data, QString* loadError) {
    return loadTextFile(path, format, columns, {}, data, loadError);
  };
  // A later read of more columns must see the file the first read saw: its columns go
  // beside the first read's rows.
  struct Seen {
    bool read = false;
    qint64 size = 0;
    QDateTime modified;
  };
  auto seen = std::make_shared<Seen>();
  table.loadSome = [path, format, columns, seen](std::vector<ColumnData>& data, const std::vector<char>& wanted,
                                                 QString* loadError) {
    const QFileInfo info(path);
    if (seen->read && (info.size() != seen->size || info.lastModified() != seen->modified)) {
      if (loadError)
        *loadError = QStringLiteral("'%1' has changed since it was first read: open the data source again to read it.")
                         .arg(QDir::toNativeSeparators(path));
      return false;
    }
    if (!loadTextFile(path, format, columns, wanted, data, loadError)) return false;
    *seen = {true, info.size(), info.lastModified()};
    return true;
  };
  return true;
}

}  // namespace

bool addTextTable(const QString& path, const QString& tableName, const TextFormat& format, FileStore& store,
                  QString* error) {
  // Only the name until the table is used: a folder's listing reads none of its files.
  auto table = std::make_unique<FileTable>();
  table->name = tableName;
  table->declare = [path, format](FileTable& t, QString* declareError) {
    return declareTextTable(t, path, format, declareError);
  };
  return store.addTable(std::move(table), error);
}

bool openTextSource(const QString& folder, const QString& extension, int maxScanRows, FileStore& store,
                    QString* error) {
  const QDir dir(folder);
  if (folder.isEmpty() || !dir.exists()) {
    if (error) *error = QStringLiteral("'%1' is not a valid path. Make sure that the path name is spelled correctly "
                                       "and that you are connected to the server on which the file resides.")
                            .arg(folder);
    return false;
  }
  const QStringList files = dir.entryList({QStringLiteral("*.") + extension}, QDir::Files, QDir::Name);
  for (const QString& name : files) {
    if (!name.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive)) continue;
    const TextFormat format = textFormatFor(folder, name, maxScanRows);
    QString tableError;
    if (!addTextTable(dir.filePath(name), name, format, store, &tableError)) {
      // One unreadable file does not hide the others.
      continue;
    }
  }
  return true;
}

}  // namespace ado
