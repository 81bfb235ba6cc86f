#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/io_result.h"
#include "platform/paths.h"

namespace platform {

namespace {

int AccessFlags(uint8_t mode) {
  switch (mode & 0x03) {
    case kAccessRead:
      return O_RDONLY;
    case kAccessWrite:
      return O_WRONLY;
    default:
      return O_RDWR;
  }
}

int ShareLockOperation(uint8_t mode) {
  return ((mode & 0x70) == kShareDenyNone ? LOCK_SH : LOCK_EX) | LOCK_NB;
}

int LastResult(bool writing = false) { return IoResultFromErrno(errno, writing); }

int RangeLock(int fd, short type, uint64_t offset, uint64_t length) {
  struct flock region = {};
  region.l_type = type;
  region.l_whence = SEEK_SET;
  region.l_start = static_cast<off_t>(offset);
  region.l_len = static_cast<off_t>(length);
  if (fcntl(fd, F_OFD_SETLK, &region) == 0) return kIoOk;
  if (errno == EAGAIN || errno == EACCES) return kIoLockViolation;
  return LastResult();
}

}  // namespace

File::~File() { Close(); }

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), mode_(other.mode_), path_(std::move(other.path_)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    mode_ = other.mode_;
    path_ = std::move(other.path_);
  }
  return *this;
}

int File::OpenDescriptor(const std::string& path, int flags, uint8_t mode) {
  Close();
  int fd = ::open(path.c_str(), flags | AccessFlags(mode) | O_CLOEXEC, 0666);
  if (fd < 0) return LastResult();
  struct stat info;
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return kIoAccessDenied;
  }
  if (flock(fd, ShareLockOperation(mode)) != 0) {
    int result = (errno == EWOULDBLOCK) ? kIoSharingViolation : LastResult();
    ::close(fd);
    return result;
  }
  fd_ = fd;
  mode_ = mode;
  path_ = path;
  return kIoOk;
}

int File::Open(const std::string& path, uint8_t mode) {
  return OpenDescriptor(ResolveCaseInsensitive(path), 0, mode);
}

int File::Create(const std::string& path, uint8_t mode) {
  // Take the sharing lock before emptying the file, so that creating over a
  // table another program has open fails instead of destroying its data.
  std::string resolved = ResolveCaseInsensitive(path);
  const uint8_t writable = (mode & 0x03) == kAccessRead ? static_cast<uint8_t>(mode | kAccessReadWrite) : mode;
  int result = OpenDescriptor(resolved, O_CREAT, writable);
  if (result != kIoOk) return result;
  if (ftruncate(fd_, 0) != 0) {
    result = LastResult(true);
    Close();
  }
  return result;
}

int File::Close() {
  if (fd_ < 0) return kIoOk;
  int fd = std::exchange(fd_, -1);
  path_.clear();
  return ::close(fd) == 0 ? kIoOk : LastResult(true);
}

int File::ReadAt(uint64_t offset, void* buffer, size_t count, size_t* got) const {
  *got = 0;
  if (fd_ < 0) return kIoFileNotOpen;
  auto* bytes = static_cast<char*>(buffer);
  while (*got < count) {
    ssize_t n = ::pread(fd_, bytes + *got, count - *got, static_cast<off_t>(offset + *got));
    if (n < 0) {
      if (errno == EINTR) continue;
      return LastResult();
    }
    if (n == 0) break;
    *got += static_cast<size_t>(n);
  }
  return kIoOk;
}

int File::WriteAt(uint64_t offset, const void* buffer, size_t count) {
  if (fd_ < 0) return kIoFileNotOpen;
  const auto* bytes = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::pwrite(fd_, bytes + done, count - done, static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return LastResult(true);
    }
    if (n == 0) return kIoWriteError;
    done += static_cast<size_t>(n);
  }
  return kIoOk;
}

int File::Size(uint64_t* size) const {
  *size = 0;
  if (fd_ < 0) return kIoFileNotOpen;
  struct stat info;
  if (fstat(fd_, &info) != 0) return LastResult();
  *size = static_cast<uint64_t>(info.st_size);
  return kIoOk;
}

int File::Truncate(uint64_t size) {
  if (fd_ < 0) return kIoFileNotOpen;
  return ftruncate(fd_, static_cast<off_t>(size)) == 0 ? kIoOk : LastResult(true);
}

int File::Flush() {
  if (fd_ < 0) return kIoFileNotOpen;
  return fsync(fd_) == 0 ? kIoOk : LastResult(true);
}

int File::LockRange(uint64_t offset, uint64_t length) {
  if (fd_ < 0) return kIoFileNotOpen;
  short type = (mode_ & 0x03) == kAccessRead ? F_RDLCK : F_WRLCK;
  return RangeLock(fd_, type, offset, length);
}

int File::UnlockRange(uint64_t offset, uint64_t length) {
  if (fd_ < 0) return kIoFileNotOpen;
  return RangeLock(fd_, F_UNLCK, offset, length);
}

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(ResolveCaseInsensitive(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace platform
