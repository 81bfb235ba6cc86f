// A horizontal bar chart: a heading, then one line per bar with its label,
// the bar (as long as its count is against the largest) and the count
// written beside it. Every size follows the font, so the chart grows with
// the desktop's scale factor.
#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

namespace app {

struct ChartBar {
  QString label;
  int64_t count = 0;
  bool operator==(const ChartBar&) const = default;
};

class BarChart : public QWidget {
 public:
  BarChart(QString heading, std::vector<ChartBar> bars, QWidget* parent = nullptr);

  const QString& Heading() const { return heading_; }
  const std::vector<ChartBar>& Bars() const { return bars_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int LineHeight() const;
  // The width the labels take: the widest, within a limit.
  int LabelWidth() const;
  int CountWidth() const;

  QString heading_;
  std::vector<ChartBar> bars_;
};

}  // namespace app
