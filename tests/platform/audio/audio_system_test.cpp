/*
 * Runs the audio interface end to end: a system is created, given an output and initialised, opens
 * a file as a sound, and plays the sound on a channel. Playback goes on while the test thread
 * runs, so the tests poll positions and states up to a time limit instead of expecting them at
 * once. The no-sound output is used wherever something is played. Much of the checking concerns
 * handles: which calls end them, and which error a call on an ended, empty or foreign handle
 * gives. Sample files are written to a temporary folder or built by encoders.
 */
#include "platform/audio/audio_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include "tests/common/engine_fixture.h"
#include "tests/platform/audio/sample_files.h"

namespace platform::audio {
namespace {

using testing_support::TempFolder;
using testing_support::WriteAllBytes;

// Polls until `condition` holds. The limit only keeps a broken build from
// hanging; a healthy one gets there in a fraction of it.
bool WaitUntil(const std::function<bool()>& condition) {
  // The steady clock is not moved by changes to the system time, so the limit stays 30 seconds.
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    // Looked at only after the condition has failed, so the condition is tested at least once,
    // however slow the machine is.
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Gives each test its own initialised system with 32 channels and an empty folder. The helpers use
// EXPECT rather than ASSERT because googletest's ASSERT macros cannot be used in functions that
// return a value.
class AudioSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAudioForTests();
    ASSERT_EQ(SystemCreate(&system_), kOk);
    // The output has to be chosen before SystemInit; afterwards the call is refused with
    // kErrInitialized.
    ASSERT_EQ(SystemSetOutput(system_, Output::kNoSound), kOk);
    ASSERT_EQ(SystemInit(system_, 32), kOk);
  }
  void TearDown() override {
    // Both calls must succeed, so a test must not release system_ itself. Tests that need to
    // release a system create their own.
    EXPECT_EQ(SystemClose(system_), kOk);
    EXPECT_EQ(SystemRelease(system_), kOk);
    ResetAudioForTests();
  }

  // Returns the full path, ready for OpenStream. The file stays until temp_ goes, so a test can
  // open it again by name.
  std::string WriteFile(const std::string& name, const audio_samples::Bytes& bytes) {
    const std::string path = temp_.File(name);
    WriteAllBytes(path, bytes);
    return path;
  }

  Sound OpenStream(const std::string& path) {
    // On failure the handle goes back as the call left it, so callers that need it check it
    // themselves.
    Sound sound;
    EXPECT_EQ(SystemCreateStream(system_, path, &sound), kOk) << path;
    return sound;
  }

  Channel Play(Sound sound, bool paused = false) {
    Channel channel;
    EXPECT_EQ(SystemPlaySound(system_, sound, paused, &channel), kOk);
    return channel;
  }

  // The position once it is known; 0 when it never became known.
  static uint32_t PositionOf(Channel channel) {
    // The wait's result is dropped: a position that is really 0 and one that never became known
    // look the same to the caller.
    uint32_t position = 0;
    WaitUntil([&] { return ChannelGetPosition(channel, &position) == kOk; });
    return position;
  }

  // Only a lower bound is checked, because playback moves on between two polls and an exact
  // position could be missed.
  static bool ReachesPosition(Channel channel, uint32_t at_least_ms) {
    return WaitUntil([&] {
      uint32_t position = 0;
      return ChannelGetPosition(channel, &position) == kOk && position >= at_least_ms;
    });
  }

  // Waits until two readings 100 ms apart agree and returns that position.
  static uint32_t SettledPosition(Channel channel) {
    // Needed after a pause, since the position may still move for a moment. A failed reading
    // starts a new round, and if the limit runs out the last reading is returned.
    uint32_t settled = 0;
    WaitUntil([&] {
      uint32_t before = 0;
      uint32_t after = 0;
      if (ChannelGetPosition(channel, &before) != kOk) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (ChannelGetPosition(channel, &after) != kOk) return false;
      settled = after;
      return before == after;
    });
    return settled;
  }

