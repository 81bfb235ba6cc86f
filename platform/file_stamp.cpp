/*
 * Clamps a local time to the years the stamp can hold, then shifts its parts into one 32-bit
 * number; unpacking reverses the shifts without checking ranges. With the date above the time,
 * packed stamps compare in calendar order as plain integers.
 */
#include "platform/file_stamp.h"

namespace platform {

namespace {

constexpr int kFirstYear = 1980;
constexpr int kLastYear = kFirstYear + 127;

// Parts must already be in range, or their bits would spill into neighbouring fields. 2024-03-15
// 10:30:45 gives date 0x586F and time 0x53D6, and unpacks with second 44.
uint32_t Pack(const FileStampParts& p) {
  const uint32_t date = static_cast<uint32_t>(((p.year - kFirstYear) << 9) | (p.month << 5) | p.day);
  const uint32_t time = static_cast<uint32_t>((p.hour << 11) | (p.minute << 5) | (p.second / 2));
  return (date << 16) | time;
}

}  // namespace

uint32_t PackFileStamp(std::time_t moment) {
  std::tm local = {};
  if (localtime_r(&moment, &local) == nullptr) return Pack({kFirstYear, 1, 1, 0, 0, 0});
  const int year = local.tm_year + 1900;
  if (year < kFirstYear) return Pack({kFirstYear, 1, 1, 0, 0, 0});
  if (year > kLastYear) return Pack({kLastYear, 12, 31, 23, 59, 58});
  // A leap second (tm_sec 60) stays within the minute.
  const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
  return Pack({year, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, second});
}

FileStampParts UnpackFileStamp(uint32_t stamp) {
  const uint32_t date = stamp >> 16;
  const uint32_t time = stamp & 0xFFFF;
  FileStampParts parts;
  parts.year = kFirstYear + static_cast<int>(date >> 9);
  parts.month = static_cast<int>((date >> 5) & 0x0F);
  parts.day = static_cast<int>(date & 0x1F);
  parts.hour = static_cast<int>(time >> 11);
  parts.minute = static_cast<int>((time >> 5) & 0x3F);
  parts.second = static_cast<int>(time & 0x1F) * 2;
  return parts;
}

}  // namespace platform
