#include "engine/pack.h"

#include <algorithm>
#include <string>

#include "engine/internal/header_commit.h"
#include "engine/internal/hooks.h"
#include "engine/internal/locks.h"
#include "engine/internal/pack_marker.h"
#include "engine/internal/packed_copy.h"
#include "engine/internal/record_count.h"
#include "engine/internal/record_io.h"
#include "engine/internal/records.h"
#include "engine/settings.h"
#include "engine/internal/work_areas.h"
#include "platform/io_result.h"
#include "support/error_codes.h"
#include "support/errors.h"
#include "support/file_ops.h"

namespace engine {

namespace {

// A table without deleted records keeps every record where it is: the file
// is only cut after the last one and its end marked there.
bool CutFile(WorkArea& area) {
  area.header_state = kRecordsAppended;
  int result = area.file.Truncate(RecordOffset(area, area.record_count + 1));
  if (result == platform::kIoOk) result = WriteEndOfFileMarker(area);
  if (result == platform::kIoOk) return true;
  support::SetError(static_cast<uint16_t>(result), "Error packing " + area.name);
  return false;
}

void CommitPackedFile(WorkArea& area) {
  int result = RewriteHeader(area);
  if (result == platform::kIoOk) result = WriteEndOfFileMarker(area);
  if (result != platform::kIoOk) {
    support::SetError(static_cast<uint16_t>(result), "Error packing " + area.name);
    return;
  }
  area.header_state = kHeaderClean;
  support::FlushFile(area.file);
}

void PositionOnFirstRecord(WorkArea& area) {
  if (area.record_count == 0) {
    ClearRecordBuffers(area);
    area.current_record = 0;
    area.eof = true;
    area.bof = true;
    return;
  }
  GetDbfRecord(area, 1);
  if (support::ErrorCode() == 0) FieldsFromRecord(area);
}

// The table's memo file is packed with it whenever it is there to pack.
bool PacksMemoFile(const WorkArea& area) {
  return area.has_memo && area.memo_file != nullptr && Hooks().memo.PackMemofile != nullptr;
}

// The indexes, whose record numbers no longer hold, are rebuilt after the
// files are in place; then the marker that names the pack's renames goes.
// While it is there, an open after a pack cut off here knows that the index
// still has to be rebuilt.
void RebuildIndexes(WorkArea& area, const PackedFiles& files) {
  const HookTables& hooks = Hooks();
  if (IndexInControl(area) && hooks.index.Reindex != nullptr) {
    Reopening().PackInProgress = true;
    hooks.index.Reindex(area);
    Reopening().PackInProgress = false;
  }
  if (files.marker_written && support::ErrorCode() == 0) RemovePackMarker(area.file.Path());
}

// Removing the deleted records to positioning; false after a recorded
// failure. Records are never moved within the table file: the records that
// stay go to a copy that takes the table's place in one rename (with the new
// memo file, through the marker), so a pack that fails on the way leaves the
// table as it was.
bool PackFile(WorkArea& area, bool reopened, PackedFiles& files) {
  // Now that no other program has the file, records they appended since the
  // count was last refreshed are counted too, so that they are kept.
  if (reopened) CountRecordsFromFileSize(area, area.record_count);
  const int32_t first_deleted = FirstDeletedRecord(area);
  if (first_deleted < 0) return false;
  if (first_deleted == 0 && !PacksMemoFile(area)) {
    if (!CutFile(area)) return false;
    CommitPackedFile(area);
  } else if (!ReplaceWithPackedCopy(area, files)) {
    return false;
  }
  if (support::ErrorCode() != 0) return false;
  PositionOnFirstRecord(area);
  return support::ErrorCode() == 0;
}

// After a shared re-open: the locks the bookkeeping lists went with the old
// open, so they are taken again; one that another program took meanwhile is
// dropped from the list, so that the work area never believes in a lock it
// does not hold.
void RetakeLocks(WorkArea& area) {
  if (area.lock_state == kAppendLockHeld && area.file.LockRange(kAppendLockByte, 1) != platform::kIoOk) {
    area.lock_state = kNoLocks;
  }
  std::erase_if(area.record_locks, [&area](int32_t r) {
    return area.file.LockRange(RecordLockOffset(area, r), area.record_length) != platform::kIoOk;
  });
  if (area.lock_state == kRecordLocksHeld && area.record_locks.empty()) area.lock_state = kNoLocks;
}

void ReopenShared(WorkArea& area, const std::string& path) {
  // The failure recorded here is the one to report, whatever came before.
  const int result = ReopenExclusive(area, false);
  if (result != platform::kIoOk) {
    support::SetError(static_cast<uint16_t>(result), "Cannot re-open database sharable. " + path + " [Pack]");
  }
}

}  // namespace

ReopenState& Reopening() {
  static ReopenState state;
  return state;
}

void ResetReopenState() { Reopening() = ReopenState{}; }

int ReopenExclusive(WorkArea& area, bool exclusive) {
  if (area.exclusive && !Reopening().Reopened) return support::kFileAccessDenied;
  const std::string path = area.file.IsOpen() ? area.file.Path() : area.path;
  area.file.Close();
  const OpenSettings& settings = OpeningSettings();
  const int result = area.file.Open(path, exclusive ? settings.ExclusiveMode : settings.ShareMode);
  if (result != platform::kIoOk) return result;
  area.exclusive = exclusive;
  Reopening().Reopened = exclusive;
  if (!exclusive) RetakeLocks(area);
  return platform::kIoOk;
}

bool Pack(WorkArea& area) {
  support::ClearErrorCode();
  if (area.record_count == 0) return true;
  const bool reopen = !area.exclusive;
  const std::string path = area.name;  // as messages show it
  bool packed = false;
  {
    support::AutoReportOff held_back;
    if (!reopen || ReopenExclusive(area, true) == platform::kIoOk) {
      PackedFiles files;
      packed = PackFile(area, reopen, files);
      if (packed) RebuildIndexes(area, files);
    }
  }
  if (reopen) ReopenShared(area, path);
  support::ReportPendingError();
  return packed && support::ErrorCode() == 0;
}

// The routines on the current work area.

int ReopenExclusive(bool exclusive) {
  WorkArea* area = CurrentWorkArea();
  return area == nullptr ? platform::kIoFileNotOpen : ReopenExclusive(*area, exclusive);
}

bool Pack() {
  support::ClearErrorCode();
  WorkArea* area = RequireTable("Pack");
  return area != nullptr && Pack(*area);
}

}  // namespace engine