  // A refused call counts as not playing, so false does not tell an ended stream from an invalid
  // handle.
  static bool IsPlaying(Channel channel) {
    bool playing = false;
    return ChannelIsPlaying(channel, &playing) == kOk && playing;
  }

  // Destroyed after TearDown has closed and released the system, so the files are still there
  // while streams may be reading them.
  TempFolder temp_;
  System system_;
};

// --- every file type the catalog treats as audio ----------------------------

struct FormatCase {
  // With its dot: the test appends it to the file name, and the name generator skips the dot.
  const char* extension;
  // Writes the file; returns an empty text or what went wrong.
  std::function<std::string(const std::string& path)> make;
};

// Gives the empty text that FormatCase::make uses for success; WriteAllBytes itself reports
// nothing here.
std::string WriteBytes(const std::string& path, const audio_samples::Bytes& bytes) {
  WriteAllBytes(path, bytes);
  return {};
}

std::function<std::string(const std::string&)> Encoded(const char* encoder) {
  // Only the pointer is captured, so the encoder text must live as long as the test case. String
  // literals do.
  return [encoder](const std::string& path) { return audio_samples::EncodeTone(encoder, 3.0, path); };
}

// Takes the builder itself and not its bytes, so a sample is built when its test runs and not when
// the cases are registered.
std::function<std::string(const std::string&)> Built(audio_samples::Bytes (*builder)()) {
  return [builder](const std::string& path) { return WriteBytes(path, builder()); };
}

class AudioFormatTest : public AudioSystemTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(AudioFormatTest, PlaysAndItsPositionAdvances) {
  const std::string path = temp_.File(std::string("sample") + GetParam().extension);
  // Compared with the empty text rather than tested as a flag, so a failure prints what went wrong
  // in the encoder.
  ASSERT_EQ(GetParam().make(path), "");
  const Sound sound = OpenStream(path);
  ASSERT_TRUE(sound);
  const Channel channel = Play(sound);
  ASSERT_TRUE(channel);
  EXPECT_TRUE(IsPlaying(channel));
  EXPECT_TRUE(ReachesPosition(channel, 300));
  // Asked again after 300 ms, so a stream that starts and then breaks off is caught.
  EXPECT_TRUE(IsPlaying(channel));
  EXPECT_EQ(ChannelStop(channel), kOk);
  EXPECT_EQ(SoundRelease(sound), kOk);
}

// The case name is the extension without its dot, because googletest allows only letters, digits
// and underscores there: ".wav" runs as "wav".
INSTANTIATE_TEST_SUITE_P(
    EveryAudioExtension, AudioFormatTest,
    ::testing::Values(FormatCase{".wav", [](const std::string& path) { return WriteBytes(path, audio_samples::Wav(3.0)); }},
                      FormatCase{".mp3", Encoded("lamemp3enc")},
                      FormatCase{".ogg", Encoded("vorbisenc ! oggmux")},
                      FormatCase{".flac", Encoded("flacenc")},
                      FormatCase{".wma", Encoded("avenc_wmav2 ! asfmux")},
                      FormatCase{".aiff", Encoded("aiffmux")},
                      FormatCase{".mod", Built(audio_samples::Mod)},
                      FormatCase{".s3m", Built(audio_samples::S3m)},
                      FormatCase{".xm", Built(audio_samples::Xm)},
                      FormatCase{".it", Built(audio_samples::It)},
                      FormatCase{".mid", Built(audio_samples::Midi)}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.extension + 1); });

// --- pause, stop, the end of a stream ---------------------------------------

