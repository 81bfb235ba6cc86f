// File time stamps in the packed date-and-time form that dBASE-era programs
// keep: the date in the high 16 bits (bits 9-15 year - 1980, 5-8 month, 0-4
// day) and the time in the low 16 bits (bits 11-15 hour, 5-10 minute, 0-4
// seconds / 2), in local time.
#pragma once

#include <cstdint>
#include <ctime>

namespace platform {

struct FileStampParts {
  int year = 0;    // four digits
  int month = 0;   // 1-12
  int day = 0;     // 1-31
  int hour = 0;    // 0-23
  int minute = 0;  // 0-59
  int second = 0;  // 0-58, even
};

// Packs a moment in local time. The form covers 1980-01-01 to 2107-12-31;
// earlier moments pack as its first second, later ones as its last.
uint32_t PackFileStamp(std::time_t moment);

// The parts of a packed stamp, exactly as they are stored.
FileStampParts UnpackFileStamp(uint32_t stamp);

}  // namespace platform
