// The main window's sound system and its one song at a time. No result is
// acted on: a call that fails leaves its handle empty, and the next call on an
// empty handle fails harmlessly, so a missing or unplayable file stays silent.
#include "app/main_window.h"
#include "platform/native_path.h"

namespace app {

namespace audio = platform::audio;

namespace {

constexpr int kAudioChannels = 32;

}  // namespace

void TForm1::StartAudio() {
  audio::SystemCreate(&AudioSystem);
  audio::SystemInit(AudioSystem, kAudioChannels);
  AudioChannel = {};
  AudioSound = {};
}

void TForm1::ShutDownAudio() {
  if (!AudioSystem) return;
  StopSong();
  audio::SystemClose(AudioSystem);
  audio::SystemRelease(AudioSystem);
  AudioSystem = {};
}

void TForm1::StopSong() {
  if (AudioChannel) audio::ChannelStop(AudioChannel);
  AudioChannel = {};
  if (AudioSound) audio::SoundRelease(AudioSound);
  AudioSound = {};
}

void TForm1::PlaySong(const std::string& path) {
  StopSong();
  audio::SystemCreateStream(AudioSystem, platform::NativePath(path), &AudioSound);
  audio::SystemPlaySound(AudioSystem, AudioSound, false, &AudioChannel);
}

void TForm1::PauseSong() {
  if (!AudioChannel) return;
  bool paused = false;
  audio::ChannelGetPaused(AudioChannel, &paused);
  audio::ChannelSetPaused(AudioChannel, !paused);
}

}  // namespace app
