// The field buffer: the typed copy of the current record that callers read and
// fill. Byte 0 is the deleted flag; the fields follow in order without gaps,
// each in its machine form:
//   C      length byte + room for field length characters   (length + 1)
//   D      length byte + room for field length + 2 characters (11), holding
//          the date in the display form of the current date type
//   N, F   8-byte double with decimals, signed 32-bit integer without
//   L      1 byte: 1 true, 0 false
//   M      signed 32-bit memo block number
// Numbers are in the machine's byte order.
#pragma once

#include <cstddef>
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

// Offset of field `index` (0-based in the field table) in the field buffer:
// 1 plus the places of the fields before it.
size_t FieldPlaceOffset(const std::vector<FieldEntry>& fields, size_t index);

// Record buffer -> field buffer ("unpacking"), on the current table or on a
// given work area. The current-table form does nothing when no table is open.
void FieldsFromRecord();
void FieldsFromRecord(WorkArea& area);

// Field buffer -> record buffer, on the current table or on a given work area.
void FieldsToRecord();
void FieldsToRecord(WorkArea& area);

// Blanks the record buffer and unpacks the blank record into the field buffer.
void ClearRecord();

// ClearRecord on a given work area, without the in-use guard.
void ClearRecordBuffers(WorkArea& area);

}  // namespace engine
