/*
 * Keeps one settings object, built on the first call; references to it survive a reset.
 */
#include "engine/settings.h"

namespace engine {

OpenSettings& OpeningSettings() {
  static OpenSettings settings;
  return settings;
}

void ResetOpenSettings() { OpeningSettings() = OpenSettings{}; }

}  // namespace engine
