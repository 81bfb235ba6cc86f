// What the engine holds for the table open in a given work area, for callers
// outside the engine that only look (tests of the dataset layer, diagnostics).
// Each answers for an empty slot as for a table with nothing to say: false, 0.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// A table is open in the slot.
bool AreaInUse(uint8_t n);
// The work area's alias.
std::string AreaAlias(uint8_t n);
// The table was opened (or reopened) for exclusive use.
bool AreaIsExclusive(uint8_t n);
// The file mode the table file was opened with (platform file-mode values).
uint8_t AreaFileMode(uint8_t n);
// The table holds its append lock or record locks.
bool AreaHoldsLocks(uint8_t n);
// Bytes per record, deletion flag included.
uint16_t AreaRecordLength(uint8_t n);
// Where record r's lock lies in the table file.
uint64_t AreaRecordLockOffset(uint8_t n, int32_t r);
// The record buffer carries the deletion mark.
bool AreaRecordDeleted(uint8_t n);

}  // namespace engine
