#include "engine/updates.h"

#include <algorithm>
#include <string>

#include "engine/internal/header_commit.h"
#include "engine/internal/hooks.h"
#include "engine/internal/locks.h"
#include "engine/internal/navigation.h"
#include "engine/internal/record_count.h"
#include "engine/internal/record_io.h"
#include "engine/internal/records.h"
#include "engine/internal/work_areas.h"
#include "support/error_codes.h"
#include "support/errors.h"

namespace engine {

namespace {

std::string Quoted(const std::string& path) { return "Database \"" + path + "\""; }

// The index engine's write bracket around an update of an indexed table.
void LockSemaphore(WorkArea& area, bool flag) {
  if (auto slot = Hooks().index.SetLockSemaphoreProc) slot(area, flag);
}

void CallIndexSlot(WorkArea& area, bool (*slot)(WorkArea&)) {
  if (slot != nullptr) slot(area);
}

bool RecordInRange(const WorkArea& area) {
  return area.current_record >= 1 && area.current_record <= area.record_count;
}

// Sets the current record's deletion flag in both buffers and in the file.
void WriteDeletedFlag(WorkArea& area, bool deleted) {
  area.field_buffer[0] = deleted ? 1 : 0;
  area.record[0] = deleted ? '*' : ' ';
  WriteDeletionFlag(area, area.current_record);
}

// Replace of an indexed table, steps that let the index engine see the stored
// record first: the caller's values wait in the swap buffer meanwhile.
bool ShowStoredRecordToIndexes(WorkArea& area) {
  if (area.swap_buffer.size() < area.field_buffer_size) {
    support::SetError(support::kInternalError, area.name + " Swap-buffer NIL. [REPLACE]");
    return false;
  }
  LockSemaphore(area, true);
  // Without the index's write hold (the readers did not leave in time) the
  // record stays as it is: a change the index cannot follow is no change.
  if (support::ErrorCode() != 0) {
    LockSemaphore(area, false);
    return false;
  }
  std::copy(area.field_buffer, area.field_buffer + area.field_buffer_size, area.swap_buffer.begin());
  GetDbfRecord(area, area.current_record);
  if (support::ErrorCode() != 0) {
    LockSemaphore(area, false);
    return false;
  }
  FieldsFromRecord(area);
  CallIndexSlot(area, Hooks().index.SyncAll);
  std::copy(area.swap_buffer.begin(), area.swap_buffer.begin() + area.field_buffer_size, area.field_buffer);
  return true;
}

// Runs `undo` for a change that could not be finished, quietly, keeping the
// change's error as the one reported.
template <typename Undo>
void UndoKeepingFailure(Undo undo) {
  const support::ErrorState failure = support::Errors();
  support::Errors().AutoReport = false;
  undo();
  support::Errors() = failure;
}

// Rewrites the record as it was stored before a change that could not be
// finished.
void PutBackStoredRecord(WorkArea& area, const std::string& stored) {
  UndoKeepingFailure([&] {
    area.record = stored;
    PutDbfRecord(area, area.current_record);
  });
}

// Deletion and recall of an indexed table: the tags see the stored record
// before and after its mark changes, so that a tag whose FOR condition asks
// DELETED() gains or loses the record. A mark the tags could not follow is
// taken back. The field buffer keeps the caller's values.
void MarkIndexedRecord(WorkArea& area, bool deleted) {
  if (!ShowStoredRecordToIndexes(area)) return;
  WriteDeletedFlag(area, deleted);
  if (support::ErrorCode() == 0) {
    CallIndexSlot(area, Hooks().index.CompareKeys);
    if (support::ErrorCode() != 0) UndoKeepingFailure([&] { WriteDeletedFlag(area, !deleted); });
  }
  LockSemaphore(area, false);
}

void MarkRecord(WorkArea& area, bool deleted) {
  if (IndexInControl(area)) {
    MarkIndexedRecord(area, deleted);
  } else {
    WriteDeletedFlag(area, deleted);
  }
}

// The header counts the new record at once, written after the record itself
// (and still under the append lock in a shared table), so that a program
// killed between two appends leaves a header that counts every record it
// wrote and none that it did not. The header state stays "appended": the
// close writes the whole header once more. A failed write here leaves the
// header one record behind, which the close mends; the record is in.
void CountAppendInHeader(WorkArea& area) { WriteCountAndDate(area); }

}  // namespace

bool Append(WorkArea& area) {
  support::ClearErrorCode();
  if (!area.exclusive && area.lock_state != kAppendLockHeld) {
    support::SetError(support::kFileAccessDenied, "File must be locked to append: " + area.name + " [APPEND]");
    return false;
  }
  RefreshRecordCount(area);
  FieldsToRecord(area);
  const bool indexed = IndexInControl(area);
  if (indexed) {
    LockSemaphore(area, true);
    // A writer that cannot update the index fails before the record is
    // written, never after: the table and its tags keep agreeing.
    if (support::ErrorCode() != 0) {
      LockSemaphore(area, false);
      support::ReportPendingError();
      return false;
    }
  }
  const AppendMark mark = MarkBeforeAppend(area);
  PutDbfRecord(area, area.record_count + 1);
  // A record that did not reach the file gets no index keys; one whose keys
  // could not all go in (the index engine has taken back those that did)
  // leaves the table again, so that table and indexes still agree.
  if (support::ErrorCode() == 0) {
    FieldsFromRecord(area);
    if (indexed) CallIndexSlot(area, Hooks().index.AppendNewKey);
    if (support::ErrorCode() != 0) TakeBackAppend(area, mark);
  }
  if (support::ErrorCode() == 0) CountAppendInHeader(area);
  if (indexed) LockSemaphore(area, false);
  area.eof = false;
  area.bof = false;
  support::ReportPendingError();
  return support::ErrorCode() == 0;
}

bool Replace(WorkArea& area) {
  support::ClearErrorCode();
  if (area.current_record < 1) {
    support::SetError(support::kRecordOutOfRange, Quoted(area.name) + " is empty. [REPLACE]");
    return false;
  }
  if (area.current_record > area.record_count) {
    support::SetError(support::kRecordOutOfRange, Quoted(area.name) + " is at EOF. [REPLACE]");
    return false;
  }
  const bool indexed = IndexInControl(area);
  if (!MayChangeRecord(area, area.current_record)) {
    support::SetError(support::kRecordNotLocked,
                      "Record #" + std::to_string(area.current_record) + " in " + area.name + " [REPLACE]");
    return false;
  }
  if (indexed && !ShowStoredRecordToIndexes(area)) return false;
  const std::string stored = area.record;
  FieldsToRecord(area);
  PutDbfRecord(area, area.current_record);
  if (support::ErrorCode() == 0) {
    FieldsFromRecord(area);
    if (indexed) CallIndexSlot(area, Hooks().index.CompareKeys);
    // The index engine kept the old keys of a change it could not make: the
    // stored record goes back too. The field buffer keeps the new values.
    if (indexed && support::ErrorCode() != 0) PutBackStoredRecord(area, stored);
  }
  if (indexed) LockSemaphore(area, false);
  support::ReportPendingError();
  return support::ErrorCode() == 0;
}

bool DeleteRec(WorkArea& area) {
  support::ClearErrorCode();
  if (!MayChangeRecord(area, area.current_record)) {
    support::SetError(support::kRecordNotLocked, area.name + " Record not locked [DeleteRec]");
    return false;
  }
  if (RecordInRange(area)) MarkRecord(area, true);
  return support::ErrorCode() == 0;
}

bool RecallRec(WorkArea& area) {
  support::ClearErrorCode();
  if (!MayChangeRecord(area, area.current_record)) {
    support::SetError(support::kRecordNotLocked, "Record not locked [RecallRec]");
    return false;
  }
  RefreshRecordCount(area);
  if (!RecordInRange(area)) {
    support::SetError(support::kInvalidOperation, area.name + " at EOF [RecallRec]");
    return false;
  }
  MarkRecord(area, false);
  return support::ErrorCode() == 0;
}

void Append() {
  support::ClearErrorCode();
  if (WorkArea* area = RequireTable("Append")) Append(*area);
}

void Replace() {
  support::ClearErrorCode();
  if (WorkArea* area = RequireTable("Replace")) Replace(*area);
}

void DeleteRec() {
  support::ClearErrorCode();
  if (WorkArea* area = RequireTable("DeleteRec")) DeleteRec(*area);
}

void RecallRec() {
  support::ClearErrorCode();
  if (WorkArea* area = RequireTable("RecallRec")) RecallRec(*area);
}

}  // namespace engine
