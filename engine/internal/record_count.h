// The record count as the table file's size gives it: records appended by
// other programs become reachable without reopening the table.
#pragma once

#include <cstdint>

#include "engine/internal/work_area.h"

namespace engine {

// (file size - header length) div record length, never below 0 and at most the
// largest signed 32-bit count. Returns false (count unchanged) when the file
// size cannot be read.
bool CountRecordsFromFileSize(const WorkArea& area, int32_t& count);

// Takes the record count from the file size unless the table is exclusive.
void RefreshRecordCount(WorkArea& area);

}  // namespace engine
