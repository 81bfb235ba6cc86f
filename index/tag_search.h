// Walking and searching one tag's tree. Every page is read through
// MdxFile::ReadNode, so a pointer of 0 or past the end and an overfull node
// are reported; a page met twice on one walk (a loop) is reported too, so no
// walk reads outside a node or goes on forever.
#pragma once

#include <cstdint>
#include <functional>

#include "index/key_compare.h"
#include "index/mdx_file.h"

namespace mdx {

// One tag as the tree routines see it.
struct TagView {
  const MdxFile* file = nullptr;
  NodeContext context;
  KeyOrder order;
  uint32_t root = 0;
};

// Visits every key of the tag in order with the record number it carries; the
// visitor returns false to stop. False when the tree is damaged (recorded).
bool WalkTag(const TagView& tag, const std::function<bool(const uint8_t* key, uint32_t record)>& visit);

struct SeekResult {
  uint32_t leaf_page = 0;
  uint32_t position = 0;   // item of the first key not below the search key
  uint32_t leaf_count = 0;
  uint32_t record = 0;     // record number at the position (0 past the end)
  bool found = false;      // the key at the position equals the search key
  bool past_end = false;   // the search key is above every key
};

// Descends from the root to the first key not below `key`: in each node the
// first item whose key is not below it, or the rightmost child when the key is
// above them all. False when the tree is damaged (recorded).
bool SeekKey(const TagView& tag, const uint8_t* key, SeekResult* result);

}  // namespace mdx
