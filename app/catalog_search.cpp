#include "app/catalog_search.h"

#include "support/text.h"

namespace app {

namespace {

bool Contains(const std::string& value, const std::string& key) { return value.find(key) != std::string::npos; }

bool TextFieldMatches(dataset::TVxDbf& table, const char* field, const std::string& key) {
  return Contains(support::LowerLatinLetters(support::TrimTrailing(table.GetFieldStr(field))), key);
}

// Tests the chosen fields in their fixed order and stops at the first match.
bool EntryMatches(dataset::TVxDbf& table, const std::string& key, const SearchFields& fields) {
  if (fields.title && TextFieldMatches(table, "title", key)) return true;
  if (fields.author && TextFieldMatches(table, "author", key)) return true;
  if (fields.publisher && TextFieldMatches(table, "publisher", key)) return true;
  if (fields.genre && TextFieldMatches(table, "genre", key)) return true;
  if (fields.tags && TextFieldMatches(table, "tags", key)) return true;
  return fields.year && Contains(std::to_string(table.GetFieldInt("year")), key);
}

}  // namespace

std::vector<SearchResult> SearchCatalog(dataset::TVxDbf& table, const std::string& key, const SearchFields& fields) {
  std::vector<SearchResult> found;
  for (table.First(); !table.Eof(); table.Next()) {
    if (!EntryMatches(table, key, fields)) continue;
    std::string title = support::TrimTrailing(table.GetFieldStr("title"));
    found.push_back({std::move(title), support::TrimTrailing(table.GetFieldStr("file")), table.RecNo()});
  }
  return found;
}

}  // namespace app
