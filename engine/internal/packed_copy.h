// Packing a table through a copy: the records that stay are written to a new
// file beside the table, which then takes the table's place in one rename. A
// pack that fails anywhere on the way leaves the table file exactly as it was.
#pragma once

#include <cstdint>

#include "engine/internal/work_area.h"

namespace engine {

// The number of the first record marked deleted; 0 when no record is, -1
// after a recorded read failure.
int32_t FirstDeletedRecord(WorkArea& area);

// Writes the header and the records not marked deleted, in their order, to
// the table's name with the extension "$$$", with today's date and the new
// count in the header and the end-of-file marker after the last record;
// flushes it and renames it over the table. The work area then works on the
// new file, opened in the old one's mode, with the new count and a clean
// header. Meant for a table with a record marked deleted: the copy is
// smaller than the table by one record at least. Checks first that the disk
// has room for the copy (227 otherwise). False after a recorded failure: the
// new file is removed, and the table file, its open and the work area are as
// they were.
bool ReplaceWithPackedCopy(WorkArea& area);

}  // namespace engine
