// The production index flag in a table's header (prolog byte 28).
#include "engine/tables.h"
#include "engine/internal/work_areas.h"
#include "support/errors.h"

namespace engine {

bool HasProductionIndex() {
  support::ClearErrorCode();
  const WorkArea* area = CurrentWorkArea();
  return area != nullptr && area->form != HeaderForm::kDbase2 && area->header[kProductionIndexByte] != 0;
}

void SetProductionIndex(bool flag) {
  support::ClearErrorCode();
  WorkArea* area = CurrentWorkArea();
  if (area == nullptr || area->form == HeaderForm::kDbase2) return;
  if (flag == (area->header[kProductionIndexByte] != 0)) return;
  area->header[kProductionIndexByte] = flag ? 1 : 0;
  if (area->header_state == kHeaderClean) area->header_state = kHeaderChanged;
}

}  // namespace engine
