// What the start page lists of the catalogs folder: every catalog with its
// entry count and the time its table file last changed, the most recently
// changed first. The count is read from the table's header alone, through a
// plain shared open that takes no lock and is closed at once, so a catalog
// another program works on is neither held nor disturbed. A catalog whose
// count cannot be read (damaged, not a dBASE table, kept to itself by
// another program) is listed all the same, its count unknown.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "catalog/catalogs_folder.h"

namespace catalog {

// Why a catalog's count is unknown.
enum class CountProblem {
  kNone,
  kInUse,       // another program keeps the file to itself
  kUnreadable,  // the file cannot be opened or read
  kNotATable,   // the file is not a dBASE table, or its header is damaged
};

// A catalog's entry count, or why it is unknown.
struct EntryCount {
  std::optional<int32_t> value;
  CountProblem problem = CountProblem::kNone;
  bool operator==(const EntryCount&) const = default;
};

struct CatalogOverview {
  std::string name;  // engine text
  EntryCount entries;
  // When the table file last changed; none when the file vanished meanwhile.
  std::optional<std::chrono::system_clock::time_point> last_change;
};

// The entry count of a table file, from its header: the count the header
// holds, or the records the file holds beyond it when another program has
// appended without closing the table yet. A header claiming more records
// than the file holds is damaged.
EntryCount ReadEntryCount(const std::string& table_file);

// Every catalog of the folder (CatalogsFolder::Names), the most recently
// changed first; catalogs changed at the same moment, and those whose time
// is unknown (last), by name in the user's language.
std::vector<CatalogOverview> OverviewOf(const CatalogsFolder& folder);

}  // namespace catalog
