// One 1024-byte tree node: a key count, the items (a 4-byte pointer and the
// key, padded to the item length) and, after the last item, the rightmost
// child's page in a branch node or 0 in a leaf. A leaf's pointers are record
// numbers, a branch's are child pages; a branch item's key is the highest key
// below that child.
#pragma once

#include <array>
#include <cstdint>

#include "index/mdx_layout.h"
#include "index/tag_header.h"

namespace mdx {

class Node {
 public:
  Node() { Clear(); }

  void Clear() { bytes_.fill(0); }
  uint8_t* Bytes() { return bytes_.data(); }
  const uint8_t* Bytes() const { return bytes_.data(); }

  uint32_t KeyCount() const;
  // Whether the stored key count lies within what the layout lets a node
  // hold; every other accessor may be used only on a node that fits.
  bool Fits(const NodeLayout& layout) const;

  uint32_t Pointer(const NodeLayout& layout, uint32_t item) const;
  const uint8_t* Key(const NodeLayout& layout, uint32_t item) const;
  // The page after the last item: the rightmost child, 0 in a leaf.
  uint32_t Rightmost(const NodeLayout& layout) const;
  bool IsLeaf(const NodeLayout& layout) const { return Rightmost(layout) == 0; }

  // Adds an item after the last one (the node must have room).
  void Append(const NodeLayout& layout, uint32_t pointer, const uint8_t* key);
  void SetRightmost(const NodeLayout& layout, uint32_t page);

 private:
  uint8_t* Item(const NodeLayout& layout, uint32_t item) {
    return bytes_.data() + kNodeItemsOffset + static_cast<size_t>(item) * layout.item_length;
  }
  const uint8_t* Item(const NodeLayout& layout, uint32_t item) const {
    return bytes_.data() + kNodeItemsOffset + static_cast<size_t>(item) * layout.item_length;
  }

  std::array<uint8_t, kBlockSize> bytes_;
};

}  // namespace mdx
