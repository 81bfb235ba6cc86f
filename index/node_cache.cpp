#include "index/node_cache.h"

#include <algorithm>

#include "index/mdx_layout.h"

namespace mdx {

namespace {

// A node is two 512-byte pages long, so the nodes at the pages on either side
// of a node's page overlap it.
static_assert(kBlockSize == 2 * kPageSize);

size_t TableSizeFor(size_t capacity) {
  size_t size = 16;
  while (size < capacity * 2) size *= 2;
  return size;
}

}  // namespace

size_t NodeCache::Home(uint32_t page) const {
  // Fibonacci hashing spreads neighbouring pages over the table.
  return static_cast<size_t>((page * uint64_t{0x9E3779B97F4A7C15}) >> 32) & (table_.size() - 1);
}

size_t NodeCache::Position(uint32_t page) const {
  if (count_ == 0) return table_.size();
  const size_t mask = table_.size() - 1;
  for (size_t position = Home(page);; position = (position + 1) & mask) {
    const uint32_t entry = table_[position];
    if (entry == kEmpty) return table_.size();
    if (slots_[entry - 1].page == page) return position;
  }
}

const Node* NodeCache::Find(uint32_t page) {
  const size_t position = Position(page);
  if (position == table_.size()) return nullptr;
  Slot& slot = slots_[table_[position] - 1];
  slot.referenced = true;
  return &nodes_[table_[position] - 1];
}

void NodeCache::Put(uint32_t page, const Node& node) {
  if (capacity_ == 0) return;
  // A node read at an odd page overlaps the ones beside it; only one of them
  // can be what the file holds.
  Forget(page - 1);
  Forget(page + 1);
  if (const size_t position = Position(page); position != table_.size()) {
    const uint32_t slot = table_[position] - 1;
    nodes_[slot] = node;
    slots_[slot].referenced = true;
    return;
  }
  if (table_.empty()) table_.assign(TableSizeFor(capacity_), kEmpty);
  const uint32_t slot = FreeSlot();
  nodes_[slot] = node;
  slots_[slot] = Slot{page, true, false};
  const size_t mask = table_.size() - 1;
  size_t position = Home(page);
  while (table_[position] != kEmpty) position = (position + 1) & mask;
  table_[position] = slot + 1;
  ++count_;
}

// A slot for a new node: a new one while the cache grows, else the first the
// clock hand finds unused or not used since it last passed.
uint32_t NodeCache::FreeSlot() {
  if (nodes_.size() < capacity_) {
    nodes_.emplace_back();
    slots_.emplace_back();
    return static_cast<uint32_t>(nodes_.size() - 1);
  }
  for (;;) {
    Slot& slot = slots_[hand_];
    const uint32_t chosen = static_cast<uint32_t>(hand_);
    hand_ = (hand_ + 1) % slots_.size();
    if (!slot.used) return chosen;
    if (slot.referenced) {
      slot.referenced = false;
      continue;
    }
    Forget(slot.page);
    return chosen;
  }
}

void NodeCache::ForgetPages(uint32_t first, uint64_t count) {
  if (count_ == 0 || count == 0) return;
  // A node starting on the page before `first` reaches into it.
  const uint64_t from = first == 0 ? 0 : first - 1;
  const uint64_t to = static_cast<uint64_t>(first) + count;
  if (to - from <= count_) {
    for (uint64_t page = from; page < to; ++page) Forget(static_cast<uint32_t>(page));
    return;
  }
  for (const Slot& slot : slots_) {
    if (slot.used && slot.page >= from && slot.page < to) Forget(slot.page);
  }
}

void NodeCache::Forget(uint32_t page) {
  const size_t position = Position(page);
  if (position != table_.size()) RemoveAt(position);
}

// Empties a table position and moves later entries of the same run back, so
// that every lookup still meets its entry before an empty position.
void NodeCache::RemoveAt(size_t position) {
  const size_t mask = table_.size() - 1;
  slots_[table_[position] - 1] = Slot{};
  table_[position] = kEmpty;
  --count_;
  for (size_t next = (position + 1) & mask; table_[next] != kEmpty; next = (next + 1) & mask) {
    const size_t home = Home(slots_[table_[next] - 1].page);
    // The entry may move to `position` unless its home lies cyclically in
    // (position, next].
    const bool stays = position <= next ? (home > position && home <= next) : (home > position || home <= next);
    if (stays) continue;
    table_[position] = table_[next];
    table_[next] = kEmpty;
    position = next;
  }
}

void NodeCache::Clear() {
  if (count_ == 0) return;
  std::fill(table_.begin(), table_.end(), kEmpty);
  std::fill(slots_.begin(), slots_.end(), Slot{});
  count_ = 0;
}

void NodeCache::Release() {
  nodes_ = {};
  slots_ = {};
  table_ = {};
  hand_ = 0;
  count_ = 0;
}

void NodeCache::SetCapacity(size_t capacity) {
  Release();
  capacity_ = capacity;
}

}  // namespace mdx
