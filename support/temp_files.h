// Unique temporary files.
#pragma once

#include <string>

namespace support {

// Creates a new empty file with a name no other file has, "VXPnnnn.TMP" (nnnn
// four upper-case hexadecimal digits), in the temporary folder
// (platform/temp_folder.h), readable and writable by this user only, and
// returns its full path. The name is taken by the creation itself, so two
// programs asking at once always get different files. On failure records the
// I/O result with "Error requesting unique file name [UniqueFilename]" and
// returns an empty text. The caller owns the file and erases it when done.
std::string UniqueFilename();

}  // namespace support
