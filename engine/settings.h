// The engine-wide settings that govern how tables are opened. Process-wide
// values shared by every work area; the dataset layer changes some of them
// around its own calls and restores them afterwards.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/files.h"

namespace engine {

// Whether a table holds ANSI or OEM text is chosen per open (Use); without
// a choice, support::Settings().AnsiTables decides.
struct OpenSettings {
  // File mode of a non-exclusive open: read/write, others may read and write.
  uint8_t ShareMode = platform::kModeShared;
  // File mode of an exclusive open: read/write, no sharing.
  uint8_t ExclusiveMode = platform::kModeExclusive;
  // When set, every open uses this file mode instead (whether the table counts
  // as exclusive is still decided from the command and the two modes above).
  std::optional<uint8_t> OpenModeOverride;
  // At open the record count comes from the file size instead of the header.
  bool RecountOnOpen = false;
};

// The one settings record of the process.
OpenSettings& OpeningSettings();

// Puts every setting back to its start-up value.
void ResetOpenSettings();

}  // namespace engine
