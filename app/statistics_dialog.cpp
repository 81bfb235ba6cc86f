/*
 * Shows a catalog's statistics as three charts in a scrollable dialog and writes them to a PNG
 * file on request. The constructor turns the counted buckets into bars of its own, so the
 * statistics need not outlive it, and puts the summary and the charts on one widget, charts_. The
 * scroll area shows that widget and ChartsPicture renders it, so the saved picture holds the
 * summary and charts but not the buttons.
 */
#include "app/statistics_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QImageWriter>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/messages.h"
#include "app/modal_services.h"
#include "app/statistics_chart.h"
#include "app/text_edge.h"

namespace app {

namespace {

constexpr char kSaveFailed[] = "The picture could not be saved: ";

std::vector<ChartBar> BarsOf(const std::vector<catalog::StatisticsBucket>& buckets) {
  std::vector<ChartBar> bars;
  bars.reserve(buckets.size());
  for (const catalog::StatisticsBucket& bucket : buckets) bars.push_back({ToQt(bucket.label), bucket.count});
  return bars;
}

std::vector<ChartBar> BarsOf(const std::vector<catalog::DecadeBucket>& buckets) {
  std::vector<ChartBar> bars;
  bars.reserve(buckets.size());
  for (const catalog::DecadeBucket& bucket : buckets) bars.push_back({ToQt(bucket.Label()), bucket.count});
  return bars;
}

QString Summary(const QString& catalog_name, int64_t entries) {
  const QString count = QLocale().toString(static_cast<qlonglong>(entries));
  // Both values go into one arg() call: chained calls would search the inserted catalog name too
  // and could replace a "%2" standing in it.
  return entries == 1 ? QStringLiteral("%1: 1 entry").arg(catalog_name)
                      : QStringLiteral("%1: %2 entries").arg(catalog_name, count);
}

}  // namespace

StatisticsDialog::StatisticsDialog(QWidget* parent, const QString& catalog_name,
                                   const catalog::CatalogStatistics& statistics)
    : QDialog(parent), catalog_name_(catalog_name) {
  setObjectName("statisticsfrm");
  setWindowTitle(QStringLiteral("Statistics"));
  setSizeGripEnabled(true);

  charts_ = new QWidget;
  charts_->setObjectName("charts");
  charts_->setAutoFillBackground(true);
  auto* summary = new QLabel(Summary(catalog_name, statistics.entries), charts_);
  summary->setObjectName("lblsummary");
  QFont heading = summary->font();
  heading.setBold(true);
  // pointSizeF() is -1 for a font set in pixels, so such a font is enlarged by its pixel size: 10
  // points become 12.5, 16 pixels become 20.
  if (heading.pointSizeF() > 0) {
    heading.setPointSizeF(heading.pointSizeF() * 1.25);
  } else {
    heading.setPixelSize(heading.pixelSize() * 5 / 4);
  }
  summary->setFont(heading);
  genres_ = new BarChart(QStringLiteral("Entries per genre"), BarsOf(statistics.genres), charts_);
  genres_->setObjectName("chartgenres");
  decades_ = new BarChart(QStringLiteral("Entries per decade"), BarsOf(statistics.decades), charts_);
  decades_->setObjectName("chartdecades");
  authors_ = new BarChart(QStringLiteral("Most frequent authors and artists"), BarsOf(statistics.authors), charts_);
  authors_->setObjectName("chartauthors");

  auto* grid = new QGridLayout(charts_);
  const int spacing = fontMetrics().height();
  grid->setHorizontalSpacing(spacing * 2);
  grid->setVerticalSpacing(spacing);
  grid->setContentsMargins(spacing, spacing, spacing, spacing);
  grid->addWidget(summary, 0, 0, 1, 2);
  grid->addWidget(genres_, 1, 0, Qt::AlignTop);
  grid->addWidget(authors_, 1, 1, Qt::AlignTop);
  grid->addWidget(decades_, 2, 0, 1, 2, Qt::AlignTop);
  grid->setRowStretch(3, 1);

  auto* scroll = new QScrollArea(this);
  scroll->setObjectName("scrollcharts");
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  // The scroll area takes ownership of charts_, which was created without a parent. The grid must
  // already be set on it by now, or the charts would stay invisible.
  scroll->setWidget(charts_);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* save = buttons->addButton(QStringLiteral("&Save as Picture..."), QDialogButtonBox::ActionRole);
  save->setObjectName("btnsavepicture");
  // Push buttons in a dialog are auto-default; this one is not, so that Enter does not start a
  // save.
  save->setAutoDefault(false);
  QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
  close->setObjectName("btnclose");
  connect(save, &QPushButton::clicked, this, [this] { SaveAsPicture(); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(scroll, 1);
  layout->addWidget(buttons);

  // Large enough for the charts, within the screen.
  const QSize wanted = charts_->sizeHint() + QSize(spacing * 2, buttons->sizeHint().height() + spacing * 3);
  // Nine tenths of the screen's free area is the limit: 1920 by 1040 allows 1728 by 936. Without a
  // parent the wanted size stands as it is.
  resize(wanted.boundedTo(parent ? parent->screen()->availableGeometry().size() * 9 / 10 : wanted));
}

QImage StatisticsDialog::ChartsPicture() const {
  const qreal ratio = devicePixelRatioF();
  // The whole charts, also the part scrolled out of sight.
  const QSize size = charts_->size().expandedTo(charts_->sizeHint());
  // The image is measured in device pixels: 800 by 600 at a ratio of 1.5 gives 1200 by 900. With
  // the ratio set on it, render() still works in the widget's own units.
  QImage picture((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  picture.setDevicePixelRatio(ratio);
  // A new QImage holds undefined pixels, and DrawChildren alone leaves out the widget's
  // background, so the colour is filled in first.
  picture.fill(charts_->palette().color(QPalette::Window));
  charts_->render(&picture, QPoint(), QRegion(QRect(QPoint(), size)), QWidget::DrawChildren);
  return picture;
}

void StatisticsDialog::SaveAsPicture() {
  const std::optional<QString> path =
      Modals().ChooseFileToSave(this, {QStringLiteral("Save Statistics as Picture"),
                                       QStringLiteral("PNG Pictures (*.png)"),
                                       QStringLiteral("%1 statistics.png").arg(catalog_name_), QStringLiteral("png")});
  if (!path) return;
  QImageWriter writer(*path, "png");
  // The writer's message may hold characters outside the engine's code page; they become '?'
  // rather than costing the whole message.
  if (!writer.write(ChartsPicture())) ShowError(kSaveFailed + ToAnsiLossy(writer.errorString()));
}

}  // namespace app
