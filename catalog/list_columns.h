// The entry list's data as columns: what the list shows of every entry of the
// open catalog (title, author, publisher, genre, year, tags) and the entry's
// record number, held so that a catalog of a million entries stays small.
//
// Each text column is one byte buffer holding its cells one after another
// (Windows-1252, trailing blanks removed, as GetFieldStr gives them less the
// blanks) and one 32-bit end offset per cell: no std::string per cell. Years
// are 32-bit numbers (0 for an entry without a year) and record numbers
// 32-bit numbers. For N entries whose texts take B bytes in all that is
// B + 28 N bytes; a million typical entries take about 100 MB.
//
// Rows are numbered from 0 in record order. The list holds every record of
// the table (the catalogs keep deleted records only until the pack that
// follows at once), so row r is normally record r + 1; the record numbers are
// kept all the same, so that a table that hides deleted records lists right
// too.
//
// Changes keep the layout packed: Append adds at the ends of the buffers;
// Replace and Erase move the bytes behind the cell and shift the offsets after
// it, which for a million entries is a memmove of some tens of megabytes and
// a pass over the offsets - a few milliseconds, cheaper than any bookkeeping
// of holes. Erase also lowers the record numbers behind the row by one, as
// packing the table does.
//
// How the list uses them (catalog/list_sort.h, catalog/list_filter.h):
//   columns = ReadListColumns(dbf);  ListSorter sorter(columns, collation);
//   ListFilter filter;  shown = VisibleRows(sorter.Rows(), filter);
// A header click: sorter.SortBy(OrderAfterHeaderClick(sorter.Order(), c)).
// A keystroke in the filter box: filter.Apply(columns, text). After Add New,
// Update or Delete: columns.Append/Replace/Erase, then the same call on the
// sorter and the filter (RowAppended, RowChanged, RowErased); then `shown`
// anew, and the selected entry's line is where its row stands in `shown`
// (RowOfRecord gives the row of a record number).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace dataset {
class TVxDbf;
}

namespace catalog {

// A cell as the list keeps it: the text without its trailing blanks (and
// other control bytes below the blank).
std::string_view WithoutTrailingBlanks(std::string_view text);

// The list's columns, in the order the list shows them.
enum class ListColumn : uint8_t { kTitle, kAuthor, kPublisher, kGenre, kYear, kTags };
inline constexpr size_t kListColumnCount = 6;
inline constexpr std::array<ListColumn, kListColumnCount> kListColumns = {
    ListColumn::kTitle, ListColumn::kAuthor, ListColumn::kPublisher,
    ListColumn::kGenre, ListColumn::kYear,   ListColumn::kTags};
// The five text columns (every column but the year).
inline constexpr std::array<ListColumn, 5> kListTextColumns = {ListColumn::kTitle, ListColumn::kAuthor,
                                                               ListColumn::kPublisher, ListColumn::kGenre,
                                                               ListColumn::kTags};

// The name of the catalog table's field a column shows ("title", ..., "year",
// "tags").
const char* FieldNameOf(ListColumn column);

// One entry as the list shows it, for filling and changing the columns from
// values at hand. Texts are Windows-1252; trailing blanks are removed when
// the row is stored.
struct ListRow {
  std::string title;
  std::string author;
  std::string publisher;
  std::string genre;
  int32_t year = 0;
  std::string tags;
  int32_t record = 0;  // 0: the row's record order position + 1
};

// One text column: the cells' bytes back to back and where each cell ends.
class TextColumn {
 public:
  size_t Count() const { return ends_.size(); }
  std::string_view At(size_t row) const {
    const uint32_t start = row == 0 ? 0 : ends_[row - 1];
    return std::string_view(bytes_).substr(start, ends_[row] - start);
  }
  // The bytes appended to Buffer() since the last cell end become a cell.
  std::string& Buffer() { return bytes_; }
  void Close() { ends_.push_back(static_cast<uint32_t>(bytes_.size())); }
  void Append(std::string_view text) {
    bytes_.append(text);
    Close();
  }
  void Replace(size_t row, std::string_view text);
  void Erase(size_t row);
  void Reserve(size_t rows) { ends_.reserve(rows); }
  void ShrinkToFit();
  // All the cells' bytes in row order, for scans of the whole column.
  std::string_view Bytes() const { return bytes_; }
  size_t MemoryBytes() const { return bytes_.capacity() + ends_.capacity() * sizeof(uint32_t); }

 private:
  void ShiftEnds(size_t from, int64_t delta);

  std::string bytes_;
  std::vector<uint32_t> ends_;
};

class ListColumns;

// Every entry of an open catalog in record order, read a block of records at
// a time as the title list reads them. `between_blocks` runs after each block
// (to keep a window painted). The table ends on its last record; the caller
// puts it back where it wants it.
ListColumns ReadListColumns(dataset::TVxDbf& table, const std::function<void()>& between_blocks = {});

class ListColumns {
 public:
  size_t Count() const { return records_.size(); }
  bool Empty() const { return records_.empty(); }

  // A text column's cell; `column` must not be kYear.
  std::string_view Text(ListColumn column, size_t row) const { return TextOf(column).At(row); }
  const TextColumn& TextOf(ListColumn column) const { return texts_[TextIndex(column)]; }
  int32_t Year(size_t row) const { return years_[row]; }
  int32_t RecordNumber(size_t row) const { return records_[row]; }
  // The row that shows `record`; -1 when none does. Binary search: record
  // numbers rise with the rows.
  int64_t RowOfRecord(int32_t record) const;

  // Adds a row at the end (a new entry, whose record number is the largest).
  void Append(const ListRow& row);
  // Writes new values over a row; its record number stays.
  void Replace(size_t row, const ListRow& values);
  // Removes a row; the record numbers of the rows behind it drop by one.
  void Erase(size_t row);
  void Clear() { *this = ListColumns(); }

  void Reserve(size_t rows);
  void ShrinkToFit();
  // Bytes held by the columns, growth room included.
  size_t MemoryBytes() const;

 private:
  friend ListColumns ReadListColumns(dataset::TVxDbf& table, const std::function<void()>& between_blocks);
  static size_t TextIndex(ListColumn column);

  std::array<TextColumn, 5> texts_;  // kListTextColumns' order
  std::vector<int32_t> years_;
  std::vector<int32_t> records_;
};

// The columns of the given rows, in their order (tests and benchmarks).
ListColumns ListColumnsFromRows(const std::vector<ListRow>& rows);

}  // namespace catalog
