#include "engine/settings.h"

namespace engine {

OpenSettings& Settings() {
  static OpenSettings settings;
  return settings;
}

void ResetOpenSettings() { Settings() = OpenSettings{}; }

}  // namespace engine
