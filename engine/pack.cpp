#include "engine/pack.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/internal/header_commit.h"
#include "engine/internal/hooks.h"
#include "engine/internal/locks.h"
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

// Records move a block at a time: read into one buffer, the kept ones
// gathered in another and written back together. Both are allocated once.
constexpr size_t kBlockSize = 64 * 1024;

// Reads `count` records from record `first` as stored, without any
// translation: records only move, so their bytes must stay exactly as they
// are (a translation there and back would change characters that the two
// code pages do not share).
bool ReadStoredRecords(WorkArea& area, int32_t first, size_t count, std::string& block) {
  const size_t wanted = count * area.record_length;
  size_t got = 0;
  int result = area.file.ReadAt(RecordOffset(area, first), block.data(), wanted, &got);
  if (result == platform::kIoOk && got < wanted) result = support::kUnexpectedEnd;
  if (result == platform::kIoOk) return true;
  support::SetError(static_cast<uint16_t>(result), "File:  " + area.path + "  [GetDbfRecord]");
  return false;
}

bool WriteStoredRecords(WorkArea& area, int32_t slot, const std::string& records) {
  const int result = area.file.WriteAt(RecordOffset(area, slot), records.data(), records.size());
  if (result == platform::kIoOk) return true;
  support::SetError(static_cast<uint16_t>(result), "File:  " + area.path + " [Replace/Append/PutDbfRecord]");
  return false;
}

// Moves the records that are not deleted together, keeping their order; the
// number kept, or -1 after a recorded failure. Records before the first hole
// are only read. Kept records are written to slots below the block being
// read, so a write never reaches records not yet read.
int32_t CompactRecords(WorkArea& area) {
  const size_t length = area.record_length;
  // No larger than the records to move: a small table needs a small block.
  const size_t records = area.record_count > 0 ? static_cast<size_t>(area.record_count) : 0;
  const size_t per_block = std::min(records, std::max<size_t>(1, kBlockSize / length));
  std::string block(per_block * length, ' ');
  std::string moved;
  moved.reserve(block.size());
  int32_t kept = 0;
  int32_t hole = 0;  // the first free slot, 0 while none has been found
  for (int32_t first = 1; first <= area.record_count;) {
    const size_t count = std::min<size_t>(per_block, static_cast<size_t>(area.record_count - first) + 1);
    if (!ReadStoredRecords(area, first, count, block)) return -1;
    for (size_t k = 0; k < count; ++k) {
      const char* record = block.data() + k * length;
      if (record[0] == '*') {
        if (hole == 0) hole = first + static_cast<int32_t>(k);
        continue;
      }
      ++kept;
      if (hole != 0) moved.append(record, length);
    }
    if (!moved.empty()) {
      if (!WriteStoredRecords(area, hole, moved)) return -1;
      hole += static_cast<int32_t>(moved.size() / length);
      moved.clear();
    }
    first += static_cast<int32_t>(count);
  }
  return kept;
}

// Cuts the file after the kept records and marks its end there.
bool CutFile(WorkArea& area, int32_t kept) {
  area.header_state = kRecordsAppended;
  area.record_count = kept;
  int result = area.file.Truncate(RecordOffset(area, kept + 1));
  if (result == platform::kIoOk) result = WriteEndOfFileMarker(area);
  if (result == platform::kIoOk) return true;
  support::SetError(static_cast<uint16_t>(result), "Error packing " + area.path);
  return false;
}

void CommitPackedFile(WorkArea& area) {
  int result = RewriteHeader(area);
  if (result == platform::kIoOk) result = WriteEndOfFileMarker(area);
  if (result != platform::kIoOk) {
    support::SetError(static_cast<uint16_t>(result), "Error packing " + area.path);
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

// Steps after the file is packed: memo file and indexes. False when the memo
// pack failed.
bool PackMemoAndIndexes(const WorkArea& area) {
  const HookTables& hooks = Hooks();
  if (area.has_memo && hooks.memo.PackMemofile != nullptr) {
    hooks.memo.PackMemofile();
    if (support::ErrorCode() != 0) return false;
  }
  if (IndexInControl() && hooks.index.Reindex != nullptr) {
    Reopening().PackInProgress = true;
    hooks.index.Reindex();
    Reopening().PackInProgress = false;
  }
  return true;
}

// Compaction to positioning; false after a recorded failure.
bool PackFile(WorkArea& area, bool reopened) {
  // Now that no other program has the file, records they appended since the
  // count was last refreshed are counted too, so that the cut keeps them.
  if (reopened) CountRecordsFromFileSize(area, area.record_count);
  const int32_t kept = CompactRecords(area);
  if (kept < 0 || !CutFile(area, kept)) return false;
  CommitPackedFile(area);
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

void ReopenShared(const std::string& path) {
  // The failure recorded here is the one to report, whatever came before.
  const int result = ReopenExclusive(false);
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

int ReopenExclusive(bool exclusive) {
  WorkArea* area = CurrentWorkArea();
  if (area == nullptr) return platform::kIoFileNotOpen;
  if (area->exclusive && !Reopening().Reopened) return support::kFileAccessDenied;
  const std::string path = area->file.IsOpen() ? area->file.Path() : area->path;
  area->file.Close();
  const OpenSettings& settings = OpeningSettings();
  const int result = area->file.Open(path, exclusive ? settings.ExclusiveMode : settings.ShareMode);
  if (result != platform::kIoOk) return result;
  area->exclusive = exclusive;
  Reopening().Reopened = exclusive;
  if (!exclusive) RetakeLocks(*area);
  return platform::kIoOk;
}

bool Pack() {
  support::ClearErrorCode();
  WorkArea* area = RequireTable("Pack");
  if (area == nullptr) return false;
  if (area->record_count == 0) return true;
  const bool reopen = !area->exclusive;
  const std::string path = area->path;
  bool packed = false;
  {
    support::AutoReportOff held_back;
    if (!reopen || ReopenExclusive(true) == platform::kIoOk) {
      packed = PackFile(*area, reopen) && PackMemoAndIndexes(*area);
    }
  }
  if (reopen) ReopenShared(path);
  support::ReportPendingError();
  return packed && support::ErrorCode() == 0;
}

}  // namespace engine
