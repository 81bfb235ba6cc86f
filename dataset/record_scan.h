// Field values read from a record's stored bytes as a scan hands them over
// (TVxCDataSet::ScanRecords), giving what GetFieldStr and GetFieldInt give
// for the same record without reading it into the dataset's buffers.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/record_block.h"

namespace dataset {

// The stored bytes of a character field that GetFieldStr reads, without
// trailing blanks: the bytes before the first one that reads as NUL, less
// the trailing ones that read as codes 0 to 32. `map` is the table's stored
// -> ANSI map (RecordBlock::text_map), or one that folds on top of it.
std::string_view StoredCharacters(std::string_view stored, const engine::ByteMap& map);

// GetFieldInt of a numeric field without decimals: its stored number, 0 when
// it is blank or not a number.
int32_t StoredWholeNumber(std::string_view stored, const engine::ByteMap& map);

}  // namespace dataset
