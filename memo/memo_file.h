// Opening and closing the memo file of the table in a work area.
#pragma once

#include <string>

#include "engine/internal/work_area.h"

namespace memo {

// The memo file name of a table: "FPT" for a FoxPro table (version byte 245 or
// 48), "DBT" otherwise, in place of the table's extension and in its case
// ("books.dbf" -> "books.dbt"); added when the path has no extension.
std::string MemoFileName(const std::string& table_path, uint8_t version_byte);

// Opens the memo file of the table of `area` (the hook Use calls). False
// after recording 1007 when one is open already, the open's result with
// "Memo file not found: " + name + " [USE]", or 13 with "Invalid memo block
// size ..." when the header declares a block size its style cannot have.
bool OpenMemofile(engine::WorkArea& area, const std::string& table_path_without_extension);

// Closes the memo file of the table of `area`, if one is open, and drops its
// descriptor. False after recording the close's failure.
bool CloseMemofile(engine::WorkArea& area);

}  // namespace memo
