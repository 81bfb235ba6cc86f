// Catalog -> Statistics: a picture of the open catalog as three bar charts
// (entries per genre, per decade, and of the most frequent authors or
// artists), and a button that saves them as a PNG picture.
#pragma once

#include <QDialog>
#include <QString>

#include "catalog/statistics.h"

namespace app {

class BarChart;

class StatisticsDialog : public QDialog {
 public:
  // `catalog_name` as the status bar shows it.
  StatisticsDialog(QWidget* parent, const QString& catalog_name, const catalog::CatalogStatistics& statistics);

  const BarChart& Genres() const { return *genres_; }
  const BarChart& Decades() const { return *decades_; }
  const BarChart& Authors() const { return *authors_; }
  // The three charts as one picture at the window's scale factor.
  QImage ChartsPicture() const;
  // Asks where to save the charts and writes them there as a PNG picture;
  // a failure is shown in an error box.
  void SaveAsPicture();

 private:
  QString catalog_name_;
  QWidget* charts_ = nullptr;
  BarChart* genres_ = nullptr;
  BarChart* decades_ = nullptr;
  BarChart* authors_ = nullptr;
};

}  // namespace app
