// Which column of a CSV file fills which catalog field. The headers that
// common exports write are recognised without asking: the catalog's own
// export and tomekeep-db dump, spreadsheets with plain headers (Title,
// Author, Artist, Album, Publisher, Genre, Year, Tags, File), and the CSV
// exports of book, record and film services (Goodreads, LibraryThing,
// calibre, Discogs, Letterboxd, IMDb).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "catalog/import_entry.h"

namespace catalog {

inline constexpr int kNoColumn = -1;

// For each catalog field the number of the column (from 0) that fills it, or
// kNoColumn: the field stays empty (the year 0).
struct ColumnMapping {
  std::array<int, kEntryFieldCount> columns = {kNoColumn, kNoColumn, kNoColumn, kNoColumn,
                                               kNoColumn, kNoColumn, kNoColumn};

  int ColumnOf(int field) const { return columns[field]; }
  bool Maps(int field) const { return columns[field] != kNoColumn; }
  bool operator==(const ColumnMapping&) const = default;
};

// The mapping the headers suggest. When several headers name the same field
// (Goodreads has "Year Published" and "Original Publication Year") the more
// direct one wins, then the one further left; a column fills one field at most.
ColumnMapping GuessColumnMapping(const std::vector<std::string>& headers);

// Applies one "FIELD=COLUMN" choice: FIELD a catalog field name in any case,
// COLUMN a header of the file (exactly, or else regardless of case), or empty
// to leave the field unfilled. A column given to one field is taken from any
// other. False, with `problem` set, for an unknown field or column.
bool ApplyColumnChoice(const std::string& choice, const std::vector<std::string>& headers, ColumnMapping& mapping,
                       std::string& problem);

}  // namespace catalog
