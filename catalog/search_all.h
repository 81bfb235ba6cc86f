// Finding a keyword in every catalog of the catalogs folder, with the rules
// of the search in one catalog (catalog_search.h): each catalog's table is
// opened read-only and shared in a table component of its own, scanned and
// closed, one after the other, so the catalog open in the window is neither
// closed nor moved. A catalog that cannot be searched (damaged, kept to
// itself by another program, not a catalog table) does not stop the others;
// it is named with its failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "catalog/catalog_search.h"
#include "catalog/catalogs_folder.h"
#include "catalog/entry.h"
#include "catalog/failures.h"

namespace catalog {

// The entries found in one catalog.
struct CatalogHits {
  std::string catalog;  // engine text
  SearchResults found;
};

// A catalog that could not be searched, and why.
struct UnsearchedCatalog {
  std::string catalog;
  Failure failure;
};

struct AllCatalogsResults {
  // The catalogs with at least one entry found, by name in the user's
  // language; within each, the entries in record order.
  std::vector<CatalogHits> catalogs;
  std::vector<UnsearchedCatalog> unsearched;  // by name, as `catalogs`
  size_t Count() const;
};

// The entries found in the catalog `name` of `folder` (engine text), searched
// as SearchCatalog does; `keyword` is used as given but for A-Z, which match
// a-z as well. The table is opened read-only beside whatever else has it
// open, and closed again.
Result<SearchResults> SearchOneCatalog(const CatalogsFolder& folder, const std::string& name,
                                       const std::string& keyword, const SearchFields& fields,
                                       const std::function<void()>& between_blocks = {});

// The same in every catalog of the folder.
AllCatalogsResults SearchAllCatalogs(const CatalogsFolder& folder, const std::string& keyword,
                                     const SearchFields& fields, const std::function<void()>& between_blocks = {});

// The entry of record `record` in the catalog `name`, read the same way;
// a record the table does not hold is an error.
Result<Entry> ReadCatalogEntry(const CatalogsFolder& folder, const std::string& name, int32_t record);

}  // namespace catalog
