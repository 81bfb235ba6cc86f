// An entry's attached file as the program hands it to other programs: whether
// it is an audio file, and the path and working folder a started program gets.
// Paths are engine text.
#pragma once

#include <string>

namespace catalog {

// Whether the file's extension (A-Z taken as a-z) is one of the audio
// extensions: .mp3 .ogg .wav .wma .mod .aiff .flac .it .mid .s3m .xm.
bool IsAudioFile(const std::string& path);
// The file as a started program gets it: absolute, so that it names the same
// file whatever that program's working folder, and never beginning with '-',
// which the program could take for an option.
std::string FileArgument(const std::string& path);
// The folder of a file's full path, without a trailing '/' (but "/" itself).
std::string FolderOf(const std::string& fullPath);

}  // namespace catalog
