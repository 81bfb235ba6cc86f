// The editor's entry list: six columns (Title, Author / Artist, Album /
// Publisher, Genre, Year, Tags) over the open catalog's column store, in
// record order or sorted by one column, narrowed by the quick filter.
//
// The data stays engine text in the column store (catalog/list_columns.h) and
// is converted only for the lines the view draws, so a catalog of 1,000,000
// entries lists, sorts and filters at once. Adding, changing and removing one
// entry moves the order and the filter along without sorting again.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/list_collation.h"
#include "catalog/list_columns.h"
#include "catalog/list_filter.h"
#include "catalog/list_sort.h"

namespace app {

class EntryListModel : public QAbstractTableModel {
 public:
  explicit EntryListModel(QObject* parent = nullptr);

  // The columns' captions, in the list's order.
  static QString Caption(catalog::ListColumn column);

  // Every entry anew (another catalog, a reload); the order and the filter
  // text stay.
  void SetColumns(catalog::ListColumns columns);
  void Clear();

  // The list's order; the view's header shows it.
  void SortBy(const catalog::ListOrder& order);
  const catalog::ListOrder& Order() const { return sorter_.Order(); }
  // The quick filter's text (engine text).
  void SetFilterText(std::string_view text);
  bool Filtered() const { return filter_.Active(); }

  // One entry changed in the table: its row follows without a new read. The
  // record numbers are the table's.
  void EntryAppended(const catalog::ListRow& row);
  void EntryChanged(int32_t record, const catalog::ListRow& row);
  void EntryErased(int32_t record);

  // Entries in the catalog, listed or not.
  size_t EntryCount() const { return columns_.Count(); }
  // Lines listed (entries the filter keeps).
  int Count() const { return static_cast<int>(visible_.size()); }
  int32_t Record(int line) const { return columns_.RecordNumber(visible_[static_cast<size_t>(line)]); }
  // The line that lists `record`, or -1 (no such entry, or filtered out).
  int LineOfRecord(int32_t record) const;
  std::string_view Title(int line) const { return Text(line, catalog::ListColumn::kTitle); }
  std::string_view Text(int line, catalog::ListColumn column) const {
    return columns_.Text(column, visible_[static_cast<size_t>(line)]);
  }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  // The lines listed, after a change of the data, the order or the filter.
  void ShowLines();

  catalog::ListColumns columns_;
  catalog::ListCollation collation_;
  catalog::ListSorter sorter_;
  catalog::ListFilter filter_;
  std::string filter_text_;
  std::vector<uint32_t> visible_;  // rows of columns_, in the list's order
};

}  // namespace app
