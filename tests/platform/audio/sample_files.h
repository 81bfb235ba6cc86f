// Small sound files for the audio tests, made on the spot: a WAV, tracker
// modules and a MIDI file written byte by byte, and the compressed formats
// encoded from a test tone by a GStreamer pipeline.
#pragma once

#include <gst/gst.h>

#include <cmath>
#include <numbers>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/common/engine_fixture.h"

namespace audio_samples {

using Bytes = std::vector<unsigned char>;

inline void Put8(Bytes& out, unsigned value) { out.push_back(static_cast<unsigned char>(value)); }
inline void PutLE16(Bytes& out, unsigned value) {
  Put8(out, value & 0xFF);
  Put8(out, (value >> 8) & 0xFF);
}
inline void PutLE32(Bytes& out, uint32_t value) {
  PutLE16(out, value & 0xFFFF);
  PutLE16(out, value >> 16);
}
inline void PutBE16(Bytes& out, unsigned value) {
  Put8(out, (value >> 8) & 0xFF);
  Put8(out, value & 0xFF);
}
inline void PutBE32(Bytes& out, uint32_t value) {
  PutBE16(out, value >> 16);
  PutBE16(out, value & 0xFFFF);
}
// `text` padded with zero bytes (or cut) to `size`.
inline void PutText(Bytes& out, const std::string& text, size_t size) {
  for (size_t i = 0; i < size; ++i) Put8(out, i < text.size() ? static_cast<unsigned char>(text[i]) : 0);
}
inline void PutZeros(Bytes& out, size_t count) { out.insert(out.end(), count, 0); }
inline void PadTo(Bytes& out, size_t size) {
  if (out.size() < size) PutZeros(out, size - out.size());
}
inline void SetLE32(Bytes& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFF);
}
inline void SetLE16(Bytes& out, size_t at, unsigned value) {
  out[at] = static_cast<unsigned char>(value & 0xFF);
  out[at + 1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

// A 440 Hz tone as 16-bit mono PCM at 22050 Hz.
inline Bytes Wav(double seconds) {
  const uint32_t rate = 22050;
  const uint32_t frames = static_cast<uint32_t>(seconds * rate);
  Bytes out;
  PutText(out, "RIFF", 4);
  PutLE32(out, 36 + frames * 2);
  PutText(out, "WAVE", 4);
  PutText(out, "fmt ", 4);
  PutLE32(out, 16);
  PutLE16(out, 1);         // PCM
  PutLE16(out, 1);         // mono
  PutLE32(out, rate);
  PutLE32(out, rate * 2);  // bytes per second
  PutLE16(out, 2);         // block align
  PutLE16(out, 16);        // bits per sample
  PutText(out, "data", 4);
  PutLE32(out, frames * 2);
  for (uint32_t i = 0; i < frames; ++i) {
    const double sample = 8000.0 * std::sin(2.0 * std::numbers::pi * 440.0 * i / rate);
    PutLE16(out, static_cast<uint16_t>(static_cast<int16_t>(sample)));
  }
  return out;
}

// One period of a square wave, as signed 8-bit sample bytes.
inline Bytes SquareWave(size_t length, int amplitude) {
  Bytes wave;
  for (size_t i = 0; i < length; ++i) {
    Put8(wave, static_cast<unsigned char>(static_cast<int8_t>(i < length / 2 ? amplitude : -amplitude)));
  }
  return wave;
}

// ProTracker 4-channel module: one looped square-wave sample, one pattern of
// 64 rows with a note on its first row (about 7.7 seconds).
inline Bytes Mod() {
  const Bytes wave = SquareWave(32, 64);
  Bytes out;
  PutText(out, "tomekeep test", 20);
  // Sample 1, then 30 empty ones.
  PutText(out, "square", 22);
  PutBE16(out, wave.size() / 2);  // length in words
  Put8(out, 0);                   // finetune
  Put8(out, 64);                  // volume
  PutBE16(out, 0);                // loop start (words)
  PutBE16(out, wave.size() / 2);  // loop length (words)
  for (int i = 0; i < 30; ++i) {
    PutZeros(out, 28);
    PutBE16(out, 1);  // "no loop" loop length
  }
  Put8(out, 1);    // song length
  Put8(out, 127);  // restart position
  PutZeros(out, 128);  // order table: pattern 0
  PutText(out, "M.K.", 4);
  for (int row = 0; row < 64; ++row) {
    for (int channel = 0; channel < 4; ++channel) {
      if (row == 0 && channel == 0) {
        const unsigned period = 428;  // C-3
        const unsigned sample = 1;
        Put8(out, (sample & 0xF0) | (period >> 8));
        Put8(out, period & 0xFF);
        Put8(out, (sample & 0x0F) << 4);
        Put8(out, 0);
      } else {
        PutZeros(out, 4);
      }
    }
  }
  out.insert(out.end(), wave.begin(), wave.end());
  return out;
}

// Scream Tracker 3 module: two channels, one looped sample, one pattern with a
// note on its first row.
inline Bytes S3m() {
  Bytes out;
  PutText(out, "tomekeep test", 28);
  Put8(out, 0x1A);
  Put8(out, 16);  // type: module
  PutZeros(out, 2);
  PutLE16(out, 2);       // orders (even)
  PutLE16(out, 1);       // instruments
  PutLE16(out, 1);       // patterns
  PutLE16(out, 0);       // flags
  PutLE16(out, 0x1320);  // made with Scream Tracker 3.20
  PutLE16(out, 2);       // unsigned samples
  PutText(out, "SCRM", 4);
  Put8(out, 64);    // global volume
  Put8(out, 6);     // speed
  Put8(out, 125);   // tempo
  Put8(out, 0xB0);  // stereo, master volume 48
  Put8(out, 16);    // click removal
  Put8(out, 0);     // no panning table
  PutZeros(out, 8);
  PutLE16(out, 0);
  Put8(out, 0);  // channel 1: left
  Put8(out, 8);  // channel 2: right
  for (int i = 2; i < 32; ++i) Put8(out, 255);
  Put8(out, 0);    // order 0: pattern 0
  Put8(out, 255);  // end of song
  const size_t instrument_pointer_at = out.size();
  PutLE16(out, 0);
  const size_t pattern_pointer_at = out.size();
  PutLE16(out, 0);

  PadTo(out, (out.size() + 15) / 16 * 16);
  const size_t instrument_at = out.size();
  SetLE16(out, instrument_pointer_at, instrument_at / 16);
  const Bytes signed_wave = SquareWave(32, 64);
  Put8(out, 1);  // sample
  PutText(out, "square.smp", 12);
  const size_t memseg_at = out.size();
  PutZeros(out, 3);
  PutLE32(out, signed_wave.size());  // length
  PutLE32(out, 0);                   // loop begin
  PutLE32(out, signed_wave.size());  // loop end
  Put8(out, 64);                     // volume
  Put8(out, 0);
  Put8(out, 0);  // not packed
  Put8(out, 1);  // looped
  PutLE32(out, 8363);
  PutZeros(out, 12);
  PutText(out, "square", 28);
  PutText(out, "SCRS", 4);

  PadTo(out, (out.size() + 15) / 16 * 16);
  SetLE16(out, pattern_pointer_at, out.size() / 16);
  const size_t pattern_at = out.size();
  PutLE16(out, 0);
  Put8(out, 0x20 | 0);  // channel 1: note and instrument
  Put8(out, 0x40);      // C-4
  Put8(out, 1);
  for (int row = 0; row < 64; ++row) Put8(out, 0);  // ends of rows
  SetLE16(out, pattern_at, out.size() - pattern_at);

  PadTo(out, (out.size() + 15) / 16 * 16);
  const size_t sample_at = out.size() / 16;
  out[memseg_at] = static_cast<unsigned char>(sample_at >> 16);
  SetLE16(out, memseg_at + 1, sample_at & 0xFFFF);
  for (unsigned char byte : signed_wave) Put8(out, byte ^ 0x80);  // unsigned samples
  return out;
}

// FastTracker 2 module: two channels, one instrument with one looped sample,
// one pattern with a note on its first row.
inline Bytes Xm() {
  Bytes out;
  PutText(out, "Extended Module: ", 17);
  PutText(out, "tomekeep test", 20);
  Put8(out, 0x1A);
  PutText(out, "tomekeep", 20);
  PutLE16(out, 0x0104);
  PutLE32(out, 276);  // header size
  PutLE16(out, 1);    // song length
  PutLE16(out, 0);    // restart position
  PutLE16(out, 2);    // channels
  PutLE16(out, 1);    // patterns
  PutLE16(out, 1);    // instruments
  PutLE16(out, 1);    // linear frequencies
  PutLE16(out, 6);    // speed
  PutLE16(out, 125);  // tempo
  PutZeros(out, 256);  // order table: pattern 0

  Bytes cells;
  Put8(cells, 0x80 | 0x01 | 0x02);  // note and instrument follow
  Put8(cells, 49);                  // C-4
  Put8(cells, 1);
  Put8(cells, 0x80);  // channel 2 empty
  for (int row = 1; row < 64; ++row) {
    Put8(cells, 0x80);
    Put8(cells, 0x80);
  }
  PutLE32(out, 9);  // pattern header size
  Put8(out, 0);     // packing
  PutLE16(out, 64);
  PutLE16(out, cells.size());
  out.insert(out.end(), cells.begin(), cells.end());

  const size_t instrument_at = out.size();
  PutLE32(out, 263);
  PutText(out, "square", 22);
  Put8(out, 0);
  PutLE16(out, 1);   // samples
  PutLE32(out, 40);  // sample header size
  PadTo(out, instrument_at + 263);  // key map, envelopes, vibrato, fadeout: none

  const Bytes wave = SquareWave(32, 64);
  PutLE32(out, wave.size());  // length
  PutLE32(out, 0);            // loop start
  PutLE32(out, wave.size());  // loop length
  Put8(out, 64);              // volume
  Put8(out, 0);               // finetune
  Put8(out, 1);               // forward loop, 8-bit
  Put8(out, 128);             // panning
  Put8(out, 0);               // relative note
  Put8(out, 0);
  PutText(out, "square", 22);
  int8_t previous = 0;
  for (unsigned char byte : wave) {  // stored as differences
    const int8_t value = static_cast<int8_t>(byte);
    Put8(out, static_cast<unsigned char>(static_cast<int8_t>(value - previous)));
    previous = value;
  }
  return out;
}

// Impulse Tracker module in sample mode: one looped sample, one pattern with a
// note on its first row.
inline Bytes It() {
  Bytes out;
  PutText(out, "IMPM", 4);
  PutText(out, "tomekeep test", 26);
  PutLE16(out, 0x1004);  // pattern highlight
  PutLE16(out, 2);       // orders
  PutLE16(out, 0);       // instruments
  PutLE16(out, 1);       // samples
  PutLE16(out, 1);       // patterns
  PutLE16(out, 0x0214);  // created with
  PutLE16(out, 0x0200);  // compatible with
  PutLE16(out, 0x0009);  // stereo, linear slides
  PutLE16(out, 0);       // special
  Put8(out, 128);        // global volume
  Put8(out, 48);         // mix volume
  Put8(out, 6);          // speed
  Put8(out, 125);        // tempo
  Put8(out, 128);        // separation
  Put8(out, 0);
  PutLE16(out, 0);  // message length
  PutLE32(out, 0);  // message offset
  PutLE32(out, 0);
  for (int i = 0; i < 64; ++i) Put8(out, 32);  // channel pans: centre
  for (int i = 0; i < 64; ++i) Put8(out, 64);  // channel volumes
  Put8(out, 0);    // order 0: pattern 0
  Put8(out, 255);  // end of song
  const size_t sample_pointer_at = out.size();
  PutLE32(out, 0);
  const size_t pattern_pointer_at = out.size();
  PutLE32(out, 0);

  const Bytes wave = SquareWave(32, 64);
  SetLE32(out, sample_pointer_at, out.size());
  PutText(out, "IMPS", 4);
  PutText(out, "square.its", 12);
  Put8(out, 0);
  Put8(out, 64);        // global volume
  Put8(out, 0x01 | 0x10);  // has a sample, looped, 8-bit
  Put8(out, 64);        // volume
  PutText(out, "square", 26);
  Put8(out, 1);   // signed samples
  Put8(out, 32);  // default pan
  PutLE32(out, wave.size());  // length
  PutLE32(out, 0);            // loop begin
  PutLE32(out, wave.size());  // loop end
  PutLE32(out, 8363);         // C-5 speed
  PutLE32(out, 0);
  PutLE32(out, 0);
  const size_t data_pointer_at = out.size();
  PutLE32(out, 0);
  PutZeros(out, 4);  // vibrato

  SetLE32(out, pattern_pointer_at, out.size());
  Bytes cells;
  Put8(cells, 0x80 | 1);  // channel 1, mask follows
  Put8(cells, 0x01 | 0x02);
  Put8(cells, 60);  // C-5
  Put8(cells, 1);
  for (int row = 0; row < 64; ++row) Put8(cells, 0);  // ends of rows
  PutLE16(out, cells.size());
  PutLE16(out, 64);
  PutZeros(out, 4);
  out.insert(out.end(), cells.begin(), cells.end());

  SetLE32(out, data_pointer_at, out.size());
  out.insert(out.end(), wave.begin(), wave.end());
  return out;
}

// Standard MIDI file, format 0: one piano note held for three seconds.
inline Bytes Midi() {
  Bytes track;
  for (unsigned byte : {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}) Put8(track, byte);  // 120 bpm
  for (unsigned byte : {0x00, 0xC0, 0x00}) Put8(track, byte);                          // piano
  for (unsigned byte : {0x00, 0x90, 0x3C, 0x64}) Put8(track, byte);                    // note on
  for (unsigned byte : {0x84, 0x40, 0x80, 0x3C, 0x40}) Put8(track, byte);  // 576 ticks later: off
  for (unsigned byte : {0x00, 0xFF, 0x2F, 0x00}) Put8(track, byte);        // end of track
  Bytes out;
  PutText(out, "MThd", 4);
  PutBE32(out, 6);
  PutBE16(out, 0);   // format 0
  PutBE16(out, 1);   // one track
  PutBE16(out, 96);  // ticks per quarter note
  PutText(out, "MTrk", 4);
  PutBE32(out, track.size());
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

// Encodes `seconds` of a test tone through `encoder` (a gst-launch fragment
// such as "vorbisenc ! oggmux") into `path`. Returns an empty text on success,
// else what went wrong.
inline std::string EncodeTone(const std::string& encoder, double seconds, const std::string& path) {
  gst_init(nullptr, nullptr);
  const int rate = 44100;
  const int buffers = static_cast<int>(seconds * rate / 1024);
  const std::string description = "audiotestsrc num-buffers=" + std::to_string(buffers) +
                                  " samplesperbuffer=1024 ! audio/x-raw,rate=44100,channels=2 ! "
                                  "audioconvert ! audioresample ! " + encoder + " ! filesink name=out";
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  if (pipeline == nullptr || error != nullptr) {
    std::string message = error != nullptr ? error->message : "no pipeline";
    if (error != nullptr) g_error_free(error);
    if (pipeline != nullptr) gst_object_unref(pipeline);
    return "cannot build \"" + description + "\": " + message;
  }
  GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
  g_object_set(sink, "location", path.c_str(), nullptr);
  gst_object_unref(sink);
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  GstMessage* message = gst_bus_timed_pop_filtered(
      bus, 60 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  std::string outcome;
  if (message == nullptr) {
    outcome = "encoding did not finish";
  } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
    GError* failure = nullptr;
    gst_message_parse_error(message, &failure, nullptr);
    outcome = std::string("encoding failed: ") + (failure != nullptr ? failure->message : "?");
    if (failure != nullptr) g_error_free(failure);
  }
  if (message != nullptr) gst_message_unref(message);
  gst_object_unref(bus);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  return outcome;
}

}  // namespace audio_samples
