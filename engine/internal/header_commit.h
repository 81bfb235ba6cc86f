// Writing a changed header back to the table file.
#pragma once

#include "engine/internal/work_area.h"

namespace engine {

// Writes the header prolog with today's date and the record count. For the
// standard and level-7 forms bytes 16-27 are first read again from the file,
// so that what other programs keep there survives; the 32-byte prolog is then
// written at offset 0. The dBASE II form gets its 8-byte prolog (count,
// month, day, year). Returns the I/O result.
int RewriteHeader(WorkArea& area);
// The same, written to `file`: a copy of the table's file that is to take
// its place.
int RewriteHeader(WorkArea& area, platform::File& file);

// Writes today's date and the work area's record count into the header, in
// one write of the bytes that hold them and nothing else, so that other
// programs' bytes in the header stay as they are. Returns the I/O result.
int WriteCountAndDate(WorkArea& area);

// Writes the end-of-file marker 0x1A after the last record.
int WriteEndOfFileMarker(WorkArea& area);
int WriteEndOfFileMarker(const WorkArea& area, platform::File& file);

// Brings the file in line with the work area: the header when it changed, and
// after appends also the end-of-file marker. The header state is clean after
// success. Returns the I/O result of the first failing step.
int CommitHeader(WorkArea& area);

}  // namespace engine
