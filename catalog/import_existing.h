// What an import needs to know about the catalog it fills: that the table is
// a catalog (the seven fields), how long its text fields are, and which
// entries it holds already - by title and author, case folded, and by
// attached file - so that rows already there are found before anything is
// written.
#pragma once

#include <array>
#include <string>
#include <unordered_set>

#include "catalog/import_entry.h"
#include "engine/table.h"

namespace catalog {

struct ExistingEntries {
  std::array<int, kEntryFieldCount> lengths = {80, 80, 80, 4, 80, 254, 254};
  std::unordered_set<std::string> titles_and_authors;  // DuplicateKey of each entry
  std::unordered_set<std::string> files;               // attached files, as stored
};

// Options for an import's or export's own open of a catalog table: code page
// 850 text, shared (read-only when `read_only`), and an alias of its own, so
// that the open works beside one the program already has of the same table.
engine::TableOptions OwnCatalogOpen(bool read_only);

// The engine's message about its last error (two lines: code and text, then
// the detail), as UTF-8 with a plain line break; every message of the import
// and export is UTF-8.
std::string TakeEngineMessage();

// The key by which two entries are the same one: title and author, blanks
// at both ends removed, upper-cased as Windows-1252 letters.
std::string DuplicateKey(const std::string& title, const std::string& author);

// The number of each of the seven fields in an open table, in EntryField
// order; false, with `problem` set, when one is missing or of another type
// (a text field for every field but the year, a number for the year).
bool FindCatalogFields(engine::Table& table, std::array<int, kEntryFieldCount>& numbers, std::string& problem);

// Reads the layout and the entries of the catalog table at `path` (engine
// text), opened read-only beside other users; false with `problem` set when
// it cannot be opened or is no catalog.
bool ReadExistingEntries(const std::string& path, ExistingEntries& existing, std::string& problem);

}  // namespace catalog
