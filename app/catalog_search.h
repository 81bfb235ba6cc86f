// Finding the entries of the open catalog whose chosen fields contain a
// keyword: a plain scan of every record, no index. The records are read a
// block at a time and their fields tested where they lie, in the catalog's
// own code page, without making a text of each field.
#pragma once

#include <functional>
#include <string>

#include "app/search_results_model.h"
#include "dataset/file_dataset.h"

namespace app {

// The fields a search looks in, in the order they are tested.
struct SearchFields {
  bool title = false;
  bool author = false;
  bool publisher = false;
  bool genre = false;
  bool tags = false;
  bool year = false;  // the year written in decimal, "0" when there is none
};

// Every entry of which one of the chosen fields, without its trailing blanks
// and with A-Z lowered, contains `key` (used as given: lower it with
// support::LowerLatinLetters and do not trim it). One result per entry, in
// record order. The table ends on its last record; the caller puts it back.
// `between_blocks` runs after each block of records read.
SearchResults SearchCatalog(dataset::TVxDbf& table, const std::string& key, const SearchFields& fields,
                            const std::function<void()>& between_blocks = {});

}  // namespace app
