// The picture the editor shows beside an entry, found from the entry's
// attached file:
//
// 1. the file itself when it is a picture (JPEG, PNG, GIF, WebP or BMP, told
//    by its first bytes, whatever its extension);
// 2. else, for a sound file (told by its first bytes: ID3v2, FLAC, Ogg, MP4,
//    AIFF, WAV, ASF), the cover picture inside it (platform/audio/
//    embedded_cover.h);
// 3. else a picture named cover, folder or front (in this order, each as
//    .jpg, .jpeg or .png, in any letter case) in the file's folder;
// 4. else nothing, and the window shows its placeholder.
//
// A missing file gives nothing. Files that are not regular files, pictures
// whose first bytes are not those of their kind, and pictures larger than
// the limit are passed over. Nothing here reports an error or touches the
// engine's state: the search runs on any thread, and a cancel flag set by the
// window (another entry chosen meanwhile) ends it early. The window decodes
// the bytes (QImage::loadFromData); a picture that does not decode after all
// shows the placeholder too.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/audio/embedded_cover.h"

namespace catalog {

enum class PictureKind { kJpeg, kPng, kGif, kWebp, kBmp };

struct CoverPicture {
  enum class Origin { kFileItself, kEmbedded, kFolder };
  Origin origin = Origin::kFileItself;
  PictureKind kind = PictureKind::kJpeg;
  std::string bytes;
  // The picture's file (Windows-1252, as the entry's path); for a picture
  // inside a sound file the sound file.
  std::string path;
};

struct CoverLimits {
  // Pictures larger than this are passed over.
  size_t max_bytes = 32u << 20;
  // How long reading a sound file's tags may take.
  std::chrono::milliseconds max_sound_time{5000};
};

// Reads the cover inside a sound file (the system's path form); the real one
// is platform::audio::ReadEmbeddedCover. Tests put in their own.
using EmbeddedCoverReader = std::function<std::optional<platform::audio::EmbeddedPicture>(
    const std::string& native_path, const std::atomic<bool>* cancel, const platform::audio::EmbeddedCoverLimits&)>;

// The picture for the entry whose attached file is `attached_path`
// (Windows-1252, as the entry holds it).
std::optional<CoverPicture> FindCoverPicture(const std::string& attached_path,
                                             const std::atomic<bool>* cancel = nullptr,
                                             const CoverLimits& limits = {},
                                             const EmbeddedCoverReader& read_embedded = platform::audio::ReadEmbeddedCover);

// The kind of picture whose file starts with `head` (its first 32 bytes or
// all of a shorter file); nothing when it is none of the five.
std::optional<PictureKind> PictureKindOf(std::string_view head);

// Whether a file starting with `head` is a sound file that may carry a
// picture inside it.
bool MayHoldEmbeddedPicture(std::string_view head);

}  // namespace catalog
