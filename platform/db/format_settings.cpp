/*
 * Holds one shared settings object, built on first use and reset by assignment.
 */
#include "platform/db/format_settings.h"

namespace db {

TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

void ResetFormatSettings() { FormatSettings() = TFormatSettings{}; }

}  // namespace db
