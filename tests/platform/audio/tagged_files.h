// Tagged audio files for the tag reader and the music import tests, encoded
// from a test tone with the tags injected into the stream, as
//   gst-launch-1.0 audiotestsrc num-buffers=.. ! taginject tags="title=.." !
//   ENCODER ! MUXER ! filesink
// would make them.
#pragma once

#include <string>

#include "tests/platform/audio/sample_files.h"

namespace audio_samples {

struct TaggedFormat {
  const char* name;
  const char* extension;
  const char* encoder;  // gst-launch fragment after the tags
};

inline const TaggedFormat kTaggedFormats[] = {
    {"OggVorbis", "ogg", "vorbisenc ! oggmux"},
    {"Flac", "flac", "flacenc"},
    {"Mp3WithId3v2", "mp3", "lamemp3enc ! id3v2mux"},
    {"Opus", "opus", "opusenc ! oggmux"},
};

// A taginject tag list: title, artist, album, genre and the year, or only
// those given (empty values are left out, a year of 0 too).
inline std::string TagList(const std::string& title, const std::string& artist, const std::string& album,
                           const std::string& genre, int year) {
  std::string tags;
  const auto add = [&](const std::string& name, const std::string& value) {
    if (value.empty()) return;
    if (!tags.empty()) tags += ",";
    tags += name + "=\\\"" + value + "\\\"";
  };
  add("title", title);
  add("artist", artist);
  add("album", album);
  add("genre", genre);
  // Both forms of the date: id3v2mux writes its TDRC frame only from a date,
  // the Vorbis comment writers only from a date-time.
  if (year != 0) {
    tags += std::string(tags.empty() ? "" : ",") + "date=(date)" + std::to_string(year) +
            "-01-01,datetime=(GstDateTime)" + std::to_string(year);
  }
  return tags;
}

// Encodes a short tone with the tags into `path`; an empty text on success.
inline std::string EncodeTagged(const TaggedFormat& format, const std::string& tags, const std::string& path) {
  const std::string inject = tags.empty() ? std::string() : "taginject tags=\"" + tags + "\" ! ";
  return EncodeTone(inject + format.encoder, 0.1, path);
}

}  // namespace audio_samples
