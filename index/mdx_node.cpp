/*
 * Reads and builds a tree node in place in its block; the layout passed in gives the item
 * positions, and the stored count gives where the rightmost pointer lies.
 */
#include "index/mdx_node.h"

#include <cstring>

#include "engine/internal/little_endian.h"

namespace mdx {

uint32_t Node::KeyCount() const { return engine::ReadU32(bytes_.data()); }

bool Node::Fits(const NodeLayout& layout) const {
  // Counted in 64 bits so that a damaged count cannot wrap. With 16-byte items, 63 keys end at 8 +
  // 1008 + 4 = 1020.
  const uint64_t count = KeyCount();
  return count <= layout.max_keys &&
         kNodeItemsOffset + count * layout.item_length + 4 <= kBlockSize;
}

uint32_t Node::Pointer(const NodeLayout& layout, uint32_t item) const {
  return engine::ReadU32(Item(layout, item));
}

const uint8_t* Node::Key(const NodeLayout& layout, uint32_t item) const { return Item(layout, item) + 4; }

uint32_t Node::Rightmost(const NodeLayout& layout) const { return engine::ReadU32(Item(layout, KeyCount())); }

void Node::Append(const NodeLayout& layout, uint32_t pointer, const uint8_t* key) {
  const uint32_t count = KeyCount();
  uint8_t* item = Item(layout, count);
  engine::PutU32(item, pointer);
  std::memcpy(item + 4, key, layout.key_length);
  std::memset(item + 4 + layout.key_length, 0, layout.item_length - 4u - layout.key_length);
  engine::PutU32(bytes_.data(), count + 1);
  // The rightmost pointer moves with the count, so a branch needs SetRightmost after its last
  // Append.
  engine::PutU32(Item(layout, count + 1), 0);
}

void Node::SetRightmost(const NodeLayout& layout, uint32_t page) {
  engine::PutU32(Item(layout, KeyCount()), page);
}

}  // namespace mdx