TEST_F(AudioSystemTest, PauseTogglesAndHoldsThePosition) {
  const Sound sound = OpenStream(WriteFile("tone.wav", audio_samples::Wav(10.0)));
  const Channel channel = Play(sound);
  // Starts as the opposite of the expected answer, so a call that returns kOk without writing the
  // value is noticed.
  bool paused = true;
  ASSERT_EQ(ChannelGetPaused(channel, &paused), kOk);
  EXPECT_FALSE(paused);
  ASSERT_TRUE(ReachesPosition(channel, 200));

  // Pause as the player's button does: read the state, set the opposite.
  ASSERT_EQ(ChannelGetPaused(channel, &paused), kOk);
  ASSERT_EQ(ChannelSetPaused(channel, !paused), kOk);
  ASSERT_EQ(ChannelGetPaused(channel, &paused), kOk);
  EXPECT_TRUE(paused);
  // A paused channel still counts as playing; the two states are separate.
  EXPECT_TRUE(IsPlaying(channel));
  // The exact comparison below needs a position that has come to rest, not one read right after
  // the pause.
  const uint32_t held = SettledPosition(channel);
  EXPECT_GE(held, 200u);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  uint32_t later = 0;
  ASSERT_EQ(ChannelGetPosition(channel, &later), kOk);
  EXPECT_EQ(later, held);

  // Pressed again: resumes where it stopped.
  ASSERT_EQ(ChannelGetPaused(channel, &paused), kOk);
  ASSERT_EQ(ChannelSetPaused(channel, !paused), kOk);
  ASSERT_EQ(ChannelGetPaused(channel, &paused), kOk);
  EXPECT_FALSE(paused);
  // If the pause held at 240, the position must get to 440, which it cannot do while paused.
  EXPECT_TRUE(ReachesPosition(channel, held + 200));
}

TEST_F(AudioSystemTest, StopThenPlayStartsFromTheBeginning) {
  const Sound sound = OpenStream(WriteFile("tone.wav", audio_samples::Wav(10.0)));
  const Channel first = Play(sound);
  ASSERT_TRUE(ReachesPosition(first, 600));
  ASSERT_EQ(ChannelStop(first), kOk);

  bool paused = false;
  // Stopping ends the handle itself, so even a query is refused from here on.
  EXPECT_EQ(ChannelGetPaused(first, &paused), kErrInvalidHandle);
  EXPECT_EQ(ChannelStop(first), kErrInvalidHandle);

  // Started paused so that the position cannot run on before it is checked. The first channel had
  // passed 600 ms, so a reading below 100 shows that the stream was rewound.
  const Channel second = Play(sound, /*paused=*/true);
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_LT(PositionOf(second), 100u);
  ASSERT_EQ(ChannelSetPaused(second, false), kOk);
  EXPECT_TRUE(ReachesPosition(second, 200));
}

TEST_F(AudioSystemTest, PlayingAStreamAgainRestartsItOnANewChannel) {
  const Sound sound = OpenStream(WriteFile("tone.wav", audio_samples::Wav(10.0)));
  const Channel first = Play(sound);
  ASSERT_TRUE(ReachesPosition(first, 600));
  const Channel second = Play(sound, /*paused=*/true);
  // The first channel was not stopped by the test. Playing the same sound again took the stream
  // over and ended the old handle.
  EXPECT_EQ(ChannelStop(first), kErrInvalidHandle);
  EXPECT_LT(PositionOf(second), 100u);
}

TEST_F(AudioSystemTest, AStreamThatEndedStopsPlayingAndPlaysAgainFromTheStart) {
  const Sound sound = OpenStream(WriteFile("short.wav", audio_samples::Wav(0.3)));
  const Channel channel = Play(sound);
  // IsPlaying is also false for an invalid handle, so this alone does not show a normal end. The
  // calls below do, by still being accepted.
  EXPECT_TRUE(WaitUntil([&] { return !IsPlaying(channel); }));
  // The handle stays usable until it is stopped, as the player window expects.
  bool paused = true;
  EXPECT_EQ(ChannelGetPaused(channel, &paused), kOk);
  EXPECT_FALSE(paused);
  EXPECT_EQ(ChannelSetPaused(channel, true), kOk);
  EXPECT_EQ(ChannelStop(channel), kOk);

  // Stopped first, then played from the same sound: a stream that ran to its end needs no
  // reopening.
  const Channel again = Play(sound, /*paused=*/true);
  EXPECT_TRUE(IsPlaying(again));
  EXPECT_EQ(PositionOf(again), 0u);
}

