// The titles of the open catalog for the editor's list: one row per record in
// record order, held as engine text and converted only for the rows the view
// draws, so a catalog of 100,000 entries lists at once.
#pragma once

#include <QAbstractListModel>
#include <string>
#include <vector>

namespace app {

class TitleListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // Replaces every row.
  void SetTitles(std::vector<std::string> titles);
  void Clear();
  const std::string& Title(int row) const { return titles_[static_cast<size_t>(row)]; }
  int Count() const { return static_cast<int>(titles_.size()); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::vector<std::string> titles_;
};

}  // namespace app
