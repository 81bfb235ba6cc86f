// Pack: removing the records marked deleted from a table through a packed
// copy that takes the table's place, and re-opening a shared table
// exclusively for the time it takes.
#pragma once

#include <cstdint>

#include "engine/table_types.h"

namespace engine {

// Engine-wide flags of the exclusive re-open and of a pack in progress (the
// index engine reads both).
struct ReopenState {
  // The current table was re-opened exclusively by ReopenExclusive(true).
  bool Reopened = false;
  // Set while Pack has the index engine rebuild the table's indexes.
  bool PackInProgress = false;
};

ReopenState& Reopening();
void ResetReopenState();

// Re-opens the current table's file in place with the exclusive mode (true)
// or the share mode (false) and records the mode in the work area. Returns 0,
// 5 for a table that Use opened exclusively (it is left as it is), or the I/O
// result of the failed open (32 while another open has the file), after which
// the file is closed. Byte-range locks held on the file are dropped.
int ReopenExclusive(bool exclusive);

// Removes the deleted records of the current table: the others are written,
// in their order, to a new file beside the table with the header's date and
// count and the end-of-file marker, which is flushed and renamed over the
// table (a table without deleted records only gets its header and end
// brought up to date, in place); then the memo file is packed and the indexes
// rebuilt through their hooks. The table ends on its first record. A shared
// table is re-opened exclusively meanwhile and shared again afterwards. False,
// with the file untouched, when another program has the table open; false
// also when the memo pack fails. A failure before the rename (read, write,
// disk space, flush, the rename itself) leaves the table file exactly as it
// was.
bool Pack();

// The same on a given work area.
int ReopenExclusive(WorkArea& area, bool exclusive);
bool Pack(WorkArea& area);

}  // namespace engine
