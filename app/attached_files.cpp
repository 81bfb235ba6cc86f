// Opening an entry's attached file: audio files with the player chosen in the
// preferences, every other file with the desktop's program for its type. No
// failure to start a program is reported.
#include <QStringList>

#include "catalog/audio_settings.h"
#include "app/audio_window.h"
#include "app/main_window.h"
#include "app/modal_services.h"
#include "app/preferences_dialog.h"
#include "app/program_starter.h"
#include "app/text_edge.h"
#include "catalog/attached_files.h"

namespace app {

namespace {

// The program that opens a file with the desktop's program for its type.
constexpr char kDesktopOpener[] = "xdg-open";

}  // namespace

using catalog::StoredPlayerType;
using catalog::StoredUserPlayer;
using catalog::kDefaultAudioPlayer;
using catalog::kInternalAudioPlayer;
using catalog::kUserAudioPlayer;
using catalog::FileArgument;
using catalog::FolderOf;
using catalog::IsAudioFile;

void TForm1::ShowFile(const std::string& path) {
  if (path.empty()) return;
  if (!IsAudioFile(path)) {
    OpenWithAssociatedProgram(path);
    return;
  }
  switch (StoredPlayerType(settings_file_)) {
    case kDefaultAudioPlayer: OpenWithAssociatedProgram(path); break;
    case kInternalAudioPlayer: PlayInAudioWindow(path); break;
    case kUserAudioPlayer: StartUserAudioPlayer(path); break;
    default: break;  // no player chosen
  }
}

void TForm1::OpenWithAssociatedProgram(const std::string& path) {
  const std::string file = FileArgument(path);
  Starter().Start(QString::fromLatin1(kDesktopOpener), {ToQt(file)}, ToQt(FolderOf(file)));
}

void TForm1::StartUserAudioPlayer(const std::string& path) {
  const std::string player = GetUserAudioPlayer();
  if (player.empty()) return;
  // The path is handed over as one argument of its own, which is what quoting
  // it on a command line achieves.
  const std::string file = FileArgument(path);
  Starter().Start(ToQt(player), {ToQt(file)}, ToQt(FolderOf(file)));
}

void TForm1::PlayInAudioWindow(const std::string& path) {
  Taudiofrm window(*this);
  window.Forminit(path);
  Modals().ShowModal(window);
}

bool TForm1::UseDefaultAudioPlayer() const { return StoredPlayerType(settings_file_) == kDefaultAudioPlayer; }

bool TForm1::UseInternalAudioPlayer() const { return StoredPlayerType(settings_file_) == kInternalAudioPlayer; }

bool TForm1::UseUserAudioPlayer() const { return StoredPlayerType(settings_file_) == kUserAudioPlayer; }

std::string TForm1::GetUserAudioPlayer() const { return StoredUserPlayer(settings_file_); }

void TForm1::mnuPreferencesClick() {
  Tpreffrm dialog(this, settings_file_);
  Modals().ShowModal(dialog);
}

}  // namespace app
