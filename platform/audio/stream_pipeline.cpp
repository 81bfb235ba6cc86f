#include "platform/audio/stream_pipeline.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gst/gst.h>

#include <chrono>

namespace platform::audio {

namespace {

// playbin's "flags": decode audio only (no video or subtitles) and let playbin
// handle the volume itself.
constexpr guint kPlayFlagAudio = 0x02;
constexpr guint kPlayFlagSoftVolume = 0x10;

// How long readying a stream may take: only a stalled pipeline ever reaches
// it. Unplayable files are refused at once; a MIDI file loads a 140 MB sound
// font first, which takes a second or so, and several on a slow disk or under
// a memory checker.
constexpr std::chrono::milliseconds kPrerollLimit{15000};

constexpr GstMessageType kWantedMessages =
    static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR | GST_MESSAGE_ASYNC_DONE);

// Runs on GStreamer's threads: keeps only the messages the stream acts on, so
// that the bus does not fill up between two calls. A dropped message is the
// handler's to free.
GstBusSyncReply KeepWantedMessages(GstBus*, GstMessage* message, gpointer) {
  if (GST_MESSAGE_TYPE(message) & kWantedMessages) return GST_BUS_PASS;
  gst_message_unref(message);
  return GST_BUS_DROP;
}

bool IsReadableFile(const std::string& path) {
  struct stat info;
  if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  close(fd);
  return true;
}

GstElement* MakeAudioSink(Output output) {
  if (output == Output::kAuto) return gst_element_factory_make("autoaudiosink", nullptr);
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  // In real time, as a sound card would take it, so that positions and pauses
  // behave as with real output.
  if (sink != nullptr) g_object_set(sink, "sync", TRUE, nullptr);
  return sink;
}

// decodebin can lose a race with aiffparse, which pushes its first buffer from
// its own thread before decodebin has linked it; the error is swallowed and
// the stream never gets ready. libav's AIFF demuxer has no such trouble, so
// it is preferred whenever it is installed.
void PreferLibavAiffDemuxer() {
  GstRegistry* registry = gst_registry_get();
  GstPluginFeature* libav = gst_registry_lookup_feature(registry, "avdemux_aiff");
  if (libav == nullptr) return;
  gst_object_unref(libav);
  if (GstPluginFeature* aiffparse = gst_registry_lookup_feature(registry, "aiffparse")) {
    gst_plugin_feature_set_rank(aiffparse, GST_RANK_NONE);
    gst_object_unref(aiffparse);
  }
}

bool StartGStreamerOnce() {
  if (!gst_init_check(nullptr, nullptr, nullptr)) return false;
  PreferLibavAiffDemuxer();
  return true;
}

}  // namespace

bool StartGStreamer() {
  static const bool started = StartGStreamerOnce();
  return started;
}

std::unique_ptr<StreamPipeline> StreamPipeline::Create(const std::string& path, Output output,
                                                       Result* result) {
  if (!IsReadableFile(path)) {
    *result = kErrFileNotFound;
    return nullptr;
  }
  gchar* uri = gst_filename_to_uri(path.c_str(), nullptr);
  if (uri == nullptr) {
    *result = kErrFileNotFound;
    return nullptr;
  }
  GstElement* playbin = gst_element_factory_make("playbin", nullptr);
  GstElement* sink = MakeAudioSink(output);
  if (playbin == nullptr || sink == nullptr) {
    if (playbin != nullptr) gst_object_unref(playbin);
    if (sink != nullptr) gst_object_unref(gst_object_ref_sink(sink));
    g_free(uri);
    *result = kErrPluginMissing;
    return nullptr;
  }
  g_object_set(playbin, "uri", uri, "audio-sink", sink, "flags", kPlayFlagAudio | kPlayFlagSoftVolume,
               nullptr);
  g_free(uri);
  GstBus* bus = gst_element_get_bus(playbin);
  gst_bus_set_sync_handler(bus, KeepWantedMessages, nullptr, nullptr);
  *result = kOk;
  return std::unique_ptr<StreamPipeline>(new StreamPipeline(playbin, bus));
}

StreamPipeline::~StreamPipeline() {
  gst_element_set_state(playbin_, GST_STATE_NULL);
  gst_bus_set_sync_handler(bus_, nullptr, nullptr, nullptr);
  gst_object_unref(bus_);
  gst_object_unref(playbin_);
}

Result StreamPipeline::Preroll() {
  DiscardMessages();
  finished_ = false;
  at_beginning_ = false;
  if (gst_element_set_state(playbin_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
    Halt();
    return kErrFormat;
  }
  const GstClockTime timeout = static_cast<GstClockTime>(kPrerollLimit.count()) * GST_MSECOND;
  GstMessage* message = gst_bus_timed_pop_filtered(
      bus_, timeout, static_cast<GstMessageType>(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR));
  const bool ready = message != nullptr && GST_MESSAGE_TYPE(message) == GST_MESSAGE_ASYNC_DONE;
  if (message != nullptr) gst_message_unref(message);
  if (!ready) {
    Halt();
    return kErrFormat;
  }
  at_beginning_ = true;
  return kOk;
}

Result StreamPipeline::Start(bool paused) {
  if (!at_beginning_) {
    // Rewinding is a fresh start from NULL: once that returns no streaming
    // thread posts anything more, so the old run's messages can go.
    Halt();
    if (Preroll() != kOk) return kErrFormat;
  }
  at_beginning_ = false;
  finished_ = false;
  if (!paused) gst_element_set_state(playbin_, GST_STATE_PLAYING);
  return kOk;
}

void StreamPipeline::SetPaused(bool paused) {
  if (finished_) return;
  gst_element_set_state(playbin_, paused ? GST_STATE_PAUSED : GST_STATE_PLAYING);
}

void StreamPipeline::Halt() {
  gst_element_set_state(playbin_, GST_STATE_NULL);
  DiscardMessages();
  at_beginning_ = false;
  finished_ = true;
}

void StreamPipeline::CollectMessages() {
  while (GstMessage* message = gst_bus_pop_filtered(
             bus_, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))) {
    gst_message_unref(message);
    if (!finished_) Halt();
  }
}

void StreamPipeline::DiscardMessages() {
  while (GstMessage* message = gst_bus_pop(bus_)) gst_message_unref(message);
}

bool StreamPipeline::QueryPosition(int64_t* position_ns) const {
  gint64 position = 0;
  if (finished_ || !gst_element_query_position(playbin_, GST_FORMAT_TIME, &position) || position < 0) {
    return false;
  }
  *position_ns = position;
  return true;
}

}  // namespace platform::audio
