// The cover beside the editor's fields: found and decoded for a 180-point
// area at 200 % (360 x 360 device pixels), as the cover view's worker does
// it. A 3000 x 3000 photograph as the attached file, and an MP3 whose ID3v2
// tag holds a 600 x 600 JPEG front cover (GStreamer reading the tag, then the
// decode). Timing only; run build/release/bench/tomekeep_app_bench.
#include <benchmark/benchmark.h>
#include <gst/gst.h>

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/cover_image.h"
#include "bench/bench_folder.h"
#include "tests/app/offscreen_application.h"

namespace {

const QSize kArea(360, 360);

// A picture with detail everywhere, as a photograph has (a flat picture
// would decode unrealistically fast).
QByteArray Photograph(int side, int quality) {
  QImage image(side, side, QImage::Format_RGB32);
  uint32_t noise = 12345;
  for (int y = 0; y < side; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < side; ++x) {
      noise = noise * 1103515245u + 12345u;
      const int grain = static_cast<int>(noise >> 27);
      line[x] = qRgb((x * 255 / side + grain) & 0xFF, (y * 255 / side + grain) & 0xFF, ((x ^ y) + grain) & 0xFF);
    }
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(quality);
  if (!writer.write(image)) std::abort();
  return bytes;
}

void WriteFile(const std::string& path, const QByteArray& head, const std::string& tail_file = {}) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) std::abort();
  std::fwrite(head.data(), 1, static_cast<size_t>(head.size()), out);
  if (!tail_file.empty()) {
    FILE* in = std::fopen(tail_file.c_str(), "rb");
    if (in == nullptr) std::abort();
    char buffer[65536];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) std::fwrite(buffer, 1, got, out);
    std::fclose(in);
  }
  std::fclose(out);
}

std::string PhotographFile() {
  const std::string path = (bench::BenchSubfolder("app_covers") / "photo.jpg").string();
  if (!std::filesystem::exists(path)) WriteFile(path, Photograph(3000, 90));
  return path;
}

// Two seconds of MP3 behind an ID3v2.3 tag with a JPEG front cover.
std::string CoveredMp3() {
  const std::filesystem::path folder = bench::BenchSubfolder("app_covers");
  const std::string plain = (folder / "plain.mp3").string();
  const std::string tagged = (folder / "covered.mp3").string();
  if (std::filesystem::exists(tagged)) return tagged;
  gst_init(nullptr, nullptr);
  GError* error = nullptr;
  const std::string description = "audiotestsrc num-buffers=86 ! audio/x-raw,rate=44100,channels=2 ! audioconvert ! "
                                  "lamemp3enc ! filesink location=\"" + plain + "\"";
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  if (pipeline == nullptr || error != nullptr) std::abort();
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  GstMessage* end = gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND,
                                               static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  if (end != nullptr) gst_message_unref(end);
  gst_object_unref(bus);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);

  const QByteArray picture = Photograph(600, 85);
  QByteArray body = QByteArray(1, '\0') + "image/jpeg" + QByteArray(1, '\0') + "\x03" + QByteArray(1, '\0') + picture;
  QByteArray frame = "APIC";
  for (int shift = 24; shift >= 0; shift -= 8) frame += static_cast<char>(body.size() >> shift & 0xFF);
  frame += QByteArray(2, '\0') + body;
  QByteArray tag = QByteArray("ID3\x03", 4) + QByteArray(2, '\0');
  for (int shift = 21; shift >= 0; shift -= 7) tag += static_cast<char>(frame.size() >> shift & 0x7F);
  tag += frame;
  WriteFile(tagged, tag, plain);
  return tagged;
}

void Load(benchmark::State& state, const std::string& path) {
  app_testing::OffscreenApplication();
  QSize decoded;
  for (auto _ : state) {
    const std::optional<app::DecodedCover> cover = app::LoadCover(path, kArea);
    if (!cover) {
      state.SkipWithError("no cover");
      return;
    }
    decoded = cover->image.size();
  }
  state.counters["width"] = decoded.width();
  state.counters["height"] = decoded.height();
}

void BM_CoverOfA3000PixelJpeg(benchmark::State& state) { Load(state, PhotographFile()); }
BENCHMARK(BM_CoverOfA3000PixelJpeg)->Unit(benchmark::kMillisecond);

// The same picture decoded whole and then shrunk: what the reduced-scale
// decode saves.
void BM_CoverOfA3000PixelJpegDecodedWhole(benchmark::State& state) {
  app_testing::OffscreenApplication();
  QImage whole;
  const QString path = QString::fromStdString(PhotographFile());
  for (auto _ : state) {
    whole = QImage(path).scaled(kArea, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    benchmark::DoNotOptimize(whole.constBits());
  }
}
BENCHMARK(BM_CoverOfA3000PixelJpegDecodedWhole)->Unit(benchmark::kMillisecond);

void BM_CoverInsideAnMp3(benchmark::State& state) { Load(state, CoveredMp3()); }
BENCHMARK(BM_CoverInsideAnMp3)->Unit(benchmark::kMillisecond);

}  // namespace
