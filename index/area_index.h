// What the index engine holds for each work area with an open index file:
// the open tags, which one controls the order (or the natural record order),
// where each tag stands, and the path from the root to the current entry that
// the controlling tag walks with.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/internal/work_area.h"
#include "index/make_index.h"
#include "index/tag_open.h"
#include "index/tag_path.h"

namespace mdx {

// Where one open tag stands.
struct TagPosition {
  std::vector<uint8_t> key;  // the key of the current record
  bool eof = false;
  bool bof = false;
  // Set by the synchronise-all step before a change: whether the stored
  // record has an entry in the tag, and under which key.
  bool had_entry = false;
  std::vector<uint8_t> old_key;
};

struct AreaIndex {
  OpenIndex index;
  std::vector<TagPosition> positions;  // one per tag of `index`
  size_t controlling = 0;              // the tag that gives the order
  bool natural_order = false;          // order 0: record numbers
  bool logged_in = false;              // registered in the semaphore file
  bool found = false;                  // the last search found its key
  TagPath path;                        // the controlling tag's current entry
  int path_tag = -1;                   // the tag `path` describes, -1 none
  bool path_exact = false;             // on the current record's entry, not where it would be

  bool HasTags() const { return !index.tags.empty(); }
  bool InIndexOrder() const { return HasTags() && !natural_order; }
  OpenTag& Controlling() { return index.tags[controlling]; }
  TagPosition& ControllingPosition() { return positions[controlling]; }
};

// The state of work area `area` (1 to 35); nullptr when it has no open index.
AreaIndex* IndexOfArea(uint8_t area);
// The state of the table of `area`, or nullptr.
AreaIndex* IndexOf(const engine::WorkArea& area);
// The current work area's, or nullptr (the procedural face).
AreaIndex* CurrentIndex();
// Takes the state for a work area (replacing what it had) and gives it back.
AreaIndex& InstallIndex(uint8_t area, std::unique_ptr<AreaIndex> index);
void RemoveIndex(uint8_t area);
// Forgets every work area's state without closing anything (start-up).
void ClearAreaIndexes();

// The key sources the open tags compile their expressions with.
const KeySourceFactory& IndexKeySources();
void SetIndexKeySources(KeySourceFactory factory);

// The key of the current record for tag `tag`, and whether the record passes
// its FOR expression.
std::vector<uint8_t> CurrentKey(AreaIndex& index, size_t tag, engine::WorkArea& area);
bool PassesFor(AreaIndex& index, size_t tag, engine::WorkArea& area);

// The key as messages show it: its bytes as text without trailing blanks.
std::string KeyText(const OpenTag& tag, const std::vector<uint8_t>& key);

// The table's name as messages show it (its path as given or found on disk).
std::string TableName(const engine::WorkArea& area);

}  // namespace mdx
