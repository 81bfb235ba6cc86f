// Where the current table stands: end and beginning of file, record number,
// record count and size, and whether deleted records are hidden.
#include "engine/internal/navigation.h"
#include "engine/internal/navigation_steps.h"
#include "engine/internal/record_count.h"
#include "engine/internal/work_areas.h"
#include "support/errors.h"

namespace engine {

namespace {

// Clears first, so that an error from RequireTable is still there for the caller.
WorkArea* GuardedTable(const char* routine) {
  support::ClearErrorCode();
  return RequireTable(routine);
}

}  // namespace

bool dEOF(WorkArea& area) {
  support::ClearErrorCode();
  RefreshCountAtTheEnd(area);
  // The position alone can set EOF: record 11 of 10 is past the end. With an index in control the
  // answer still comes from its own EOF hook when that slot is filled.
  if (area.current_record > area.record_count) area.eof = true;
  return IndexOrder::For(area).AtEof();
}

bool dBOF(WorkArea& area) {
  support::ClearErrorCode();
  return IndexOrder::For(area).AtBof();
}

int32_t RecNo(const WorkArea& area) { return area.current_record; }

int32_t RecCount(WorkArea& area) {
  support::ClearErrorCode();
  RefreshRecordCount(area);
  return area.record_count;
}

uint16_t RecSize(const WorkArea& area) { return area.record_length; }

bool SetIgnoreDel(WorkArea& area, bool flag) {
  support::ClearErrorCode();
  const bool previous = area.hide_deleted;
  area.hide_deleted = flag;
  // Skipping by 0 reads the same record again without moving, even if the new setting hides it; at
  // end of file or without records the buffers become blank.
  SkipOn(area, 0);
  return previous;
}

bool dEOF() {
  WorkArea* area = GuardedTable("dEOF");
  // Without a table the answer is true, so a loop that runs until dEOF stops.
  return area == nullptr || dEOF(*area);
}

bool dBOF() {
  WorkArea* area = GuardedTable("dBOF");
  return area == nullptr || dBOF(*area);
}

int32_t RecNo() {
  const WorkArea* area = GuardedTable("RecNo");
  // 0 is never a valid record number. This form also clears ErrorCode, which the one taking a work
  // area leaves alone.
  return area ? RecNo(*area) : 0;
}

int32_t RecCount() {
  WorkArea* area = GuardedTable("RecCount");
  return area ? RecCount(*area) : 0;
}

uint16_t RecSize() {
  const WorkArea* area = GuardedTable("RecSize");
  return area ? RecSize(*area) : 0;
}

bool SetIgnoreDel(bool flag) {
  WorkArea* area = GuardedTable("SetIgnoreDel");
  // False can also mean that no table is in use.
  return area != nullptr && SetIgnoreDel(*area, flag);
}

}  // namespace engine
