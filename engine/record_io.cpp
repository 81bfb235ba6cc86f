#include "engine/record_io.h"

#include <string>

#include "platform/io_result.h"
#include "support/errors.h"

namespace engine {

namespace {
constexpr uint16_t kRecordOutOfRange = 212;
constexpr uint16_t kUnexpectedEnd = 213;
constexpr size_t kRecordNumberWidth = 6;
}  // namespace

uint64_t RecordOffset(const WorkArea& area, int32_t r) {
  return static_cast<uint64_t>(area.header_length) + static_cast<uint64_t>(r - 1) * area.record_length;
}

void TranslateAfterRead(WorkArea& area) {
  if (area.record.size() < 2) return;
  if (area.read_translation) area.read_translation(area.record.data() + 1, area.record.size() - 1);
}

void GetDbfRecord(WorkArea& area, int32_t r) {
  if (r > area.record_count || r <= 0) {
    support::SetError(kRecordOutOfRange, "Invalid record number = " +
                                             std::to_string(r).substr(0, kRecordNumberWidth) + " (" +
                                             area.path + ")  [GetDbfRecord]");
    return;
  }
  area.eof = false;
  area.bof = false;
  area.record.resize(area.record_length);
  size_t got = 0;
  int result = area.file.ReadAt(RecordOffset(area, r), area.record.data(), area.record_length, &got);
  if (result == platform::kIoOk && got < area.record_length) result = kUnexpectedEnd;
  if (result != platform::kIoOk) {
    support::SetError(static_cast<uint16_t>(result), "File:  " + area.path + "  [GetDbfRecord]");
    return;
  }
  area.current_record = r;
  TranslateAfterRead(area);
}

}  // namespace engine
