// Packing a table through a copy: the records that stay are written to a new
// file beside the table, which then takes the table's place in one rename. A
// pack that fails anywhere on the way leaves the table file exactly as it was.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/internal/pack_marker.h"

#include "engine/internal/work_area.h"

namespace engine {

// The number of the first record marked deleted; 0 when no record is, -1
// after a recorded read failure.
int32_t FirstDeletedRecord(WorkArea& area);

// What a pack through copies wrote beside the table.
struct PackedFiles {
  std::vector<PendingRename> renames;  // memo file first, then the table
  bool marker_written = false;         // the marker names them (until removed)
};

// Writes the header and the records not marked deleted, in their order, to
// the table's temporary name (TemporaryNameOf), with today's date and the new
// count in the header and the end-of-file marker after the last record. A
// table with a memo file gets its new memo file beside it too (the memo
// files' pack hook), and the copy's records point into that. Both files are
// flushed, the marker naming them is written, and they are renamed over the
// memo file and the table, in that order; the memo file is opened again. The
// work area then works on the new file, opened in the old one's mode, with
// the new count and a clean header. The marker stays, for the caller to
// remove once the indexes are rebuilt. Checks first that the disk has room
// for the copy (227 otherwise). False after a recorded failure: before the
// first rename the new files and the marker are removed and the table, its
// memo file, their opens and the work area are as they were; a failure after
// the memo file's rename leaves the marker, so that the next open finishes
// the pack.
bool ReplaceWithPackedCopy(WorkArea& area, PackedFiles& files);

}  // namespace engine
