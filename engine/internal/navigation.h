// Navigation facts of a given work area.
// Private to the engine and the subsystems that attach to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/navigation.h"
#include "engine/internal/work_area.h"

namespace engine {

// Whether the current record of a work area counts for navigation: it does
// unless deleted records are hidden and its deletion flag is "*".
bool RecordVisible(const WorkArea& area);

}  // namespace engine
