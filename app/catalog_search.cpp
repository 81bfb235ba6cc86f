/*
 * Walks the table from its first record to its last and collects title, file and record number of
 * each matching entry. SearchCatalog moves the cursor, and EntryMatches judges the record it
 * stands on.
 */
#include "app/catalog_search.h"

#include "support/text.h"
#include "app/catalog_fields.h"

namespace app {

namespace {

// An empty key is found in every value, so it matches every entry once a field is chosen.
bool Contains(const std::string& value, const std::string& key) { return value.find(key) != std::string::npos; }

// Only the stored text is lowered: "Dune  " becomes "dune" and contains "un", but a key "Dune"
// would not match.
bool TextFieldMatches(dataset::TVxDbf& table, const char* field, const std::string& key) {
  return Contains(support::LowerLatinLetters(support::TrimTrailing(table.GetFieldStr(field))), key);
}

// Tests the chosen fields in their fixed order and stops at the first match.
bool EntryMatches(dataset::TVxDbf& table, const std::string& key, const SearchFields& fields) {
  if (fields.title && TextFieldMatches(table, catalog_fields::kTitle, key)) return true;
  if (fields.author && TextFieldMatches(table, catalog_fields::kAuthor, key)) return true;
  if (fields.publisher && TextFieldMatches(table, catalog_fields::kPublisher, key)) return true;
  if (fields.genre && TextFieldMatches(table, catalog_fields::kGenre, key)) return true;
  if (fields.tags && TextFieldMatches(table, catalog_fields::kTags, key)) return true;
  // The year is matched as text, so "98" finds both 1984 and 1998. With no field chosen the result
  // is false.
  return fields.year && Contains(std::to_string(table.GetFieldInt(catalog_fields::kYear)), key);
}

}  // namespace

std::vector<SearchResult> SearchCatalog(dataset::TVxDbf& table, const std::string& key, const SearchFields& fields) {
  std::vector<SearchResult> found;
  for (table.First(); !table.Eof(); table.Next()) {
    if (!EntryMatches(table, key, fields)) continue;
    std::string title = support::TrimTrailing(table.GetFieldStr(catalog_fields::kTitle));
    found.push_back({std::move(title), support::TrimTrailing(table.GetFieldStr(catalog_fields::kFile)), table.RecNo()});
  }
  return found;
}

}  // namespace app
