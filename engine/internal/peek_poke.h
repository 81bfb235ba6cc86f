// Raw field access on a given work area.
// Private to the engine and the subsystems that attach to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/peek_poke.h"
#include "engine/internal/work_area.h"

namespace engine {

// Peek on a given work area, without the in-use guard.
std::string PeekField(WorkArea& area, int f, int32_t r);

}  // namespace engine
