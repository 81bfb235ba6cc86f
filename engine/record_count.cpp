/*
 * Derives a table's record count from the size of its file, while an exclusive table keeps the
 * count it already holds.
 */
#include "engine/internal/record_count.h"

#include <limits>

#include "platform/io_result.h"

namespace engine {

bool CountRecordsFromFileSize(const WorkArea& area, int32_t& count) {
  uint64_t size = 0;
  if (area.file.Size(&size) != platform::kIoOk) return false;
  const uint64_t header_length = area.header_length > 0 ? static_cast<uint64_t>(area.header_length) : 0;
  if (size <= header_length || area.record_length == 0) {
    count = 0;
    return true;
  }
  // The division drops a marker byte or a partial record at the end: size 128, header 97 and
  // record length 10 give 31 / 10 = 3.
  const uint64_t records = (size - header_length) / area.record_length;
  const uint64_t largest = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
  count = static_cast<int32_t>(records < largest ? records : largest);
  return true;
}

void RefreshRecordCount(WorkArea& area) {
  if (area.exclusive) return;
  // When the size cannot be read, the count stays as it was.
  CountRecordsFromFileSize(area, area.record_count);
}

}  // namespace engine
