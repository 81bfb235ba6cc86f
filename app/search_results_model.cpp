#include "app/search_results_model.h"

#include <QColor>
#include <QFont>

#include "app/app_style.h"
#include "app/text_edge.h"

namespace app {

namespace {

constexpr char kWithinText[] = "WITHIN";

QFont MarkedFont() {
  QFont font = ProgramFont();
  font.setBold(true);
  font.setUnderline(true);
  return font;
}

}  // namespace

void SearchResultsModel::SetResults(std::vector<SearchResult> results) {
  beginResetModel();
  results_ = std::move(results);
  endResetModel();
}

void SearchResultsModel::Clear() { SetResults({}); }

int SearchResultsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int SearchResultsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant SearchResultsModel::Text(const SearchResult& result, int column) const {
  switch (column) {
    case kCaption:
      return ToQt(result.title);
    case kFile:
      return ToQt(result.file);
    default:
      return QString::fromLatin1(kWithinText);
  }
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= Count()) return {};
  const SearchResult& result = Result(index.row());
  switch (role) {
    case Qt::DisplayRole:
      return Text(result, index.column());
    case kRecordRole:
      return result.record;
    case Qt::FontRole:
      return IsMarked(result) ? QVariant(MarkedFont()) : QVariant();
    case Qt::ForegroundRole:
      return IsMarked(result) ? QVariant(QColor(Qt::blue)) : QVariant();
    default:
      return {};
  }
}

Qt::ItemFlags SearchResultsModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

}  // namespace app
