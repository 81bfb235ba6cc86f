// The rows of the open catalog's list for the editor: one row per record in
// record order, held as the catalog reads them (engine text in compact
// columns) and converted only for the rows the view draws, so a catalog of
// 1,000,000 entries lists at once.
#pragma once

#include <QAbstractListModel>
#include <cstdint>
#include <string_view>

#include "catalog/list_rows.h"

namespace app {

class TitleListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // Replaces every row.
  void SetRows(catalog::ListRows rows);
  void Clear();
  std::string_view Title(int row) const { return rows_.Text(static_cast<size_t>(row), 0); }
  // The record number the row shows.
  int32_t Record(int row) const { return rows_.Record(static_cast<size_t>(row)); }
  int Count() const { return static_cast<int>(rows_.Count()); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  catalog::ListRows rows_;
};

}  // namespace app
