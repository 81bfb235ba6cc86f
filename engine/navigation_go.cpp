// GO and the moves built on it: going to a record number, the dataset
// layer's first and last moves, and stepping off a record that became hidden.
#include <string>

#include "engine/internal/locks.h"
#include "engine/internal/navigation.h"
#include "engine/internal/navigation_steps.h"
#include "engine/internal/record_count.h"
#include "engine/internal/records.h"
#include "engine/internal/work_areas.h"
#include "support/error_codes.h"
#include "support/errors.h"

namespace engine {

namespace {

void RecordGoError(const WorkArea& area, int32_t r) {
  support::SetError(support::kRecordOutOfRange,
                    "Invalid record number = " + std::to_string(r) + " Database \"" + area.name + "\" [GO]");
}

void GoOn(WorkArea& area, int32_t r) {
  if (r > area.record_count) RefreshRecordCount(area);
  if (area.record_count == 0) {
    area.bof = true;
    area.eof = true;
    ClearRecordBuffers(area);
    RecordGoError(area, r);
    return;
  }
  // Cleared before the range check, so a number outside the range, 0 and negatives included, ends
  // with EOF set but BOF clear.
  area.bof = false;
  area.eof = false;
  if (r >= 1 && r <= area.record_count) {
    const IndexOrder order = IndexOrder::For(area);
    if (order.indexed) order.ReadBracket(true);
    const bool read = ReadRecord(area, r);
    if (order.indexed) {
      // The index follows only a record that was really read; the bracket is closed either way.
      if (read) {
        order.Synchronise();
        order.RefreshCurrentKey();
      }
      order.ReadBracket(false);
    }
    return;
  }
  // The buffers keep what they held.
  area.current_record = area.record_count + 1;
  area.eof = true;
  RecordGoError(area, r);
}

}  // namespace

bool GO(WorkArea& area, int32_t r) {
  support::ClearErrorCode();
  GoOn(area, r);
  return support::ErrorCode() == 0;
}

void GO(int32_t r) {
  support::ClearErrorCode();
  if (WorkArea* area = RequireTable("GO()")) GO(*area, r);
}

bool Dbf4RawGo(WorkArea& area, int32_t r) {
  support::ClearErrorCode();
  uint16_t code = 0;
  {
    // Errors from the read are held back here and carried out in code, then recorded once under
    // this routine's name after the scope has ended.
    support::AutoReportOff quiet;
    if (r > area.record_count) {
      area.current_record = area.record_count + 1;
      area.eof = true;
      ClearRecordBuffers(area);
    } else if (r <= 0) {
      // Unlike GO, a number below 1 leaves position, flags and buffers as they were.
      code = support::kRecordOutOfRange;
    } else if (!ReadRecord(area, r)) {
      code = support::ErrorCode();
      support::TakeErrorDetail();
    }
  }
  if (code != 0) support::SetError(code, " [Dbf4RawGo]");
  return code == 0;
}

void Dbf4RawGo(int32_t r) {
  support::ClearErrorCode();
  if (WorkArea* area = CurrentWorkArea()) Dbf4RawGo(*area, r);
}

bool GoToRecord(WorkArea& area, int32_t r) {
  // RecCount takes the count afresh, so a record appended by another program is accepted. True
  // means only that r was in range: a failed read shows in ErrorCode alone.
  if (r <= 0 || r > RecCount(area)) return false;
  GO(area, r);
  return true;
}

bool GoToRecord(int32_t r) {
  if (r <= 0 || r > RecCount()) return false;
  GO(r);
  return true;
}

// A table without records counts as success, with no move made.
bool GoTopIfAny(WorkArea& area) { return RecCount(area) <= 0 || GoTop(area); }

void GoTopIfAny() {
  if (RecCount() > 0) GoTop();
}

// GoBottom finds the count itself and does nothing on an empty table.
bool GoBottomIfAny(WorkArea& area) { return GoBottom(area); }

void GoBottomIfAny() { GoBottom(); }

// The locks go before the move. If the forward skip runs out, the position is record count + 1, so
// the walk back first returns to the remembered record, which also brings the index back to it.
// With 10 records and 8 to 10 hidden, starting on 8, the skip ends at 11, GO returns to 8 and
// Skip(-1) reads 7 if that is visible. After a failed skip no way back is tried, yet the result is
// still true.
bool StepOffHidden(WorkArea& area) {
  if (RecordVisible(area)) return false;
  Unlock(area);
  const int32_t remembered = area.current_record;
  Skip(area, 1);
  if (support::ErrorCode() == 0 && IndexOrder::For(area).AtEof()) {
    GoToRecord(area, remembered);
    Skip(area, -1);
  }
  return true;
}

bool StepOffHidden() {
  WorkArea* area = CurrentWorkArea();
  return area != nullptr && StepOffHidden(*area);
}

}  // namespace engine
