// Field values as tomekeep-db takes them from its users: CSV cells and
// command-line values, already in Windows-1252. Dates are written YYYY-MM-DD
// (or YYYYMMDD), numbers with a point, logicals as T/F, Y/N, TRUE/FALSE,
// YES/NO or 1/0 (any case).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/table.h"

namespace tools {

// Sets the conventions the commands' value forms rely on: number texts use a
// point; dates are shown month first with four-digit years (MM/DD/YYYY).
void PinValueConventions();

// Options that open a table for a command: shared, its text in Windows-1252
// with --ansi (`ansi`) and in code page 850 without; read-only with `read_only`,
// then also without keeping others from the file.
engine::TableOptions CommandTableOptions(bool ansi, bool read_only);

// The date of a YYYY-MM-DD or YYYYMMDD text in the display form MM/DD/YYYY;
// empty for a blank text; nothing when it is no valid date.
std::optional<std::string> DisplayDate(const std::string& text);

// A cell's value in the machine form of its field.
struct CellValue {
  std::string text;  // C, and D in the display form
  double number = 0;  // N and F
  bool flag = false;  // L
};

// Reads a cell's text as a value of the field. Returns an empty text when the
// value fits the field as it is, else what keeps it out: a text longer than
// the field or with a character the table's code page lacks (`oem_table`), a
// number too wide or with more decimals than the field holds, a malformed
// date, number or logical. A memo text may be of any length.
std::string ReadCell(const engine::FieldEntry& field, bool oem_table, const std::string& text, CellValue& value);

// Puts a value that ReadCell accepted into field n of the table's field
// buffer; a memo text is added to the memo file first. False after an error
// (left in the error state, which the next engine call clears: read it
// before storing anything else).
bool StoreCell(engine::Table& table, int n, const CellValue& value);

// A command-line value in the form Locate wants for the field; nothing (and
// `problem` set) when it cannot be read as one.
std::optional<engine::SearchValue> SearchValueFor(const engine::FieldEntry& field, const std::string& text,
                                                  std::string& problem);

}  // namespace tools
