/*
 * Holds the one settings object; resetting assigns in place, so references stay valid.
 */
#include "support/settings.h"

namespace support {

namespace {
Conventions settings;
}

Conventions& Settings() { return settings; }

void ResetSettings() { settings = Conventions{}; }

}  // namespace support
