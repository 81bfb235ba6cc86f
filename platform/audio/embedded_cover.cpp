/*
 * Reads the picture stored in the tags of a sound file by running the file through a GStreamer
 * pipeline that parses it but plays nothing. ReadEmbeddedCover builds and starts the pipeline,
 * then CollectPictures takes messages from its bus and hands each tag list to ConsiderTags.
 * Consider weighs every picture against the best one so far, held in a Choice. Parsing runs on
 * GStreamer's threads, while the bus brings the tags to the calling thread, so Choice needs no
 * lock.
 */
#include "platform/audio/embedded_cover.h"

#include <gst/gst.h>
#include <gst/tag/tag.h>

#include <algorithm>
#include <utility>

#include "platform/audio/stream_pipeline.h"

namespace platform::audio {

namespace {

// How often a waiting call looks at its cancel flag.
constexpr std::chrono::milliseconds kCancelPoll{10};

// Tag messages bring the pictures; any of the other three ends the wait.
constexpr GstMessageType kWatchedMessages = static_cast<GstMessageType>(
    GST_MESSAGE_TAG | GST_MESSAGE_ERROR | GST_MESSAGE_EOS | GST_MESSAGE_ASYNC_DONE);

// The better a picture suits as the cover, the lower.
enum class Preference { kFrontCover, kOtherPicture, kPreview, kNone };

// The best picture seen so far.
struct Choice {
  // Starting at the worst value lets the first usable picture of any kind win.
  Preference preference = Preference::kNone;
  EmbeddedPicture picture;
};

// A filesrc reading the file and a parsebin splitting it into streams, each
// stream ending in a fakesink; freed with the object.
class TagPipeline {
 public:
  static std::optional<TagPipeline> Make(const std::string& native_path);
  // The source is left with null pointers, which its destructor skips. Without that, moving the
  // object out of Make would release the pipeline twice.
  TagPipeline(TagPipeline&& other) noexcept
      : pipeline_(std::exchange(other.pipeline_, nullptr)), bus_(std::exchange(other.bus_, nullptr)) {}
  TagPipeline(const TagPipeline&) = delete;
  TagPipeline& operator=(const TagPipeline&) = delete;
  ~TagPipeline() {
    if (pipeline_ != nullptr) {
      // GStreamer requires an element to be in the NULL state before its last reference goes. The
      // change also stops the streaming threads, so LinkStream cannot run on a freed pipeline.
      gst_element_set_state(pipeline_, GST_STATE_NULL);
      gst_object_unref(bus_);
      gst_object_unref(pipeline_);
    }
  }

