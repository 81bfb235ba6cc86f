#include "app/cover_view.h"

#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QResizeEvent>
#include <cmath>

#include "app/text_edge.h"

namespace app {

namespace {

// Workers: one for the latest choice, one to finish an older one that can no
// longer be stopped (a picture already being decoded).
constexpr int kWorkers = 2;
constexpr int kStaleMilliseconds = 200;
constexpr int kSharpenMilliseconds = 150;
// The area's size when no layout gives it one, in the window's units.
constexpr int kPreferredSide = 180;
constexpr int kMinimumSide = 64;

QSize DeviceSize(const QSize& size, qreal ratio) {
  return QSize(static_cast<int>(std::ceil(size.width() * ratio)), static_cast<int>(std::ceil(size.height() * ratio)));
}

// The size the picture would have when decoded for `box`.
QSize FittedSize(const QSize& full, const QSize& box) {
  if (full.width() <= box.width() && full.height() <= box.height()) return full;
  return full.scaled(box, Qt::KeepAspectRatio);
}

}  // namespace

CoverView::CoverView(QWidget* parent) : QWidget(parent) {
  pool_.setMaxThreadCount(kWorkers);
  // Workers end when they have nothing to do instead of lingering.
  pool_.setExpiryTimeout(2000);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  stale_timer_.setSingleShot(true);
  stale_timer_.setInterval(kStaleMilliseconds);
  connect(&stale_timer_, &QTimer::timeout, this, [this] {
    if (!stale_) return;
    stale_ = false;
    cover_.reset();
    update();
  });
  sharpen_timer_.setSingleShot(true);
  sharpen_timer_.setInterval(kSharpenMilliseconds);
  connect(&sharpen_timer_, &QTimer::timeout, this, [this] { DecodeAgainIfSharper(); });
}

CoverView::~CoverView() {
  // Nothing a worker still does may outlive the view: stop what can be
  // stopped and wait for the rest. What they post back dies with the view.
  if (cancel_) cancel_->store(true);
  pool_.waitForDone();
}

QSize CoverView::sizeHint() const { return {kPreferredSide, kPreferredSide}; }

QSize CoverView::minimumSizeHint() const { return {kMinimumSide, kMinimumSide}; }

QSize CoverView::DeviceBox() const {
  const QSize area = contentsRect().size();
  return DeviceSize(area.isEmpty() ? sizeHint() : area, devicePixelRatioF());
}

uint64_t CoverView::NextGeneration() {
  if (cancel_) cancel_->store(true);
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  sharpen_timer_.stop();
  return ++generation_;
}

void CoverView::ShowCoverOf(const QString& attached_path) {
  if (attached_path.isEmpty()) {
    ShowPlaceholder();
    return;
  }
  StartLoading(attached_path);
}

void CoverView::ShowPlaceholder() {
  NextGeneration();
  chosen_.clear();
  stale_timer_.stop();
  Settle(std::nullopt);
}

void CoverView::StartLoading(const QString& path) {
  const uint64_t generation = NextGeneration();
  chosen_ = path;
  loading_ = true;
  if (cover_) {
    stale_ = true;
    stale_timer_.start();
  }
  // The field holds only paths a catalog can store: Windows-1252 text.
  const std::string ansi_path = ToAnsiLossy(path);
  const QSize box = DeviceBox();
  const std::shared_ptr<std::atomic<bool>> cancel = cancel_;
  pool_.start([this, generation, ansi_path, box, cancel] {
    std::optional<DecodedCover> cover = LoadCover(ansi_path, box, cancel.get());
    if (cover) cover->image.setDevicePixelRatio(1.0);
    // Posted to the view's thread; dropped there if a newer choice came.
    QMetaObject::invokeMethod(
        this, [this, generation, cover = std::move(cover)]() mutable { Finish(generation, std::move(cover)); },
        Qt::QueuedConnection);
  });
  decoded_box_ = box;
}

void CoverView::Finish(uint64_t generation, std::optional<DecodedCover> cover) {
  if (generation != generation_) return;  // an older choice
  Settle(std::move(cover));
}

void CoverView::Settle(std::optional<DecodedCover> cover) {
  loading_ = false;
  stale_ = false;
  stale_timer_.stop();
  cover_ = std::move(cover);
  update();
  emit CoverSettled();
}

void CoverView::DecodeAgainIfSharper() {
  if (!cover_ || loading_ || !cover_->bytes) return;
  const QSize box = DeviceBox();
  const QSize wanted = FittedSize(cover_->full_size, box);
  if (wanted.width() <= cover_->image.width() && wanted.height() <= cover_->image.height()) {
    decoded_box_ = box;  // the picture is as sharp as it gets: painting scales it
    return;
  }
  const uint64_t generation = generation_;
  const std::shared_ptr<const QByteArray> bytes = cover_->bytes;
  pool_.start([this, generation, bytes, box] {
    QImage image = DecodeCoverImage(*bytes, box);
    QMetaObject::invokeMethod(
        this,
        [this, generation, box, image = std::move(image)] {
          if (generation != generation_ || !cover_ || image.isNull()) return;
          cover_->image = image;
          decoded_box_ = box;
          update();
        },
        Qt::QueuedConnection);
  });
}

void CoverView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (cover_ && !loading_) sharpen_timer_.start();
}

