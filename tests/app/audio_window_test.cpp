/*
 * Drives the audio window through the real main window, with the sound output going nowhere. The
 * settings choose player type 1, so ShowFile opens the window as a modal dialog, and Play queues
 * the script that runs inside that call. The sound's state lies in the main window's AudioSystem,
 * AudioSound and AudioChannel handles. The tests read them while the window is shown, and again
 * after it closes to see that they were let go.
 */
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "app/audio_window.h"
#include "tests/app/app_fixture.h"
#include "tests/platform/audio/sample_files.h"

namespace app_testing {
namespace {

namespace audio = platform::audio;

class AudioWindowTest : public AppTest {
 protected:
  void SetUp() override {
    // The base comes first: it switches the sound output to "nosound" before Form() makes the main
    // window on first use.
    AppTest::SetUp();
    const std::string settings = "[Audio]\r\nPlayerType=1\r\n";
    testing_support::WriteAllBytes(SettingsFile(), {settings.begin(), settings.end()});
  }
  // A tone long enough to be still playing when the test is done with it.
  std::string Tone(const std::string& name) {
    const std::string path = temp_.File(name);
    testing_support::WriteAllBytes(path, audio_samples::Wav(60.0));
    return path;
  }
  // Opens the file in the audio window, runs `script` on the window while it
  // is shown and leaves it by `close` (its close box when none is given).
  void Play(const std::string& path, std::function<void(app::Taudiofrm&)> script,
            std::function<void(app::Taudiofrm&)> close = [](app::Taudiofrm& window) { window.close(); }) {
    // Queued before ShowFile, because the modal double runs it during that call; with an empty
    // queue the dialog would return without being tried.
    modals_.scripts.push_back([script, close](QDialog& dialog) {
      auto& window = static_cast<app::Taudiofrm&>(dialog);
      // The modal double does not show the dialog itself. Without this, the check below that
      // closing hides the window would prove nothing.
      window.show();
      script(window);
      close(window);
      EXPECT_FALSE(window.isVisible());
    });
    Form().ShowFile(path);
    // The list of shown dialogs is not emptied here, so a test that plays several files must clear
    // it before each one.
    EXPECT_EQ(modals_.shown, std::vector<std::string>{"audiofrm"});
  }

  // Which of Play, Pause and Stop are enabled, as "PPS" with '-' for disabled.
  static std::string Buttons(QDialog& window) {
    std::string state;
    for (const char* name : {"btnplay", "btnpause", "btnstop"}) {
      // name[3] is the letter behind "btn", so a playing window reads "-ps" and a stopped one
      // "p--".
      state += Child<QToolButton>(window, name).isEnabled() ? name[3] : '-';
    }
    return state;
  }
  // Needs a live channel: without one the query fails the test and the answer is false.
  bool Paused() {
    bool paused = false;
    EXPECT_EQ(audio::ChannelGetPaused(Form().AudioChannel, &paused), audio::kOk);
    return paused;
  }
  // Unlike Paused, a failed query just counts as not playing, so this may be asked about a channel
  // that is already gone.
  static bool Playing(audio::Channel channel) {
    bool playing = false;
    return audio::ChannelIsPlaying(channel, &playing) == audio::kOk && playing;
  }
};

TEST_F(AudioWindowTest, StartUpMakesAnInitialisedSoundSystemAndShutdownReleasesIt) {
  app::TForm1& form = Form();
  // Copied because closing the form empties its own handle, and the old value is needed for the
  // last check.
  const audio::System system = form.AudioSystem;
  ASSERT_TRUE(system);
  // A second initialisation is refused, which shows that start-up has already done the first.
  EXPECT_EQ(audio::SystemInit(system, 32), audio::kErrInitialized);
  audio::Output output;
  EXPECT_EQ(audio::SystemGetOutput(system, &output), audio::kOk);
  EXPECT_EQ(output, audio::Output::kNoSound);
  EXPECT_FALSE(form.AudioSound);
  EXPECT_FALSE(form.AudioChannel);
  form.close();
  EXPECT_FALSE(form.AudioSystem);
  // The old handle must be refused too: an emptied field alone would not show that the system was
  // released.
  EXPECT_EQ(audio::SystemGetOutput(system, &output), audio::kErrInvalidHandle);
}

TEST_F(AudioWindowTest, WindowHasItsControlsInTheirPlacesAndIsCentredOverTheMainWindow) {
  app::TForm1& form = Form();
  form.move(200, 100);
  app::Taudiofrm window(form);
  EXPECT_EQ(window.objectName(), "audiofrm");
  EXPECT_EQ(window.windowTitle(), "Audio Playback");
  EXPECT_EQ(window.size(), QSize(275, 69));
  EXPECT_TRUE(window.windowFlags() & Qt::Tool);
  const QRect main = form.frameGeometry();
  // What the window frame adds around the client area, used here for both windows. For a frameless
  // main window 675 wide at x 200, the expected x is 200 + (675 - 275) / 2 = 400.
  const QSize frame = main.size() - form.geometry().size();
  EXPECT_EQ(window.pos().x(), main.left() + (main.width() - 275 - frame.width()) / 2);
  EXPECT_EQ(window.pos().y(), main.top() + (main.height() - 69 - frame.height()) / 2);
  EXPECT_EQ(Child<QLabel>(window, "Label1").text(), "Playing:");
  EXPECT_EQ(Child<QLabel>(window, "Label1").pos(), QPoint(8, 8));
  EXPECT_EQ(Child<QLabel>(window, "lblsong").geometry(), QRect(57, 8, 210, 13));
  const std::pair<const char*, QRect> pictures[] = {
      {"btnplay", {8, 34, 23, 24}}, {"btnpause", {32, 34, 23, 24}}, {"btnstop", {56, 34, 23, 24}}};
  for (const auto& [name, place] : pictures) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Child<QToolButton>(window, name).geometry(), place);
    EXPECT_FALSE(Child<QToolButton>(window, name).icon().isNull());
  }
  EXPECT_EQ(Child<QToolButton>(window, "SpeedButton4").geometry(), QRect(213, 34, 54, 24));
  EXPECT_EQ(Child<QToolButton>(window, "SpeedButton4").text(), "Close");
}

