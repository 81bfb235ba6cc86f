#include "app/cover_image.h"

#include <QBuffer>
#include <QImageReader>

#include "app/text_edge.h"

namespace app {

QImage DecodeCoverImage(const QByteArray& bytes, const QSize& box, QSize* full_size) {
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  reader.setAutoTransform(true);
  const QSize stored = reader.size();
  // The orientation tag turns the picture after it was decoded (and scaled):
  // a quarter turn swaps which side of the box each side has to fit.
  const bool turned = (reader.transformation() & QImageIOHandler::TransformationRotate90) != 0;
  if (stored.isValid() && !box.isEmpty()) {
    const QSize fit = turned ? box.transposed() : box;
    if (stored.width() > fit.width() || stored.height() > fit.height()) {
      reader.setScaledSize(stored.scaled(fit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
  }
  QImage image = reader.read();
  if (image.isNull()) return {};
  if (full_size) *full_size = stored.isValid() ? (turned ? stored.transposed() : stored) : image.size();
  // Handlers that cannot scale while decoding hand over the whole picture.
  if (!box.isEmpty() && (image.width() > box.width() || image.height() > box.height())) {
    image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  // The form the painter draws fastest.
  return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

std::optional<DecodedCover> LoadCover(const std::string& attached_path, const QSize& box,
                                      const std::atomic<bool>* cancel) {
  std::optional<catalog::CoverPicture> picture = catalog::FindCoverPicture(attached_path, cancel);
  if (!picture || (cancel != nullptr && cancel->load())) return std::nullopt;
  DecodedCover cover;
  cover.bytes = std::make_shared<const QByteArray>(picture->bytes.data(), static_cast<qsizetype>(picture->bytes.size()));
  cover.image = DecodeCoverImage(*cover.bytes, box, &cover.full_size);
  if (cover.image.isNull()) return std::nullopt;
  cover.origin = picture->origin;
  cover.path = ToQt(picture->path);
  return cover;
}

}  // namespace app
