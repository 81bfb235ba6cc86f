#include "catalog/list_sort.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <string>
#include <string_view>

namespace catalog {

namespace {

size_t SortedIndex(ListColumn column) {
  for (size_t i = 0; i < kListTextColumns.size(); ++i) {
    if (kListTextColumns[i] == column) return i;
  }
  return 0;
}

// A row and its text's sort-key prefix, as the first pass sorts them.
struct KeyedRow {
  SortKeyPrefix prefix;
  uint32_t row;
};

// The rows of `sorted` (an ascending order) in descending order: the groups
// of equal rows from the last to the first, each group still in record order.
std::vector<uint32_t> Descending(const std::vector<uint32_t>& rows, const std::vector<bool>& starts_group) {
  std::vector<uint32_t> result;
  result.reserve(rows.size());
  size_t end = rows.size();
  while (end > 0) {
    size_t start = end - 1;
    while (start > 0 && !starts_group[start]) --start;
    result.insert(result.end(), rows.begin() + static_cast<std::ptrdiff_t>(start),
                  rows.begin() + static_cast<std::ptrdiff_t>(end));
    end = start;
  }
  return result;
}

// The year as a number that sorts the way the list shows it: years in the
// asked direction, no year (0) after every year.
uint32_t YearRank(int32_t year, SortDirection direction) {
  if (year == 0) return UINT32_MAX;
  // Flipping the sign bit keeps the order of 32-bit numbers; the largest
  // stays below the rank of no year.
  const uint32_t ascending = std::min(static_cast<uint32_t>(year) ^ 0x80000000u, UINT32_MAX - 1);
  return direction == SortDirection::kAscending ? ascending : UINT32_MAX - 1 - ascending;
}

}  // namespace

ListOrder OrderAfterHeaderClick(const ListOrder& current, ListColumn clicked) {
  const bool again = current.column == clicked && current.direction == SortDirection::kAscending;
  return {clicked, again ? SortDirection::kDescending : SortDirection::kAscending};
}

ListSorter::ListSorter(const ListColumns& columns, const ListCollation& collation)
    : columns_(columns), collation_(collation), sorted_(kListTextColumns.size()) {
  MakeRecordOrder();
}

void ListSorter::SortBy(const ListOrder& order) {
  order_ = order;
  if (!order.column) {
    MakeRecordOrder();
  } else if (*order.column == ListColumn::kYear) {
    SortByYear(order.direction);
  } else {
    SortByText(*order.column, order.direction);
  }
}

void ListSorter::Refresh() {
  ForgetSortedColumns();
  SortBy(order_);
}

void ListSorter::MakeRecordOrder() {
  rows_.resize(columns_.Count());
  std::iota(rows_.begin(), rows_.end(), 0u);
}

void ListSorter::SortByYear(SortDirection direction) {
  // Rank and row in one number: one sort of plain numbers, ties in row order.
  std::vector<uint64_t> keyed(columns_.Count());
  for (uint32_t row = 0; row < keyed.size(); ++row) {
    keyed[row] = (static_cast<uint64_t>(YearRank(columns_.Year(row), direction)) << 32) | row;
  }
  std::sort(keyed.begin(), keyed.end());
  rows_.resize(keyed.size());
  for (size_t i = 0; i < keyed.size(); ++i) rows_[i] = static_cast<uint32_t>(keyed[i]);
}

void ListSorter::SortByText(ListColumn column, SortDirection direction) {
  const SortedColumn& sorted = SortedOf(column);
  rows_ = direction == SortDirection::kAscending ? sorted.rows : Descending(sorted.rows, sorted.starts_group);
}

ListSorter::SortedColumn& ListSorter::SortedOf(ListColumn column) {
  SortedColumn& sorted = sorted_[SortedIndex(column)];
  if (!sorted.valid) SortColumn(column, sorted);
  return sorted;
}

namespace {

// The sort-key prefixes of a column's rows. Columns such as the genre or the
// author repeat their values, so prefixes are remembered in a small table
// indexed by a hash of the text; a title that misses costs a hash and a
// comparison.
class PrefixCache {
 public:
  explicit PrefixCache(const ListCollation& collation) : collation_(collation), slots_(kSlots) {}

  SortKeyPrefix Of(std::string_view text) {
    Slot& slot = slots_[std::hash<std::string_view>()(text) % kSlots];
    if (!slot.used || slot.text != text) slot = {true, text, collation_.Prefix(text)};
    return slot.prefix;
  }

