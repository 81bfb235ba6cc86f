/*
 * Keeps the audio player choice as two keys of one settings file section, with no copy in memory.
 * Reads fall back to a default value, while both writes go through one helper that turns a
 * non-zero result into an exception.
 */
#include "catalog/audio_settings.h"

#include "platform/db/errors.h"
#include "platform/ini_file.h"
#include "support/errors.h"

namespace catalog {

namespace {

constexpr char kSection[] = "Audio";
constexpr char kPlayerTypeKey[] = "PlayerType";
constexpr char kUserPlayerKey[] = "UserPlayer";

void Store(const std::string& settingsFile, const std::string& key, const std::string& value) {
  const int result = platform::WritePrivateProfileString(kSection, key, value, settingsFile);
  if (result != 0) {
    throw db::Exception("Unable to write to " + settingsFile + " (" + support::ErrorMessageFor(result) + ")");
  }
}

}  // namespace

int StoredPlayerType(const std::string& settingsFile) {
  return platform::GetPrivateProfileInt(kSection, kPlayerTypeKey, kNoAudioPlayer, settingsFile);
}

std::string StoredUserPlayer(const std::string& settingsFile) {
  return platform::GetPrivateProfileString(kSection, kUserPlayerKey, "", settingsFile);
}

void StorePlayerChoice(const std::string& settingsFile, int playerType, const std::string& userPlayer) {
  // The type goes first: when this write throws, the user player key has not been touched.
  Store(settingsFile, kPlayerTypeKey, std::to_string(playerType));
  Store(settingsFile, kUserPlayerKey, userPlayer);
}

}  // namespace catalog
