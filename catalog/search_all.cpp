#include "catalog/search_all.h"

#include <algorithm>
#include <stdexcept>

#include "catalog/catalog_fields.h"
#include "catalog/list_collation.h"
#include "dataset/file_dataset.h"
#include "support/errors.h"
#include "support/text.h"

namespace catalog {

namespace {

constexpr char kTableSuffix[] = ".dbf";
// The component's name is the work area's alias, which must differ from the
// open catalog's ("dbf").
constexpr char kComponentName[] = "searchall";

// A table component that reads a catalog and never changes it: read-only,
// shared, never created, no index made; records listed as the window lists
// them, text in the OEM code page.
void SetUpReader(dataset::TVxDbf& table, const std::string& file) {
  table.SetName(kComponentName);
  table.SetHideDeletedRecs(false);
  table.SetTableLanguage(dataset::tlOem);
  table.SetReadOnly(true);
  table.SetExclusive(false);
  table.CreateIfNotFound = false;
  table.CreateIndex = dataset::ciNever;
  table.SetShowProgress(false);
  table.SetDbfFileName(file);
}

// Runs `read` on the catalog's table opened for reading; the table is closed
// on every path.
template <class T>
Result<T> WithCatalogTable(const CatalogsFolder& folder, const std::string& name,
                           const std::function<T(dataset::TVxDbf&)>& read) {
  dataset::TVxDbf table;
  Result<T> result = AttemptValue<T>([&] {
    SetUpReader(table, folder.FileOf(name, kTableSuffix));
    table.Open();
    CheckEngine();
    T value = read(table);
    table.Close();
    return value;
  });
  if (!result) {
    Attempt([&] { table.Close(); });
    // The failure is handed back: the engine's error state must not make the
    // caller's next step fail too.
    support::ClearErrorCode();
  }
  return result;
}

std::string StoredText(dataset::TVxDbf& table, const char* field) {
  return support::TrimTrailing(table.GetFieldStr(field));
}

}  // namespace

size_t AllCatalogsResults::Count() const {
  size_t count = 0;
  for (const CatalogHits& hits : catalogs) count += hits.found.Count();
  return count;
}

Result<SearchResults> SearchOneCatalog(const CatalogsFolder& folder, const std::string& name,
                                       const std::string& keyword, const SearchFields& fields,
                                       const std::function<void()>& between_blocks) {
  const std::string key = support::LowerLatinLetters(keyword);
  return WithCatalogTable<SearchResults>(
      folder, name, [&](dataset::TVxDbf& table) { return SearchCatalog(table, key, fields, between_blocks); });
}

AllCatalogsResults SearchAllCatalogs(const CatalogsFolder& folder, const std::string& keyword,
                                     const SearchFields& fields, const std::function<void()>& between_blocks) {
  std::vector<std::string> names = folder.Names();
  const ListCollation collation = ListCollation::ForUserLanguage();
  std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
    const int order = collation.Compare(a, b);
    return order != 0 ? order < 0 : a < b;
  });
  AllCatalogsResults all;
  for (const std::string& name : names) {
    Result<SearchResults> found = SearchOneCatalog(folder, name, keyword, fields, between_blocks);
    if (!found) {
      all.unsearched.push_back({name, std::move(*found.failure)});
    } else if (found.value.Count() > 0) {
      all.catalogs.push_back({name, std::move(found.value)});
    }
  }
  return all;
}

Result<Entry> ReadCatalogEntry(const CatalogsFolder& folder, const std::string& name, int32_t record) {
  return WithCatalogTable<Entry>(folder, name, [&](dataset::TVxDbf& table) {
    if (record < 1 || record > table.RecCount()) {
      throw std::runtime_error("Record " + std::to_string(record) + " is not in the catalog " + name + ".");
    }
    table.Go(record);
    CheckEngine();
    // A braced list is evaluated from left to right.
    return Entry{StoredText(table, catalog_fields::kTitle), StoredText(table, catalog_fields::kAuthor),
                 StoredText(table, catalog_fields::kPublisher), StoredText(table, catalog_fields::kGenre),
                 table.GetFieldInt(catalog_fields::kYear), StoredText(table, catalog_fields::kTags),
                 StoredText(table, catalog_fields::kFile)};
  });
}

}  // namespace catalog