  // PAUSED is enough: data flows until each sink holds its first buffer, and the file is not read
  // to its end. The change goes on in the background, so a later failure arrives as an error
  // message on the bus.
  bool Start() { return gst_element_set_state(pipeline_, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE; }
  GstBus* Bus() const { return bus_; }

 private:
  TagPipeline(GstElement* pipeline, GstBus* bus) : pipeline_(pipeline), bus_(bus) {}

  // parsebin's "pad-added", on a streaming thread: each stream gets a sink
  // of its own, so that every stream of a file with several runs.
  static void LinkStream(GstElement*, GstPad* pad, gpointer pipeline) {
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (sink == nullptr) return;
    // The sink must be in the pipeline before its pad is linked, as linked elements need a common
    // parent.
    gst_bin_add(GST_BIN(pipeline), sink);
    GstPad* sink_pad = gst_element_get_static_pad(sink, "sink");
    gst_pad_link(pad, sink_pad);
    gst_object_unref(sink_pad);
    // A new element starts in the NULL state and would refuse data, so it is brought to the state
    // of the running pipeline.
    gst_element_sync_state_with_parent(sink);
  }

  GstElement* pipeline_;
  GstBus* bus_;
};

std::optional<TagPipeline> TagPipeline::Make(const std::string& native_path) {
  GstElement* source = gst_element_factory_make("filesrc", nullptr);
  GstElement* parser = gst_element_factory_make("parsebin", nullptr);
  // Until they are added to a bin the elements belong to this function, so whichever one was made
  // is released by hand.
  if (source == nullptr || parser == nullptr) {
    if (source != nullptr) gst_object_unref(source);
    if (parser != nullptr) gst_object_unref(parser);
    return std::nullopt;
  }
  GstElement* pipeline = gst_pipeline_new(nullptr);
  g_object_set(source, "location", native_path.c_str(), nullptr);
  gst_bin_add_many(GST_BIN(pipeline), source, parser, nullptr);
  gst_element_link(source, parser);
  // parsebin creates its output pads only once it has seen the data, so the sinks cannot be linked
  // in advance.
  g_signal_connect(parser, "pad-added", G_CALLBACK(LinkStream), pipeline);
  return TagPipeline(pipeline, gst_element_get_bus(pipeline));
}

bool IsImage(GstSample* sample) {
  GstCaps* caps = gst_sample_get_caps(sample);
  // The caps must have at least one structure before the first is read, here and again in
  // Consider.
  if (caps == nullptr || gst_caps_get_size(caps) == 0) return false;
  return g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "image/");
}

Preference PreferenceOf(GstSample* sample, bool preview) {
  if (preview) return Preference::kPreview;
  const GstStructure* info = gst_sample_get_info(sample);
  const GValue* type = info != nullptr ? gst_structure_get_value(info, "image-type") : nullptr;
  // A picture without a usable image type still counts, as kOtherPicture.
  if (type != nullptr && G_VALUE_HOLDS_ENUM(type) && g_value_get_enum(type) == GST_TAG_IMAGE_TYPE_FRONT_COVER) {
    return Preference::kFrontCover;
  }
  return Preference::kOtherPicture;
}

void Consider(GstSample* sample, bool preview, size_t max_bytes, Choice& choice) {
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  if (buffer == nullptr || !IsImage(sample)) return;
  const size_t size = gst_buffer_get_size(buffer);
  const Preference preference = PreferenceOf(sample, preview);
  // Lower is better and a tie keeps the earlier picture: a front cover replaces an other picture,
  // but a second front cover does not replace the first. A picture over the size limit is passed
  // over whole, so a less suitable one that fits can win.
  if (size == 0 || size > max_bytes || preference >= choice.preference) return;
  GstMapInfo map;
  if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
  // The bytes are copied because the mapped memory is only valid until the unmap.
  choice.picture.bytes.assign(reinterpret_cast<const char*>(map.data), map.size);
  gst_buffer_unmap(buffer, &map);
  choice.picture.mime_type = gst_structure_get_name(gst_caps_get_structure(gst_sample_get_caps(sample), 0));
  choice.preference = preference;
}

void ConsiderTags(GstMessage* message, size_t max_bytes, Choice& choice) {
  GstTagList* tags = nullptr;
  gst_message_parse_tag(message, &tags);
  if (tags == nullptr) return;
  for (const auto& [tag, preview] : {std::pair{GST_TAG_IMAGE, false}, std::pair{GST_TAG_PREVIEW_IMAGE, true}}) {
    const guint count = gst_tag_list_get_tag_size(tags, tag);
    for (guint i = 0; i < count; ++i) {
      GstSample* sample = nullptr;
      if (!gst_tag_list_get_sample_index(tags, tag, i, &sample)) continue;
      Consider(sample, preview, max_bytes, choice);
      // The getter hands over a reference of its own, as parsing the message does with the tag
      // list, so both are released here.
      gst_sample_unref(sample);
    }
  }
  gst_tag_list_unref(tags);
}

bool Cancelled(const std::atomic<bool>* cancel) { return cancel != nullptr && cancel->load(); }

// Takes the pipeline's messages until its streams reached their sinks (all
// tags of the headers have come by then), it failed, the time is up or the
// call is cancelled.
void CollectPictures(GstBus* bus, const std::atomic<bool>* cancel, const EmbeddedCoverLimits& limits, Choice& choice) {
  // A steady clock keeps the limit true when the system time is changed.
  const auto deadline = std::chrono::steady_clock::now() + limits.max_time;
  bool done = false;
  while (!done && !Cancelled(cancel)) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return;
    // The wait is the shorter of the poll interval and the time left: with 4 ms to go it waits 4
    // ms, not 10.
    const auto wait = std::min<std::chrono::nanoseconds>(kCancelPoll, deadline - now);
    GstMessage* message = gst_bus_timed_pop_filtered(bus, static_cast<GstClockTime>(wait.count()), kWatchedMessages);
    if (message == nullptr) continue;
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_TAG) {
      ConsiderTags(message, limits.max_bytes, choice);
    } else {
      // An error ends the wait just as success does, and pictures found before it are kept.
      done = true;
    }
    gst_message_unref(message);
  }
  // Tags that came before the end but were not taken yet.
  while (GstMessage* message = gst_bus_pop_filtered(bus, GST_MESSAGE_TAG)) {
    // This does not block; it empties what is already queued. It is not reached when the time runs
    // out, but the pictures chosen by then still count.
    ConsiderTags(message, limits.max_bytes, choice);
    gst_message_unref(message);
  }
}

}  // namespace

std::optional<EmbeddedPicture> ReadEmbeddedCover(const std::string& native_path, const std::atomic<bool>* cancel,
                                                 const EmbeddedCoverLimits& limits) {
  // GStreamer must be started before any element is made.
  if (native_path.empty() || !StartGStreamer()) return std::nullopt;
  std::optional<TagPipeline> pipeline = TagPipeline::Make(native_path);
  if (!pipeline || !pipeline->Start()) return std::nullopt;
  Choice choice;
  CollectPictures(pipeline->Bus(), cancel, limits, choice);
  // A cancelled call gives nothing, even when a picture had already been found.
  if (Cancelled(cancel) || choice.preference == Preference::kNone) return std::nullopt;
  // The explicit move avoids copying the picture bytes, since a member of a local is not moved by
  // itself on return.
  return std::move(choice.picture);
}

}  // namespace platform::audio
