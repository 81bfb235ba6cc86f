// Finding the entries of the open catalog whose chosen fields contain a
// keyword: a plain scan of every record, no index. The records are read a
// block at a time and their fields tested where they lie, in the catalog's
// own code page, without making a text of each field. Each result carries
// the whole entry, so that showing it needs no further reading of the table.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/compact_texts.h"
#include "catalog/entry.h"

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

// The found entries in record order, in one compact form whatever their number.
class SearchResults {
 public:
  // The text fields of an entry, in the order they are kept.
  enum TextField { kTitle, kAuthor, kPublisher, kGenre, kTags, kFile, kTextFieldCount };

  size_t Count() const { return records_.size(); }
  // Trailing blanks removed; the file is empty when there is none.
  std::string_view Title(size_t i) const { return Text(i, kTitle); }
  std::string_view File(size_t i) const { return Text(i, kFile); }
  std::string_view Text(size_t i, TextField field) const { return texts_[field].At(i); }
  int32_t Year(size_t i) const { return years_[i]; }
  int32_t Record(size_t i) const { return records_[i]; }
  Entry EntryAt(size_t i) const;

  // For the scan that finds them: a field's texts, then the year and record.
  CompactTexts& Texts(TextField field) { return texts_[field]; }
  void Close(int32_t year, int32_t record) {
    years_.push_back(year);
    records_.push_back(record);
  }
  void ShrinkToFit();

 private:
  std::array<CompactTexts, kTextFieldCount> texts_;
  std::vector<int32_t> years_;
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
