/*
 * Feeds a read-only list of one column to Qt's views, from rows that are replaced as a whole and
 * never singly.
 */
#include "app/title_list_model.h"

#include "app/text_edge.h"

namespace app {

void TitleListModel::SetRows(catalog::ListRows rows) {
  // The rows must change between the begin and end calls, since views hold indexes and a selection
  // that refer to the old ones.
  beginResetModel();
  rows_ = std::move(rows);
  endResetModel();
}

void TitleListModel::Clear() { SetRows({}); }

int TitleListModel::rowCount(const QModelIndex& parent) const {
  // A valid parent is itself a row, and rows of a flat list have no children.
  return parent.isValid() ? 0 : Count();
}

QVariant TitleListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) return {};
  if (role == Qt::DisplayRole) return ToQt(Title(index.row()));
  return {};
}

QVariant TitleListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole) return QStringLiteral("Title");
  return {};
}

Qt::ItemFlags TitleListModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace app
