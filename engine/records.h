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

#include "engine/table_types.h"

namespace engine {

// Record buffer -> field buffer ("unpacking") of the current table; nothing
// happens when no table is open.
void FieldsFromRecord();

// Field buffer -> record buffer of the current table.
void FieldsToRecord();

// Blanks the record buffer and unpacks the blank record into the field buffer.
void ClearRecord();

// The same on a given work area.
bool ClearRecord(WorkArea& area);

}  // namespace engine
