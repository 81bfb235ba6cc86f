// The work-area table itself and the routines that hand out work-area records.
// Private to the engine and the subsystems that attach to it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/internal/text_file.h"
#include "engine/internal/work_area.h"
#include "engine/work_areas.h"

namespace engine {

constexpr uint8_t kSlotCount = 35;

struct WorkAreaTable {
  std::array<std::unique_ptr<WorkArea>, kSlotCount + 1> slots;  // index 0 unused
  uint8_t current = 1;
};

// The work-area table of the process.
WorkAreaTable& WorkAreas();

// Makes any slot 1..35 current, without checks (for the engine's own use of
// the reserved slots).
void MakeAreaCurrent(uint8_t n);


// The table of the current work area, or nullptr.
WorkArea* CurrentWorkArea();

// The in-use guard of table operations: the current table, or nullptr after
// recording error 215 "No database in use [<routine>]  WorkArea = <n>".
WorkArea* RequireTable(const std::string& routine);

// The index engine's text-file record of the current work area, or nullptr
// when no table is open there.
TextFile* AreaTextSlot();

}  // namespace engine
