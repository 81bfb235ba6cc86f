// The lines of the search page's result list: one per found entry, in record
// order. Each line holds the entry's title (shown), its attached file and the
// fixed text "WITHIN" in two columns nobody sees, and its record number as the
// line's data. Texts stay engine text and are converted only for the lines
// the view draws.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <string_view>
#include <vector>

#include "catalog/catalog_search.h"

namespace app {

class SearchResultsModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // The columns: the caption and the two hidden sub-items.
  enum Column { kCaption, kFile, kWithin, kColumnCount };
  // The role under which a line's record number is kept.
  static constexpr int kRecordRole = Qt::UserRole;

  void SetResults(catalog::SearchResults results);
  void Clear();
  std::string_view File(int row) const { return results_.File(static_cast<size_t>(row)); }
  int32_t Record(int row) const { return results_.Record(static_cast<size_t>(row)); }
  int Count() const { return static_cast<int>(results_.Count()); }
  // Lines of entries with a file are drawn blue, bold and underlined.
  bool IsMarked(int row) const { return !File(row).empty(); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  QVariant Text(int row, int column) const;

  catalog::SearchResults results_;
};

}  // namespace app
