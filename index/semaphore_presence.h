// Announcements in the semaphore file that end with the program that made
// them. While a work area of this engine is counted as a reader it holds a
// shared lock on one byte past the semaphore record; the system drops the
// lock when the program ends, however it ends. A reader count that no such
// lock backs was left by a program that died before it could withdraw it.
// The locks are the system's open-file-description locks: every open of the
// file, also a second one in the same program, counts on its own.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/files.h"

namespace mdx {

// Beyond the 4-byte record and the lock region (bytes 1 to 4) that other
// programs use, so that no program meets it by chance.
inline constexpr uint64_t kReaderPresenceByte = 8;

// Takes or lets go of this open's shared lock on `byte`; the I/O result.
int HoldPresence(const platform::File& file, uint64_t byte);
int ReleasePresence(const platform::File& file, uint64_t byte);

// Whether another open (of this program or another) holds a lock on `byte`;
// nothing when the system cannot tell (the file system keeps no such locks).
std::optional<bool> OthersPresent(const platform::File& file, uint64_t byte);

}  // namespace mdx
