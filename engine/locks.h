// Byte-range locks that programs sharing a table file place on it. The regions
// lie far beyond the end of any table file, so they never block data access.
//
// A work area holds either the append lock or one or more record locks, never
// both. For a shared table each lock is a byte-range lock on the open file
// (an open-file-description lock, so a second program and a second work area
// of this program on the same table both see it); for an exclusive table only
// the bookkeeping is kept. A refused lock is tried once: the operation returns
// false at once, without waiting and without recording an error.
#pragma once

#include <cstdint>

#include "engine/table_types.h"

#include "engine/table_types.h"

namespace engine {

constexpr uint64_t kLockBase = 0x40000000;
constexpr uint64_t kSemaphoreByte = kLockBase;
constexpr uint64_t kAppendLockByte = kLockBase + 1;

// Takes the append lock of the current table; true when it is held. False
// while record locks are held or when another open holds it.
bool ALock();

// Locks the current record of the current table; true when it is locked.
// False while the append lock is held, when another open holds the record's
// region, or when no record is current (record number below 1).
bool RLock();

// Whether record r is in the current work area's record-lock list.
bool IsLocked(int32_t r);

// Releases record locks: n > 0 that record, -1 the oldest, -2 the most recent,
// -3 all of them. A record that is not locked, an empty list, 0 or n below -3
// leave 220 in ErrorCode with a detail, without reporting, and give false; a
// refused system unlock leaves its I/O result in ErrorCode and gives false.
// When no table is in use the result is true (after the in-use error).
bool UnlockRec(int32_t n);

// Releases every lock the current work area holds. A refused system unlock
// leaves its I/O result in ErrorCode without reporting it.
void Unlock();

// One attempt to lock the current table's semaphore byte (whether or not the
// table is exclusive); true when it was granted. False when no table is in use.
bool LockSemaphoreByte();

// Unlocks the semaphore byte; a refusal records its I/O result.
void UnlockSemaphoreByte();

// The same on a given work area.
bool ALock(WorkArea& area);
bool RLock(WorkArea& area);
bool IsLocked(const WorkArea& area, int32_t r);
bool UnlockRec(WorkArea& area, int32_t n);
bool Unlock(WorkArea& area);
bool LockSemaphoreByte(WorkArea& area);
bool UnlockSemaphoreByte(WorkArea& area);

}  // namespace engine
