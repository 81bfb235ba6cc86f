/*
 * Keeps the record locks and the append lock of a work area, as operating system byte-range locks
 * on the table file together with lock_state and the record_locks list. An area holds either the
 * append lock or record locks, so ALock and RLock each refuse while the other kind is held.
 * Exclusive tables go through the same bookkeeping without system calls, except for the semaphore
 * byte, which is locked regardless and not tracked in lock_state. The overloads without a work
 * area act on the current one.
 */
#include "engine/internal/locks.h"

#include <algorithm>
#include <string>

#include "engine/internal/work_areas.h"
#include "platform/io_result.h"
#include "support/error_codes.h"
#include "support/errors.h"

namespace engine {

namespace {

// Requests UnlockRec takes in place of a record number; being negative, they cannot collide with
// records, which count from 1.
constexpr int32_t kOldestLock = -1;
constexpr int32_t kNewestLock = -2;
constexpr int32_t kEveryLock = -3;

bool SystemLocksUsed(const WorkArea& area) { return !area.exclusive; }

// Remembers a refused unlock in ErrorCode for the caller to inspect.
void NoteUnlockResult(int result) {
  // A success is not stored, so it cannot wipe out an earlier refusal while several locks are
  // released.
  if (result != platform::kIoOk) support::SetErrorCode(static_cast<uint16_t>(result));
}

// Releases the region of record r (when the table is shared) and drops r from
// the list; the lock state goes back to 0 with the last one.
void ReleaseRecordLock(WorkArea& area, int32_t r) {
  if (SystemLocksUsed(area)) NoteUnlockResult(area.file.UnlockRange(RecordLockOffset(area, r), area.record_length));
  auto at = std::find(area.record_locks.begin(), area.record_locks.end(), r);
  // The number goes even when the system refused the unlock; otherwise the loop in
  // ReleaseEveryRecordLock would never end.
  if (at != area.record_locks.end()) area.record_locks.erase(at);
  if (area.record_locks.empty() && area.lock_state == kRecordLocksHeld) area.lock_state = kNoLocks;
}

// Releases every record lock, most recent first; ErrorCode keeps the last
// refusal.
void ReleaseEveryRecordLock(WorkArea& area) {
  while (!area.record_locks.empty()) ReleaseRecordLock(area, area.record_locks.front());
  if (area.lock_state == kRecordLocksHeld) area.lock_state = kNoLocks;
}

// The record that UnlockRec(n) names, or 0 (with the quiet 220) when there is
// none; n is not -3.
int32_t RecordToUnlock(const WorkArea& area, int32_t n) {
  const std::vector<int32_t>& list = area.record_locks;
  if (n > 0 && IsRecordLocked(area, n)) return n;
  if (n == kOldestLock && !list.empty()) return list.back();
  if (n == kNewestLock && !list.empty()) return list.front();
  const std::string call = "[UnlockRec(" + std::to_string(n) + ")]";
  // With record 7 not locked, UnlockRec(7) gives "Record not locked. [UnlockRec(7)]", while
  // UnlockRec(-5), which can name no lock, gives just "[UnlockRec(-5)]".
  support::NoteQuietError(support::kInvalidParameter, n == 0 || n < kEveryLock ? call : "Record not locked. " + call);
  return 0;
}

}  // namespace

uint64_t RecordLockOffset(const WorkArea& area, int32_t r) {
  // With a header of 97 bytes and records of 50, record 3 starts at kLockBase + 97 + 2 * 50 =
  // kLockBase + 197. The cast comes before the multiplication so that the product is formed in 64
  // bits.
  return kLockBase + static_cast<uint64_t>(area.header_length) + static_cast<uint64_t>(r - 1) * area.record_length;
}

bool ALock(WorkArea& area) {
  support::ClearErrorCode();
  if (area.lock_state == kAppendLockHeld) return true;
  if (area.lock_state == kRecordLocksHeld) return false;
  // A refusal returns false without its result being recorded here, and the state stays unchanged.
  if (SystemLocksUsed(area) && area.file.LockRange(kAppendLockByte, 1) != platform::kIoOk) return false;
  area.lock_state = kAppendLockHeld;
  return true;
}

bool RLock(WorkArea& area) {
  support::ClearErrorCode();
  const int32_t r = area.current_record;
  // Returning early keeps a record from entering the list twice.
  if (area.lock_state == kRecordLocksHeld && IsRecordLocked(area, r)) return true;
  if (area.lock_state == kAppendLockHeld) return false;
  // Record 0 (an empty table just opened) has no region of its own: its
  // computed region would cover the semaphore byte and the append lock.
  if (r < 1) return false;
  if (SystemLocksUsed(area) &&
      area.file.LockRange(RecordLockOffset(area, r), area.record_length) != platform::kIoOk) {
    return false;
  }
  // Newest goes in front: after locking 5 and then 9 the list is 9, 5, so UnlockRec(-2) releases 9
  // and UnlockRec(-1) releases 5.
  area.record_locks.insert(area.record_locks.begin(), r);
  area.lock_state = kRecordLocksHeld;
  return true;
}

bool IsRecordLocked(const WorkArea& area, int32_t r) {
  return std::find(area.record_locks.begin(), area.record_locks.end(), r) != area.record_locks.end();
}

bool MayChangeRecord(const WorkArea& area, int32_t r) {
  // The append lock alone does not permit changing an existing record of a shared table.
  return area.exclusive || (area.lock_state != kAppendLockHeld && IsRecordLocked(area, r));
}

bool IsLocked(const WorkArea& area, int32_t r) {
  support::ClearErrorCode();
  return IsRecordLocked(area, r);
}

bool UnlockRec(WorkArea& area, int32_t n) {
  support::ClearErrorCode();
  if (n == kEveryLock) {
    ReleaseEveryRecordLock(area);
  } else if (int32_t r = RecordToUnlock(area, n); r != 0) {
    ReleaseRecordLock(area, r);
  }
  return support::ErrorCode() == 0;
}

void ReleaseLocks(WorkArea& area) {
  // This resets the state once the list is empty, so the append branch below runs only when that
  // lock was held on entry.
  if (area.lock_state == kRecordLocksHeld) ReleaseEveryRecordLock(area);
  if (area.lock_state == kAppendLockHeld && SystemLocksUsed(area)) {
    NoteUnlockResult(area.file.UnlockRange(kAppendLockByte, 1));
  }
  area.record_locks.clear();
  area.lock_state = kNoLocks;
}

bool Unlock(WorkArea& area) {
  support::ClearErrorCode();
  ReleaseLocks(area);
  return support::ErrorCode() == 0;
}

bool LockSemaphoreByte(WorkArea& area) { return area.file.LockRange(kSemaphoreByte, 1) == platform::kIoOk; }

bool UnlockSemaphoreByte(WorkArea& area) {
  const int result = area.file.UnlockRange(kSemaphoreByte, 1);
  if (result == platform::kIoOk) return true;
  support::SetError(static_cast<uint16_t>(result), "Error attempting to UNLOCK file " + area.name + " in Workarea " +
                                                      std::to_string(area.number));
  return false;
}

// The routines on the current work area.

bool ALock() {
  support::ClearErrorCode();
  WorkArea* area = RequireTable("ALock");
  return area != nullptr && ALock(*area);
}

bool RLock() {
  support::ClearErrorCode();
  WorkArea* area = RequireTable("RLock");
  return area != nullptr && RLock(*area);
}

bool IsLocked(int32_t r) {
  support::ClearErrorCode();
  const WorkArea* area = RequireTable("IsLocked");
  return area != nullptr && IsLocked(*area, r);
}

bool UnlockRec(int32_t n) {
  support::ClearErrorCode();
  WorkArea* area = RequireTable("UnlockRec");
  // Without a table the result is true, unlike ALock and RLock, though RequireTable has recorded
  // error 215.
  return area == nullptr || UnlockRec(*area, n);
}

void Unlock() {
  support::ClearErrorCode();
  if (WorkArea* area = RequireTable("Unlock")) Unlock(*area);
}

bool LockSemaphoreByte() {
  // CurrentWorkArea is used instead of RequireTable, so a missing table records no error 215.
  WorkArea* area = CurrentWorkArea();
  return area != nullptr && LockSemaphoreByte(*area);
}

void UnlockSemaphoreByte() {
  if (WorkArea* area = CurrentWorkArea()) UnlockSemaphoreByte(*area);
}

}  // namespace engine
