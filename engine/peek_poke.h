// Raw field access: one field of any record read or written straight in the
// table file, as stored (no code-page translation, no translation routines),
// without moving the current record or touching the record and field buffers.
#pragma once

#include <cstdint>
#include <string>

#include "engine/table_types.h"

namespace engine {

// The stored bytes of field f (0 addresses the deletion flag) of record r of
// the current table. Empty, without an error, for r below 1 or above the
// record count or f above the field count. A failed read records its I/O
// result (213 when the file ends inside the field) and gives the empty text.
std::string Peek(int f, int32_t r);

// Writes the first min(text length, field length) bytes of text over field f
// of record r; the field's remaining bytes keep their contents and the header
// is left alone. In a shared table record r must be locked (error 1200).
// Addresses out of range are ignored; a failed write records 101.
void Poke(const std::string& text, int f, int32_t r);

// The same on a given work area.
std::string Peek(WorkArea& area, int f, int32_t r);
bool Poke(WorkArea& area, const std::string& text, int f, int32_t r);

}  // namespace engine
