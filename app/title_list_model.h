// The titles of the open catalog for the editor's list: one row per record in
// record order, held as engine text in one compact list and converted only
// for the rows the view draws, so a catalog of 1,000,000 entries lists at once.
#pragma once

#include <QAbstractListModel>
#include <string_view>

#include "app/compact_texts.h"

namespace app {

class TitleListModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // Replaces every row.
  void SetTitles(CompactTexts titles);
  void Clear();
  std::string_view Title(int row) const { return titles_.At(static_cast<size_t>(row)); }
  int Count() const { return static_cast<int>(titles_.Count()); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  CompactTexts titles_;
};

}  // namespace app
