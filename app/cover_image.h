// Finding and decoding the picture the editor shows beside an entry. Plain
// functions without widgets, safe on any thread: the cover view runs them
// off the user-interface thread, the benchmarks run them directly.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <atomic>
#include <memory>
#include <optional>
#include <string>

#include "catalog/cover_source.h"

namespace app {

// A decoded cover: the image at most as large as the box it was decoded for,
// and the encoded bytes, kept so that a larger box can be served later
// without reading the file again.
struct DecodedCover {
  QImage image;
  std::shared_ptr<const QByteArray> bytes;
  // The picture's own size (after its orientation tag is applied).
  QSize full_size;
  catalog::CoverPicture::Origin origin = catalog::CoverPicture::Origin::kFileItself;
  QString path;  // the picture's file, or the sound file holding it
};

// The picture in `bytes`, decoded to fit `box` (device pixels) keeping its
// aspect; a picture smaller than the box keeps its size. Large JPEGs are
// decoded at a reduced scale straight away instead of being decoded whole
// and shrunk. A null image when the bytes do not decode. `full_size`, when
// given, receives the picture's own size.
QImage DecodeCoverImage(const QByteArray& bytes, const QSize& box, QSize* full_size = nullptr);

// Finds the cover of the entry whose attached file is `attached_path`
// (Windows-1252, as the entry holds it) and decodes it for `box`; nothing
// when there is none, it does not decode, or `cancel` was set.
std::optional<DecodedCover> LoadCover(const std::string& attached_path, const QSize& box,
                                      const std::atomic<bool>* cancel = nullptr);

}  // namespace app