void CoverView::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRect area = contentsRect();
  if (cover_) {
    PaintPicture(painter, area);
    // Moved to a screen with another scale factor: decode for it.
    if (!loading_ && DeviceBox() != decoded_box_ && !sharpen_timer_.isActive()) sharpen_timer_.start();
  } else {
    PaintPlaceholder(painter, area);
  }
}

void CoverView::PaintPicture(QPainter& painter, const QRect& area) const {
  const QImage& image = cover_->image;
  const qreal ratio = devicePixelRatioF();
  QSizeF size(image.width() / ratio, image.height() / ratio);
  if (size.width() > area.width() || size.height() > area.height()) {
    size.scale(area.size(), Qt::KeepAspectRatio);
  }
  QRectF target(QPointF(0, 0), size);
  target.moveCenter(QRectF(area).center());
  painter.drawImage(target, image);
}

void CoverView::PaintPlaceholder(QPainter& painter, const QRect& area) const {
  // A soft frame the shape of a square cover, with a note on a page.
  const int side = std::min(area.width(), area.height()) - 2;
  if (side <= 4) return;
  QRectF frame(0, 0, side, side);
  frame.moveCenter(QRectF(area).center());
  const QColor ink = palette().color(QPalette::Mid);
  QColor fill = palette().color(QPalette::Window).darker(104);
  painter.setPen(QPen(ink, 1.0, Qt::DashLine));
  painter.setBrush(fill);
  const qreal radius = side * 0.06;
  painter.drawRoundedRect(frame, radius, radius);

  // The note: two heads joined by a beam, drawn in the frame's colour.
  const qreal unit = side / 10.0;
  const QPointF centre = frame.center();
  QColor glyph = ink;
  glyph.setAlpha(150);
  painter.setPen(Qt::NoPen);
  painter.setBrush(glyph);
  const QSizeF head(unit * 1.5, unit * 1.1);
  const QPointF left_head(centre.x() - unit * 1.6, centre.y() + unit * 1.6);
  const QPointF right_head(centre.x() + unit * 1.6, centre.y() + unit * 1.1);
  for (const QPointF& at : {left_head, right_head}) {
    painter.save();
    painter.translate(at);
    painter.rotate(-20);
    painter.drawEllipse(QPointF(0, 0), head.width() / 2, head.height() / 2);
    painter.restore();
  }
  const qreal stem = unit * 0.28;
  const qreal left_x = left_head.x() + head.width() / 2 - stem;
  const qreal right_x = right_head.x() + head.width() / 2 - stem;
  const qreal left_top = centre.y() - unit * 2.2;
  const qreal right_top = centre.y() - unit * 2.7;
  painter.drawRect(QRectF(left_x, left_top, stem, left_head.y() - left_top));
  painter.drawRect(QRectF(right_x, right_top, stem, right_head.y() - right_top));
  QPainterPath beam;
  beam.moveTo(left_x, left_top);
  beam.lineTo(right_x + stem, right_top);
  beam.lineTo(right_x + stem, right_top + unit * 0.7);
  beam.lineTo(left_x, left_top + unit * 0.7);
  beam.closeSubpath();
  painter.drawPath(beam);
}

}  // namespace app