 private:
  static constexpr size_t kSlots = 4096;
  struct Slot {
    bool used = false;
    std::string_view text;
    SortKeyPrefix prefix;
  };
  const ListCollation& collation_;
  std::vector<Slot> slots_;
};

// Sorts a run of rows whose prefixes are equal (given in row order) by their
// whole sort keys, made for the run alone; the stable sort keeps equal texts
// in row order. Marks where each group of equal texts starts.
void SortRunByKeys(const TextColumn& texts, const ListCollation& collation, uint32_t* rows, size_t count,
                   std::vector<bool>::iterator starts_group) {
  std::string keys;
  std::vector<uint32_t> ends;
  ends.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    collation.AppendSortKey(texts.At(rows[i]), keys);
    ends.push_back(static_cast<uint32_t>(keys.size()));
  }
  const auto key = [&](uint32_t i) {
    const uint32_t start = i == 0 ? 0 : ends[i - 1];
    return std::string_view(keys).substr(start, ends[i] - start);
  };
  std::vector<uint32_t> order(count);
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return key(a) < key(b); });
  const std::vector<uint32_t> run_rows(rows, rows + count);
  for (size_t i = 0; i < count; ++i) {
    rows[i] = run_rows[order[i]];
    starts_group[static_cast<std::ptrdiff_t>(i)] = i == 0 || key(order[i]) != key(order[i - 1]);
  }
}

}  // namespace

// First by the sort-key prefixes (and row); then each run of equal prefixes
// whose texts are not all the same byte for byte by their whole keys.
void ListSorter::SortColumn(ListColumn column, SortedColumn& sorted) const {
  const TextColumn& texts = columns_.TextOf(column);
  const size_t count = texts.Count();
  std::vector<KeyedRow> keyed(count);
  PrefixCache prefixes(collation_);
  for (uint32_t row = 0; row < count; ++row) keyed[row] = {prefixes.Of(texts.At(row)), row};
  std::sort(keyed.begin(), keyed.end(), [](const KeyedRow& a, const KeyedRow& b) {
    return a.prefix != b.prefix ? a.prefix < b.prefix : a.row < b.row;
  });

  sorted.rows.resize(count);
  for (size_t i = 0; i < count; ++i) sorted.rows[i] = keyed[i].row;
  sorted.starts_group.assign(count, true);
  for (size_t start = 0; start < count;) {
    size_t end = start + 1;
    bool all_same = true;
    while (end < count && keyed[end].prefix == keyed[start].prefix) {
      all_same = all_same && texts.At(keyed[end].row) == texts.At(keyed[start].row);
      ++end;
    }
    if (all_same) {
      std::fill(sorted.starts_group.begin() + static_cast<std::ptrdiff_t>(start + 1),
                sorted.starts_group.begin() + static_cast<std::ptrdiff_t>(end), false);
    } else {
      SortRunByKeys(texts, collation_, sorted.rows.data() + start, end - start,
                    sorted.starts_group.begin() + static_cast<std::ptrdiff_t>(start));
    }
    start = end;
  }
  sorted.valid = true;
}

void ListSorter::ForgetSortedColumns() {
  for (SortedColumn& sorted : sorted_) sorted = SortedColumn();
}

bool ListSorter::Before(uint32_t a, uint32_t b) const {
  if (order_.column) {
    const bool ascending = order_.direction == SortDirection::kAscending;
    if (*order_.column == ListColumn::kYear) {
      const uint32_t rank_a = YearRank(columns_.Year(a), order_.direction);
      const uint32_t rank_b = YearRank(columns_.Year(b), order_.direction);
      if (rank_a != rank_b) return rank_a < rank_b;
    } else {
      const int compared = collation_.Compare(columns_.Text(*order_.column, a), columns_.Text(*order_.column, b));
      if (compared != 0) return ascending ? compared < 0 : compared > 0;
    }
  }
  return a < b;
}

size_t ListSorter::MemoryBytes() const {
  size_t bytes = rows_.capacity() * sizeof(uint32_t);
  for (const SortedColumn& sorted : sorted_) {
    bytes += sorted.rows.capacity() * sizeof(uint32_t) + sorted.starts_group.capacity() / 8;
  }
  return bytes;
}

size_t ListSorter::SortWorkBytes(size_t rows) { return rows * sizeof(KeyedRow); }

int64_t ListSorter::PositionOf(uint32_t row) const {
  const auto found = std::find(rows_.begin(), rows_.end(), row);
  return found == rows_.end() ? -1 : found - rows_.begin();
}

void ListSorter::RowAppended() {
  ForgetSortedColumns();
  const uint32_t row = static_cast<uint32_t>(columns_.Count() - 1);
  const auto at = std::lower_bound(rows_.begin(), rows_.end(), row,
                                   [&](uint32_t listed, uint32_t added) { return Before(listed, added); });
  rows_.insert(at, row);
}

void ListSorter::RowChanged(uint32_t row) {
  ForgetSortedColumns();
  if (!order_.column) return;
  const int64_t position = PositionOf(row);
  if (position < 0) return;
  rows_.erase(rows_.begin() + position);
  const auto at = std::lower_bound(rows_.begin(), rows_.end(), row,
                                   [&](uint32_t listed, uint32_t changed) { return Before(listed, changed); });
  rows_.insert(at, row);
}

void ListSorter::RowErased(uint32_t row) {
  ForgetSortedColumns();
  const int64_t position = PositionOf(row);
  if (position >= 0) rows_.erase(rows_.begin() + position);
  for (uint32_t& listed : rows_) {
    if (listed > row) --listed;
  }
}

}  // namespace catalog
