// Checking a built tag against its table: its keys must be in order, and it
// must hold exactly the entries a build would give - every record once
// (deleted ones too), only those that pass the FOR expression, and for a
// unique tag only the first record of equal keys. Both sides are sorted
// through the index build's external sort, so memory stays bounded.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/internal/work_area.h"
#include "index/tag_open.h"

namespace mdx {

struct TagCheck {
  uint32_t keys = 0;          // entries in the tag
  uint32_t expected = 0;      // entries the records give
  uint32_t out_of_order = 0;  // entries that sort before the one ahead of them
  uint32_t missing = 0;       // expected entries the tag lacks
  uint32_t surplus = 0;       // entries the records do not give
  std::vector<std::string> faults;  // one line per fault (the first few of each kind)

  bool Sound() const { return out_of_order == 0 && missing == 0 && surplus == 0; }
};

// Checks tag `tag` (from 0) of an open index for the table of `area` (work
// area number `area_number` in messages). False when the tree or the table
// cannot be read (recorded); the check is then incomplete.
bool CheckTag(const OpenIndex& index, size_t tag, uint8_t area_number, engine::WorkArea& area, TagCheck* check);

}  // namespace mdx
