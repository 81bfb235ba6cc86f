// The production index flag in a table's header (prolog byte 28).
#include "engine/internal/pack_marker.h"
#include "engine/tables.h"
#include "engine/internal/work_areas.h"
#include "support/errors.h"

namespace engine {

bool HasProductionIndex(const WorkArea& area) {
  return area.form != HeaderForm::kDbase2 && area.header[kProductionIndexByte] != 0;
}

// Changes only the header held in the work area and marks it as changed; nothing is written to the
// file here. False means the dBASE II form, for which the flag is not kept.
bool SetProductionIndex(WorkArea& area, bool flag) {
  if (area.form == HeaderForm::kDbase2) return false;
  // Any nonzero byte counts as set, so setting a set flag keeps the stored value and does not mark
  // the header.
  if (flag == (area.header[kProductionIndexByte] != 0)) return true;
  area.header[kProductionIndexByte] = flag ? 1 : 0;
  // Only a clean state is raised; any other state already recorded stays as it is.
  if (area.header_state == kHeaderClean) area.header_state = kHeaderChanged;
  return true;
}

bool IndexRebuildPending(const WorkArea& area) { return area.index_rebuild_pending; }

bool NoteIndexRebuilt(WorkArea& area) {
  if (!area.index_rebuild_pending) return true;
  area.index_rebuild_pending = false;
  // IndexRebuildAfterPack takes a whole marker without its temporaries as a rebuild still due, so
  // the marker goes only now. Through a read-only open it stays on disk.
  if (!area.file.ReadsOnly()) RemovePackMarker(area.file.Path());
  return true;
}

// The routines on the current work area.

bool HasProductionIndex() {
  support::ClearErrorCode();
  const WorkArea* area = CurrentWorkArea();
  return area != nullptr && HasProductionIndex(*area);
}

void SetProductionIndex(bool flag) {
  support::ClearErrorCode();
  if (WorkArea* area = CurrentWorkArea()) SetProductionIndex(*area, flag);
}

bool IndexRebuildPending() {
  const WorkArea* area = CurrentWorkArea();
  return area != nullptr && IndexRebuildPending(*area);
}

void NoteIndexRebuilt() {
  if (WorkArea* area = CurrentWorkArea()) NoteIndexRebuilt(*area);
}

}  // namespace engine
