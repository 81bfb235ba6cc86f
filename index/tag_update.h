// Inserting and removing single entries of a tag's tree, for keeping tags in
// step with record changes. Equal keys are kept in record-number order, as a
// build leaves them. A full node splits into its old page and a new one
// appended at the end of the file; a full root gets a new root above it.
// Every block a split needs is appended before any node is rewritten, so a
// file that cannot grow leaves the tree as it was. Removal never merges
// nodes: an emptied leaf leaves its parent, and a branch left with a single
// child is bypassed (an emptied root leaf stays as the empty tree).
#pragma once

#include <cstdint>

#include "index/tag_open.h"
#include "index/tag_path.h"

namespace mdx {

enum class InsertResult {
  kInserted,
  kKeyHeld,   // unique tag: a record with a lower number holds the key
  kReplaced,  // unique tag: the entry of a higher record now carries this one
  kFailed,    // recorded
};

enum class RemoveResult {
  kRemoved,
  kAbsent,  // no entry carries this key and record
  kFailed,  // recorded
};

// Tag `tag` (from 0) of `index`; `area` is the work area messages name.
// Changes to the tag header (root, FOR-matched flag) are written at once; the
// file header's page counter is changed in memory (its changed flag set).
InsertResult InsertEntry(OpenIndex& index, size_t tag, uint8_t area, const uint8_t* key, uint32_t record);
RemoveResult RemoveEntry(OpenIndex& index, size_t tag, uint8_t area, const uint8_t* key, uint32_t record);

// Positions `path` on the entry carrying `key` and `record`; `found` false
// when there is none (the path then stands on the first entry above `key`
// with a higher record, or past the end).
bool LocateEntry(const TagView& tag, const uint8_t* key, uint32_t record, TagPath& path, bool& found);

}  // namespace mdx
