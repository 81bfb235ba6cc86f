// Path helpers for a case-sensitive file system under an engine that upper-cases
// the paths it builds. Paths in and out are engine text (Windows-1252); the
// names on disk are compared in that form (platform/native_path.h), so a name
// the ANSI code page cannot spell is never found.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Absolute, normalised form of a path ("." and ".." folded, repeated '/' removed);
// a relative path is taken from the current directory. Case is kept. When the
// current directory cannot be told, or its name holds a character the ANSI code
// page lacks, a relative path stays relative (normalised, leading ".." kept,
// "." for nothing left): the system still finds the file it names, where any
// made-up folder name could lead to another file.
std::string ExpandFullPath(const std::string& path);

// The existing file or folder that `path` names when its components are compared
// without regard to case (an exact match wins, then the first match in name
// order). Components that exist nowhere are kept as given, so the result is also
// the right name for a new file.
std::string ResolveCaseInsensitive(const std::string& path);

// For each of `names`, the entry of the existing `folder` (named exactly) that
// has that name without regard to case, chosen as ResolveCaseInsensitive
// chooses; an empty text where none has. The folder is read once for all the
// names, where resolving each name would read it once per name.
std::vector<std::string> FindInFolderIgnoringCase(const std::string& folder, const std::vector<std::string>& names);

}  // namespace platform
