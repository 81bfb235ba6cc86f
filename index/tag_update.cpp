#include "index/tag_update.h"

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/internal/little_endian.h"

namespace mdx {

namespace {

// Raw item access in a node: items from byte 8, the pointer after the last.
uint8_t* ItemAt(Node& node, const NodeLayout& layout, uint32_t item) {
  return node.Bytes() + kNodeItemsOffset + static_cast<size_t>(item) * layout.item_length;
}

void SetCount(Node& node, uint32_t count) { engine::PutU32(node.Bytes(), count); }

void SetChildPointer(Node& node, const NodeLayout& layout, uint32_t item, uint32_t page) {
  engine::PutU32(ItemAt(node, layout, item), page);  // the key count's slot is the rightmost pointer
}

void SetItemKey(Node& node, const NodeLayout& layout, uint32_t item, const uint8_t* key) {
  std::memcpy(ItemAt(node, layout, item) + 4, key, layout.key_length);
}

// Inserts an item before item `at`; the items after it and the trailing
// pointer move up. The node must have room.
void InsertItem(Node& node, const NodeLayout& layout, uint32_t at, uint32_t pointer, const uint8_t* key) {
  const uint32_t count = node.KeyCount();
  uint8_t* from = ItemAt(node, layout, at);
  std::memmove(from + layout.item_length, from, static_cast<size_t>(count - at) * layout.item_length + 4);
  engine::PutU32(from, pointer);
  std::memcpy(from + 4, key, layout.key_length);
  std::memset(from + 4 + layout.key_length, 0, layout.item_length - 4u - layout.key_length);
  SetCount(node, count + 1);
}

// Removes item `at`; the items after it and the trailing pointer move down.
void RemoveItem(Node& node, const NodeLayout& layout, uint32_t at) {
  const uint32_t count = node.KeyCount();
  uint8_t* from = ItemAt(node, layout, at);
  std::memmove(from, from + layout.item_length, static_cast<size_t>(count - at - 1) * layout.item_length + 4);
  std::memset(ItemAt(node, layout, count - 1) + 4, 0, layout.item_length);
  SetCount(node, count - 1);
}

bool HasRoom(const Node& node, const NodeLayout& layout) {
  return node.KeyCount() < layout.max_keys &&
         kNodeItemsOffset + (node.KeyCount() + 1u) * layout.item_length + 4 <= kBlockSize;
}

struct Item {
  uint32_t pointer = 0;
  std::vector<uint8_t> key;
};

std::vector<Item> ItemsOf(const Node& node, const NodeLayout& layout) {
  std::vector<Item> items(node.KeyCount());
  for (uint32_t i = 0; i < items.size(); ++i) {
    items[i].pointer = node.Pointer(layout, i);
    const uint8_t* key = node.Key(layout, i);
    items[i].key.assign(key, key + layout.key_length);
  }
  return items;
}

Node NodeOf(const std::vector<Item>& items, size_t from, size_t to, const NodeLayout& layout, uint32_t rightmost) {
  Node node;
  for (size_t i = from; i < to; ++i) node.Append(layout, items[i].pointer, items[i].key.data());
  node.SetRightmost(layout, rightmost);
  return node;
}

// The writes of one insertion: blocks new to the file first, then the nodes
// rewritten in place from the top down, so that the first rewrite of an
// existing node is the one that makes the change visible.
class InsertionWrites {
 public:
  void New(uint32_t page, const Node& node) { new_.emplace_back(page, node); }
  void InPlace(uint32_t page, const Node& node) { in_place_.emplace_back(page, node); }

  bool Write(MdxFile& file) {
    for (const auto& [page, node] : new_) {
      if (!file.WriteNode(page, node)) return false;
    }
    for (auto it = in_place_.rbegin(); it != in_place_.rend(); ++it) {
      if (!file.WriteNode(it->first, it->second)) return false;
    }
    return true;
  }

