// Where the current table stands: end and beginning of file, record number,
// record count and size, and whether deleted records are hidden.
#include "engine/internal/navigation.h"
#include "engine/internal/navigation_steps.h"
#include "engine/internal/record_count.h"
#include "engine/internal/work_areas.h"
#include "support/errors.h"

namespace engine {

namespace {

WorkArea* GuardedTable(const char* routine) {
  support::ClearErrorCode();
  return RequireTable(routine);
}

}  // namespace

bool dEOF() {
  WorkArea* area = GuardedTable("dEOF");
  if (area == nullptr) return true;
  RefreshCountAtTheEnd(*area);
  if (area->current_record > area->record_count) area->eof = true;
  return IndexOrder::ForCurrentTable().AtEof(*area);
}

bool dBOF() {
  WorkArea* area = GuardedTable("dBOF");
  if (area == nullptr) return true;
  return IndexOrder::ForCurrentTable().AtBof(*area);
}

int32_t RecNo() {
  const WorkArea* area = GuardedTable("RecNo");
  return area ? area->current_record : 0;
}

int32_t RecCount() {
  WorkArea* area = GuardedTable("RecCount");
  if (area == nullptr) return 0;
  RefreshRecordCount(*area);
  return area->record_count;
}

uint16_t RecSize() {
  const WorkArea* area = GuardedTable("RecSize");
  return area ? area->record_length : 0;
}

bool SetIgnoreDel(bool flag) {
  WorkArea* area = GuardedTable("SetIgnoreDel");
  if (area == nullptr) return false;
  const bool previous = area->hide_deleted;
  area->hide_deleted = flag;
  SkipOn(*area, 0);
  return previous;
}

}  // namespace engine
