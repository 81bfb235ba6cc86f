/*
 * Sorts attached files into audio and other by extension, and derives the path and folder a
 * started program is given.
 */
#include "catalog/attached_files.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/paths.h"
#include "support/path_names.h"
#include "support/text.h"

namespace catalog {

namespace {

constexpr std::array<std::string_view, 11> kAudioExtensions = {
    ".mp3", ".ogg", ".wav", ".wma", ".mod", ".aiff", ".flac", ".it", ".mid", ".s3m", ".xm"};

}  // namespace

bool IsAudioFile(const std::string& path) {
  // The list holds lowercase spellings, so "Song.MP3" is found as ".mp3".
  const std::string extension = support::LowerLatinLetters(support::SplitPath(path).extension);
  return std::find(kAudioExtensions.begin(), kAudioExtensions.end(), extension) != kAudioExtensions.end();
}

std::string FileArgument(const std::string& path) { return platform::ExpandFullPath(path); }

std::string FolderOf(const std::string& fullPath) {
  std::string folder = support::SplitPath(fullPath).directory;
  // "/music/" becomes "/music"; a lone "/" stays whole, and an empty directory never reaches
  // pop_back.
  if (folder.size() > 1) folder.pop_back();
  return folder;
}

}  // namespace catalog
