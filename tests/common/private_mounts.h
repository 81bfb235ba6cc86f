// Mounts of a test's own, for failures that no ordinary file can cause: a
// disk that is full, a name that no file may be renamed over, a file that
// not even root may write. They are made
// in a forked child (RunInChild) after it entered a mount namespace of its
// own, so nothing outside that child ever sees them, and they go with it.
#pragma once

#include <cstddef>
#include <string>

namespace testing_support {

// Gives the calling process mounts of its own (as root, or else inside a user
// namespace of its own in which it is root). Empty on success, else what the
// system refused.
std::string EnterPrivateMounts();

// Mounts an empty file system of `kib` KiB on an existing folder. Empty on
// success, else what the system refused.
std::string MountSmallDisk(const std::string& folder, size_t kib);

// Mounts the file over itself: it still reads and writes as before, but the
// system refuses to rename another file over its name (EBUSY). Empty on
// success, else what the system refused.
std::string MountOverItself(const std::string& file);

// Makes a file or folder read-only: the system refuses every write to it
// (EROFS), root's included. Empty on success, else what the system refused.
std::string MountReadOnly(const std::string& path);

}  // namespace testing_support
