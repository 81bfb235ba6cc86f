#include "support/settings.h"

namespace support {

namespace {
EngineSettings settings;
}

EngineSettings& Settings() { return settings; }

void ResetSettings() { settings = EngineSettings{}; }

}  // namespace support
