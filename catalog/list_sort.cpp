#include "catalog/list_sort.h"

#include <algorithm>
#include <numeric>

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

// First by the sort-key prefixes (and row), then each run of equal prefixes
// whose texts are not all the same byte for byte by full comparisons; the
// stable sort keeps equal texts in row order.
void ListSorter::SortColumn(ListColumn column, SortedColumn& sorted) const {
  const TextColumn& texts = columns_.TextOf(column);
  const size_t count = texts.Count();
  std::vector<KeyedRow> keyed(count);
  for (uint32_t row = 0; row < count; ++row) {
    // Columns such as the genre repeat their values: a row like the one
    // before takes its prefix.
    if (row > 0 && texts.At(row) == texts.At(row - 1)) {
      keyed[row] = {keyed[row - 1].prefix, row};
    } else {
      keyed[row] = {collation_.Prefix(texts.At(row)), row};
    }
  }
  std::sort(keyed.begin(), keyed.end(), [](const KeyedRow& a, const KeyedRow& b) {
    return a.prefix != b.prefix ? a.prefix < b.prefix : a.row < b.row;
  });

  sorted.rows.resize(count);
  for (size_t i = 0; i < count; ++i) sorted.rows[i] = keyed[i].row;
  const auto compare = [&](uint32_t a, uint32_t b) { return collation_.Compare(texts.At(a), texts.At(b)); };
  for (size_t start = 0; start < count;) {
    size_t end = start + 1;
    bool all_same = true;
    while (end < count && keyed[end].prefix == keyed[start].prefix) {
      all_same = all_same && texts.At(keyed[end].row) == texts.At(keyed[start].row);
      ++end;
    }
    if (!all_same) {
      std::stable_sort(sorted.rows.begin() + static_cast<std::ptrdiff_t>(start),
                       sorted.rows.begin() + static_cast<std::ptrdiff_t>(end),
                       [&](uint32_t a, uint32_t b) { return compare(a, b) < 0; });
    }
    start = end;
  }

  sorted.starts_group.assign(count, true);
  for (size_t i = 1; i < count; ++i) {
    const bool same_prefix = keyed[i].prefix == keyed[i - 1].prefix;
    sorted.starts_group[i] = !same_prefix || compare(sorted.rows[i - 1], sorted.rows[i]) != 0;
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
