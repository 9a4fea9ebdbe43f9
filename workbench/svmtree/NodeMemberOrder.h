#pragma once
// Each input's records sorted once for the whole tree, kept node by node: a node's members
// lie in one stretch of every input's list, in that input's value order with equal values
// by record number (what a stable ranking of the node's members gives), and a split
// partitions its stretch stably into the two children's. Ranking a node then sorts nothing.
// The inputs are sorted and partitioned on several threads.
#include "platform/VbArray.h"

#include <cstdint>
#include <span>
#include <vector>

class NodeMemberOrder {
 public:
  // The root: records 1..records flagged 1 in column `node` of flags, inputs 1..inputs of
  // data. An input holding NaN keeps record order, which the binning ranks as before.
  // False, and nothing started, when the data or flags are smaller than asked.
  bool start(const Array2<double>& data, int32_t inputs, const Array2<int32_t>& flags, int32_t records,
             int32_t node = 1);
  // The members of `node` go to `first` where flags(r, first) is 1, to `second` otherwise,
  // each keeping its order; `node` is left without members.
  void split(int32_t node, int32_t first, int32_t second, const Array2<int32_t>& flags);
  // The same with each record's node (index the record, from 1): to `first` where it is first.
  void split(int32_t node, int32_t first, int32_t second, std::span<const int32_t> nodeOfRecord);
  // One list per input (input i at i - 1); empty for a node not reached.
  const std::vector<std::span<const int32_t>>& members(int32_t node);
  bool started() const { return started_; }

 private:
  // ahead(r): asks for what inFirst(r) will read, a little before it is read.
  template <typename InFirst, typename Ahead>
  void splitBy(int32_t node, int32_t first, int32_t second, int64_t records, InFirst inFirst, Ahead ahead);
  struct Stretch {
    int32_t begin = 0, end = 0;
  };
  std::vector<std::vector<int32_t>> lists_;  // one per input, all of the root's length
  std::vector<Stretch> stretches_;           // by node
  std::vector<std::span<const int32_t>> view_;
  bool started_ = false;
};