TEST_F(AudioWindowTest, ButtonsFollowPlayPauseAndStop) {
  const std::string song = Tone("Tone Song.WAV");
  Play(song, [&](app::Taudiofrm& window) {
    app::TForm1& form = Form();
    EXPECT_EQ(window.CurrentSongFile(), song);
    EXPECT_EQ(Child<QLabel>(window, "lblsong").text(), "Tone Song.WAV");
    EXPECT_EQ(Buttons(window), "-ps");
    // A failed ASSERT leaves only this script; Play still closes the window afterwards.
    ASSERT_TRUE(form.AudioChannel);
    EXPECT_TRUE(Playing(form.AudioChannel));
    EXPECT_FALSE(Paused());

    Click(window, "btnpause");
    EXPECT_EQ(Buttons(window), "-ps");
    // The buttons read "-ps" both paused and playing, so only the channel can tell the two apart.
    EXPECT_TRUE(Paused());
    Click(window, "btnpause");  // pressed again: resumes
    EXPECT_EQ(Buttons(window), "-ps");
    EXPECT_FALSE(Paused());

    // Kept to show that stopping ends this very channel and that the next play gets a different
    // one.
    const audio::Channel first = form.AudioChannel;
    Click(window, "btnstop");
    EXPECT_EQ(Buttons(window), "p--");
    EXPECT_FALSE(form.AudioChannel);
    EXPECT_FALSE(form.AudioSound);
    EXPECT_FALSE(Playing(first));
    form.PauseSong();  // nothing plays: nothing to pause
    EXPECT_FALSE(form.AudioChannel);

    Click(window, "btnplay");  // starts again from the beginning
    EXPECT_EQ(Buttons(window), "-ps");
    ASSERT_TRUE(form.AudioChannel);
    EXPECT_NE(form.AudioChannel, first);
    EXPECT_TRUE(Playing(form.AudioChannel));
    EXPECT_FALSE(Paused());
  });
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(AudioWindowTest, EveryWayOfClosingTheWindowStopsTheSound) {
  const std::string song = Tone("tone.wav");
  const std::pair<const char*, std::function<void(app::Taudiofrm&)>> ways[] = {
      {"close box", [](app::Taudiofrm& window) { window.close(); }},
      {"Close button", [](app::Taudiofrm& window) { Click(window, "SpeedButton4"); }},
      {"Escape", [](app::Taudiofrm& window) { QTest::keyClick(&window, Qt::Key_Escape); }},
      {"while paused", [](app::Taudiofrm& window) {
         Click(window, "btnpause");
         window.close();
       }},
  };
  for (const auto& [way, close] : ways) {
    SCOPED_TRACE(way);
    // Play expects exactly one dialog on record, so the one from the previous way must go.
    modals_.shown.clear();
    audio::Channel playing;
    // The channel is copied out while the window is open, since closing empties the form's handle.
    Play(song, [&](app::Taudiofrm&) { playing = Form().AudioChannel; }, close);
    // Guards the checks below: had no sound started, they would pass without showing anything.
    EXPECT_TRUE(playing);
    EXPECT_FALSE(Form().AudioChannel);
    EXPECT_FALSE(Form().AudioSound);
    EXPECT_FALSE(Playing(playing));
  }
}

TEST_F(AudioWindowTest, MissingOrUnplayableFilesGiveASilentWindow) {
  const std::string not_sound = temp_.File("letter.mp3");
  testing_support::WriteAllBytes(not_sound, {'D', 'e', 'a', 'r', ' ', 'A', 'n', 'n', '\n'});
  // Three ways to fail: a file that was never made, plain text under an audio name, and a folder,
  // which is created inside the loop.
  for (const std::string& path : {temp_.File("gone.ogg"), not_sound, temp_.Path() + "/folder.wav"}) {
    SCOPED_TRACE(path);
    if (path.ends_with("folder.wav")) std::filesystem::create_directory(path);
    modals_.shown.clear();
    Play(path, [&](app::Taudiofrm& window) {
      EXPECT_EQ(window.CurrentSongFile(), path);
      // The buttons follow what was pressed and not whether sound came out, so they read as
      // playing although there is no channel.
      EXPECT_EQ(Buttons(window), "-ps");
      EXPECT_FALSE(Form().AudioSound);
      EXPECT_FALSE(Form().AudioChannel);
      Click(window, "btnpause");
      Click(window, "btnstop");
      EXPECT_EQ(Buttons(window), "p--");
      // Playing again after a stop must fail as quietly as the first try.
      Click(window, "btnplay");
      EXPECT_FALSE(Form().AudioChannel);
    });
  }
  EXPECT_TRUE(ui_.boxes.empty());
}

}  // namespace
}  // namespace app_testing
