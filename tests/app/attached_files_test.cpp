/*
 * Checks where the main window sends a file it is asked to show: to xdg-open, to the player named
 * in the settings, to the audio window, or nowhere. The tests write a settings file, call ShowFile
 * or click the button, and compare what the recording starter and the scripted dialogs collected.
 * Those records pile up across calls, so the loops empty them before each file.
 */
#include <filesystem>

#include "app/program_home.h"
#include "tests/app/catalog_fixture.h"

namespace app_testing {
namespace {

class AttachedFilesTest : public CatalogTest {
 protected:
  // The text goes out as it stands, so callers spell out their own \r\n line ends.
  void WriteSettings(const std::string& text) {
    testing_support::WriteAllBytes(SettingsFile(), {text.begin(), text.end()});
  }
  // The record expected from the desktop route: the file is the only argument, and its folder is
  // the working folder.
  static StartedProgram Opener(const QString& file, const QString& folder) { return {"xdg-open", {file}, folder}; }
};

struct ShowCase {
  const char* name;
  const char* settings;  // nullptr: no settings file
  std::string path;      // engine text
  // Compared whole with the starter's record; an empty list means that no program may start.
  std::vector<StartedProgram> started;
  // True expects exactly one dialog, "audiofrm". No script is queued for it, so the modal double
  // returns at once.
  bool audio_window;
};

// One main window serves the whole table while the settings file changes under it, so the cases
// pass only if ShowFile goes by the settings as they are at the call.
TEST_F(AttachedFilesTest, FilesGoToTheDesktopOrToTheChosenAudioPlayer) {
  const char* const kDefault = "[Audio]\r\nPlayerType=0\r\nUserPlayer=/opt/player\r\n";
  const char* const kInternal = "[Audio]\r\nPlayerType=1\r\nUserPlayer=/opt/player\r\n";
  const char* const kUser = "[Audio]\r\nPlayerType=2\r\nUserPlayer=/opt/my player/play\r\n";
  const char* const kUserWithoutPlayer = "[Audio]\r\nPlayerType=2\r\nUserPlayer=\r\n";
  const char* const kUnknown = "[Audio]\r\nPlayerType=7\r\nUserPlayer=/opt/player\r\n";
  // The player type matters for audio names alone: with type 1 Track.Flac opens the window while
  // x.txt goes to xdg-open, and with type 7 song.xm starts nothing while i.png is still opened.
  // The name with quotes, $ and ; must arrive as one unchanged argument. Byte 0x80 of the engine
  // text must arrive as U+20AC.
  const ShowCase cases[] = {
      {"no settings: audio", nullptr, "/music/song.mp3", {}, false},
      {"no settings: picture", nullptr, "/photos/Holiday 2009/beach.jpg",
       {Opener("/photos/Holiday 2009/beach.jpg", "/photos/Holiday 2009")}, false},
      {"no settings: no extension", nullptr, "/docs/README", {Opener("/docs/README", "/docs")}, false},
      {"default player", kDefault, "/music/SONG.MP3", {Opener("/music/SONG.MP3", "/music")}, false},
      {"default player: video", kDefault, "/films/clip.mp4", {Opener("/films/clip.mp4", "/films")}, false},
      {"internal player", kInternal, "/music/Track.Flac", {}, true},
      {"internal player: text", kInternal, "/notes/x.txt", {Opener("/notes/x.txt", "/notes")}, false},
      {"user player", kUser, "/music/a \"b\" $(c); d.ogg",
       {{"/opt/my player/play", {"/music/a \"b\" $(c); d.ogg"}, "/music"}}, false},
      {"user player: file at the root", kUser, "/x.wav", {{"/opt/my player/play", {"/x.wav"}, "/"}}, false},
      {"user player, none chosen", kUserWithoutPlayer, "/music/song.mp3", {}, false},
      {"unknown player type: audio", kUnknown, "/music/song.xm", {}, false},
      {"unknown player type: picture", kUnknown, "/p/i.png", {Opener("/p/i.png", "/p")}, false},
      {"Windows-1252 text", kDefault, "/m/caf\xE9 \x80.txt",
       {Opener(QString("/m/caf") + QChar(0xE9) + " " + QChar(0x20AC) + ".txt", "/m")}, false},
      {"empty path", kDefault, "", {}, false},
  };
  app::TForm1& form = Form();
  for (const ShowCase& show : cases) {
    SCOPED_TRACE(show.name);
    // Removing a file that does not exist is no error, so this also works for the first case.
    std::filesystem::remove(SettingsFile());
    if (show.settings) WriteSettings(show.settings);
    starter_.started.clear();
    modals_.shown.clear();
    form.ShowFile(show.path);
    EXPECT_EQ(starter_.started, show.started);
    EXPECT_EQ(modals_.shown, show.audio_window ? std::vector<std::string>{"audiofrm"} : std::vector<std::string>{});
  }
  // The boxes are not cleared in the loop, so this one check covers all the cases.
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(AttachedFilesTest, AudioIsToldByTheExtensionInSmallLetters) {
  // With no player chosen audio files do nothing, so only other files start
  // the desktop's program.
  WriteSettings("[Audio]\r\nPlayerType=7\r\n");
  const char* const audio[] = {"a.mp3", "a.OGG", "a.Wav", "a.WMA", "a.mod", "a.AIFF", "a.flac",
                               "a.IT",  "a.mid", "a.S3M", "a.xM",  "a.b.mp3"};
  // Near misses: only what follows the last dot of the file name counts. "a.mp3.txt" is a txt,
  // "mp3" has no dot, and in "dir.mp3/readme" the dot belongs to the folder.
  const char* const other[] = {"a.mp4", "a.mp3.txt", "a.midi", "a.aif", "a.wave", "mp3", "a.",
                               "dir.mp3/readme"};
  for (const char* name : audio) {
    SCOPED_TRACE(name);
    starter_.started.clear();
    Form().ShowFile(std::string("/f/") + name);
    EXPECT_TRUE(starter_.started.empty());
  }
  for (const char* name : other) {
    SCOPED_TRACE(name);
    starter_.started.clear();
    Form().ShowFile(std::string("/f/") + name);
    EXPECT_EQ(starter_.started.size(), 1u);
  }
}

// Works in another current folder while it lives.
class CurrentFolder {
 public:
  // The old folder is read before the body leaves it. If the new one cannot be entered, the call
  // throws and the current folder stays as it was.
  explicit CurrentFolder(const std::string& folder) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~CurrentFolder() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

TEST_F(AttachedFilesTest, ARelativePathIsHandedOverInFullAndNeverAsAnOption) {
  CurrentFolder here_folder(temp_.Path());
  WriteSettings("[Audio]\r\nPlayerType=2\r\nUserPlayer=/opt/player\r\n");
  // Handed over bare, this name would look like an option to the player; with the folder in front
  // it starts with '/'.
  Form().ShowFile("-volume=100.mp3");
  Form().ShowFile("sub/../notes.txt");
  // Asked from the system instead of taken from temp_, because the current folder comes back with
  // symbolic links resolved and may be spelled differently.
  const QString here = QString::fromStdString(std::filesystem::current_path().string());
  EXPECT_EQ(starter_.started, (std::vector<StartedProgram>{{"/opt/player", {here + "/-volume=100.mp3"}, here},
                                                           Opener(here + "/notes.txt", here)}));
}

TEST_F(AttachedFilesTest, ShowFileButtonOpensTheEditorsFileAndNothingWithoutOne) {
  CreateCatalog("Photos");
  Click(Form(), "btnshowfile");
  EXPECT_TRUE(starter_.started.empty());
  // The one dialog on record comes from creating the catalog, so the click with no file opened
  // none.
  EXPECT_EQ(modals_.shown, std::vector<std::string>{"catalognewfrm"});
  EXPECT_TRUE(ui_.boxes.empty());
  Child<QLineEdit>(Form(), "edfile").setText(QString("/photos/") + QChar(0xE9) + "t" + QChar(0xE9) + ".png");
  Click(Form(), "btnshowfile");
  EXPECT_EQ(starter_.started, (std::vector<StartedProgram>{Opener(
                                  QString("/photos/") + QChar(0xE9) + "t" + QChar(0xE9) + ".png", "/photos")}));
}

// The expected name hangs on the test executable, so renaming that program means changing this
// test.
TEST_F(AttachedFilesTest, SettingsFileIsTheExecutablesNameWithIniInTheProgramFolder) {
  // This test program's file is "app_tests".
  EXPECT_EQ(app::SettingsFileIn("/home/ann/tomekeep"), "/home/ann/tomekeep/app_tests.ini");
}

}  // namespace
}  // namespace app_testing