TEST_F(AudioSystemTest, StartingPausedWaitsAtTheBeginning) {
  const Sound sound = OpenStream(WriteFile("tone.wav", audio_samples::Wav(3.0)));
  const Channel channel = Play(sound, /*paused=*/true);
  bool paused = false;
  ASSERT_EQ(ChannelGetPaused(channel, &paused), kOk);
  EXPECT_TRUE(paused);
  EXPECT_EQ(PositionOf(channel), 0u);
  // Time enough for a stream that ignores the paused flag to show a position above 0.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(PositionOf(channel), 0u);
}

// --- files that cannot be played ---------------------------------------------

enum class Made { kNothing, kFile, kFolder };

// A file that must be refused. The bytes are used only with Made::kFile, and the expected code
// tells a path that gives no file from a file that cannot be decoded.
struct BadFileCase {
  const char* name;
  const char* file;  // in the temp folder
  Made made;
  audio_samples::Bytes bytes;
  Result expected;
};

class BadFileTest : public AudioSystemTest, public ::testing::WithParamInterface<BadFileCase> {};

TEST_P(BadFileTest, IsRefusedAndLeavesTheHandleAlone) {
  const BadFileCase& test = GetParam();
  std::string path = temp_.File(test.file);
  if (test.made == Made::kFolder) {
    // The folder takes the very name that is then opened as a sound, so the path exists but is not
    // a file.
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
  }
  if (test.made == Made::kFile) WriteAllBytes(path, test.bytes);
  // A made-up id that stands for the caller's earlier value. A refused call must not write to its
  // output, not even to clear it.
  Sound sound{12345};
  EXPECT_EQ(SystemCreateStream(system_, path, &sound), test.expected);
  EXPECT_EQ(sound.id, 12345u);
}

audio_samples::Bytes Garbage() {
  audio_samples::Bytes bytes;
  // A fixed start value gives the same 64 KiB on every run, so a failure can be repeated.
  uint32_t state = 12345;
  for (int i = 0; i < 64 * 1024; ++i) {
    state = state * 1103515245u + 12345u;
    // The top byte is taken because the low bits of such a generator repeat after very short
    // periods. The multiplication wraps at 32 bits, which is well defined for unsigned values.
    bytes.push_back(static_cast<unsigned char>(state >> 24));
  }
  return bytes;
}

audio_samples::Bytes Text(const std::string& text) { return {text.begin(), text.end()}; }

audio_samples::Bytes TruncatedWav() {
  audio_samples::Bytes bytes = audio_samples::Wav(1.0);
  // A WAV header with a plain format block takes 44 bytes up to the first sample, so 30 bytes end
  // inside the header.
  bytes.resize(30);
  return bytes;
}

