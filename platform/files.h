// Byte-addressed files with the engine's open modes.
//
// A mode byte holds the access in bits 0-1 (0 read, 1 write, 2 read/write) and
// the sharing in bits 4-6 (0x00 compatibility, 0x10 exclusive, 0x20 deny write,
// 0x30 deny read, 0x40 deny none). Sharing is emulated with flock on the open
// file description: deny-none takes a shared lock, every other sharing an
// exclusive one, so a conflicting open - from this process or another - fails
// with I/O result 32. Byte-range locks are open-file-description locks, so two
// opens of one file in the same process conflict just as two programs do.
//
// Every call returns an I/O result (0 on success, see io_result.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

enum FileMode : uint8_t {
  kAccessRead = 0x00,
  kAccessWrite = 0x01,
  kAccessReadWrite = 0x02,
  kShareCompat = 0x00,
  kShareExclusive = 0x10,
  kShareDenyWrite = 0x20,
  kShareDenyRead = 0x30,
  kShareDenyNone = 0x40,
};

constexpr uint8_t kModeShared = kAccessReadWrite | kShareDenyNone;        // 0x42
constexpr uint8_t kModeExclusive = kAccessReadWrite | kShareExclusive;    // 0x12
constexpr uint8_t kModeReadOnlyShared = kAccessRead | kShareDenyNone;     // 0x40
constexpr uint8_t kModeReadOnlyCompat = kAccessRead | kShareCompat;       // 0x00

class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens an existing file. The path is matched without regard to case when it
  // does not exist as written.
  int Open(const std::string& path, uint8_t mode);
  // Creates (or empties) a file and opens it with `mode`; the name keeps the
  // caller's case.
  int Create(const std::string& path, uint8_t mode);
  int Close();

  // Reads up to `count` bytes at `offset`; `*got` says how many arrived (fewer
  // at the end of the file, which is not an error).
  int ReadAt(uint64_t offset, void* buffer, size_t count, size_t* got) const;
  // Writes all `count` bytes at `offset`.
  int WriteAt(uint64_t offset, const void* buffer, size_t count);
  int Size(uint64_t* size) const;
  int Truncate(uint64_t size);
  int Flush();

  // Byte-range locks, refused at once (result 33) when another open holds an
  // overlapping range. Ranges may lie beyond the end of the file.
  int LockRange(uint64_t offset, uint64_t length);
  int UnlockRange(uint64_t offset, uint64_t length);

  bool IsOpen() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }
  uint8_t Mode() const { return mode_; }
  // The path the file was opened under, after case resolution.
  const std::string& Path() const { return path_; }

 private:
  int OpenDescriptor(const std::string& path, int flags, uint8_t mode);

  int fd_ = -1;
  uint8_t mode_ = 0;
  std::string path_;
};

// Whether a file (not a folder) exists at `path`, matched without regard to case.
bool FileExists(const std::string& path);

}  // namespace platform
