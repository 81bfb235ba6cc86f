/*
 * Keeps the list a Qt view draws as a vector of row numbers into a column store. Changes of data
 * reach the store first, then the sorter, then the filter, and end in ShowLines, which builds
 * visible_ anew from the sorter's order and the filter. The view's calls translate a line through
 * visible_ into a store row before reading text, so a line number holds only until the next
 * ShowLines.
 */
#include "app/entry_list_model.h"

#include <algorithm>

#include "app/text_edge.h"

namespace app {

using catalog::ListColumn;

// The sorter is built on columns_ and collation_, so the class must go on declaring both before
// sorter_.
EntryListModel::EntryListModel(QObject* parent)
    : QAbstractTableModel(parent), collation_(catalog::ListCollation::ForUserLanguage()), sorter_(columns_, collation_) {}

QString EntryListModel::Caption(ListColumn column) {
  switch (column) {
    case ListColumn::kTitle:
      return QStringLiteral("Title");
    case ListColumn::kAuthor:
      return QStringLiteral("Author / Artist");
    case ListColumn::kPublisher:
      return QStringLiteral("Album / Publisher");
    case ListColumn::kGenre:
      return QStringLiteral("Genre");
    case ListColumn::kYear:
      return QStringLiteral("Year");
    case ListColumn::kTags:
      return QStringLiteral("Tags");
  }
  return {};
}

// A model reset makes views drop their selection and indexes, so callers that want a line kept
// must find it again, for example with LineOfRecord. visible_ may change only between the begin
// and end calls.
void EntryListModel::ShowLines() {
  beginResetModel();
  visible_ = catalog::VisibleRows(sorter_.Rows(), filter_);
  endResetModel();
}

void EntryListModel::SetColumns(catalog::ListColumns columns) {
  columns_ = std::move(columns);
  sorter_.Refresh();
  filter_.Refresh(columns_);
  ShowLines();
}

void EntryListModel::Clear() { SetColumns({}); }

void EntryListModel::SortBy(const catalog::ListOrder& order) {
  sorter_.SortBy(order);
  ShowLines();
}

void EntryListModel::SetFilterText(std::string_view text) {
  // The same text again returns early and spares the view a reset.
  if (text == filter_text_) return;
  filter_text_ = text;
  filter_.Apply(columns_, filter_text_);
  ShowLines();
}

void EntryListModel::EntryAppended(const catalog::ListRow& row) {
  columns_.Append(row);
  sorter_.RowAppended();
  filter_.RowAppended(columns_);
  ShowLines();
}

void EntryListModel::EntryChanged(int32_t record, const catalog::ListRow& row) {
  // The sorter and filter are told the store's row, not the line shown; an unknown record changes
  // nothing.
  const int64_t at = columns_.RowOfRecord(record);
  if (at < 0) return;
  columns_.Replace(static_cast<size_t>(at), row);
  sorter_.RowChanged(static_cast<uint32_t>(at));
  filter_.RowChanged(columns_, static_cast<size_t>(at));
  ShowLines();
}

void EntryListModel::EntryErased(int32_t record) {
  const int64_t at = columns_.RowOfRecord(record);
  if (at < 0) return;
  columns_.Erase(static_cast<size_t>(at));
  sorter_.RowErased(static_cast<uint32_t>(at));
  filter_.RowErased(static_cast<size_t>(at));
  ShowLines();
}

int EntryListModel::LineOfRecord(int32_t record) const {
  const int64_t row = columns_.RowOfRecord(record);
  if (row < 0) return -1;
  const auto found = std::find(visible_.begin(), visible_.end(), static_cast<uint32_t>(row));
  return found == visible_.end() ? -1 : static_cast<int>(found - visible_.begin());
}

// A table's cells have no children, so a valid parent has no rows.
int EntryListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int EntryListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(catalog::kListColumnCount);
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count() || index.column() >= columnCount()) return {};
  const ListColumn column = catalog::kListColumns[static_cast<size_t>(index.column())];
  if (role == Qt::DisplayRole) {
    const uint32_t row = visible_[static_cast<size_t>(index.row())];
    if (column != ListColumn::kYear) return ToQt(columns_.Text(column, row));
    const int32_t year = columns_.Year(row);
    // An entry without a year shows none.
    return year == 0 ? QString() : QString::number(year);
  }
  // Only the year is aligned as a number; other cells keep the view's default.
  if (role == Qt::TextAlignmentRole && column == ListColumn::kYear) {
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  }
  return {};
}

QVariant EntryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= columnCount()) return {};
  if (role == Qt::DisplayRole) return Caption(catalog::kListColumns[static_cast<size_t>(section)]);
  return {};
}

Qt::ItemFlags EntryListModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace app
