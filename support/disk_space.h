// Free disk space as the engine checks it before large writes.
#pragma once

#include <cstdint>
#include <string>

namespace support {

// The most the disk-space routines report: 2147483647 KiB, also the answer
// when the system cannot tell.
constexpr uint32_t kFreeKBLimit = 2147483647u;

// Free space available to this user on the file system that holds the path, in
// KiB (bytes div 1024), at most kFreeKBLimit. The path is trimmed of blanks; an
// empty path means the current folder; a path that does not exist yet counts
// as its nearest existing folder.
uint32_t DiskFreeKB(const std::string& path);

// Drive numbers have no meaning here: 0 (the current drive) is the current
// folder's file system; any other number names no drive, so the system cannot
// tell and the answer is kFreeKBLimit.
uint32_t DriveFreeKB(int drive);

// Bytes as whole KiB, at most kFreeKBLimit.
uint32_t FreeKBFromBytes(uint64_t bytes);

}  // namespace support
