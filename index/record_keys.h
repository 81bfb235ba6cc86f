// The keys the records of a table give for one tag: every record (deleted ones
// too) read straight from the table file in large blocks and made current, in
// file order; the records that pass the FOR expression are handed on with
// their keys.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/internal/work_area.h"
#include "index/key_source.h"

namespace mdx {

// Calls `each` with every passing record's number and key (`key_length`
// bytes), from record `first` on; `tick` once per record read. Stops when
// `each` returns false or a failure is recorded; false then. The table's
// current record and its buffer are the same afterwards.
bool ForEachRecordKey(engine::WorkArea& area, uint16_t key_length, KeySource& keys,
                      const std::function<bool(uint32_t record, const uint8_t* key)>& each,
                      const std::function<void()>& tick = nullptr, int32_t first = 1);

}  // namespace mdx
