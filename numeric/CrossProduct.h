#pragma once
// Weighted cross-products of a design with a constant column, z = (1, x_1 .. x_k), over
// rows of a column-major matrix: the upper triangle of sum c z z' and the vector sum d z.
// Internal to korLog: flogistic forms its reweighted normal equations with it.
//
// Each sum is kept as four running sums, one for the rows of each number mod 4, added
// term by term in row order and joined as (s0 + s1) + (s2 + s3) at the end. The 512-bit,
// 256-bit, 128-bit and plain routines all do exactly that, without fused multiply-adds, so
// the results agree to the last bit on every machine and register width; the tiles' shape
// decides only how many sums share each load.
#include "numeric/Internal.h"

#include <cstdint>
#include <vector>

namespace korlog {

class KORLOG_INTERNAL CrossProduct {
 public:
  // Sums over k variables and the constant; all zero.
  explicit CrossProduct(int32_t k);
  void clear();
  // Adds rows begin .. end - 1 (begin a multiple of 4) of x, n rows a column, with the row
  // weights c[i - begin] for the cross-product and d[i - begin] for the vector.
  // Rows end .. fetchEnd - 1 of x (the next call's), when given, are fetched from memory while
  // this call's arithmetic runs.
  void add(const double* x, int64_t n, int64_t begin, int64_t end, const double* c, const double* d,
           int64_t fetchEnd = 0);
  // sum c z z', upper triangle with the diagonal packed row by row ((k+1)(k+2)/2 values).
  void gram(double* packed) const;
  // sum d z (k + 1 values).
  void moments(double* out) const;

 private:
  int32_t nc_;      // columns of z
  int32_t rows_;    // weight columns c z_a, then d; even
  int32_t cols_;    // z columns, a multiple of 4 (zeros past nc_)
  std::vector<double> lanes_;                 // [pair of rows][column b][2 rows][4 lanes]
  std::vector<double> scaled_, ones_, zeros_; // one block's weighted columns, a pair at a time, and fillers
  std::vector<const double*> columns_;        // one block's z columns
  int32_t tilesPerBlock_ = 0;                 // tile calls a block of rows takes
  double total(int32_t a, int32_t b) const;
};

}  // namespace korlog
