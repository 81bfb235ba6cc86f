// The order of the entry list: record order (the default) or sorted by one
// column, ascending or descending.
//
// - Text columns sort by the list's collation (catalog/list_collation.h).
// - Years sort as numbers; entries without a year (0) come last in both
//   directions.
// - Entries that sort equal keep record order, in both directions.
//
// A sort by a text column computes a 24-byte sort-key prefix per row once,
// sorts by it and settles equal prefixes with full comparisons. The order it
// finds is kept per column (4 bytes and 1 bit per row) until the data
// changes, so clicking the same header again (descending) or going back to a
// column sorted before costs one pass over the rows. Record order costs one
// pass always.
//
// Changes to the data are followed without sorting again: after an entry was
// added, changed or removed in the ListColumns, tell the sorter with
// RowAppended, RowChanged or RowErased and the order stays sorted (one binary
// search with some twenty comparisons and a move of the order's tail). The
// orders kept for other columns are dropped then and computed anew when they
// are asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "catalog/list_collation.h"
#include "catalog/list_columns.h"

namespace catalog {

enum class SortDirection : uint8_t { kAscending, kDescending };

struct ListOrder {
  std::optional<ListColumn> column;  // none: record order
  SortDirection direction = SortDirection::kAscending;
  bool operator==(const ListOrder&) const = default;
};

// The order a click on a column's header asks for: that column ascending,
// or descending when the list is sorted by it ascending already.
ListOrder OrderAfterHeaderClick(const ListOrder& current, ListColumn clicked);

class ListSorter {
 public:
  // Both must outlive the sorter. The list starts in record order.
  ListSorter(const ListColumns& columns, const ListCollation& collation);

  void SortBy(const ListOrder& order);
  const ListOrder& Order() const { return order_; }
  // The rows in the list's order.
  const std::vector<uint32_t>& Rows() const { return rows_; }
  // Where `row` stands in Rows(); -1 when it is not there. One pass.
  int64_t PositionOf(uint32_t row) const;

  // After ListColumns::Append.
  void RowAppended();
  // After ListColumns::Replace of `row`.
  void RowChanged(uint32_t row);
  // After ListColumns::Erase of `row`.
  void RowErased(uint32_t row);
  // After the columns were filled anew (another catalog, a reload): the
  // order asked for last is made again.
  void Refresh();

  // Whether row a comes before row b in the current order.
  bool Before(uint32_t a, uint32_t b) const;

  // Bytes held: the order and the orders kept per column.
  size_t MemoryBytes() const;
  // Bytes a sort by a text column needs besides while it runs (one row and
  // its sort-key prefix per row).
  static size_t SortWorkBytes(size_t rows);

 private:
  // A text column's ascending order, and for each position whether its row
  // sorts after (not equal to) the one before.
  struct SortedColumn {
    bool valid = false;
    std::vector<uint32_t> rows;
    std::vector<bool> starts_group;
  };

  void MakeRecordOrder();
  void SortByYear(SortDirection direction);
  void SortByText(ListColumn column, SortDirection direction);
  void SortColumn(ListColumn column, SortedColumn& sorted) const;
  void ForgetSortedColumns();
  SortedColumn& SortedOf(ListColumn column);

  const ListColumns& columns_;
  const ListCollation& collation_;
  ListOrder order_;
  std::vector<uint32_t> rows_;
  std::vector<SortedColumn> sorted_;  // one per text column, kListTextColumns' order
};

}  // namespace catalog
