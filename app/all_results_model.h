// The lines of the search in all catalogs: one per found entry, grouped by
// catalog in the order the search gives, each showing the catalog's name and
// the entry's title. Titles of entries with an attached file are drawn blue,
// bold and underlined, as on the search page. Texts stay engine text and are
// converted only for the lines the view draws.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "catalog/search_all.h"

namespace app {

class AllResultsModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  enum Column { kCatalog, kTitle, kColumnCount };

  void SetResults(catalog::AllCatalogsResults results);
  void Clear();
  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& Catalog(int row) const { return Hits(row).catalog; }
  int32_t Record(int row) const { return Hits(row).found.Record(Line(row)); }
  std::string_view Title(int row) const { return Hits(row).found.Title(Line(row)); }
  std::string_view File(int row) const { return Hits(row).found.File(Line(row)); }
  bool IsMarked(int row) const { return !File(row).empty(); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  // Where a line's entry is: its catalog and its place among that catalog's
  // results.
  struct Place {
    uint32_t catalog;
    uint32_t line;
  };
  const catalog::CatalogHits& Hits(int row) const { return results_.catalogs[lines_[static_cast<size_t>(row)].catalog]; }
  size_t Line(int row) const { return lines_[static_cast<size_t>(row)].line; }

  catalog::AllCatalogsResults results_;
  std::vector<Place> lines_;
};

}  // namespace app
