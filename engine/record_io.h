// Raw record transfer between the table file and the record buffer.
#pragma once

#include <cstdint>

#include "engine/work_area.h"

namespace engine {

// File offset of record r (counted from 1).
uint64_t RecordOffset(const WorkArea& area, int32_t r);

// Reads record r into the record buffer and makes it the current record; the
// record's bytes after the deletion flag then pass the read translation.
// Records 212 for a number outside 1..record count, 213 for a short read.
void GetDbfRecord(WorkArea& area, int32_t r);

// Applies the read translation to the record buffer.
void TranslateAfterRead(WorkArea& area);

}  // namespace engine
