// The field buffer: the typed copy of the current record that callers read and
// fill. Byte 0 is the deleted flag; the fields follow in order, each in its
// machine form (length-prefixed text, number, flag).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/work_area.h"

namespace engine {

// Bytes a field takes in the field buffer: C length + 1, D length + 3, N and F
// 8 (a double) with decimals or 4 (a 32-bit integer) without, L 1, M 4.
uint16_t FieldPlaceSize(const FieldEntry& field);

// 1 (the deleted flag) plus the places of all fields. At most 255 fields of at
// most 256 bytes each, so the size always fits.
uint16_t FieldBufferSize(const std::vector<FieldEntry>& fields);

// Blanks the record buffer and puts the blank record into the field buffer.
void ClearRecord();

// ClearRecord on a given work area, without the in-use guard.
void ClearRecordBuffers(WorkArea& area);

}  // namespace engine