 private:
  std::vector<std::pair<uint32_t, Node>> new_;
  std::vector<std::pair<uint32_t, Node>> in_place_;
};

// Appends the zero-filled blocks a split needs; their first page, 0 after a
// recorded failure.
uint32_t AppendSplitBlocks(MdxFile& file, size_t count) {
  const std::vector<uint8_t> zeros(count * kBlockSize, 0);
  const uint32_t first = file.AppendBlocks(zeros.data(), count);
  if (first == 0) return 0;
  file.header.SetPageCounter(first + static_cast<uint32_t>(count - 1) * kPagesPerBlock + 1);
  file.header.changed = true;
  return first;
}

// Inserts (pointer, key) before item `at` of the path's deepest level,
// splitting full nodes up the path.
bool InsertAtPath(OpenIndex& index, OpenTag& tag, TagPath& path, uint32_t pointer, const uint8_t* key) {
  const NodeLayout& layout = tag.layout;
  size_t full = 0;
  while (full < path.levels.size() && !HasRoom(path.levels[path.levels.size() - 1 - full].node, layout)) ++full;
  const bool new_root = full == path.levels.size();
  uint32_t next_page = 0;
  if (full > 0) {
    next_page = AppendSplitBlocks(index.file, full + (new_root ? 1 : 0));
    if (next_page == 0) return false;
  }
  InsertionWrites writes;
  std::vector<uint8_t> pending_key(key, key + layout.key_length);
  uint32_t pending_pointer = pointer;
  for (size_t depth = path.levels.size(); depth-- > 0;) {
    PathLevel& level = path.levels[depth];
    const uint32_t at = level.item;
    if (HasRoom(level.node, layout)) {
      InsertItem(level.node, layout, at, pending_pointer, pending_key.data());
      writes.InPlace(level.page, level.node);
      return writes.Write(index.file);
    }
    const bool leaf = level.node.IsLeaf(layout);
    std::vector<Item> items = ItemsOf(level.node, layout);
    const uint32_t rightmost = level.node.Rightmost(layout);
    const size_t moved = items.size() / 2;
    const size_t kept = items.size() - moved + (at <= items.size() - moved ? 1 : 0);
    items.insert(items.begin() + at, Item{pending_pointer, pending_key});
    const uint32_t upper_page = next_page;
    next_page += kPagesPerBlock;
    writes.New(upper_page, NodeOf(items, kept, items.size(), layout, rightmost));
    // A leaf's lower half ends with its last entry; a branch's last item
    // gives up its key as the separator and its child becomes the rightmost.
    pending_key = items[kept - 1].key;
    level.node = leaf ? NodeOf(items, 0, kept, layout, 0)
                      : NodeOf(items, 0, kept - 1, layout, items[kept - 1].pointer);
    writes.InPlace(level.page, level.node);
    pending_pointer = level.page;
    if (depth == 0) {
      Node root;
      root.Append(layout, level.page, pending_key.data());
      root.SetRightmost(layout, upper_page);
      writes.New(next_page, root);
      if (!writes.Write(index.file)) return false;
      tag.header.SetRootPage(next_page);
      return index.file.WriteTagHeader(tag.header_page, tag.header);
    }
    // The parent's item that led here now leads to the upper half; the lower
    // half is entered before it.
    PathLevel& parent = path.levels[depth - 1];
    SetChildPointer(parent.node, layout, parent.item, upper_page);
  }
  return writes.Write(index.file);
}

// The node at `depth` has a new highest key: the separators above it follow
// as far up as it is the rightmost child.
bool CarryHighestKey(MdxFile& file, const NodeLayout& layout, TagPath& path, size_t depth, const uint8_t* key) {
  const std::vector<uint8_t> highest(key, key + layout.key_length);
  while (depth-- > 0) {
    PathLevel& level = path.levels[depth];
    if (level.item < level.node.KeyCount()) {
      SetItemKey(level.node, layout, level.item, highest.data());
      return file.WriteNode(level.page, level.node);
    }
  }
  return true;
}

bool RemoveAtPath(OpenIndex& index, OpenTag& tag, TagPath& path) {
  const NodeLayout& layout = tag.layout;
  MdxFile& file = index.file;
  size_t depth = path.levels.size() - 1;
  PathLevel& leaf = path.levels[depth];
  const uint32_t at = leaf.item;
  RemoveItem(leaf.node, layout, at);
  if (leaf.node.KeyCount() > 0) {
    if (!file.WriteNode(leaf.page, leaf.node)) return false;
    if (at < leaf.node.KeyCount() || depth == 0) return true;
    return CarryHighestKey(file, layout, path, depth, leaf.node.Key(layout, at - 1));
  }
  if (depth == 0) {
    leaf.node.Clear();
    if (!file.WriteNode(leaf.page, leaf.node)) return false;
    tag.header.SetForMatched(false);
    return file.WriteTagHeader(tag.header_page, tag.header);
  }
  // The emptied leaf leaves its parent.
  PathLevel& parent = path.levels[--depth];
  std::vector<uint8_t> carried;
  if (parent.item < parent.node.KeyCount()) {
    RemoveItem(parent.node, layout, parent.item);
  } else {
    const uint32_t last = parent.node.KeyCount() - 1;
    const uint32_t child = parent.node.Pointer(layout, last);
    carried.assign(parent.node.Key(layout, last), parent.node.Key(layout, last) + layout.key_length);
    RemoveItem(parent.node, layout, last);
    parent.node.SetRightmost(layout, child);
    parent.item = parent.node.KeyCount();
  }
  if (parent.node.KeyCount() > 0) {
    if (!file.WriteNode(parent.page, parent.node)) return false;
    return carried.empty() || CarryHighestKey(file, layout, path, depth, carried.data());
  }
  // A branch with its rightmost child alone is bypassed.
  const uint32_t only_child = parent.node.Rightmost(layout);
  if (depth == 0) {
    tag.header.SetRootPage(only_child);
    return file.WriteTagHeader(tag.header_page, tag.header);
  }
  PathLevel& grandparent = path.levels[depth - 1];
  SetChildPointer(grandparent.node, layout, grandparent.item, only_child);
  if (!file.WriteNode(grandparent.page, grandparent.node)) return false;
  return carried.empty() || CarryHighestKey(file, layout, path, depth, carried.data());
}

// Moves the insertion gap back over equal keys of higher records, so that
// equal keys stay in record order.
bool BackOverHigherRecords(const TagView& view, TagPath& path, const uint8_t* key, uint32_t record) {
  const NodeLayout& layout = view.context.layout;
  for (;;) {
    PathLevel& leaf = path.Leaf();
    if (leaf.item > 0) {
      const uint32_t before = leaf.item - 1;
      if (view.order.Compare(leaf.node.Key(layout, before), key) != 0 || leaf.node.Pointer(layout, before) < record) {
        return true;
      }
      leaf.item = before;
      continue;
    }
    TagPath previous = path;
    bool moved = false;
    if (!StepBackward(view, previous, moved)) return false;
    if (!moved || view.order.Compare(previous.Key(layout), key) != 0 || previous.Record(layout) < record) return true;
    path = std::move(previous);
  }
}

}  // namespace

bool LocateEntry(const TagView& tag, const uint8_t* key, uint32_t record, TagPath& path, bool& found) {
  const NodeLayout& layout = tag.context.layout;
  found = false;
  if (!SeekPath(tag, key, SeekBound::kFirstNotBelow, path)) return false;
  bool moved = true;
  if (!path.OnEntry() && !StepForward(tag, path, moved)) return false;
  while (moved && path.OnEntry() && tag.order.Compare(path.Key(layout), key) == 0) {
    if (path.Record(layout) == record) {
      found = true;
      return true;
    }
    if (path.Record(layout) > record) return true;
    if (!StepForward(tag, path, moved)) return false;
  }
  return true;
}

InsertResult InsertEntry(OpenIndex& index, size_t tag, uint8_t area, const uint8_t* key, uint32_t record) {
  OpenTag& open = index.tags[tag];
  const TagView view = index.View(tag, area);
  const NodeLayout& layout = open.layout;
  TagPath path;
  if (open.header.Unique()) {
    if (!SeekPath(view, key, SeekBound::kFirstNotBelow, path)) return InsertResult::kFailed;
    TagPath next = path;
    bool moved = true;
    if (!next.OnEntry() && !StepForward(view, next, moved)) return InsertResult::kFailed;
    if (moved && next.OnEntry() && view.order.Compare(next.Key(layout), key) == 0) {
      if (next.Record(layout) < record) return InsertResult::kKeyHeld;
      // The first record with a key is the one a unique tag holds.
      PathLevel& leaf = next.Leaf();
      SetChildPointer(leaf.node, layout, leaf.item, record);
      return index.file.WriteNode(leaf.page, leaf.node) ? InsertResult::kReplaced : InsertResult::kFailed;
    }
  } else {
    if (!SeekPath(view, key, SeekBound::kFirstAbove, path)) return InsertResult::kFailed;
    if (!BackOverHigherRecords(view, path, key, record)) return InsertResult::kFailed;
  }
  return InsertAtPath(index, open, path, record, key) ? InsertResult::kInserted : InsertResult::kFailed;
}

RemoveResult RemoveEntry(OpenIndex& index, size_t tag, uint8_t area, const uint8_t* key, uint32_t record) {
  const TagView view = index.View(tag, area);
  TagPath path;
  bool found = false;
  if (!LocateEntry(view, key, record, path, found)) return RemoveResult::kFailed;
  if (!found) return RemoveResult::kAbsent;
  return RemoveAtPath(index, index.tags[tag], path) ? RemoveResult::kRemoved : RemoveResult::kFailed;
}

}  // namespace mdx
