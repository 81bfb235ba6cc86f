// The production index flag in a table's header (prolog byte 28).
#include "engine/internal/pack_marker.h"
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

bool IndexRebuildPending() {
  const WorkArea* area = CurrentWorkArea();
  return area != nullptr && area->index_rebuild_pending;
}

void NoteIndexRebuilt() {
  WorkArea* area = CurrentWorkArea();
  if (area == nullptr || !area->index_rebuild_pending) return;
  area->index_rebuild_pending = false;
  if (!area->file.ReadsOnly()) RemovePackMarker(area->file.Path());
}

}  // namespace engine
