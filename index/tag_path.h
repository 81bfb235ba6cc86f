// A position in one tag's tree: the nodes from the root down to a leaf, with
// the item taken in each. In a branch the item is the child descended into
// (the key count stands for the rightmost child); in the leaf it is the entry
// the position is on, or the gap before it. Moving to the next or prior entry
// climbs only as far as needed, so a walk in key order reads each node once.
#pragma once

#include <cstdint>
#include <vector>

#include "index/mdx_node.h"
#include "index/tag_search.h"

namespace mdx {

struct PathLevel {
  uint32_t page = 0;
  Node node;
  uint32_t item = 0;
};

// A tree is never deeper than this: a branch holds at least two children, so
// 40 levels cover more entries than record numbers can count. A deeper path
// means the file's pointers loop.
constexpr size_t kMaxTreeDepth = 40;

struct TagPath {
  std::vector<PathLevel> levels;

  bool Empty() const { return levels.empty(); }
  const PathLevel& Leaf() const { return levels.back(); }
  PathLevel& Leaf() { return levels.back(); }
  // Whether the leaf position is on an entry (not past the leaf's last one).
  bool OnEntry() const { return !levels.empty() && Leaf().item < Leaf().node.KeyCount(); }
  uint32_t Record(const NodeLayout& layout) const { return Leaf().node.Pointer(layout, Leaf().item); }
  const uint8_t* Key(const NodeLayout& layout) const { return Leaf().node.Key(layout, Leaf().item); }
};

enum class SeekBound {
  kFirstNotBelow,  // the first entry whose key is not below the search key
  kFirstAbove,     // the first entry whose key is above it (after equal keys)
};

// Descends from the root to the search key's place. The leaf position may be
// the leaf's key count (the key is above every key there). False when the
// tree is damaged (recorded).
bool SeekPath(const TagView& tag, const uint8_t* key, SeekBound bound, TagPath& path);

// Descends from the root to the first (last) entry. An empty tree leaves the
// position on the root leaf's item 0 with no entry.
bool DescendToFirst(const TagView& tag, TagPath& path);
bool DescendToLast(const TagView& tag, TagPath& path);

// Moves to the next (prior) entry. `moved` is false, and the position the
// same, when there is none. False when the tree is damaged (recorded).
bool StepForward(const TagView& tag, TagPath& path, bool& moved);
bool StepBackward(const TagView& tag, TagPath& path, bool& moved);

// The page of the child that item `item` of a branch points at (the key count
// stands for the rightmost child).
uint32_t ChildPage(const Node& node, const NodeLayout& layout, uint32_t item);

}  // namespace mdx
