/*
 * Paints a bar chart straight onto a widget, with no child widgets. The measuring methods turn the
 * current font and the bars into a line height and the widths of the label and count columns.
 * sizeHint adds these up for the layout and paintEvent uses the same ones, so the size asked for
 * matches what is drawn. Nothing is cached, so a new font counts from the next measurement on.
 */
#include "app/statistics_chart.h"

#include <QLocale>
#include <QPainter>
#include <algorithm>

namespace app {

namespace {

// Labels longer than this many average characters are cut with an ellipsis.
constexpr int kLabelCharacters = 26;
// The bars' length when there is room, in average characters.
constexpr int kBarCharacters = 28;
constexpr QRgb kBarColour = 0x4A7FB5;

QString CountText(int64_t count) { return QLocale().toString(static_cast<qlonglong>(count)); }

}  // namespace

BarChart::BarChart(QString heading, std::vector<ChartBar> bars, QWidget* parent)
    : QWidget(parent), heading_(std::move(heading)), bars_(std::move(bars)) {
  // The height stays at the hint, since it depends only on the font and the number of bars; extra
  // width goes to the bars.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleName(heading_);
}

// A third of the font's height is added as spacing: a height of 15 gives lines of 20.
int BarChart::LineHeight() const { return fontMetrics().height() + fontMetrics().height() / 3; }

int BarChart::LabelWidth() const {
  const QFontMetrics metrics = fontMetrics();
  const int limit = metrics.averageCharWidth() * kLabelCharacters;
  int widest = 0;
  for (const ChartBar& bar : bars_) widest = std::max(widest, metrics.horizontalAdvance(bar.label));
  // A pixel to spare: a text measured to its exact width may still be cut.
  return std::min(widest + 2, limit);
}

int BarChart::CountWidth() const {
  int widest = 0;
  for (const ChartBar& bar : bars_) widest = std::max(widest, fontMetrics().horizontalAdvance(CountText(bar.count)));
  return widest;
}

QSize BarChart::sizeHint() const {
  const int gap = fontMetrics().averageCharWidth();
  const int width = LabelWidth() + gap + fontMetrics().averageCharWidth() * kBarCharacters + gap + CountWidth();
  // The heading takes one line, and an empty chart still needs a second for its "No entries": 0
  // bars give 2 lines, 5 bars give 6.
  const int lines = 1 + static_cast<int>(std::max<size_t>(bars_.size(), 1));
  return {width, lines * LineHeight() + gap};
}

QSize BarChart::minimumSizeHint() const {
  const QSize hint = sizeHint();
  return {hint.width() / 2, hint.height()};
}

void BarChart::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QFontMetrics metrics = fontMetrics();
  const int line = LineHeight();
  const int gap = metrics.averageCharWidth();

  QFont bold = font();
  bold.setBold(true);
  painter.setFont(bold);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(QRect(0, 0, width(), line), Qt::AlignLeft | Qt::AlignVCenter, heading_);
  painter.setFont(font());

  if (bars_.empty()) {
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(QRect(0, line, width(), line), Qt::AlignLeft | Qt::AlignVCenter, tr("No entries"));
    return;
  }
  const int label_width = LabelWidth();
  const int count_width = CountWidth();
  const int bar_left = label_width + gap;
  const int bar_room = std::max(1, width() - bar_left - gap - count_width);
  // This relies on the early return above: for an empty list max_element gives end(), which must
  // not be dereferenced.
  const int64_t largest = std::max_element(bars_.begin(), bars_.end(), [](const ChartBar& a, const ChartBar& b) {
                            return a.count < b.count;
                          })->count;
  const int bar_height = std::max(2, metrics.height() * 3 / 4);
  for (size_t i = 0; i < bars_.size(); ++i) {
    const int top = line * static_cast<int>(i + 1);
    const QRect label_area(0, top, label_width, line);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(label_area, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(bars_[i].label, Qt::ElideRight, label_width));
    const double share = largest > 0 ? static_cast<double>(bars_[i].count) / static_cast<double>(largest) : 0.0;
    // Rounded to the nearest pixel, but a count above zero gets at least 2 so that it stays
    // visible. With a largest count of 1000 and 300 pixels of room, 250 gives 75, while 1 would
    // round to 0 and gets 2.
    const int length = std::max(bars_[i].count > 0 ? 2 : 0, static_cast<int>(share * bar_room + 0.5));
    const QRect bar(bar_left, top + (line - bar_height) / 2, length, bar_height);
    painter.fillRect(bar, QColor(kBarColour));
    // QRect::right() is the last pixel inside the bar, so the count starts one gap after it.
    painter.drawText(QRect(bar.right() + gap, top, count_width + gap, line), Qt::AlignLeft | Qt::AlignVCenter,
                     CountText(bars_[i].count));
  }
}

}  // namespace app
