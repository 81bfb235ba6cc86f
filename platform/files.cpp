#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include "platform/io_result.h"
#include "platform/native_path.h"
#include "platform/paths.h"

namespace platform {

namespace {

constexpr uint64_t kLargestOffset = static_cast<uint64_t>(std::numeric_limits<off_t>::max());

bool ReadOnlyAccess(uint8_t mode) { return (mode & 0x03) == kAccessRead; }
bool WriteOnlyAccess(uint8_t mode) { return (mode & 0x03) == kAccessWrite; }

// A read-only open gets a descriptor that could write too wherever the file
// allows it: only such a descriptor can hold an exclusive byte-range lock, and
// locks must exclude each other whatever the access of the opens holding them.
// WriteAt and Truncate refuse to write through it.
int DescriptorAccess(uint8_t mode) { return WriteOnlyAccess(mode) ? O_WRONLY : O_RDWR; }

// Failures of a read/write open that a read-only open may not meet.
bool WriteAccessRefused(int err) { return err == EACCES || err == EPERM || err == EROFS || err == ETXTBSY; }

int ShareLockOperation(uint8_t mode) {
  return ((mode & 0x70) == kShareDenyNone ? LOCK_SH : LOCK_EX) | LOCK_NB;
}

int LastResult(bool writing = false) { return IoResultFromErrno(errno, writing); }

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(NativePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The system says "no such entry" both for a missing file and for a missing
// folder on the way to it; callers tell the two apart (2 and 3).
int OpenFailure(const std::string& path, int err) {
  if (err == ENOENT && !IsFolder(FolderOf(path))) return kIoPathNotFound;
  return IoResultFromErrno(err);
}

// The last byte of a range; a range that runs past the largest offset ends there.
uint64_t LastByte(uint64_t offset, uint64_t length) {
  return length - 1 > UINT64_MAX - offset ? UINT64_MAX : offset + length - 1;
}

bool Overlap(uint64_t offset_a, uint64_t length_a, uint64_t offset_b, uint64_t length_b) {
  return offset_a <= LastByte(offset_b, length_b) && offset_b <= LastByte(offset_a, length_a);
}

// Whether the descriptor can write: every open but one of a file that could
// only be opened for reading.
bool DescriptorWrites(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

int RangeLock(int fd, short type, uint64_t offset, uint64_t length) {
  if (offset > kLargestOffset) return kIoInvalidAccessCode;
  struct flock region = {};
  region.l_type = type;
  region.l_whence = SEEK_SET;
  region.l_start = static_cast<off_t>(offset);
  // A length of 0 reaches to the end of every possible file.
  region.l_len = length > kLargestOffset - offset ? 0 : static_cast<off_t>(length);
  if (fcntl(fd, F_OFD_SETLK, &region) == 0) return kIoOk;
  if (errno == EAGAIN || errno == EACCES) return kIoLockViolation;
  return LastResult();
}

// What OpenAndLock answers when the name came to lead to another file while
// the file was being opened; the open is then tried again.
constexpr int kReplacedMeanwhile = -1;
constexpr int kOpenAttempts = 10;

// Whether `native` still names the file open on `fd`. A pack puts a new file
// in the table's place by renaming it over the name; a program that opened
// the old file just before, and took its sharing lock just after the packing
// program let the old file go, would otherwise work on a file that no longer
// has a name.
bool NameLeadsTo(const std::string& native, const struct stat& opened) {
  struct stat named;
  return stat(native.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

// Opens the file and takes the sharing lock for `mode`: the I/O result, or
// kReplacedMeanwhile. On success `*fd` is the open descriptor.
int OpenAndLock(const std::string& path, const std::string& native, int flags, uint8_t mode, int* fd) {
  // O_NONBLOCK keeps a named pipe without a writer from blocking the open; it
  // changes nothing for the regular files that are accepted.
  flags |= O_CLOEXEC | O_NONBLOCK;
  int opened = ::open(native.c_str(), flags | DescriptorAccess(mode), 0666);
  if (opened < 0 && ReadOnlyAccess(mode) && WriteAccessRefused(errno)) {
    opened = ::open(native.c_str(), flags | O_RDONLY);
  }
  if (opened < 0) return OpenFailure(path, errno);
  struct stat info;
  int result = kIoOk;
  if (fstat(opened, &info) != 0) {
    result = LastResult();
  } else if (!S_ISREG(info.st_mode)) {
    result = kIoAccessDenied;  // a folder or a device is no file to work on
  } else if (flock(opened, ShareLockOperation(mode)) != 0) {
    result = LastResult();
  } else if (!NameLeadsTo(native, info)) {
    result = kReplacedMeanwhile;
  }
  if (result != kIoOk) {
    ::close(opened);
    return result;
  }
  *fd = opened;
  return kIoOk;
}

// Makes a rename in the file's folder last through a crash. It cannot be
// taken back once the rename is done, so a failure here is not reported.
void FlushFolder(const std::string& path) {
  const int folder = ::open(NativePath(FolderOf(path)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  fsync(folder);
  ::close(folder);
}

}  // namespace

File::~File() { Close(); }

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      mode_(other.mode_),
      writes_(other.writes_),
      path_(std::move(other.path_)),
      locked_(std::move(other.locked_)) {
  other.path_.clear();
  other.locked_.clear();
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    mode_ = other.mode_;
    writes_ = other.writes_;
    path_ = std::move(other.path_);
    locked_ = std::move(other.locked_);
    other.path_.clear();
    other.locked_.clear();
  }
  return *this;
}

int File::OpenDescriptor(const std::string& path, int flags, uint8_t mode) {
  Close();
  const std::string native = NativePath(path);
  int result = kIoSharingViolation;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    int fd = -1;
    result = OpenAndLock(path, native, flags, mode, &fd);
    if (result == kReplacedMeanwhile) continue;
    if (result != kIoOk) return result;
    fd_ = fd;
    mode_ = mode;
    path_ = path;
    writes_ = DescriptorWrites(fd);
    return kIoOk;
  }
  // Replaced again and again: as good as held by the program that does it.
  return result == kReplacedMeanwhile ? kIoSharingViolation : result;
}

int File::Open(const std::string& path, uint8_t mode) {
  return OpenDescriptor(ResolveCaseInsensitive(path), 0, mode);
}

int File::Create(const std::string& path, uint8_t mode) {
  const uint8_t writable = ReadOnlyAccess(mode) ? static_cast<uint8_t>(mode | kAccessReadWrite) : mode;
  // The file is emptied only while this open holds it exclusively, so that
  // creating over a file that any other open holds - in whatever sharing -
  // fails instead of destroying its data. The requested sharing follows.
  const uint8_t exclusive = static_cast<uint8_t>((writable & ~0x70) | kShareExclusive);
  int result = OpenDescriptor(ResolveCaseInsensitive(path), O_CREAT, exclusive);
  if (result != kIoOk) return result;
  mode_ = writable;
  if (ftruncate(fd_, 0) != 0) {
    result = LastResult(true);
  } else if (flock(fd_, ShareLockOperation(writable)) != 0) {
    result = LastResult();
  }
  if (result != kIoOk) Close();
  return result;
}

bool File::ReadsOnly() const { return ReadOnlyAccess(mode_); }

int File::Close() {
  if (fd_ < 0) return kIoOk;
  int fd = std::exchange(fd_, -1);
  path_.clear();
  locked_.clear();  // closing the descriptor releases them
  return ::close(fd) == 0 ? kIoOk : LastResult(true);
}

int File::ReadAt(uint64_t offset, void* buffer, size_t count, size_t* got) const {
  *got = 0;
  if (fd_ < 0) return kIoFileNotOpen;
  if (WriteOnlyAccess(mode_)) return kIoAccessDenied;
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
  if (ReadOnlyAccess(mode_)) return kIoAccessDenied;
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
  if (ReadOnlyAccess(mode_)) return kIoAccessDenied;
  return ftruncate(fd_, static_cast<off_t>(size)) == 0 ? kIoOk : LastResult(true);
}

int File::Flush() {
  if (fd_ < 0) return kIoFileNotOpen;
  return fsync(fd_) == 0 ? kIoOk : LastResult(true);
}

int File::LockRange(uint64_t offset, uint64_t length) {
  if (fd_ < 0) return kIoFileNotOpen;
  if (length == 0) return kIoOk;
  // The system would merge an overlapping lock of this open into the one it
  // holds, and a later unlock of either would then release bytes of both.
  for (const LockedRange& held : locked_) {
    if (Overlap(held.offset, held.length, offset, length)) return kIoLockViolation;
  }
  // Exclusive where the descriptor can write, shared otherwise.
  const int result = RangeLock(fd_, writes_ ? F_WRLCK : F_RDLCK, offset, length);
  if (result == kIoOk) locked_.push_back({offset, length});
  return result;
}

int File::UnlockRange(uint64_t offset, uint64_t length) {
  if (fd_ < 0) return kIoFileNotOpen;
  if (length == 0) return kIoOk;
  auto held = std::find_if(locked_.begin(), locked_.end(), [&](const LockedRange& range) {
    return range.offset == offset && range.length == length;
  });
  if (held == locked_.end()) return kIoNotLocked;
  const int result = RangeLock(fd_, F_UNLCK, offset, length);
  if (result == kIoOk) locked_.erase(held);
  return result;
}

int File::TakePlaceOf(File& old) {
  if (fd_ < 0 || old.fd_ < 0) return kIoFileNotOpen;
  struct stat info;
  if (fstat(old.fd_, &info) != 0) return LastResult();
  // The owner and group too where this process may give them (root may give
  // both, a member of the group the group); the permission bits follow, as a
  // change of owner may clear some of them.
  if (fchown(fd_, info.st_uid, info.st_gid) != 0 && fchown(fd_, static_cast<uid_t>(-1), info.st_gid) != 0) {
    // Neither could be given: the new file keeps this process's.
  }
  if (fchmod(fd_, info.st_mode & 07777) != 0) return LastResult(true);
  if (::rename(NativePath(path_).c_str(), NativePath(old.path_).c_str()) != 0) return LastResult(true);
  path_ = old.path_;
  old.Close();
  FlushFolder(path_);
  return kIoOk;
}

bool FileExists(const std::string& path) {
  struct stat info;
  return stat(NativePath(ResolveCaseInsensitive(path)).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace platform
