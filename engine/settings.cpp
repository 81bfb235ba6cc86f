#include "engine/settings.h"

namespace engine {

EngineSettings& Settings() {
  static EngineSettings settings;
  return settings;
}

void ResetEngineSettings() { Settings() = EngineSettings{}; }

}  // namespace engine
