// Writes a tag's tree bottom-up from its keys in sorted order. One node per
// level is filled at a time; a full leaf is written and its page and last key
// go up as an item of the level above (a full level takes the page as its
// rightmost pointer and is written and passed up in turn). Nodes are appended
// at the end of the file in batches of 63.
#pragma once

#include <cstdint>
#include <vector>

#include "index/key_compare.h"
#include "index/mdx_file.h"

namespace mdx {

class TreeWriter {
 public:
  static constexpr size_t kBatchNodes = 63;

  TreeWriter(MdxFile& file, const NodeLayout& layout, const KeyOrder& order, bool unique);

  // Adds the next key in order; for a unique tag a key equal to the one before
  // is left out. False after recording a write failure.
  bool Add(const uint8_t* key, uint32_t record);
  // Writes the last leaf (also when empty) and the levels above it, and
  // returns the root's page; 0 after recording a failure.
  uint32_t Finish();

  // Levels the tree needs for `count` keys: 2 plus the times `count` can be
  // divided by the keys per node before it reaches 0.
  static size_t LevelsFor(uint32_t count, uint16_t max_keys);

 private:
  // Queues a node for writing and returns the page it gets.
  uint32_t Queue(const Node& node);
  bool Flush();
  bool PassUp(size_t level, uint32_t page, const uint8_t* key);

  MdxFile& file_;
  NodeLayout layout_;
  KeyOrder order_;
  bool unique_;
  std::vector<Node> levels_;           // the node being filled on each level
  std::vector<uint8_t> batch_;         // nodes waiting to be appended
  std::vector<uint8_t> previous_key_;  // for leaving out equal keys
  bool has_previous_ = false;
  bool failed_ = false;
};

}  // namespace mdx
