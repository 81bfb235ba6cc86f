// The audio player choice in the settings file: section "Audio", keys
// "PlayerType" and "UserPlayer". Every read goes to the file, so a change
// made meanwhile (by the preferences or by hand) counts at once.
#pragma once

#include <string>

namespace catalog {

// The values of "PlayerType".
enum AudioPlayerType : int {
  kNoAudioPlayer = -1,       // what a missing file or key reads as
  kDefaultAudioPlayer = 0,   // the desktop's program for the file type
  kInternalAudioPlayer = 1,  // the program's own player window
  kUserAudioPlayer = 2,      // the program the user chose
};

// "PlayerType", -1 when the file or the key is missing. Any other number is
// handed back as it is; it stands for no player.
int StoredPlayerType(const std::string& settingsFile);
// "UserPlayer" (engine text), empty when missing.
std::string StoredUserPlayer(const std::string& settingsFile);

// Writes both keys, creating the file when needed. A failure throws an
// exception whose message names the file and the reason.
void StorePlayerChoice(const std::string& settingsFile, int playerType, const std::string& userPlayer);

}  // namespace catalog
