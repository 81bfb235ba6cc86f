/*
 * Checks the preferences dialog and the main window's readers of the audio player choice, which
 * share one settings file. A test usually writes the file's bytes, opens a dialog on it, changes
 * the choice or the player's path, leaves by a button and reads the bytes back. PlayerType 0
 * stands for the default player, 1 for the internal one and 2 for the user's own. File choices are
 * queued in modals_ beforehand, and message boxes are collected in ui_.
 */
#include <QAction>
#include <QGroupBox>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "app/preferences_dialog.h"
#include "tests/app/catalog_fixture.h"

namespace app_testing {
namespace {

using testing_support::ReadAllBytes;
using testing_support::WriteAllBytes;

// Settings are written and compared as raw bytes, line ends included, so that a rewrite of
// untouched parts shows. Dialog() builds a new dialog at each call; the file has to be in place
// before that for the dialog to open on its values.
class PreferencesTest : public CatalogTest {
 protected:
  void WriteSettings(const std::string& text) { WriteAllBytes(SettingsFile(), {text.begin(), text.end()}); }
  std::string SettingsText() {
    const std::vector<unsigned char> bytes = ReadAllBytes(SettingsFile());
    return {bytes.begin(), bytes.end()};
  }
  bool Exists() { return std::filesystem::exists(SettingsFile()); }
  std::unique_ptr<app::Tpreffrm> Dialog() { return std::make_unique<app::Tpreffrm>(&Form(), SettingsFile()); }

