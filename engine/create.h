// Creating a new, empty table file (and its empty memo file when the table
// has memo-type fields) from a list of field definitions.
#pragma once

#include <span>
#include <string>

#include "engine/internal/work_area.h"

namespace engine {

// Writes a new table file in the standard header form, with today's date, no
// records and the end-of-file marker, replacing a file of the same name that
// nobody holds open. The table is not opened; Use it afterwards.
//
// The definitions are normalised in place while they are written: names
// trimmed, cut to 10 characters and with ASCII letters upper-cased; type
// letters upper-cased; D fields 8 long, L fields 1, memo types (M, B, G, P)
// 10; decimals kept for N and F only; offsets set to each field's place in the
// record. After success they hold exactly what the file holds. Types B, G and
// P are written as given (Use reads them as M).
//
// The version byte is 0x8B when a field has a memo type, 0x03 otherwise; such
// a table also gets an empty dBASE IV memo file (extension DBT, block size
// 512). The file name keeps its case; "DBF" is added when it has no extension.
//
// Failures are recorded in the error state: 211 "Invalid dBASE field
// definition [CreateDBF]" for an empty name, a C, F or N field of length 0, a
// type outside C, D, F, L, M, N, B, G, P, and for a list of no or more than
// 255 fields (nothing is written then); the I/O result with "Error writing " +
// file name + ". [CreateDbf]" when the file cannot be created or written
// (32 when another open holds it: it is left untouched).
void CreateDbf(const std::string& file_name, std::span<FieldEntry> definitions);

// CreateDbf for a table whose memo file is of another style: the version
// byte of a table with memo fields is `memo_version` (0x83 dBASE III, 0x8B
// dBASE IV, 0xF5 FoxPro with the extension FPT), and its memo file gets
// `block_size` (0: 512; dBASE III files always have 512).
void CreateDbfWithMemoStyle(const std::string& file_name, std::span<FieldEntry> definitions, uint8_t memo_version,
                            uint16_t block_size);

// The path CreateDbf writes for a file name: trimmed, with "DBF" added when
// it has no extension.
std::string NewTablePath(const std::string& file_name);

// The memo file path CreateDbf writes beside a table path: extension FPT for a
// FoxPro table, DBT otherwise.
std::string NewMemoPath(const std::string& table_path, uint8_t memo_version = 0x8B);

// Whether a type letter (upper case) is memo-like: M, B, G or P.
bool IsMemoType(char type);

}  // namespace engine
