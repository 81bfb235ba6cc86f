// Building one tag's tree: every record of the table (deleted ones too) is
// read straight from the table file in large blocks and made current; the
// records that pass the FOR expression give their keys, which are sorted
// (key, then record number) and written bottom-up as the tag's tree.
#pragma once

#include <cstdint>

#include "engine/internal/work_area.h"
#include "index/key_source.h"
#include "index/mdx_file.h"

namespace mdx {

// Builds the tree of `tag` (its key type, length and flags already set) from
// the table of `area` and returns the root's page; sets the tag's FOR-matched
// flag when a record passed its FOR expression. 0 after recording a failure.
// The table's current record is the same afterwards.
uint32_t BuildTagTree(engine::WorkArea& area, MdxFile& file, TagHeader& tag, KeySource& keys);

}  // namespace mdx
