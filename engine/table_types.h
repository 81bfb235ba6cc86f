// Plain types that the engine and its callers share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace engine {

// One open table and everything the engine holds for it (engine/internal/work_area.h).
struct WorkArea;

// One field of a table, as the field table holds it.
struct FieldEntry {
  std::string name;      // up to 10 characters, uppercase
  char type = 'C';       // C, D, F, L, M or N (B, G and P are held as M)
  uint8_t length = 0;    // bytes in the record
  uint8_t decimals = 0;  // decimal count
  uint16_t offset = 0;   // place in the record; the first field is at 1
};

// Which of the header layouts the table file uses.
enum class HeaderForm : uint8_t {
  kDbase2,    // 8-byte prolog, 16-byte descriptors, header length 521
  kStandard,  // 32-byte prolog, 32-byte descriptors
  kLevel7,    // 32-byte prolog + 36 bytes, 48-byte descriptors
};

// Routine applied in place to a record's bytes after the deletion flag, on the
// stored form: the write routine just before a record is written, the read
// routine just after it is read.
using TranslationRoutine = void (*)(char* text, size_t length);

}  // namespace engine
