// The rows of a catalog's list: one row per record in record order, each with
// its record number and the texts of the chosen columns. Every column keeps
// its texts in one compact list, so a catalog of 1,000,000 entries is read in
// one scan of its blocks and held without one allocation per text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "catalog/compact_texts.h"
#include "catalog/list_columns.h"

namespace dataset {
class TVxDbf;
}

namespace catalog {

class ListRows {
 public:
  ListRows() = default;
  explicit ListRows(std::vector<ListColumn> columns) : columns_(std::move(columns)), texts_(columns_.size()) {}

  const std::vector<ListColumn>& Columns() const { return columns_; }
  size_t Count() const { return records_.size(); }
  // The text of a row's column (engine text, trailing blanks removed; the
  // year written in decimal, "0" when there is none).
  std::string_view Text(size_t row, size_t column) const { return texts_[column].At(row); }
  int32_t Record(size_t row) const { return records_[row]; }

  // For the scan that fills the rows: a column's texts, the row's record.
  CompactTexts& ColumnTexts(size_t column) { return texts_[column]; }
  void AddRecord(int32_t record) { records_.push_back(record); }
  void Reserve(size_t count);
  void ShrinkToFit();

 private:
  std::vector<ListColumn> columns_;
  std::vector<CompactTexts> texts_;
  std::vector<int32_t> records_;
};

// Every visible record of the open table in record order, with the texts of
// `columns`, read a block of records at a time. The table ends on its last
// record; the caller puts it back. `between_blocks` runs after each block.
ListRows ReadListRows(dataset::TVxDbf& table, const std::vector<ListColumn>& columns,
                      const std::function<void()>& between_blocks = {});

}  // namespace catalog
