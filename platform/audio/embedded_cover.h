// The picture a sound file carries inside it: ID3v2 APIC frames (MP3, AIFF,
// WAV), FLAC PICTURE blocks, Vorbis and Opus comments' METADATA_BLOCK_PICTURE,
// MP4 "covr" atoms, ASF WM/Picture. Read through GStreamer's tag reading: the
// file's demuxers and parsers only (no decoder is started) run until the
// stream's first data reaches a sink, and the image tags that came on the way
// are looked at.
//
// The front cover is preferred, then the first picture of any other kind,
// then a preview picture. Pictures whose type is not an image (an ID3 "-->"
// link) or that are larger than the limit are passed over.
//
// Safe to call from any thread, several at once: each call has its own
// pipeline and bus, and GStreamer is started once per process. A call ends
// when the file's headers were read, the file failed, the time limit passed
// or `cancel` became true (looked at every few milliseconds).
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace platform::audio {

struct EmbeddedPicture {
  std::string bytes;
  std::string mime_type;  // "image/jpeg", "image/png", ...
};

struct EmbeddedCoverLimits {
  size_t max_bytes = 32u << 20;
  std::chrono::milliseconds max_time{5000};
};

// The cover picture inside the sound file at `native_path` (the system's
// UTF-8 form); nothing when it has none, cannot be read, is not a sound file,
// or the call was cancelled.
std::optional<EmbeddedPicture> ReadEmbeddedCover(const std::string& native_path,
                                                 const std::atomic<bool>* cancel = nullptr,
                                                 const EmbeddedCoverLimits& limits = {});

}  // namespace platform::audio
