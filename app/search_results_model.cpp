/*
 * Serves search results to the result list as a flat, read-only table. SetResults swaps in a whole
 * result set inside a model reset, and the view then asks data for each cell by role: text, record
 * number, or the font and colour of lines with a file.
 */
#include "app/search_results_model.h"

#include <QColor>
#include <QFont>

#include "app/app_style.h"
#include "app/text_edge.h"

namespace app {

namespace {

constexpr char kWithinText[] = "WITHIN";

}  // namespace

void SearchResultsModel::SetResults(catalog::SearchResults results) {
  beginResetModel();
  results_ = std::move(results);
  endResetModel();
}

void SearchResultsModel::Clear() { SetResults({}); }

// Lines have no children, so a valid parent gets 0, as Qt expects of a table model.
int SearchResultsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int SearchResultsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant SearchResultsModel::Text(int row, int column) const {
  switch (column) {
    case kCaption:
      return ToQt(results_.Title(static_cast<size_t>(row)));
    case kFile:
      return ToQt(File(row));
    default:
      return QString::fromLatin1(kWithinText);
  }
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) return {};
  const int row = index.row();
  switch (role) {
    case Qt::DisplayRole:
      return Text(row, index.column());
    case kRecordRole:
      return Record(row);
    case Qt::FontRole:
      return IsMarked(row) ? QVariant(MarkedFont()) : QVariant();
    case Qt::ForegroundRole:
      return IsMarked(row) ? QVariant(QColor(Qt::blue)) : QVariant();
    // A role not handled here gets an empty QVariant, which leaves the view its default.
    default:
      return {};
  }
}

Qt::ItemFlags SearchResultsModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace app
