// The work-area table: 35 numbered slots, each empty or holding one open
// table, and the current work area that every table operation acts on.
// Slots 1-33 are the callers'; 34 and 35 are reserved for the engine.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/text_file.h"
#include "engine/work_area.h"

namespace engine {

constexpr uint8_t kSlotCount = 35;
constexpr uint8_t kCallerSlots = 33;

struct WorkAreaTable {
  std::array<std::unique_ptr<WorkArea>, kSlotCount + 1> slots;  // index 0 unused
  uint8_t current = 1;
};

// The work-area table of the process.
WorkAreaTable& WorkAreas();

// Empties every slot without closing anything and makes work area 1 current
// (the engine's start-up state).
void ResetWorkAreas();

// n in 1..33 becomes current; 0 makes the lowest empty slot of 1..33 current.
// Anything else, or no free slot, records error 220.
void Select(uint8_t n);

uint8_t CurrentArea();

// Makes any slot 1..35 current, without checks (for the engine's own use of
// the reserved slots).
void MakeAreaCurrent(uint8_t n);

// The table in slot n (1..35), or nullptr when the slot is empty or n is out
// of range.
WorkArea* AreaInSlot(uint8_t n);

// The table of the current work area, or nullptr.
WorkArea* CurrentWorkArea();

// The in-use guard of table operations: the current table, or nullptr after
// recording error 215 "No database in use [<routine>]  WorkArea = <n>".
WorkArea* RequireTable(const std::string& routine);

// The index engine's text-file record of the current work area, or nullptr
// when no table is open there.
TextFile* AreaTextSlot();

}  // namespace engine
