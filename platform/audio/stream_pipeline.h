// One GStreamer playbin playing one file: what a stream and its channel are
// made of underneath.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_system.h"

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;

namespace platform::audio {

// Starts GStreamer once per process; false when it cannot be started.
bool StartGStreamer();

class StreamPipeline {
 public:
  // A playbin for the file at `path` (audio only) sending its sound to
  // `output`. On failure returns null and sets `*result`.
  static std::unique_ptr<StreamPipeline> Create(const std::string& path, Output output, Result* result);
  ~StreamPipeline();
  StreamPipeline(const StreamPipeline&) = delete;
  StreamPipeline& operator=(const StreamPipeline&) = delete;

  // Readies the stream paused at its beginning, waiting a bounded time for it
  // to get there. kErrFormat (and the stream halted) when it cannot be played
  // or did not get ready in that time.
  Result Preroll();

  // Plays from the beginning, or stays paused there; readies the stream again
  // first (as Preroll) unless it waits at its beginning already. On failure
  // the stream is halted and counts as finished.
  Result Start(bool paused);
  void SetPaused(bool paused);
  // Stops and gives back the output device and the decoders.
  void Halt();

  // Takes in the end-of-stream and error messages that arrived so far. A
  // stream that ended or failed is halted.
  void CollectMessages();
  bool Finished() const { return finished_; }

  // The position in nanoseconds; false while it is not known.
  bool QueryPosition(int64_t* position_ns) const;

 private:
  StreamPipeline(GstElement* playbin, GstBus* bus) : playbin_(playbin), bus_(bus) {}
  void DiscardMessages();

  GstElement* playbin_;
  GstBus* bus_;
  bool at_beginning_ = false;  // prerolled and not played yet
  bool finished_ = false;      // reached its end or failed
};

}  // namespace platform::audio
