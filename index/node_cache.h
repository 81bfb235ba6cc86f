// The nodes of one open index file kept in memory, so that a search reads from
// the file only the nodes it has not met lately. The cache holds what the
// file holds: every node this program writes goes through it, and a file that
// other programs may have changed is forgotten as a whole (the caller knows
// when from the semaphore's change counter).
//
// The nodes lie in one array; a page finds its slot through an
// open-addressing table, and a full cache lets go of a node not used since
// the clock hand last passed it. A search then costs a few memory reads per
// level instead of a read from the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "index/mdx_node.h"

namespace mdx {

class NodeCache {
 public:
  // 16 MiB of nodes: the whole of a 300,000-key tag with 40-byte keys; of a
  // larger file every branch node and the leaves used most.
  static constexpr size_t kDefaultCapacity = 16384;

  explicit NodeCache(size_t capacity = kDefaultCapacity) : capacity_(capacity) {}

  // The node kept for `page`; nullptr if none.
  const Node* Find(uint32_t page);
  // Keeps `node` for `page`, letting a node go when the cache is full.
  void Put(uint32_t page, const Node& node);
  // Forgets every node whose block overlaps pages [first, first + count).
  void ForgetPages(uint32_t first, uint64_t count);
  // Forgets every node; the memory stays for the nodes to come.
  void Clear();
  // Forgets every node and gives the memory back.
  void Release();

  size_t Size() const { return count_; }
  // Sets how many nodes are kept at most (0: none); forgets what is kept.
  void SetCapacity(size_t capacity);

 private:
  struct Slot {
    uint32_t page = 0;
    bool used = false;
    bool referenced = false;
  };
  static constexpr uint32_t kEmpty = 0;  // a table entry holds slot + 1

  size_t Home(uint32_t page) const;
  // The table position that holds `page`, or the table's size when none does.
  size_t Position(uint32_t page) const;
  void Forget(uint32_t page);
  void RemoveAt(size_t position);
  uint32_t FreeSlot();

  size_t capacity_;
  std::vector<Node> nodes_;      // grows up to the capacity
  std::vector<Slot> slots_;      // one per node
  std::vector<uint32_t> table_;  // a power of two, at least twice the capacity
  size_t hand_ = 0;
  size_t count_ = 0;
};

}  // namespace mdx
