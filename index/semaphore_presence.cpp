#include "index/semaphore_presence.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/io_result.h"

namespace mdx {

namespace {

struct flock ByteAt(uint64_t byte, short type) {
  struct flock region = {};
  region.l_type = type;
  region.l_whence = SEEK_SET;
  region.l_start = static_cast<off_t>(byte);
  region.l_len = 1;
  return region;
}

int SetLock(const platform::File& file, uint64_t byte, short type) {
  if (!file.IsOpen()) return platform::kIoFileNotOpen;
  struct flock region = ByteAt(byte, type);
  if (fcntl(file.Descriptor(), F_OFD_SETLK, &region) == 0) return platform::kIoOk;
  if (errno == EAGAIN || errno == EACCES) return platform::kIoLockViolation;
  return platform::IoResultFromErrno(errno);
}

}  // namespace

int HoldPresence(const platform::File& file, uint64_t byte) { return SetLock(file, byte, F_RDLCK); }

int ReleasePresence(const platform::File& file, uint64_t byte) { return SetLock(file, byte, F_UNLCK); }

std::optional<bool> OthersPresent(const platform::File& file, uint64_t byte) {
  if (!file.IsOpen()) return std::nullopt;
  // Asks whether an exclusive lock could be had: only the locks of other
  // opens stand in its way, never this open's own.
  struct flock region = ByteAt(byte, F_WRLCK);
  if (fcntl(file.Descriptor(), F_OFD_GETLK, &region) != 0) return std::nullopt;
  return region.l_type != F_UNLCK;
}

}  // namespace mdx
