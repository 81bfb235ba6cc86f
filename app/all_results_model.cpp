/*
 * Feeds a Qt table view with the hits of a search over several catalogs. SetResults keeps the
 * nested results and flattens them into lines_, a list of catalog and position pairs, so that a
 * view row reaches its entry by plain indexing. data() looks a row up through that list each time
 * the view asks. results_ and lines_ must change together, inside one model reset, because each
 * pair is an index into the results.
 */
#include "app/all_results_model.h"

#include <QColor>
#include <QFont>

#include "app/app_style.h"
#include "app/text_edge.h"

namespace app {

void AllResultsModel::SetResults(catalog::AllCatalogsResults results) {
  beginResetModel();
  results_ = std::move(results);
  lines_.clear();
  lines_.reserve(results_.Count());
  // Catalogs with 2, 0 and 1 hits give the pairs {0,0}, {0,1}, {2,0}: a catalog without hits adds
  // no row, but still counts in the catalog index.
  for (size_t c = 0; c < results_.catalogs.size(); ++c) {
    for (size_t line = 0; line < results_.catalogs[c].found.Count(); ++line) {
      lines_.push_back({static_cast<uint32_t>(c), static_cast<uint32_t>(line)});
    }
  }
  endResetModel();
}

void AllResultsModel::Clear() { SetResults({}); }

// The table is flat, so a valid parent, which is a cell, has no rows below it.
int AllResultsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int AllResultsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant AllResultsModel::data(const QModelIndex& index, int role) const {
  // Catalog, Title and IsMarked index lines_ unchecked, so a row past the end has to stop here.
  if (!index.isValid() || index.row() >= Count()) return {};
  const int row = index.row();
  switch (role) {
    case Qt::DisplayRole:
      return index.column() == kCatalog ? ToQt(Catalog(row)) : ToQt(Title(row));
    // The title is marked, not the catalog's name beside it.
    case Qt::FontRole:
      return index.column() == kTitle && IsMarked(row) ? QVariant(MarkedFont()) : QVariant();
    case Qt::ForegroundRole:
      return index.column() == kTitle && IsMarked(row) ? QVariant(QColor(Qt::blue)) : QVariant();
    default:
      return {};
  }
}

QVariant AllResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return section == kCatalog ? QStringLiteral("Catalog") : QStringLiteral("Title");
}

Qt::ItemFlags AllResultsModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace app
