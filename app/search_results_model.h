// The lines of the search page's result list: one per found entry, in record
// order. Each line holds the entry's title (shown), its attached file and the
// fixed text "WITHIN" in two columns nobody sees, and its record number as the
// line's data. Texts stay engine text and are converted only for the lines
// the view draws.
#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct SearchResult {
  std::string title;  // trailing blanks removed
  std::string file;   // trailing blanks removed; empty when none
  int32_t record = 0;
};

class SearchResultsModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // The columns: the caption and the two hidden sub-items.
  enum Column { kCaption, kFile, kWithin, kColumnCount };
  // The role under which a line's record number is kept.
  static constexpr int kRecordRole = Qt::UserRole;

  void SetResults(std::vector<SearchResult> results);
  void Clear();
  const SearchResult& Result(int row) const { return results_[static_cast<size_t>(row)]; }
  int Count() const { return static_cast<int>(results_.size()); }
  // Lines of entries with a file are drawn blue, bold and underlined.
  static bool IsMarked(const SearchResult& result) { return !result.file.empty(); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  QVariant Text(const SearchResult& result, int column) const;

  std::vector<SearchResult> results_;
};

}  // namespace app
