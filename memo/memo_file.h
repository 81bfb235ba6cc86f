// Opening and closing the memo file of the table in the current work area.
#pragma once

#include <string>

namespace memo {

// The memo file name of a table: "FPT" for a FoxPro table (version byte 245 or
// 48), "DBT" otherwise, in place of the table's extension and in its case
// ("books.dbf" -> "books.dbt"); added when the path has no extension.
std::string MemoFileName(const std::string& table_path, uint8_t version_byte);

// Opens the memo file of the current table (the hook Use calls). Records 1007
// when one is open already, the open's result with "Memo file not found: " +
// name + " [USE]", or 13 with "Invalid memo block size ..." when the header
// declares a block size its style cannot have.
void OpenMemofile(const std::string& table_path_without_extension);

// Closes the current table's memo file and drops its descriptor.
void CloseMemofile();

}  // namespace memo