  static QRadioButton& Radio(QDialog& dialog, const char* name) { return Child<QRadioButton>(dialog, name); }
  // The object name of the selected radio button.
  static std::string Selected(QDialog& dialog) {
    for (const char* name : {"rbaudiodefault", "rbaudiointernal", "rbaudiouser"}) {
      if (Radio(dialog, name).isChecked()) return name;
    }
    // No button has this name, so a dialog without a selection fails the comparison with a
    // readable value.
    return "none";
  }
  static QString Player(QDialog& dialog) { return Child<QLineEdit>(dialog, "edplayer").text(); }
};

// The expected place of a control. The radio buttons give zero sizes because just their top left
// corner is compared; their text is checked as well.
struct Place {
  const char* object;
  QRect geometry;
  const char* text;
};

TEST_F(PreferencesTest, DialogHasItsControlsInTheirPlacesAndIsCentredOverTheMainWindow) {
  app::TForm1& form = Form();
  // Away from the screen's origin, a dialog that ignored the main window's position would fail the
  // centring check.
  form.move(200, 100);
  app::Tpreffrm dialog(&form, SettingsFile());
  EXPECT_EQ(dialog.objectName(), "preffrm");
  EXPECT_EQ(dialog.windowTitle(), "Preferences");
  EXPECT_EQ(dialog.size(), QSize(432, 183));
  EXPECT_TRUE(dialog.windowFlags() & Qt::Tool);
  EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  const QRect main = form.frameGeometry();
  const QSize frame = main.size() - form.geometry().size();
  // The dialog's outer size is taken as 432 by 183 plus the frame of the main window. For a main
  // window 800 wide without a frame at x = 200, the dialog belongs at 200 + (800 - 432) / 2 = 384.
  EXPECT_EQ(dialog.pos().x(), main.left() + (main.width() - 432 - frame.width()) / 2);
  EXPECT_EQ(dialog.pos().y(), main.top() + (main.height() - 183 - frame.height()) / 2);

  auto& box = Child<QGroupBox>(dialog, "GroupBox1");
  EXPECT_EQ(box.title(), " Audio Playback ");
  EXPECT_EQ(box.geometry(), QRect(8, 8, 416, 134));
  const Place radios[] = {{"rbaudiodefault", {24, 23, 0, 0}, "Use Default Player"},
                          {"rbaudiointernal", {24, 46, 0, 0}, "Use Internal Player"},
                          {"rbaudiouser", {24, 69, 0, 0}, "Use my player:"}};
  for (const Place& radio : radios) {
    SCOPED_TRACE(radio.object);
    QRadioButton& button = Radio(dialog, radio.object);
    EXPECT_EQ(button.parentWidget(), &box);
    EXPECT_EQ(button.pos(), radio.geometry.topLeft());
    EXPECT_EQ(button.text(), radio.text);
  }
  auto& edplayer = Child<QLineEdit>(dialog, "edplayer");
  EXPECT_EQ(edplayer.parentWidget(), &box);
  EXPECT_EQ(edplayer.geometry(), QRect(41, 92, 344, 23));
  EXPECT_TRUE(edplayer.isReadOnly());
  EXPECT_EQ(edplayer.palette().color(QPalette::Base), QColor(0xF3, 0xF3, 0xF3));

  auto& browse = Child<QToolButton>(dialog, "btnbrowse");
  EXPECT_EQ(browse.parentWidget(), &box);
  EXPECT_EQ(browse.geometry(), QRect(385, 91, 23, 25));
  EXPECT_EQ(browse.toolTip(), "Select Player");
  EXPECT_FALSE(browse.icon().isNull());
  // The browse button has an empty rectangle, which is not valid, so the loop checks just its
  // cursor; its geometry was compared above.
  const Place buttons[] = {{"btnbrowse", {}, ""}, {"btncancel", {304, 148, 57, 25}, "Cancel"},
                           {"btnok", {367, 148, 57, 25}, "OK"}};
  for (const Place& place : buttons) {
    SCOPED_TRACE(place.object);
    auto& button = Child<QAbstractButton>(dialog, place.object);
    EXPECT_EQ(button.cursor().shape(), Qt::PointingHandCursor);
    if (place.geometry.isValid()) {
      EXPECT_EQ(button.geometry(), place.geometry);
      EXPECT_EQ(button.text(), place.text);
    }
  }
}

// What a settings file must lead to on opening. The player's path is listed apart from the
// selected button because it is shown whichever button is selected.
struct StoredCase {
  const char* name;
  const char* settings;  // nullptr: no settings file
  const char* selected;
  QString player;
};

TEST_F(PreferencesTest, DialogOpensOnTheStoredChoice) {
  // The internal player is the fallback: for a missing file, section or type, for an unknown type
  // such as 7, and for type 2 without a path. A stored path stays visible in the fallback too. The
  // byte E9 in the file is read as the letter U+00E9.
  const StoredCase cases[] = {
      {"no file", nullptr, "rbaudiointernal", ""},
      {"no section", "[Other]\r\nPlayerType=0\r\n", "rbaudiointernal", ""},
      {"default", "[Audio]\r\nPlayerType=0\r\nUserPlayer=/usr/bin/vlc\r\n", "rbaudiodefault", "/usr/bin/vlc"},
      {"internal", "[Audio]\r\nPlayerType=1\r\nUserPlayer=/usr/bin/vlc\r\n", "rbaudiointernal", "/usr/bin/vlc"},
      {"user", "[Audio]\r\nPlayerType=2\r\nUserPlayer=/opt/caf\xE9/play\r\n", "rbaudiouser",
       QString("/opt/caf") + QChar(0xE9) + "/play"},
      {"user without player", "[Audio]\r\nPlayerType=2\r\nUserPlayer=\r\n", "rbaudiointernal", ""},
      {"user, player key missing", "[Audio]\r\nPlayerType=2\r\n", "rbaudiointernal", ""},
      {"unknown type", "[Audio]\r\nPlayerType=7\r\nUserPlayer=/opt/play\r\n", "rbaudiointernal", "/opt/play"},
      {"empty file", "", "rbaudiointernal", ""},
  };
  for (const StoredCase& stored : cases) {
    SCOPED_TRACE(stored.name);
    // Each case starts without a file; remove() does not mind if there is none. An empty text then
    // still creates a file, which sets "empty file" apart from "no file".
    std::filesystem::remove(SettingsFile());
    if (stored.settings) WriteSettings(stored.settings);
    auto dialog = Dialog();
    EXPECT_EQ(Selected(*dialog), stored.selected);
    EXPECT_EQ(Player(*dialog), stored.player);
  }
}

TEST_F(PreferencesTest, OkWithoutSettingsFileCreatesItWithTheInternalPlayerAndNoUserPlayer) {
  auto dialog = Dialog();
  Click(*dialog, "btnok");
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  // Both keys are written, the path too although it is empty.
  EXPECT_EQ(SettingsText(), "[Audio]\r\nPlayerType=1\r\nUserPlayer=\r\n");
  EXPECT_TRUE(ui_.boxes.empty());
}

TEST_F(PreferencesTest, EachChoiceIsWrittenAndTheUserPlayerIsKeptWhateverTheChoice) {
  // The comment, the blank line and the other section must outlive every save; the digit after
  // PlayerType is all that may change.
  WriteSettings("; chosen by hand\r\n[Audio]\r\nPlayerType=2\r\nUserPlayer=/opt/player\r\n\r\n[Window]\r\nLeft=3\r\n");
  const std::pair<const char*, const char*> choices[] = {
      {"rbaudiodefault", "0"}, {"rbaudiointernal", "1"}, {"rbaudiouser", "2"}};
  // Each pass opens on the file that the pass before has written, so a path lost along the way
  // would be missing in the next comparison.
  for (const auto& [radio, type] : choices) {
    SCOPED_TRACE(radio);
    auto dialog = Dialog();
    Radio(*dialog, radio).setChecked(true);
    Click(*dialog, "btnok");
    EXPECT_EQ(SettingsText(), std::string("; chosen by hand\r\n[Audio]\r\nPlayerType=") + type +
                                  "\r\nUserPlayer=/opt/player\r\n\r\n[Window]\r\nLeft=3\r\n");
  }
}

TEST_F(PreferencesTest, UserPlayerWithoutAPathIsRefusedWithAWarning) {
  auto dialog = Dialog();
  // The dialog is shown so that the visibility check below can tell a refused OK from an accepted
  // one.
  dialog->show();
  Radio(*dialog, "rbaudiouser").setChecked(true);
  Click(*dialog, "btnok");
  ASSERT_EQ(BoxTexts(), std::vector<std::string>{"Please select the audio player."});
  EXPECT_EQ(ui_.boxes[0].caption, "Warning");
  EXPECT_EQ(ui_.boxes[0].style, support::MB_OK | support::MB_ICONWARNING);
  EXPECT_TRUE(dialog->isVisible());
  // The refusal comes before any writing, so not even an empty settings file appears.
  EXPECT_FALSE(Exists());
}

TEST_F(PreferencesTest, CancelTheCloseBoxAndEscapeLeaveTheFileUntouched) {
  // Line ends and spacing that a rewrite would change.
  const std::string settings = "[audio]\nPlayerType = 0\nUserPlayer=/opt/player";
  WriteSettings(settings);
  // The Cancel button, the close box and the Escape key must all end in the same result, Rejected.
  const std::function<void(app::Tpreffrm&)> leave[] = {
      [](app::Tpreffrm& dialog) { Click(dialog, "btncancel"); },
      [](app::Tpreffrm& dialog) { dialog.close(); },
      [](app::Tpreffrm& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
  };
  for (const auto& how : leave) {
    auto dialog = Dialog();
    dialog->show();
    // The choice and the path are both changed before leaving, so a dialog that saved early would
    // alter the file's bytes. One path is queued for each pass, as each pass browses once.
    Radio(*dialog, "rbaudiouser").setChecked(true);
    modals_.files.push_back("/usr/bin/other");
    Click(*dialog, "btnbrowse");
    EXPECT_EQ(Player(*dialog), "/usr/bin/other");
    how(*dialog);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(SettingsText(), settings);
  }
}

TEST_F(PreferencesTest, BrowseAsksForAnExistingProgramAndTakesTheChosenPath) {
  auto dialog = Dialog();
  // The empty second entry stands for a cancelled file dialog, after which the path chosen before
  // must remain.
  modals_.files = {"/usr/bin/mpv", ""};
  Click(*dialog, "btnbrowse");
  ASSERT_EQ(modals_.file_requests.size(), 1u);
  EXPECT_EQ(modals_.file_requests[0].title, "Select Audio Player...");
  EXPECT_EQ(modals_.file_requests[0].filter, "All Files (*)");
  EXPECT_EQ(Player(*dialog), "/usr/bin/mpv");
  Click(*dialog, "btnbrowse");  // cancelled
  EXPECT_EQ(Player(*dialog), "/usr/bin/mpv");
  Radio(*dialog, "rbaudiouser").setChecked(true);
  Click(*dialog, "btnok");
  EXPECT_EQ(SettingsText(), "[Audio]\r\nPlayerType=2\r\nUserPlayer=/usr/bin/mpv\r\n");
}

TEST_F(PreferencesTest, PlayerPathsAreStoredAsWindows1252AndPathsItCannotHoldAreRefused) {
  auto dialog = Dialog();
  // Windows-1252 has a place for both special characters: U+00E9 is the byte E9 and the euro sign,
  // U+20AC, is the byte 80, as the last check shows.
  const QString storable = QString("/opt/caf") + QChar(0xE9) + "/play" + QChar(0x20AC);
  // The second path holds U+0100, which the code page lacks, and the third a line break, which
  // would split the entry in the settings file.
  modals_.files = {storable, QString("/opt/") + QChar(0x0100) + "/play", "/opt/two\nlines"};
  Click(*dialog, "btnbrowse");
  EXPECT_TRUE(ui_.boxes.empty());
  // Clicks two and three take the refused paths; each brings one warning and leaves the first path
  // in the box.
  for (int refused = 0; refused < 2; ++refused) {
    Click(*dialog, "btnbrowse");
    EXPECT_EQ(Player(*dialog), storable);
  }
  const std::string warning =
      "The path of this program contains characters that the settings file cannot store. Please choose another "
      "program.";
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{warning, warning}));
  Radio(*dialog, "rbaudiouser").setChecked(true);
  Click(*dialog, "btnok");
  EXPECT_EQ(SettingsText(), "[Audio]\r\nPlayerType=2\r\nUserPlayer=/opt/caf\xE9/play\x80\r\n");
}

TEST_F(PreferencesTest, ASettingsFileThatCannotBeWrittenShowsAnErrorAndTheDialogStaysOpen) {
  // The folder "missing" is not created, so the file cannot be created either.
  const std::string unreachable = temp_.Path() + "/missing/tomekeep.ini";
  app::Tpreffrm dialog(&Form(), unreachable);
  dialog.show();
  Click(dialog, "btnok");
  ASSERT_EQ(BoxTexts(), std::vector<std::string>{"Unable to write to " + unreachable + " (Path not found)"});
  EXPECT_EQ(ui_.boxes[0].caption, "Tomekeep");
  EXPECT_EQ(ui_.boxes[0].style, support::MB_OK | support::MB_ICONERROR);
  // Staying open after the error keeps the user's choice on the screen instead of dropping it.
  EXPECT_TRUE(dialog.isVisible());
}

TEST_F(PreferencesTest, MenuItemOpensTheDialogWithOrWithoutACatalog) {
  QAction& item = Child<QAction>(Form(), "mnuPreferences");
  EXPECT_TRUE(item.isEnabled());
  // This script answers the first opening and saves type 0 by way of OK.
  modals_.scripts.push_back([](QDialog& dialog) {
    Child<QRadioButton>(dialog, "rbaudiodefault").setChecked(true);
    Click(dialog, "btnok");
  });
  item.trigger();
  EXPECT_EQ(SettingsText(), "[Audio]\r\nPlayerType=0\r\nUserPlayer=\r\n");

  CreateCatalog("Music");
  EXPECT_TRUE(item.isEnabled());
  item.trigger();  // closed by its close box
  // The list also holds the dialog that CreateCatalog() shows between the two openings. The second
  // one is left without OK, so the type 0 saved by the first still counts below.
  EXPECT_EQ(modals_.shown, (std::vector<std::string>{"preffrm", "catalognewfrm", "preffrm"}));
  EXPECT_TRUE(Form().UseDefaultAudioPlayer());
}

TEST_F(PreferencesTest, PlayerReadersFollowTheFileAtEveryCall) {
  app::TForm1& form = Form();
  struct Reading {
    const char* settings;
    bool use_default, use_internal, use_user;
    std::string player;
  };
  // The readers do not fall back as the dialog does: without a file, or with an empty or unknown
  // type, all three answer false. Quotes around a stored path are removed, so "/opt/my player"
  // comes back without them.
  const Reading readings[] = {
      {nullptr, false, false, false, ""},
      {"[Audio]\r\nPlayerType=0\r\n", true, false, false, ""},
      {"[Audio]\r\nPlayerType=1\r\nUserPlayer=/opt/p\r\n", false, true, false, "/opt/p"},
      {"[Audio]\r\nPlayerType=2\r\nUserPlayer=\"/opt/my player\"\r\n", false, false, true, "/opt/my player"},
      {"[Audio]\r\nPlayerType=-1\r\n", false, false, false, ""},
      {"[Audio]\r\nPlayerType=\r\n", false, false, false, ""},
  };
  // One form serves every case while the file is replaced under it, so a value remembered from an
  // earlier call would fail the next comparison.
  for (const Reading& reading : readings) {
    SCOPED_TRACE(reading.settings ? reading.settings : "no file");
    std::filesystem::remove(SettingsFile());
    if (reading.settings) WriteSettings(reading.settings);
    EXPECT_EQ(form.UseDefaultAudioPlayer(), reading.use_default);
    EXPECT_EQ(form.UseInternalAudioPlayer(), reading.use_internal);
    EXPECT_EQ(form.UseUserAudioPlayer(), reading.use_user);
    EXPECT_EQ(form.GetUserAudioPlayer(), reading.player);
  }
}

}  // namespace
}  // namespace app_testing
