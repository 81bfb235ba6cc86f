// Path helpers for a case-sensitive file system under an engine that upper-cases
// the paths it builds.
#pragma once

#include <string>

namespace platform {

// Absolute, normalised form of a path ("." and ".." folded, repeated '/' removed);
// a relative path is taken from the current directory. Case is kept.
std::string ExpandFullPath(const std::string& path);

// The existing file or folder that `path` names when its components are compared
// without regard to case (an exact match wins, then the first match in name
// order). Components that exist nowhere are kept as given, so the result is also
// the right name for a new file.
std::string ResolveCaseInsensitive(const std::string& path);

}  // namespace platform
