// Writing an index file anew without ever leaving a damaged one behind: the
// new file is written whole under a name of its own beside the old one,
// flushed to the disk, and then renamed over the old name in one step. A
// program killed at any moment leaves the old file or the new one, complete;
// at worst a stray replacement file, which the next rebuild writes over.
#pragma once

#include <string>

#include "platform/files.h"

namespace mdx {

// The name the new index file for `path` is written under: the same folder
// and base name with the extension "MD$" (the table's own pack copy is
// "$$$", so the two never meet).
std::string ReplacementName(const std::string& path);

// Puts `written` (the whole new file, already flushed) at `path`: over `old`
// when the old file is open there (held by this program alone, see
// MakeIndexWith), else under the name. Returns the I/O result; on failure
// both files are as they were.
int PutInPlace(platform::File& written, platform::File& old, const std::string& path);

// The mode the old file is held in while its replacement is built: for
// reading (enough to rename over it, also when it is write-protected), with
// no other open allowed, so that no program starts using it meanwhile.
inline constexpr uint8_t kHoldMode = platform::kAccessRead | platform::kShareExclusive;

}  // namespace mdx