// A missing file and a folder both count as not found. A file that exists but holds no readable
// sound gives kErrFormat, whatever its extension promises; the empty file belongs here too.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadFileTest,
    ::testing::Values(
        BadFileCase{"Missing", "missing.mp3", Made::kNothing, {}, kErrFileNotFound},
        BadFileCase{"Folder", "folder.mp3", Made::kFolder, {}, kErrFileNotFound},
        BadFileCase{"Empty", "empty.wav", Made::kFile, {}, kErrFormat},
        BadFileCase{"Text", "notes.mp3", Made::kFile, Text("This is not a sound file at all.\r\n"), kErrFormat},
        BadFileCase{"Garbage", "noise.ogg", Made::kFile, Garbage(), kErrFormat},
        BadFileCase{"TruncatedHeader", "cut.wav", Made::kFile, TruncatedWav(), kErrFormat}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

TEST_F(AudioSystemTest, EmptyPathIsNotFound) {
  Sound sound;
  EXPECT_EQ(SystemCreateStream(system_, "", &sound), kErrFileNotFound);
  // The handle began empty and stays so, which lets callers test it instead of the result code.
  EXPECT_FALSE(sound);
}

// The player window's flow with a file that cannot be opened: every call on
// the empty handles is refused and nothing plays.
TEST_F(AudioSystemTest, CallsOnEmptyHandlesAreRefused) {
  Sound sound;
  EXPECT_EQ(SystemCreateStream(system_, temp_.File("gone.ogg"), &sound), kErrFileNotFound);
  Channel channel;
  // The sound is still empty after the failed open, so it is refused as a handle, and the channel
  // in turn stays empty for the calls below.
  EXPECT_EQ(SystemPlaySound(system_, sound, false, &channel), kErrInvalidHandle);
  EXPECT_FALSE(channel);
  bool paused = false;
  EXPECT_EQ(ChannelGetPaused(channel, &paused), kErrInvalidHandle);
  EXPECT_EQ(ChannelSetPaused(channel, true), kErrInvalidHandle);
  EXPECT_EQ(ChannelStop(channel), kErrInvalidHandle);
  EXPECT_EQ(SoundRelease(sound), kErrInvalidHandle);
}

// --- releasing --------------------------------------------------------------

TEST_F(AudioSystemTest, ReleasingASoundWhilePlayingEndsItsChannel) {
  const Sound sound = OpenStream(WriteFile("tone.wav", audio_samples::Wav(5.0)));
  const Channel channel = Play(sound);
  ASSERT_TRUE(ReachesPosition(channel, 100));
  // No ChannelStop comes first: releasing the sound must end its playback too.
  EXPECT_EQ(SoundRelease(sound), kOk);
  // A second release is refused instead of acting on a sound that is gone.
  EXPECT_EQ(SoundRelease(sound), kErrInvalidHandle);
  bool paused = false;
  EXPECT_EQ(ChannelGetPaused(channel, &paused), kErrInvalidHandle);
  EXPECT_EQ(ChannelStop(channel), kErrInvalidHandle);
}

TEST_F(AudioSystemTest, ClosingTheSystemWhilePlayingReleasesEverything) {
  const Sound first = OpenStream(WriteFile("one.wav", audio_samples::Wav(5.0)));
  const Sound second = OpenStream(WriteFile("two.mod", audio_samples::Mod()));
  const Channel playing = Play(first);
  // One channel runs and one is held paused, so closing has to deal with both states.
  const Channel paused = Play(second, /*paused=*/true);
  ASSERT_TRUE(ReachesPosition(playing, 100));

  ASSERT_EQ(SystemClose(system_), kOk);
  // Closing has already released the sounds, so their handles are invalid and must not be released
  // again.
  EXPECT_EQ(SoundRelease(first), kErrInvalidHandle);
  EXPECT_EQ(SoundRelease(second), kErrInvalidHandle);
  EXPECT_EQ(ChannelStop(playing), kErrInvalidHandle);
  EXPECT_EQ(ChannelStop(paused), kErrInvalidHandle);
  Sound sound;
  // The system handle itself survives SystemClose, so the answer is kErrUninitialized and not
  // kErrInvalidHandle.
  EXPECT_EQ(SystemCreateStream(system_, temp_.File("one.wav"), &sound), kErrUninitialized);

  // A closed system can be started again.
  ASSERT_EQ(SystemInit(system_, 32), kOk);
  // The file is opened anew, because the old sound handles did not survive the close.
  EXPECT_TRUE(ReachesPosition(Play(OpenStream(temp_.File("one.wav"))), 100));
}

TEST_F(AudioSystemTest, ReleasingTheSystemWhilePlayingInvalidatesItsHandles) {
  // A system of its own, because TearDown still has to close and release system_.
  System other;
  ASSERT_EQ(SystemCreate(&other), kOk);
  ASSERT_EQ(SystemSetOutput(other, Output::kNoSound), kOk);
  ASSERT_EQ(SystemInit(other, 32), kOk);
  Sound sound;
  ASSERT_EQ(SystemCreateStream(other, WriteFile("tone.wav", audio_samples::Wav(5.0)), &sound), kOk);
  Channel channel;
  ASSERT_EQ(SystemPlaySound(other, sound, false, &channel), kOk);
  ASSERT_TRUE(ReachesPosition(channel, 100));

  // Released without SystemClose while its channel is playing. Its own handle and those of its
  // sound and channel all become invalid.
  EXPECT_EQ(SystemRelease(other), kOk);
  EXPECT_EQ(SystemRelease(other), kErrInvalidHandle);
  EXPECT_EQ(SystemClose(other), kErrInvalidHandle);
  EXPECT_EQ(SoundRelease(sound), kErrInvalidHandle);
  EXPECT_EQ(ChannelStop(channel), kErrInvalidHandle);
}

// --- the system object ------------------------------------------------------

TEST_F(AudioSystemTest, ChannelsAreLimitedToTheNumberGivenAtInit) {
  System small;
  ASSERT_EQ(SystemCreate(&small), kOk);
  ASSERT_EQ(SystemSetOutput(small, Output::kNoSound), kOk);
  // Room for one channel only, so a second sound has nowhere to play while the first one runs.
  ASSERT_EQ(SystemInit(small, 1), kOk);
  Sound first;
  Sound second;
  ASSERT_EQ(SystemCreateStream(small, WriteFile("one.wav", audio_samples::Wav(5.0)), &first), kOk);
  ASSERT_EQ(SystemCreateStream(small, WriteFile("two.wav", audio_samples::Wav(5.0)), &second), kOk);
  Channel one;
  ASSERT_EQ(SystemPlaySound(small, first, false, &one), kOk);
  Channel two;
  EXPECT_EQ(SystemPlaySound(small, second, false, &two), kErrChannelAlloc);
  // The refused call leaves the channel handle empty, and the channel already playing is not taken
  // away for it.
  EXPECT_FALSE(two);
  EXPECT_TRUE(IsPlaying(one));
  // Restarting the stream that holds the channel is allowed.
  ASSERT_EQ(SystemPlaySound(small, first, false, &one), kOk);
  // Stopping gives the one channel back, and the second sound can then have it.
  ASSERT_EQ(ChannelStop(one), kOk);
  EXPECT_EQ(SystemPlaySound(small, second, false, &two), kOk);
  EXPECT_EQ(SystemRelease(small), kOk);
}

TEST_F(AudioSystemTest, SoundsBelongToTheirSystem) {
  System other;
  ASSERT_EQ(SystemCreate(&other), kOk);
  ASSERT_EQ(SystemSetOutput(other, Output::kNoSound), kOk);
  ASSERT_EQ(SystemInit(other, 32), kOk);
  const Sound sound = OpenStream(WriteFile("tone.wav", audio_samples::Wav(1.0)));
  Channel channel;
  // The sound is valid but was opened by system_, so the error is kErrInvalidParam; an empty
  // handle would give kErrInvalidHandle.
  EXPECT_EQ(SystemPlaySound(other, sound, false, &channel), kErrInvalidParam);
  EXPECT_FALSE(channel);
  EXPECT_EQ(SystemRelease(other), kOk);
}

TEST(AudioSystemSetup, InitRulesAndNullArguments) {
  // These tests run without the fixture, so they reset the audio state themselves, before and
  // after.
  ResetAudioForTests();
  EXPECT_EQ(SystemCreate(nullptr), kErrInvalidParam);
  System system;
  ASSERT_EQ(SystemCreate(&system), kOk);
  EXPECT_TRUE(system);
  Sound sound;
  // The file does not exist either, but the missing initialisation is reported first.
  EXPECT_EQ(SystemCreateStream(system, "/nonexistent.wav", &sound), kErrUninitialized);
  Channel channel;
  // The empty sound would give kErrInvalidHandle on an initialised system; here too the system's
  // state is checked first.
  EXPECT_EQ(SystemPlaySound(system, sound, false, &channel), kErrUninitialized);
  EXPECT_EQ(SystemInit(system, 0), kErrInvalidParam);
  // 0 and 4094 channels are both out of range. The refused calls leave the system uninitialised,
  // so the SystemInit with 32 below still succeeds.
  EXPECT_EQ(SystemInit(system, 4094), kErrInvalidParam);
  EXPECT_EQ(SystemSetOutput(system, Output::kNoSound), kOk);
  ASSERT_EQ(SystemInit(system, 32), kOk);
  EXPECT_EQ(SystemInit(system, 32), kErrInitialized);
  EXPECT_EQ(SystemSetOutput(system, Output::kAuto), kErrInitialized);
  // The null output is reported before the missing file.
  EXPECT_EQ(SystemCreateStream(system, "/nonexistent.wav", nullptr), kErrInvalidParam);
  Output output = Output::kAuto;
  EXPECT_EQ(SystemGetOutput(system, &output), kOk);
  EXPECT_EQ(output, Output::kNoSound);
  EXPECT_EQ(SystemGetOutput(system, nullptr), kErrInvalidParam);
  EXPECT_EQ(SystemInit(System{}, 32), kErrInvalidHandle);
  EXPECT_EQ(SystemClose(System{}), kErrInvalidHandle);
  EXPECT_EQ(SystemRelease(System{}), kErrInvalidHandle);
  EXPECT_EQ(SystemRelease(system), kOk);
  // A released handle is refused like an empty one and cannot be started again.
  EXPECT_EQ(SystemInit(system, 32), kErrInvalidHandle);
  ResetAudioForTests();
}

TEST(AudioSystemSetup, OutputDefaultsFromTheEnvironment) {
  ResetAudioForTests();
  const char* original = std::getenv(kOutputEnvironmentVariable);
  // Copied because setenv and unsetenv may change or invalidate the text getenv points to. The
  // pointer is later only compared with null, which keeps an unset variable apart from an empty
  // one.
  const std::string kept = original != nullptr ? original : "";
  struct Case {
    const char* value;  // null: unset
    Output expected;
  };
  // Only the exact lower-case text selects the no-sound output. Other spellings and the empty text
  // count as unset.
  for (const Case& test : {Case{nullptr, Output::kAuto}, Case{"nosound", Output::kNoSound},
                           Case{"NOSOUND", Output::kAuto}, Case{"", Output::kAuto}}) {
    if (test.value == nullptr) {
      unsetenv(kOutputEnvironmentVariable);
    } else {
      setenv(kOutputEnvironmentVariable, test.value, 1);
    }
    // Created after the variable is changed, so each round sees its own value. No SystemInit
    // follows, since only the default choice is of interest.
    System system;
    ASSERT_EQ(SystemCreate(&system), kOk);
    Output output = Output::kNoSound;
    ASSERT_EQ(SystemGetOutput(system, &output), kOk);
    EXPECT_EQ(output, test.expected) << (test.value ? test.value : "(unset)");
    EXPECT_EQ(SystemRelease(system), kOk);
  }
  // An unset variable is unset again rather than left empty, so later tests find the environment
  // as it was.
  if (original != nullptr) {
    setenv(kOutputEnvironmentVariable, kept.c_str(), 1);
  } else {
    unsetenv(kOutputEnvironmentVariable);
  }
  ResetAudioForTests();
}

}  // namespace
}  // namespace platform::audio
