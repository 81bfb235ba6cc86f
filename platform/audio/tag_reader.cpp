#include "platform/audio/tag_reader.h"

#include <algorithm>

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

#include "platform/audio/stream_pipeline.h"

namespace platform::audio {

namespace {

// Frees a GLib-allocated value when it goes.
struct GFreeString {
  gchar* text = nullptr;
  ~GFreeString() { g_free(text); }
};

std::string TakeError(GError*& error, const char* otherwise) {
  std::string message = error != nullptr && error->message != nullptr ? error->message : otherwise;
  if (error != nullptr) g_error_free(error);
  error = nullptr;
  return message;
}

// The first value of a text tag, when the list has one and it is not empty.
void CopyText(const GstTagList* tags, const char* tag, std::string& into) {
  if (tags == nullptr || !into.empty()) return;
  GFreeString value;
  if (gst_tag_list_get_string(tags, tag, &value.text) && value.text != nullptr) into = value.text;
}

// The year of the date tag (GST_TAG_DATE_TIME, or the older GST_TAG_DATE).
void CopyYear(const GstTagList* tags, int& year) {
  if (tags == nullptr || year != 0) return;
  GstDateTime* moment = nullptr;
  if (gst_tag_list_get_date_time(tags, GST_TAG_DATE_TIME, &moment) && moment != nullptr) {
    if (gst_date_time_has_year(moment)) year = gst_date_time_get_year(moment);
    gst_date_time_unref(moment);
    if (year != 0) return;
  }
  GDate* date = nullptr;
  if (gst_tag_list_get_date(tags, GST_TAG_DATE, &date) && date != nullptr) {
    if (g_date_valid(date)) year = g_date_get_year(date);
    g_date_free(date);
  }
}

void CopyTags(const GstTagList* tags, AudioTags& into) {
  CopyText(tags, GST_TAG_TITLE, into.title);
  CopyText(tags, GST_TAG_ARTIST, into.artist);
  if (into.artist.empty()) CopyText(tags, GST_TAG_ALBUM_ARTIST, into.artist);
  CopyText(tags, GST_TAG_ALBUM, into.album);
  CopyText(tags, GST_TAG_GENRE, into.genre);
  CopyYear(tags, into.year);
}

// The file's tags: those of the whole file first, then those its first audio
// stream carries (some containers keep them only there).
void CollectTags(GstDiscovererInfo* info, GList* audio_streams, AudioTags& tags) {
  CopyTags(gst_discoverer_info_get_tags(info), tags);
  auto* first = static_cast<GstDiscovererStreamInfo*>(audio_streams->data);
  CopyTags(gst_discoverer_stream_info_get_tags(first), tags);
}

// A discoverer error that means "this is no media file at all". (A file that
// looks like a known type but holds no valid frames gives WRONG_TYPE: that
// one is damaged, not foreign.)
bool NoMediaType(const GError* error) {
  return error != nullptr && error->domain == GST_STREAM_ERROR && error->code == GST_STREAM_ERROR_TYPE_NOT_FOUND;
}

}  // namespace

struct TagReader::Discoverer {
  GstDiscoverer* handle = nullptr;
  ~Discoverer() {
    if (handle != nullptr) g_object_unref(handle);
  }
};

TagReader::TagReader(std::chrono::milliseconds timeout) : discoverer_(std::make_unique<Discoverer>()) {
  if (!StartGStreamer()) return;
  GError* error = nullptr;
  // The discoverer takes no timeout below a second.
  const GstClockTime nanoseconds = std::max<GstClockTime>(timeout.count() * GST_MSECOND, GST_SECOND);
  discoverer_->handle = gst_discoverer_new(nanoseconds, &error);
  if (error != nullptr) g_error_free(error);
}

TagReader::~TagReader() = default;

bool TagReader::Started() const { return discoverer_->handle != nullptr; }

TagReadResult TagReader::Read(const std::string& path, AudioTags& tags, std::string* problem) {
  tags = AudioTags{};
  std::string why;
  TagReadResult result = TagReadResult::kUnreadable;
  if (!Started()) {
    why = "GStreamer's discoverer could not be started";
  } else if (GFreeString uri{gst_filename_to_uri(path.c_str(), nullptr)}; uri.text == nullptr) {
    why = "the path cannot be made a URI";
  } else {
    GError* error = nullptr;
    GstDiscovererInfo* info = gst_discoverer_discover_uri(discoverer_->handle, uri.text, &error);
    const GstDiscovererResult outcome =
        info != nullptr ? gst_discoverer_info_get_result(info) : GST_DISCOVERER_ERROR;
    if (outcome == GST_DISCOVERER_OK) {
      GList* audio = gst_discoverer_info_get_audio_streams(info);
      if (audio != nullptr) {
        CollectTags(info, audio, tags);
        result = TagReadResult::kRead;
      } else {
        result = TagReadResult::kNotAudio;
        why = "no sound in it";
      }
      gst_discoverer_stream_info_list_free(audio);
    } else if (NoMediaType(error)) {
      result = TagReadResult::kNotAudio;
      why = TakeError(error, "not a media file");
    } else if (outcome == GST_DISCOVERER_TIMEOUT) {
      why = "reading it took too long";
    } else if (outcome == GST_DISCOVERER_MISSING_PLUGINS) {
      why = "no GStreamer element reads this kind of file";
    } else {
      why = TakeError(error, "it cannot be read");
    }
    if (error != nullptr) g_error_free(error);
    if (info != nullptr) gst_discoverer_info_unref(info);
  }
  if (problem != nullptr) *problem = why;
  return result;
}

}  // namespace platform::audio
