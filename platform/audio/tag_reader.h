// Reading the tags of audio files (title, artist, album, genre, year) with
// GStreamer's discoverer, which looks at a file's headers without playing it.
// Plain C++ on the outside: the catalog's music import uses it, and so can
// anything else that wants to know what an audio file says about itself.
#pragma once

#include <chrono>
#include <memory>
#include <string>

namespace platform::audio {

// What a file's tags say; texts in UTF-8, empty when the tag is missing, and
// a year of 0 when the file names no date.
struct AudioTags {
  std::string title;
  std::string artist;
  std::string album;
  std::string genre;
  int year = 0;
};

enum class TagReadResult {
  kRead,        // an audio file; its tags (possibly none) are in the AudioTags
  kNotAudio,    // a file of no known media type, or media without sound (a picture)
  kUnreadable,  // looks like media but cannot be read: damaged, no decoder, timed out
};

class TagReader {
 public:
  // A reader that gives up on one file after `timeout` (at least a second).
  explicit TagReader(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  ~TagReader();
  TagReader(const TagReader&) = delete;
  TagReader& operator=(const TagReader&) = delete;

  // False when GStreamer or its discoverer could not be started; every Read
  // then answers kUnreadable.
  bool Started() const;

  // Reads the file at `path` (a native path). On kRead `tags` holds what the
  // file says; otherwise `problem`, when given, says why it was not read.
  TagReadResult Read(const std::string& path, AudioTags& tags, std::string* problem = nullptr);

 private:
  struct Discoverer;
  std::unique_ptr<Discoverer> discoverer_;
};

}  // namespace platform::audio
