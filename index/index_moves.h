// The table engine's navigation in index order: the hook slots that give the
// first, last, next and prior record of the controlling tag of the work area
// they are given, its end and beginning flags, and keep its position on the
// current record. In the record order (order 0) they answer with record
// numbers.
#pragma once

#include <cstdint>

#include "engine/internal/work_area.h"

namespace mdx {

bool IndexIsOpen(engine::WorkArea& area);
// Record numbers; 0 after a recorded failure.
int32_t FirstIndexRecord(engine::WorkArea& area);
int32_t LastIndexRecord(engine::WorkArea& area);
int32_t NextIndexRecord(engine::WorkArea& area);
int32_t PriorIndexRecord(engine::WorkArea& area);
bool IndexEof(engine::WorkArea& area);
bool IndexBof(engine::WorkArea& area);
void SetIndexEof(engine::WorkArea& area);
void SetIndexBof(engine::WorkArea& area);
// False after a recorded failure.
bool SyncControllingTag(engine::WorkArea& area);
bool RefreshControllingKey(engine::WorkArea& area);

}  // namespace mdx
