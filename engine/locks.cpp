#include "engine/locks.h"

#include "engine/work_areas.h"
#include "platform/io_result.h"
#include "support/errors.h"

namespace engine {

namespace {

// Remembers a refused unlock in ErrorCode for the caller to inspect.
void NoteUnlockResult(int result) {
  if (result != platform::kIoOk) support::Errors().ErrorCode = static_cast<uint16_t>(result);
}

}  // namespace

uint64_t RecordLockOffset(const WorkArea& area, int32_t r) {
  return kLockBase + static_cast<uint64_t>(area.header_length) + static_cast<uint64_t>(r - 1) * area.record_length;
}

void ReleaseLocks(WorkArea& area) {
  const bool system_locks = !area.exclusive;
  if (area.lock_state == kRecordLocksHeld && system_locks) {
    for (int32_t r : area.record_locks) {
      NoteUnlockResult(area.file.UnlockRange(RecordLockOffset(area, r), area.record_length));
    }
  }
  if (area.lock_state == kAppendLockHeld && system_locks) {
    NoteUnlockResult(area.file.UnlockRange(kAppendLockByte, 1));
  }
  area.record_locks.clear();
  area.lock_state = kNoLocks;
}

void Unlock() {
  support::ClearErrorCode();
  if (WorkArea* area = RequireTable("Unlock")) ReleaseLocks(*area);
}

}  // namespace engine
