// Lock routines on a given work area.
// Private to the engine and the subsystems that attach to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/locks.h"
#include "engine/internal/work_area.h"

namespace engine {

// Offset of the lock region of record r; the region is record length bytes long.
uint64_t RecordLockOffset(const WorkArea& area, int32_t r);

// The same for a given work area, without the in-use guard.
bool IsRecordLocked(const WorkArea& area, int32_t r);
// Whether record r may be changed: the table is exclusive, or the record is
// locked (the append lock does not do).
bool MayChangeRecord(const WorkArea& area, int32_t r);

// Unlock on a given work area, without the in-use guard.
void ReleaseLocks(WorkArea& area);

}  // namespace engine
