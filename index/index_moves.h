// The table engine's navigation in index order: the hook slots that give the
// first, last, next and prior record of the controlling tag, its end and
// beginning flags, and keep its position on the current record. In the record
// order (order 0) they answer with record numbers.
#pragma once

#include <cstdint>

namespace mdx {

bool IndexIsOpen();
int32_t FirstIndexRecord();
int32_t LastIndexRecord();
int32_t NextIndexRecord();
int32_t PriorIndexRecord();
bool IndexEof();
bool IndexBof();
void SetIndexEof();
void SetIndexBof();
void SyncControllingTag();
void RefreshControllingKey();

}  // namespace mdx
