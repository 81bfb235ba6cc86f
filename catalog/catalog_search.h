// Finding the entries of the open catalog whose chosen fields contain a
// keyword: a plain scan of every record, no index. The records are read a
// block at a time and their fields tested where they lie, in the catalog's
// own code page, without making a text of each field.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/compact_texts.h"

namespace dataset {
class TVxDbf;
}

namespace catalog {

// The fields a search looks in, in the order they are tested.
struct SearchFields {
  bool title = false;
  bool author = false;
  bool publisher = false;
  bool genre = false;
  bool tags = false;
  bool year = false;  // the year written in decimal, "0" when there is none
};

// The found entries in record order, in one compact form whatever their
// number: each one's title, attached file and record number.
class SearchResults {
 public:
  // `title` and `file` without their trailing blanks; `file` empty when none.
  void Add(std::string_view title, std::string_view file, int32_t record) {
    titles_.Add(title);
    files_.Add(file);
    records_.push_back(record);
  }
  size_t Count() const { return records_.size(); }
  std::string_view Title(size_t i) const { return titles_.At(i); }
  std::string_view File(size_t i) const { return files_.At(i); }
  int32_t Record(size_t i) const { return records_[i]; }
  void ShrinkToFit() {
    titles_.ShrinkToFit();
    files_.ShrinkToFit();
    records_.shrink_to_fit();
  }

 private:
  CompactTexts titles_;
  CompactTexts files_;
  std::vector<int32_t> records_;
};

// Every entry of which one of the chosen fields, without its trailing blanks
// and with A-Z lowered, contains `key` (used as given: lower it with
// support::LowerLatinLetters and do not trim it). One result per entry, in
// record order. The table ends on its last record; the caller puts it back.
// `between_blocks` runs after each block of records read.
SearchResults SearchCatalog(dataset::TVxDbf& table, const std::string& key, const SearchFields& fields,
                            const std::function<void()>& between_blocks = {});

}  // namespace catalog
