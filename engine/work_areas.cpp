/*
 * Keeps one shared table of work areas and the number of the current one. Lookups by slot number
 * pass through one range check in AreaInSlot, and the current-area lookups feed the current number
 * into it. Select and FreeSlot keep to the callers' slots, while MakeAreaCurrent also reaches the
 * reserved ones.
 */
#include "engine/internal/work_areas.h"

#include "support/error_codes.h"
#include "support/errors.h"

namespace engine {

WorkAreaTable& WorkAreas() {
  static WorkAreaTable table;
  return table;
}

void ResetWorkAreas() {
  WorkAreaTable& table = WorkAreas();
  for (auto& slot : table.slots) slot.reset();
  table.current = 1;
}

void Select(uint8_t n) {
  support::ClearErrorCode();
  WorkAreaTable& table = WorkAreas();
  if (n >= 1 && n <= kCallerSlots) {
    table.current = n;
    return;
  }
  if (n == 0) {
    // With slots 1 and 2 filled and 3 empty, 3 becomes current; when none is empty, FreeSlot has
    // already recorded the error and the current area stays.
    if (const uint8_t slot = FreeSlot(); slot != 0) table.current = slot;
    return;
  }
  support::SetError(support::kInvalidParameter, "Invalid workarea selected = [Select(" + std::to_string(n) + ")]");
}

uint8_t CurrentArea() { return WorkAreas().current; }

// An out-of-range number is ignored without recording an error.
void MakeAreaCurrent(uint8_t n) {
  if (n >= 1 && n <= kSlotCount) WorkAreas().current = n;
}

WorkArea* AreaInSlot(uint8_t n) {
  if (n < 1 || n > kSlotCount) return nullptr;
  return WorkAreas().slots[n].get();
}

WorkArea* CurrentWorkArea() { return AreaInSlot(WorkAreas().current); }

WorkArea* RequireTable(const std::string& routine) { return TableInSlot(WorkAreas().current, routine); }

WorkArea* TableInSlot(uint8_t n, const std::string& routine) {
  if (WorkArea* area = AreaInSlot(n)) return area;
  support::SetError(support::kNoDatabaseInUse, "No database in use [" + routine + "]  WorkArea = " + std::to_string(n));
  return nullptr;
}

TextFile* AreaTextSlot() {
  support::ClearErrorCode();
  WorkArea* area = CurrentWorkArea();
  // Points into the work area itself, so it must not outlive that slot's contents.
  return area ? &area->text_slot : nullptr;
}

uint8_t FreeSlot() {
  WorkAreaTable& table = WorkAreas();
  for (uint8_t slot = 1; slot <= kCallerSlots; ++slot) {
    if (!table.slots[slot]) return slot;
  }
  support::SetError(support::kInvalidParameter, "No free workarea available [Select(0)]");
  return 0;
}

}  // namespace engine
