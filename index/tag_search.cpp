/*
 * Descends a tag's tree from its root page, either over the whole tree or along one path towards a
 * key. WalkTag keeps the branches it is inside on an explicit stack, while SeekKey holds one node
 * at a time and picks the next page by binary search. Both start with an empty set of met pages
 * and read through ReadOnce, so a damaged tree ends the call with false.
 */
#include "index/tag_search.h"

#include <unordered_set>
#include <vector>

#include "support/error_codes.h"
#include "support/errors.h"

namespace mdx {

namespace {


// Reads a page for one walk, refusing one the walk has met already.
bool ReadOnce(const TagView& tag, uint32_t page, Node& node, std::unordered_set<uint32_t>& seen) {
  if (!seen.insert(page).second) {
    support::SetError(support::kCorruptedIndex, "Loop of pages at page " + std::to_string(page) + ": " + tag.file->Name() +
                                           " [tag: " + tag.context.tag_name + "] [GetNode]");
    return false;
  }
  return tag.file->ReadNode(page, node, tag.context);
}

// The first item whose key is not below `key`, or the count when none is.
uint32_t FirstNotBelow(const TagView& tag, const Node& node, const uint8_t* key) {
  // The answer stays within low..high. For keys 10, 20, 20, 30 and a search for 20, high goes 4,
  // 2, 1 and low ends at 1, the first of the equal keys.
  uint32_t low = 0;
  uint32_t high = node.KeyCount();
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    if (tag.order.Compare(node.Key(tag.context.layout, middle), key) < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

// A node being walked and the item to go on with.
struct WalkStep {
  Node node;
  uint32_t next = 0;
};

}  // namespace

bool WalkTag(const TagView& tag, const std::function<bool(const uint8_t* key, uint32_t record)>& visit) {
  const NodeLayout& layout = tag.context.layout;
  std::unordered_set<uint32_t> seen;
  std::vector<WalkStep> path(1);
  if (!ReadOnce(tag, tag.root, path.back().node, seen)) return false;
  while (!path.empty()) {
    WalkStep& step = path.back();
    const uint32_t count = step.node.KeyCount();
    if (step.node.IsLeaf(layout)) {
      for (uint32_t i = 0; i < count; ++i) {
        // A visitor that stops the walk still yields true; false is kept for pages that could not
        // be read.
        if (!visit(step.node.Key(layout, i), step.node.Pointer(layout, i))) return true;
      }
      path.pop_back();
      continue;
    }
    // A branch with 2 keys has 3 children: next 0 and 1 take the items, 2 the rightmost pointer,
    // and 3 ends the node.
    if (step.next > count) {
      path.pop_back();
      continue;
    }
    const uint32_t child = step.next < count ? step.node.Pointer(layout, step.next) : step.node.Rightmost(layout);
    // Advance before emplace_back, which may move the vector's elements and leave `step` dangling.
    ++step.next;
    path.emplace_back();
    if (!ReadOnce(tag, child, path.back().node, seen)) return false;
  }
  return true;
}

bool SeekKey(const TagView& tag, const uint8_t* key, SeekResult* result) {
  const NodeLayout& layout = tag.context.layout;
  std::unordered_set<uint32_t> seen;
  Node node;
  uint32_t page = tag.root;
  for (;;) {
    if (!ReadOnce(tag, page, node, seen)) return false;
    const uint32_t position = FirstNotBelow(tag, node, key);
    if (node.IsLeaf(layout)) {
      *result = SeekResult{};
      result->leaf_page = page;
      result->position = position;
      result->leaf_count = node.KeyCount();
      result->past_end = position == node.KeyCount();
      if (!result->past_end) {
        result->record = node.Pointer(layout, position);
        result->found = tag.order.Compare(node.Key(layout, position), key) == 0;
      }
      return true;
    }
    page = position < node.KeyCount() ? node.Pointer(layout, position) : node.Rightmost(layout);
  }
}

}  // namespace mdx
