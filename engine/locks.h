// Byte-range locks that programs sharing a table file place on it. The regions
// lie far beyond the end of any table file, so they never block data access.
#pragma once

#include <cstdint>

#include "engine/work_area.h"

namespace engine {

constexpr uint64_t kLockBase = 0x40000000;
constexpr uint64_t kSemaphoreByte = kLockBase;
constexpr uint64_t kAppendLockByte = kLockBase + 1;

// Offset of the lock region of record r; the region is record length bytes long.
uint64_t RecordLockOffset(const WorkArea& area, int32_t r);

// Releases every lock the current work area holds.
void Unlock();

// Unlock on a given work area, without the in-use guard. A refused unlock
// leaves its result in ErrorCode without reporting it.
void ReleaseLocks(WorkArea& area);

}  // namespace engine
