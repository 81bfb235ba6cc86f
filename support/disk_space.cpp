#include "support/disk_space.h"

#include <sys/statvfs.h>

#include "platform/native_path.h"
#include "support/path_names.h"
#include "support/text.h"

namespace support {

namespace {

// The path itself, or the nearest folder above it, that the system can answer for.
bool FreeBytesAt(std::string path, uint64_t& bytes) {
  for (;;) {
    struct statvfs info;
    if (statvfs(platform::NativePath(path).c_str(), &info) == 0) {
      bytes = static_cast<uint64_t>(info.f_bavail) * static_cast<uint64_t>(info.f_frsize);
      return true;
    }
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path == "/" || path == ".") return false;
    // A relative path (the current folder could not be named) ends at the
    // current folder.
    const size_t slash = path.rfind('/');
    path = slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
  }
}

}  // namespace

uint32_t FreeKBFromBytes(uint64_t bytes) {
  const uint64_t kib = bytes / 1024;
  return kib > kFreeKBLimit ? kFreeKBLimit : static_cast<uint32_t>(kib);
}

uint32_t DiskFreeKB(const std::string& path) {
  const std::string trimmed = TrimBlanks(path);
  uint64_t bytes = 0;
  if (!FreeBytesAt(FullPath(trimmed.empty() ? "." : trimmed), bytes)) return kFreeKBLimit;
  return FreeKBFromBytes(bytes);
}

uint32_t DriveFreeKB(int drive) { return drive == 0 ? DiskFreeKB("") : kFreeKBLimit; }

}  // namespace support
