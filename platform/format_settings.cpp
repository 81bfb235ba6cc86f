/*
 * Keeps one shared settings object, created on first use, that callers change in place.
 */
#include "platform/format_settings.h"

namespace platform {

TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

void ResetFormatSettings() { FormatSettings() = TFormatSettings{}; }

}  // namespace platform
