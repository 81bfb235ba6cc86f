// The entry list's quick filter: the words typed into the filter box narrow
// the list to the entries in which every word occurs in some field - title,
// author, publisher, genre, tags, or the year written in decimal (an entry
// without a year has no year text). Words are split at blanks; a word is
// found anywhere inside a field. Capital and small letters A-Z count as the
// same and every other letter, accented ones too, only as itself, as in the
// catalog search.
//
// Typing narrows: when every word of the previous filter lies inside a word
// of the new one (the usual case of one more letter or one more word), only
// the entries the previous filter kept are tested again.
//
// The result is one bit per row; VisibleRows picks the kept rows out of the
// list's order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/list_columns.h"

namespace catalog {

// The words of a filter text: split at blanks (codes 0 to 32), A-Z lowered.
std::vector<std::string> FilterWords(std::string_view text);

// Whether every word (given lowered) occurs in some field of the row.
bool RowMatchesWords(const ListColumns& columns, size_t row, const std::vector<std::string>& words);

class ListFilter {
 public:
  // Filters the rows of `columns` by `text`; an empty text (or blanks only)
  // keeps every row.
  void Apply(const ListColumns& columns, std::string_view text);
  void Clear();

  bool Active() const { return !words_.empty(); }
  const std::vector<std::string>& Words() const { return words_; }
  // Whether the row stays listed (every row does while the filter is off).
  bool Keeps(size_t row) const { return !Active() || (kept_[row / 64] >> (row % 64) & 1) != 0; }
  // Rows kept; every row while the filter is off.
  size_t KeptCount() const { return Active() ? kept_count_ : row_count_; }
  // Rows tested by the last Apply (how much narrowing saved).
  size_t LastTested() const { return last_tested_; }
  size_t MemoryBytes() const { return kept_.capacity() * sizeof(uint64_t); }

  // The data changed (after the same ListColumns calls as ListSorter's).
  void RowAppended(const ListColumns& columns);
  void RowChanged(const ListColumns& columns, size_t row);
  void RowErased(size_t row);
  // After the columns were filled anew: the words are applied again.
  void Refresh(const ListColumns& columns);

 private:
  void Set(size_t row, bool keep);
  void TestAll(const ListColumns& columns);
  void TestKept(const ListColumns& columns);

  std::vector<std::string> words_;
  std::vector<uint64_t> kept_;  // one bit per row
  size_t kept_count_ = 0;
  size_t row_count_ = 0;
  size_t last_tested_ = 0;
};

// The rows of `order` that the filter keeps, in that order.
std::vector<uint32_t> VisibleRows(const std::vector<uint32_t>& order, const ListFilter& filter);

}  // namespace catalog
