// The work-area table: 35 numbered slots, each empty or holding one open
// table, and the current work area that every table operation acts on.
// Slots 1-33 are the callers'; 34 and 35 are reserved for the engine.
#pragma once

#include <cstdint>
#include <string>

#include "engine/table_types.h"

namespace engine {

constexpr uint8_t kCallerSlots = 33;

// Empties every slot without closing anything and makes work area 1 current
// (the engine's start-up state).
void ResetWorkAreas();

// n in 1..33 becomes current; 0 makes the lowest empty slot of 1..33 current.
// Anything else, or no free slot, records error 220.
void Select(uint8_t n);

uint8_t CurrentArea();

// The table in slot n (1..35), or nullptr when the slot is empty or n is out
// of range.
WorkArea* AreaInSlot(uint8_t n);
// The table in slot n, or nullptr after recording error 215 "No database in
// use [<routine>]  WorkArea = <n>" - the in-use guard of callers that hold a
// work-area number rather than a work area.
WorkArea* TableInSlot(uint8_t n, const std::string& routine);
// The lowest empty slot of 1..33, or 0 after recording error 220; which work
// area is current does not change.
uint8_t FreeSlot();

}  // namespace engine
