/*
 * Brings the record count, date and end mark in a table file into line with its work area.
 * CommitHeader goes by header_state: a changed header is rewritten, and after appends the end mark
 * follows. The state turns clean only once those writes succeed, so a failed commit can be
 * repeated. WriteCountAndDate is a narrower path that leaves header_state alone. Both header paths
 * fill area.header first and write from it.
 */
#include "engine/internal/header_commit.h"

#include <algorithm>
#include <cstddef>

#include "engine/internal/dbf_header.h"
#include "engine/internal/little_endian.h"
#include "platform/clock.h"
#include "platform/io_result.h"

namespace engine {

namespace {

constexpr size_t kPreservedStart = 16;
constexpr size_t kPreservedSize = 12;
constexpr size_t kDbase2PrologSize = 8;
// Bytes 1-7 of the standard prolog: date (3 bytes) and record count (4); of
// the dBASE II prolog bytes 1-5: count (2) and date (3).
constexpr size_t kCountAndDateSize = 7;
constexpr size_t kDbase2CountAndDateSize = 5;

// The year is kept as one byte counted from 1900: 2025 gives 125, and years past 2155 stay at 255.
uint8_t YearByte(int year) { return static_cast<uint8_t>(std::clamp(year - 1900, 0, 255)); }

int RewriteDbase2Header(WorkArea& area, platform::File& file, const platform::CalendarDate& today) {
  uint8_t* header = area.header.data();
  // Here the year comes last in the date, while the other forms put it first.
  PutU16(header + 1, static_cast<uint32_t>(area.record_count));
  header[3] = static_cast<uint8_t>(today.month);
  header[4] = static_cast<uint8_t>(today.day);
  header[5] = YearByte(today.year);
  return file.WriteAt(0, header, kDbase2PrologSize);
}

}  // namespace

int RewriteHeader(WorkArea& area) { return RewriteHeader(area, area.file); }

int RewriteHeader(WorkArea& area, platform::File& file) {
  const platform::CalendarDate today = platform::Today();
  if (area.form == HeaderForm::kDbase2) return RewriteDbase2Header(area, file, today);
  uint8_t preserved[kPreservedSize];
  size_t got = 0;
  // Must come before the write below, which covers bytes 16 to 27 too and would otherwise put back
  // the older copy in area.header. After a short read only the bytes received are replaced.
  int result = file.ReadAt(kPreservedStart, preserved, kPreservedSize, &got);
  if (result != platform::kIoOk) return result;
  std::copy(preserved, preserved + got, area.header.begin() + kPreservedStart);
  uint8_t* header = area.header.data();
  header[1] = YearByte(today.year);
  header[2] = static_cast<uint8_t>(today.month);
  header[3] = static_cast<uint8_t>(today.day);
  PutU32(header + 4, static_cast<uint32_t>(area.record_count));
  return file.WriteAt(0, header, kPrologSize);
}

int WriteCountAndDate(WorkArea& area) {
  const platform::CalendarDate today = platform::Today();
  uint8_t* header = area.header.data();
  if (area.form == HeaderForm::kDbase2) {
    PutU16(header + 1, static_cast<uint32_t>(area.record_count));
    header[3] = static_cast<uint8_t>(today.month);
    header[4] = static_cast<uint8_t>(today.day);
    header[5] = YearByte(today.year);
    return area.file.WriteAt(1, header + 1, kDbase2CountAndDateSize);
  }
  header[1] = YearByte(today.year);
  header[2] = static_cast<uint8_t>(today.month);
  header[3] = static_cast<uint8_t>(today.day);
  PutU32(header + 4, static_cast<uint32_t>(area.record_count));
  return area.file.WriteAt(1, header + 1, kCountAndDateSize);
}

int WriteEndOfFileMarker(WorkArea& area) { return WriteEndOfFileMarker(area, area.file); }

int WriteEndOfFileMarker(const WorkArea& area, platform::File& file) {
  const uint8_t marker = kEndOfFileMarker;
  // A negative count is taken as 0, which puts the marker right behind the header. With a 97-byte
  // header and three 20-byte records it lands at 97 + 60 = 157.
  const uint64_t count = static_cast<uint64_t>(std::max<int32_t>(area.record_count, 0));
  return file.WriteAt(static_cast<uint64_t>(area.header_length) + count * area.record_length, &marker, 1);
}

int CommitHeader(WorkArea& area) {
  if (area.header_state != kHeaderChanged && area.header_state != kRecordsAppended) return platform::kIoOk;
  int result = RewriteHeader(area);
  if (result == platform::kIoOk && area.header_state == kRecordsAppended) result = WriteEndOfFileMarker(area);
  if (result == platform::kIoOk) area.header_state = kHeaderClean;
  return result;
}

}  // namespace engine
