/*
 * Keeps the systems, streams and channels of the process in maps keyed by handle number and turns
 * each call into lookups there plus work on the stream's pipeline. A channel has no record of its
 * own: its id leads to the sound it plays, and the sound holds the channel id in return. Both
 * sides must change together, which DetachChannel and SystemPlaySound see to. Calls on a channel
 * go through FindChannelSound, which first takes in the pipeline's messages so that the answer
 * reflects a stream that has ended meanwhile.
 */
#include "platform/audio/audio_system.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "platform/audio/stream_pipeline.h"

namespace platform::audio {

namespace {

// The most channels a system may have, as FMOD Ex allows.
constexpr int kMaxChannelLimit = 4093;

struct SystemRecord {
  Output output = Output::kAuto;
  bool initialised = false;
  int max_channels = 0;
};

struct SoundRecord {
  uint32_t system_id = 0;
  std::unique_ptr<StreamPipeline> pipeline;
  uint32_t channel_id = 0;  // the channel now playing the stream, 0 for none
  // The state last asked for through SystemPlaySound or ChannelSetPaused, not one read from the
  // pipeline.
  bool paused = false;
};

// Every live handle of the process. Ids are never reused, so a stale handle
// stays invalid.
struct AudioState {
  // Map entries keep their address when others are added or erased, so the record pointers handed
  // out by the Find functions hold until their own entry goes.
  std::map<uint32_t, SystemRecord> systems;
  std::map<uint32_t, SoundRecord> sounds;
  std::map<uint32_t, uint32_t> channels;  // channel id -> sound id
  uint32_t last_id = 0;
};

AudioState& State() {
  static AudioState state;
  return state;
}

// Systems, sounds and channels draw from the same counter. 0 is skipped because it stands for an
// empty handle.
uint32_t NewId() {
  uint32_t& last = State().last_id;
  if (++last == 0) ++last;
  return last;
}

Output OutputFromEnvironment() {
  const char* value = std::getenv(kOutputEnvironmentVariable);
  // The match is exact, so "NoSound" or an unset variable gives kAuto.
  return (value != nullptr && std::strcmp(value, "nosound") == 0) ? Output::kNoSound : Output::kAuto;
}

SystemRecord* FindSystem(System system) {
  auto found = State().systems.find(system.id);
  return found == State().systems.end() ? nullptr : &found->second;
}

SoundRecord* FindSound(Sound sound) {
  auto found = State().sounds.find(sound.id);
  return found == State().sounds.end() ? nullptr : &found->second;
}

// The stream a channel plays, with its messages taken in.
SoundRecord* FindChannelSound(Channel channel) {
  auto found = State().channels.find(channel.id);
  if (found == State().channels.end()) return nullptr;
  // The lookup relies on every channel id leading to a live sound, which is why a sound is
  // detached before it is erased.
  SoundRecord* sound = &State().sounds.at(found->second);
  sound->pipeline->CollectMessages();
  return sound;
}

void DetachChannel(SoundRecord& sound) {
  if (sound.channel_id != 0) State().channels.erase(sound.channel_id);
  sound.channel_id = 0;
}

// Channels of the system still playing, leaving out the one of `except`.
int PlayingChannelCount(uint32_t system_id, uint32_t except) {
  int count = 0;
  for (auto& [id, sound] : State().sounds) {
    // A finished stream keeps its channel id but no longer takes up a channel, so having an id is
    // not enough to be counted.
    if (id == except || sound.system_id != system_id || sound.channel_id == 0) continue;
    sound.pipeline->CollectMessages();
    if (!sound.pipeline->Finished()) ++count;
  }
  return count;
}

void ReleaseSoundsOf(uint32_t system_id) {
  auto& sounds = State().sounds;
  for (auto it = sounds.begin(); it != sounds.end();) {
    if (it->second.system_id == system_id) {
      DetachChannel(it->second);
      // Erasing invalidates the iterator, so the loop goes on from the one erase returns.
      it = sounds.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace

Result SystemCreate(System* system) {
  if (system == nullptr) return kErrInvalidParam;
  const uint32_t id = NewId();
  // The index operator creates the record, uninitialised and with no channels until SystemInit.
  State().systems[id].output = OutputFromEnvironment();
  system->id = id;
  return kOk;
}

Result SystemSetOutput(System system, Output output) {
  SystemRecord* record = FindSystem(system);
  if (record == nullptr) return kErrInvalidHandle;
  if (record->initialised) return kErrInitialized;
  record->output = output;
  return kOk;
}

Result SystemGetOutput(System system, Output* output) {
  SystemRecord* record = FindSystem(system);
  if (record == nullptr) return kErrInvalidHandle;
  if (output == nullptr) return kErrInvalidParam;
  *output = record->output;
  return kOk;
}

Result SystemInit(System system, int max_channels) {
  SystemRecord* record = FindSystem(system);
  if (record == nullptr) return kErrInvalidHandle;
  if (record->initialised) return kErrInitialized;
  if (max_channels < 1 || max_channels > kMaxChannelLimit) return kErrInvalidParam;
  // The record is changed only after this succeeds, so a failed SystemInit can simply be tried
  // again.
  if (!StartGStreamer()) return kErrInitialization;
  record->initialised = true;
  record->max_channels = max_channels;
  return kOk;
}

Result SystemCreateStream(System system, const std::string& path, Sound* sound) {
  SystemRecord* record = FindSystem(system);
  if (record == nullptr) return kErrInvalidHandle;
  if (!record->initialised) return kErrUninitialized;
  if (sound == nullptr) return kErrInvalidParam;
  Result result = kOk;
  std::unique_ptr<StreamPipeline> pipeline = StreamPipeline::Create(path, record->output, &result);
  if (pipeline == nullptr) return result;
  // The id is issued only after the stream has proved playable. On failure the unique_ptr frees
  // the pipeline, and neither the maps nor the caller's handle have changed.
  result = pipeline->Preroll();
  if (result != kOk) return result;
  const uint32_t id = NewId();
  SoundRecord& created = State().sounds[id];
  created.system_id = system.id;
  created.pipeline = std::move(pipeline);
  sound->id = id;
  return kOk;
}

Result SystemPlaySound(System system, Sound sound, bool paused, Channel* channel) {
  SystemRecord* record = FindSystem(system);
  if (record == nullptr) return kErrInvalidHandle;
  if (!record->initialised) return kErrUninitialized;
  SoundRecord* stream = FindSound(sound);
  if (stream == nullptr) return kErrInvalidHandle;
  if (channel == nullptr || stream->system_id != system.id) return kErrInvalidParam;
  // The stream itself is left out because it would reuse its own place. With max_channels 1 and
  // stream A playing, A can be played again, while stream B gets kErrChannelAlloc and A plays on.
  if (PlayingChannelCount(system.id, sound.id) >= record->max_channels) return kErrChannelAlloc;
  // A stream plays once at a time: playing it again takes its channel over.
  DetachChannel(*stream);
  // The earlier channel is already gone here, so after a failed start the stream has no channel
  // and the caller's handle is left as it was.
  const Result started = stream->pipeline->Start(paused);
  if (started != kOk) return started;
  stream->paused = paused;
  stream->channel_id = NewId();
  State().channels[stream->channel_id] = sound.id;
  channel->id = stream->channel_id;
  return kOk;
}

Result ChannelGetPaused(Channel channel, bool* paused) {
  SoundRecord* sound = FindChannelSound(channel);
  if (sound == nullptr) return kErrInvalidHandle;
  if (paused == nullptr) return kErrInvalidParam;
  *paused = sound->paused;
  return kOk;
}

Result ChannelSetPaused(Channel channel, bool paused) {
  SoundRecord* sound = FindChannelSound(channel);
  if (sound == nullptr) return kErrInvalidHandle;
  // This also works on a stream that has ended, since its channel stays valid until it is
  // detached.
  sound->pipeline->SetPaused(paused);
  sound->paused = paused;
  return kOk;
}

Result ChannelIsPlaying(Channel channel, bool* playing) {
  SoundRecord* sound = FindChannelSound(channel);
  if (sound == nullptr) return kErrInvalidHandle;
  if (playing == nullptr) return kErrInvalidParam;
  *playing = !sound->pipeline->Finished();
  return kOk;
}

Result ChannelGetPosition(Channel channel, uint32_t* position_ms) {
  SoundRecord* sound = FindChannelSound(channel);
  if (sound == nullptr) return kErrInvalidHandle;
  if (position_ms == nullptr) return kErrInvalidParam;
  int64_t position_ns = 0;
  // Nanoseconds become whole milliseconds by cutting: 1999999 ns gives 1 ms.
  if (!sound->pipeline->QueryPosition(&position_ns)) return kErrNotReady;
  *position_ms = static_cast<uint32_t>(position_ns / 1000000);
  return kOk;
}

Result ChannelStop(Channel channel) {
  SoundRecord* sound = FindChannelSound(channel);
  if (sound == nullptr) return kErrInvalidHandle;
  sound->pipeline->Halt();
  // Only the channel goes. The sound stays in its map and can be played again, under a new channel
  // id.
  DetachChannel(*sound);
  return kOk;
}

Result SoundRelease(Sound sound) {
  SoundRecord* record = FindSound(sound);
  if (record == nullptr) return kErrInvalidHandle;
  DetachChannel(*record);
  // Erasing the record destroys its pipeline, so no separate halt is needed.
  State().sounds.erase(sound.id);
  return kOk;
}

Result SystemClose(System system) {
  SystemRecord* record = FindSystem(system);
  if (record == nullptr) return kErrInvalidHandle;
  // The system's own record stays with its chosen output, so the handle remains valid and
  // SystemInit can be called again.
  ReleaseSoundsOf(system.id);
  record->initialised = false;
  record->max_channels = 0;
  return kOk;
}

Result SystemRelease(System system) {
  if (FindSystem(system) == nullptr) return kErrInvalidHandle;
  // The sounds know their system only by number, so they have to go first; otherwise they would
  // stay in the map with no system to play them.
  ReleaseSoundsOf(system.id);
  State().systems.erase(system.id);
  return kOk;
}

// The id counter is not set back, so handles kept from before the reset do not match anything
// created after it.
void ResetAudioForTests() {
  AudioState& state = State();
  state.channels.clear();
  state.sounds.clear();
  state.systems.clear();
}

}  // namespace platform::audio
