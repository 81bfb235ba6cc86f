// Erasing, dating and flushing files.
#pragma once

#include <cstdint>
#include <string>

#include "platform/files.h"

namespace support {

// Whether a file (not a folder) of that name exists, matched without regard to case.
using platform::FileExists;

// Stores the file's last-write time stamp (packed, platform/file_stamp.h). On
// failure stores 0; LastOsResult takes the I/O result (0 on success).
void FileDateOf(const platform::File& file, uint32_t& stamp);

// True when the file exists, can be opened for reading without denying others,
// and was last written today (platform::Today()).
bool FileDatedToday(const std::string& path);

// Erases one file if nobody else has it open: it is opened for reading with
// exclusive sharing first, and erased while that open still holds it, so no
// other program can open it in between. Returns the I/O result: 0, or the
// failed open's result (2 not found, 5 access denied, 32 sharing violation)
// or the erase's.
int EraseOne(const std::string& path);

// Erases a file, or with '*' or '?' in the name, every normal file matching the
// pattern. Clears ErrorCode first. A single file that cannot be erased records
// its I/O result with "Error erasing " + name. For a pattern, ErrorCode takes the
// result of the search's first step (2 when nothing matches, without a detail);
// files that cannot be erased are counted and reported together as error 5
// "Could not erase <count> files like <pattern>".
void EraseFiles(const std::string& name_or_pattern);

// Writes the file's buffers to disk; a failure records its I/O result with
// "Unable to flush file [FlushFile]".
void FlushFile(platform::File& file);

}  // namespace support
