// Record and field buffer routines on a given work area, and the field buffer layout.
// Private to the engine and the subsystems that attach to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/records.h"
#include "engine/internal/work_area.h"

namespace engine {

// Bytes a field takes in the field buffer: C length + 1, D length + 3, N and F
// 8 (a double) with decimals or 4 (a 32-bit integer) without, L 1, M 4.
uint16_t FieldPlaceSize(const FieldEntry& field);

// 1 (the deleted flag) plus the places of all fields. At most 255 fields of at
// most 256 bytes each, so the size always fits.
uint16_t FieldBufferSize(const std::vector<FieldEntry>& fields);

// Offset of field `index` (0-based in the field table) in the field buffer:
// 1 plus the places of the fields before it.
size_t FieldPlaceOffset(const std::vector<FieldEntry>& fields, size_t index);

void FieldsFromRecord(WorkArea& area);

void FieldsToRecord(WorkArea& area);

// ClearRecord on a given work area, without the in-use guard.
void ClearRecordBuffers(WorkArea& area);

}  // namespace engine
