/*
 * Keeps the entry list's cells in packed columns and edits them in place. The text columns, the
 * years and the record numbers run in parallel, so adding or removing a row has to touch all of
 * them for one row index to fit everywhere. A table scan writes cells straight into the text
 * buffers, while rows at hand go through Append.
 */
#include "catalog/list_columns.h"

#include <algorithm>

#include "dataset/file_dataset.h"
#include "dataset/record_scan.h"
#include "support/mapped_text.h"

namespace catalog {

std::string_view WithoutTrailingBlanks(std::string_view text) {
  // The test is on unsigned codes: as a signed char, a letter from 0x80 up would be negative and
  // be cut off like a blank. The result points into `text`.
  size_t end = text.size();
  while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  return text.substr(0, end);
}

const char* FieldNameOf(ListColumn column) {
  switch (column) {
    case ListColumn::kTitle: return "title";
    case ListColumn::kAuthor: return "author";
    case ListColumn::kPublisher: return "publisher";
    case ListColumn::kGenre: return "genre";
    case ListColumn::kYear: return "year";
    case ListColumn::kTags: return "tags";
  }
  return "";
}

void TextColumn::Replace(size_t row, std::string_view text) {
  const uint32_t start = row == 0 ? 0 : ends_[row - 1];
  const uint32_t length = ends_[row] - start;
  bytes_.replace(start, length, text);
  // The shift begins at the row itself, whose own end moves too. With ends {2, 5}, putting one
  // byte over cell 0 gives a delta of -1 and ends {1, 4}.
  ShiftEnds(row, static_cast<int64_t>(text.size()) - static_cast<int64_t>(length));
}

void TextColumn::Erase(size_t row) {
  const uint32_t start = row == 0 ? 0 : ends_[row - 1];
  const uint32_t length = ends_[row] - start;
  bytes_.erase(start, length);
  ShiftEnds(row, -static_cast<int64_t>(length));
  // The offset goes only after the shift: erasing row 1 of ends {2, 5, 6} first gives {2, 2, 3},
  // then {2, 3}.
  ends_.erase(ends_.begin() + static_cast<std::ptrdiff_t>(row));
}

void TextColumn::ShiftEnds(size_t from, int64_t delta) {
  if (delta == 0) return;
  for (size_t i = from; i < ends_.size(); ++i) ends_[i] = static_cast<uint32_t>(ends_[i] + delta);
}

void TextColumn::ShrinkToFit() {
  bytes_.shrink_to_fit();
  ends_.shrink_to_fit();
}

size_t ListColumns::TextIndex(ListColumn column) {
  // The numbers must follow kListTextColumns, because ReadListColumns fills the columns by
  // position in that array.
  switch (column) {
    case ListColumn::kTitle: return 0;
    case ListColumn::kAuthor: return 1;
    case ListColumn::kPublisher: return 2;
    case ListColumn::kGenre: return 3;
    case ListColumn::kTags: return 4;
    case ListColumn::kYear: break;
  }
  return 0;
}

int64_t ListColumns::RowOfRecord(int32_t record) const {
  // Finds the first record number not below the one asked for, which need not be equal: in {1, 2,
  // 4}, 3 lands on 4 and gives -1.
  const auto found = std::lower_bound(records_.begin(), records_.end(), record);
  if (found == records_.end() || *found != record) return -1;
  return found - records_.begin();
}

void ListColumns::Append(const ListRow& row) {
  const std::array<const std::string*, 5> texts = {&row.title, &row.author, &row.publisher, &row.genre, &row.tags};
  for (size_t i = 0; i < texts_.size(); ++i) texts_[i].Append(WithoutTrailingBlanks(*texts[i]));
  years_.push_back(row.year);
  // A row without a number follows the last record, so {1, 2, 5} continues with 6. A given number
  // must be above the last one for RowOfRecord to work.
  const int32_t next = records_.empty() ? 1 : records_.back() + 1;
  records_.push_back(row.record > 0 ? row.record : next);
}

void ListColumns::Replace(size_t row, const ListRow& values) {
  const std::array<const std::string*, 5> texts = {&values.title, &values.author, &values.publisher, &values.genre,
                                                   &values.tags};
  for (size_t i = 0; i < texts_.size(); ++i) texts_[i].Replace(row, WithoutTrailingBlanks(*texts[i]));
  years_[row] = values.year;
}

void ListColumns::Erase(size_t row) {
  for (TextColumn& column : texts_) column.Erase(row);
  years_.erase(years_.begin() + static_cast<std::ptrdiff_t>(row));
  records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(row));
  // After the erase, index `row` is already the next row: {1, 2, 3, 4} without row 1 is {1, 3, 4}
  // and becomes {1, 2, 3}.
  for (size_t i = row; i < records_.size(); ++i) --records_[i];
}

void ListColumns::Reserve(size_t rows) {
  for (TextColumn& column : texts_) column.Reserve(rows);
  years_.reserve(rows);
  records_.reserve(rows);
}

void ListColumns::ShrinkToFit() {
  for (TextColumn& column : texts_) column.ShrinkToFit();
  years_.shrink_to_fit();
  records_.shrink_to_fit();
}

size_t ListColumns::MemoryBytes() const {
  size_t bytes = (years_.capacity() + records_.capacity()) * sizeof(int32_t);
  for (const TextColumn& column : texts_) bytes += column.MemoryBytes();
  return bytes;
}

ListColumns ReadListColumns(dataset::TVxDbf& table, const std::function<void()>& between_blocks) {
  std::array<engine::StoredPlace, 5> places;
  for (size_t i = 0; i < places.size(); ++i) places[i] = table.FieldPlace(FieldNameOf(kListTextColumns[i]));
  const engine::StoredPlace year = table.FieldPlace(FieldNameOf(ListColumn::kYear));
  ListColumns columns;
  columns.Reserve(static_cast<size_t>(std::max(0, table.RecCount())));
  table.ScanRecords([&](const engine::RecordBlock& block) {
    const engine::ByteMap& text_map = *block.text_map;
    for (size_t i = 0; i < block.count; ++i) {
      if (!block.Visible(i)) continue;
      const std::string_view record = block.Record(i);
      for (size_t c = 0; c < places.size(); ++c) {
        TextColumn& column = columns.texts_[c];
        support::AppendMapped(column.Buffer(), dataset::StoredCharacters(places[c].In(record), text_map), text_map);
        // Closes the cell even when nothing was appended; otherwise this column would fall out of
        // step with the others.
        column.Close();
      }
      columns.years_.push_back(dataset::StoredWholeNumber(year.In(record), text_map));
      columns.records_.push_back(block.Number(i));
    }
    if (between_blocks) between_blocks();
    return true;
  });
  columns.ShrinkToFit();
  return columns;
}

ListColumns ListColumnsFromRows(const std::vector<ListRow>& rows) {
  ListColumns columns;
  columns.Reserve(rows.size());
  for (const ListRow& row : rows) columns.Append(row);
  columns.ShrinkToFit();
  return columns;
}

}  // namespace catalog
