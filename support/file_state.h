// Process-wide state of the file helpers.
#pragma once

#include <cstdint>

#include "platform/files.h"

namespace support {

struct FileHelperState {
  // 0 after a successful directory search step or file-date query, otherwise
  // the I/O result of that step (2 nothing found, 3 folder not found, 18 no
  // more entries, ...).
  int32_t LastOsResult = 0;
  // The mode for engine opens that do not name their own: read-write with
  // exclusive sharing. Routines that need another mode set it around their opens.
  uint8_t FileMode = platform::kModeExclusive;
};

// The one file-helper state of the process.
FileHelperState& FileHelpers();

// Puts the state back to its start-up values (tests start from there).
void ResetFileHelperState();

inline int32_t LastOsResult() { return FileHelpers().LastOsResult; }

}  // namespace support
