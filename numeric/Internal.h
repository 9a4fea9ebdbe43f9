#pragma once
// Routines shared inside korLog, not exported. They take plain C++ arguments and throw
// std::bad_alloc when work storage cannot be had; the export that calls them catches it
// and reports as its own contract says, so nothing escapes across the C ABI.
#include <cstddef>
#include <cstdint>

// Visible in libkorLog.so (C++ names, not part of the C interface) so that the library's
// own tests can call them.
#define KORLOG_INTERNAL __attribute__((visibility("default")))

namespace korlog {

// Stable ascending ranking: ranks[0] is the 1-based index of the smallest value,
// ranks[n-1] that of the largest; equal values keep the order of their indexes.
// n <= 0 writes nothing. The values are only read. The library's one sorting primitive.
KORLOG_INTERNAL void rankValues(const double* values, int32_t* ranks, int32_t n);
// The same, with two caller arrays of n doubles as the ranking's key storage; their
// contents are overwritten. Neither may overlap values or ranks.
KORLOG_INTERNAL void rankValues(const double* values, int32_t* ranks, int32_t n, double* scratchA, double* scratchB);
KORLOG_INTERNAL void rankLongs(const int32_t* values, int32_t* ranks, int32_t n);
// Keys whose unsigned order is the order of the doubles (-0 and +0 share the key of +0),
// and back. NaN has no place in this order.
KORLOG_INTERNAL uint64_t orderedDoubleKey(double value);
KORLOG_INTERNAL double doubleFromOrderedKey(uint64_t key);
// Sorts n keys ascending in place (radix); scratch holds n keys and is overwritten.
KORLOG_INTERNAL void sortKeys(uint64_t* keys, size_t n, uint64_t* scratch);

// Reseeds the library generator from the clock and puts the n entries of list into a
// random order (one uniform key per entry, reordered by the keys' ranks).
KORLOG_INTERNAL void ShuffleList(int32_t* list, int32_t n);

// Orders the n pairs (x, y) by x ascending, pairs of equal x by y ascending (stable where
// both are equal), into sortedX/sortedY, and returns how many pairs were written there.
// keepAll: every pair is written. Otherwise a pair equal to the one ordered just before
// it is dropped, and so is a pair whose x or y equals missingCode. With n < 2 nothing is
// written and 0 is returned; else both outputs are first cleared over n elements.
KORLOG_INTERNAL int32_t SortPairs(const double* x, const double* y, double* sortedX, double* sortedY,
                                  int32_t missingCode, int32_t n, bool keepAll);

// --- Class lists of two-class targets (NeuralBackprop.cpp) ---------------------------
// Counts the codes equal to value and the others.
KORLOG_INTERNAL void CountClassPatterns(int32_t n, const int32_t* codes, int32_t* countEqual,
                                        int32_t* countOther, int32_t value);
// Writes the 1-based pattern numbers of the codes equal to value, and of the others, in
// ascending order; the lists are sized by the caller from CountClassPatterns.
KORLOG_INTERNAL void ListClassPatterns(int32_t n, const int32_t* codes, int32_t* listEqual,
                                       int32_t* listOther, int32_t value);
// The biased pick of the class-alternating trainers: entry ANINT(r x (count - 1)) + 1 of
// a list of count >= 1 entries, never past its end (the first and last entries come up
// half as often as the others).
KORLOG_INTERNAL int32_t PickFromList(const int32_t* list, int32_t count, double r);

}  // namespace korlog
