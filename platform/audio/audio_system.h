// A small sound system in the manner of FMOD Ex: a system object, streams made
// from files, and channels that play them, over GStreamer.
//
// Every handle is a number that is checked on each call, so a stale or empty
// handle gives kErrInvalidHandle and never touches freed memory. A call that
// fails leaves the handle it would have set as it was.
//
// A stream plays on one channel at a time (one GStreamer playbin per stream):
// playing it again restarts it from the beginning and the earlier channel
// handle becomes invalid. Otherwise a channel handle stays valid, also after
// its stream reached the end, until the channel is stopped, its stream
// released or its system closed. No main loop is needed: each call collects the
// pipeline messages that arrived since the last one. Only two calls wait, and
// for a bounded time: SystemCreateStream readies the stream paused at its
// beginning, so that unplayable files are refused there, and SystemPlaySound
// does the same again when the stream has played before. Queries never wait.
//
// All calls come from one thread.
#pragma once

#include <cstdint>
#include <string>

namespace platform::audio {

enum Result : int {
  kOk = 0,
  kErrInvalidHandle,    // no such system, sound or channel (or it was released)
  kErrInvalidParam,     // a null out pointer or a value out of range
  kErrInitialized,      // SystemInit on a system already initialised, or a
                        // setting changed after it
  kErrUninitialized,    // a system used before SystemInit
  kErrInitialization,   // the sound library could not be started
  kErrPluginMissing,    // a needed GStreamer element is not installed
  kErrFileNotFound,     // the stream's file is missing or not a regular file
  kErrFormat,           // the file is not a sound file that can be played (or
                        // it never got ready to play)
  kErrChannelAlloc,     // every channel of the system is in use
  kErrNotReady,         // the channel's position is not known yet
};

// The handles. The zero value is "none", as the program keeps it when nothing
// plays.
struct System {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const System&) const = default;
};
struct Sound {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const Sound&) const = default;
};
struct Channel {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const Channel&) const = default;
};

// Where a system sends its sound.
enum class Output {
  kAuto,     // the desktop's audio output (autoaudiosink)
  kNoSound,  // discarded in real time, for machines without a sound card
};

// The environment variable that makes new systems start with Output::kNoSound
// when it is set to "nosound".
inline constexpr const char* kOutputEnvironmentVariable = "TOMEKEEP_AUDIO_OUTPUT";

// The ten operations the program uses.
Result SystemCreate(System* system);
Result SystemInit(System system, int max_channels);
Result SystemCreateStream(System system, const std::string& path, Sound* sound);
Result SystemPlaySound(System system, Sound sound, bool paused, Channel* channel);
Result ChannelGetPaused(Channel channel, bool* paused);
Result ChannelSetPaused(Channel channel, bool paused);
Result ChannelStop(Channel channel);
Result SoundRelease(Sound sound);
// Stops and releases every stream of the system; SystemInit may follow again.
Result SystemClose(System system);
Result SystemRelease(System system);

// Choosing the output; only before SystemInit.
Result SystemSetOutput(System system, Output output);
Result SystemGetOutput(System system, Output* output);

// Whether the channel still plays (true while paused, false once the stream
// ended or failed).
Result ChannelIsPlaying(Channel channel, bool* playing);
// The playing position in milliseconds; kErrNotReady while it is not known
// (before the stream got going, after it ended).
Result ChannelGetPosition(Channel channel, uint32_t* position_ms);

// Releases every system, stream and channel of the process (tests start clean).
void ResetAudioForTests();

}  // namespace platform::audio
