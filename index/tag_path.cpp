#include "index/tag_path.h"

#include <algorithm>
#include <string>

#include "support/error_codes.h"
#include "support/errors.h"

namespace mdx {

namespace {

bool TooDeep(const TagView& tag) {
  support::SetError(support::kCorruptedIndex, "Tree deeper than " + std::to_string(kMaxTreeDepth) + " levels: " +
                                                  tag.file->Name() + " [tag: " + tag.context.tag_name + "] [GetNode]");
  return false;
}

// Reads the node at `page` as the next level down.
bool PushLevel(const TagView& tag, TagPath& path, uint32_t page) {
  if (path.levels.size() >= kMaxTreeDepth) return TooDeep(tag);
  // Room for the levels of any but a huge tree at once: each level holds a
  // whole node, which a growing path would copy again and again.
  if (path.levels.empty()) path.levels.reserve(8);
  path.levels.emplace_back();
  PathLevel& level = path.levels.back();
  level.page = page;
  if (!tag.file->ReadNode(page, level.node, tag.context)) {
    path.levels.pop_back();
    return false;
  }
  return true;
}

uint32_t Bound(const TagView& tag, const Node& node, const uint8_t* key, SeekBound bound) {
  const NodeLayout& layout = tag.context.layout;
  uint32_t low = 0;
  uint32_t high = node.KeyCount();
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    const int order = tag.order.Compare(node.Key(layout, middle), key);
    if (order < 0 || (order == 0 && bound == SeekBound::kFirstAbove)) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

// From the node on the deepest level down to a leaf, always taking the first
// (or the last) child, and the first (or last) entry of the leaf.
bool DescendEdge(const TagView& tag, TagPath& path, bool last) {
  const NodeLayout& layout = tag.context.layout;
  for (;;) {
    PathLevel& level = path.levels.back();
    const uint32_t count = level.node.KeyCount();
    if (level.node.IsLeaf(layout)) {
      level.item = last && count > 0 ? count - 1 : 0;
      return true;
    }
    level.item = last ? count : 0;
    if (!PushLevel(tag, path, ChildPage(level.node, layout, level.item))) return false;
  }
}

bool DescendFromRoot(const TagView& tag, TagPath& path, bool last) {
  path.levels.clear();
  return PushLevel(tag, path, tag.root) && DescendEdge(tag, path, last);
}

// One step to a neighbouring leaf: climbs to the nearest branch with a child
// on that side and descends along the edge of that child. False in `moved`
// at the tree's edge (the path is then unchanged).
bool StepLeaf(const TagView& tag, TagPath& path, bool forward, bool& moved) {
  moved = false;
  size_t level = path.levels.size() - 1;
  for (;;) {
    if (level == 0) return true;
    --level;
    const PathLevel& branch = path.levels[level];
    if (forward ? branch.item < branch.node.KeyCount() : branch.item > 0) break;
  }
  path.levels.resize(level + 1);
  PathLevel& branch = path.levels.back();
  branch.item += forward ? 1 : -1;
  if (!PushLevel(tag, path, ChildPage(branch.node, tag.context.layout, branch.item))) return false;
  if (!DescendEdge(tag, path, !forward)) return false;
  moved = true;
  return true;
}

// Moves to the neighbouring entry, passing leaves left empty.
bool Step(const TagView& tag, TagPath& path, bool forward, bool& moved) {
  moved = false;
  if (path.Empty()) return true;
  PathLevel& leaf = path.Leaf();
  if (forward && leaf.item + 1 < leaf.node.KeyCount()) {
    ++leaf.item;
    moved = true;
    return true;
  }
  if (!forward && leaf.item > 0 && leaf.node.KeyCount() > 0) {
    leaf.item = std::min(leaf.item, leaf.node.KeyCount()) - 1;
    moved = true;
    return true;
  }
  const TagPath before = path;
  for (;;) {
    bool stepped = false;
    if (!StepLeaf(tag, path, forward, stepped)) return false;
    if (!stepped) {
      path = before;
      return true;
    }
    if (path.Leaf().node.KeyCount() > 0) {
      moved = true;
      return true;
    }
  }
}

}  // namespace

uint32_t ChildPage(const Node& node, const NodeLayout& layout, uint32_t item) {
  return item < node.KeyCount() ? node.Pointer(layout, item) : node.Rightmost(layout);
}

bool SeekPath(const TagView& tag, const uint8_t* key, SeekBound bound, TagPath& path) {
  const NodeLayout& layout = tag.context.layout;
  path.levels.clear();
  if (!PushLevel(tag, path, tag.root)) return false;
  for (;;) {
    PathLevel& level = path.levels.back();
    level.item = Bound(tag, level.node, key, bound);
    if (level.node.IsLeaf(layout)) return true;
    if (!PushLevel(tag, path, ChildPage(level.node, layout, level.item))) return false;
  }
}

bool DescendToFirst(const TagView& tag, TagPath& path) {
  if (!DescendFromRoot(tag, path, false)) return false;
  bool moved = false;
  // A leaf left empty on the way (never written by this engine) is passed.
  return path.Leaf().node.KeyCount() > 0 || Step(tag, path, true, moved);
}

bool DescendToLast(const TagView& tag, TagPath& path) {
  if (!DescendFromRoot(tag, path, true)) return false;
  bool moved = false;
  return path.Leaf().node.KeyCount() > 0 || Step(tag, path, false, moved);
}

bool StepForward(const TagView& tag, TagPath& path, bool& moved) { return Step(tag, path, true, moved); }

bool StepBackward(const TagView& tag, TagPath& path, bool& moved) { return Step(tag, path, false, moved); }

}  // namespace mdx
