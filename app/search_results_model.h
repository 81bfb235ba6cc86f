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

#include "app/compact_texts.h"

namespace app {

// The found entries, in one compact form whatever their number.
class SearchResults {
 public:
  // `title` and `file` without their trailing blanks; `file` empty when none.
  void Add(std::string_view title, std::string_view file, int32_t record) {
    titles_.Add(title);
    files_.Add(file);
    records_.push_back(record);
  }
  size_t Count() const { return records_.size(); }
  std::string_view Title(size_t i) const { return titles_.At(i); }
  std::string_view File(size_t i) const { return files_.At(i); }
  int32_t Record(size_t i) const { return records_[i]; }
  void ShrinkToFit() {
    titles_.ShrinkToFit();
    files_.ShrinkToFit();
    records_.shrink_to_fit();
  }

 private:
  CompactTexts titles_;
  CompactTexts files_;
  std::vector<int32_t> records_;
};

class SearchResultsModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // The columns: the caption and the two hidden sub-items.
  enum Column { kCaption, kFile, kWithin, kColumnCount };
  // The role under which a line's record number is kept.
  static constexpr int kRecordRole = Qt::UserRole;

  void SetResults(SearchResults results);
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

  SearchResults results_;
};

}  // namespace app
