/*
 * Builds a tree in one pass over sorted keys, holding one unfinished node per level in levels_.
 * Add fills the leaf, and a full node goes through Queue into batch_ while PassUp enters its page
 * in the level above. Finish must come last, since it closes the unfinished nodes and flushes the
 * remaining batch.
 */
#include "index/tree_writer.h"

#include <cstring>

namespace mdx {

TreeWriter::TreeWriter(MdxFile& file, const NodeLayout& layout, const KeyOrder& order, bool unique)
    : file_(file), layout_(layout), order_(order), unique_(unique), levels_(1), previous_key_(layout.key_length) {
  batch_.reserve(kBatchNodes * kBlockSize);
}

size_t TreeWriter::LevelsFor(uint32_t count, uint16_t max_keys) {
  // With 1000 keys and 10 per node the quotients 100, 10 and 1 each add a level, giving 5. The
  // max_keys test keeps a divisor of 0 or 1 out of the loop.
  size_t levels = 2;
  while (max_keys > 1 && (count /= max_keys) > 0) ++levels;
  return levels;
}

uint32_t TreeWriter::Queue(const Node& node) {
  // The page is predicted before the node is written, so nothing else may append to the file while
  // nodes wait in batch_.
  const uint32_t page = file_.NextPage() + static_cast<uint32_t>(batch_.size() / kPageSize);
  batch_.insert(batch_.end(), node.Bytes(), node.Bytes() + kBlockSize);
  // The page is returned even when the flush fails; failed_ stays set and makes the later results
  // report it.
  if (batch_.size() == kBatchNodes * kBlockSize && !Flush()) failed_ = true;
  return page;
}

bool TreeWriter::Flush() {
  if (batch_.empty()) return true;
  const uint32_t page = file_.AppendBlocks(batch_.data(), batch_.size() / kBlockSize);
  batch_.clear();
  return page != 0;
}

// Enters a written node (its page and highest key) in the level above `level`.
bool TreeWriter::PassUp(size_t level, uint32_t page, const uint8_t* key) {
  for (size_t above = level + 1;; ++above) {
    if (above == levels_.size()) levels_.emplace_back();
    Node& node = levels_[above];
    if (node.KeyCount() < layout_.max_keys) {
      node.Append(layout_, page, key);
      return !failed_;
    }
    // `key` goes up unchanged: this child is the node's rightmost, so its highest key is also the
    // node's.
    node.SetRightmost(layout_, page);
    page = Queue(node);
    node.Clear();
  }
}

bool TreeWriter::Add(const uint8_t* key, uint32_t record) {
  if (unique_ && has_previous_ && order_.Compare(key, previous_key_.data()) == 0) return true;
  std::memcpy(previous_key_.data(), key, layout_.key_length);
  has_previous_ = true;
  Node& leaf = levels_[0];
  if (leaf.KeyCount() == layout_.max_keys) {
    std::vector<uint8_t> last(leaf.Key(layout_, leaf.KeyCount() - 1), leaf.Key(layout_, leaf.KeyCount() - 1) + layout_.key_length);
    const uint32_t page = Queue(leaf);
    leaf.Clear();
    if (!PassUp(0, page, last.data())) return false;
  }
  // Index levels_ afresh here, because PassUp may have grown the vector and invalidated `leaf`.
  levels_[0].Append(layout_, record, key);
  return !failed_;
}

uint32_t TreeWriter::Finish() {
  uint32_t page = Queue(levels_[0]);
  for (size_t level = 1; level < levels_.size(); ++level) {
    Node& node = levels_[level];
    // A level just emptied by PassUp is skipped, and the page from below goes on to the next
    // level.
    if (node.KeyCount() == 0) continue;
    node.SetRightmost(layout_, page);
    page = Queue(node);
  }
  if (failed_ || !Flush()) return 0;
  return page;
}

}  // namespace mdx
