/*
 * Looks into the work area of a numbered slot for callers that only want to read it. Each function
 * fetches the area afresh through AreaInSlot and supplies an empty answer when that returns null,
 * so no pointer is kept between calls.
 */
#include "engine/area_queries.h"

#include "engine/internal/locks.h"
#include "engine/internal/work_area.h"
#include "engine/internal/work_areas.h"

namespace engine {

bool AreaInUse(uint8_t n) { return AreaInSlot(n) != nullptr; }

std::string AreaAlias(uint8_t n) {
  const WorkArea* area = AreaInSlot(n);
  return area != nullptr ? area->alias : std::string();
}

bool AreaIsExclusive(uint8_t n) {
  const WorkArea* area = AreaInSlot(n);
  return area != nullptr && area->exclusive;
}

uint8_t AreaFileMode(uint8_t n) {
  const WorkArea* area = AreaInSlot(n);
  return area != nullptr ? area->file.Mode() : 0;
}

bool AreaHoldsLocks(uint8_t n) {
  const WorkArea* area = AreaInSlot(n);
  return area != nullptr && area->lock_state != kNoLocks;
}

uint16_t AreaRecordLength(uint8_t n) {
  const WorkArea* area = AreaInSlot(n);
  return area != nullptr ? area->record_length : 0;
}

uint64_t AreaRecordLockOffset(uint8_t n, int32_t r) {
  const WorkArea* area = AreaInSlot(n);
  return area != nullptr ? RecordLockOffset(*area, r) : 0;
}

bool AreaRecordDeleted(uint8_t n) {
  const WorkArea* area = AreaInSlot(n);
  // Byte 0 of a record is its deletion flag. The empty test must come first, because closing a
  // table clears the buffer.
  return area != nullptr && !area->record.empty() && area->record[0] == '*';
}

}  // namespace engine
