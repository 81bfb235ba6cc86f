// Byte-addressed files with the engine's open modes.
//
// A mode byte holds the access in bits 0-1 (0 read, 1 write, 2 read/write) and
// the sharing in bits 4-6 (0x00 compatibility, 0x10 exclusive, 0x20 deny write,
// 0x30 deny read, 0x40 deny none). Sharing is emulated with flock on the open
// file description: deny-none takes a shared lock, every other sharing an
// exclusive one, so a conflicting open - from this process or another - fails
// with I/O result 32. Byte-range locks are open-file-description locks, so two
// opens of one file in the same process conflict just as two programs do.
// Access is enforced by the calls themselves: writing through a read-only open
// or reading through a write-only one fails with 5.
//
// Paths are engine text (Windows-1252), turned into the system's UTF-8 names
// at the calls (native_path.h). Every call returns an I/O result (0 on success,
// see io_result.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

  // Opens an existing regular file. The path is matched without regard to case
  // when it does not exist as written. A missing file gives 2, a missing folder
  // on the way 3, a folder or device 5, a conflicting sharing 32. An open File
  // is closed first.
  int Open(const std::string& path, uint8_t mode);
  // Creates (or empties) a file and opens it with `mode`, always with write
  // access. An existing file is matched as by Open; a new one keeps the
  // caller's case. A file that any other open holds is left untouched (32).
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

  // Byte-range locks, refused at once (result 33) when any open - another or
  // this one - holds an overlapping range. They are exclusive whatever the
  // access; only opens of a file that can be opened for reading alone share
  // their locks among themselves (every writer is still kept out). Ranges may
  // lie beyond the end of the file; one that reaches past the largest possible
  // offset is locked to the end, one that starts there is refused (12). An
  // unlock must name exactly a range this open locked (158 otherwise). Empty
  // ranges lock and unlock nothing. Closing the file releases its locks.
  int LockRange(uint64_t offset, uint64_t length);
  int UnlockRange(uint64_t offset, uint64_t length);

  // Puts this file in the place of `old` (another open file, in the same
  // folder): it takes old's permission bits (and its owner and group where
  // this process may give them) and is renamed over old's name in
  // one step, so a program that opens the name meanwhile finds one file or
  // the other, never none; then old is closed. This open keeps its mode and
  // locks and answers to old's path from then on. On failure both files and
  // opens are as they were. Returns the I/O result.
  int TakePlaceOf(File& old);

  bool IsOpen() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }
  uint8_t Mode() const { return mode_; }
  // Whether the file was opened for reading alone.
  bool ReadsOnly() const;
  // The path the file was opened under, after case resolution, in engine text.
  const std::string& Path() const { return path_; }

 private:
  struct LockedRange {
    uint64_t offset;
    uint64_t length;
  };

  int OpenDescriptor(const std::string& path, int flags, uint8_t mode);

  int fd_ = -1;
  uint8_t mode_ = 0;
  bool writes_ = false;  // the descriptor was opened for writing
  std::string path_;
  std::vector<LockedRange> locked_;  // the ranges this open holds
};

// Whether a file (not a folder) exists at `path`, matched without regard to case.
bool FileExists(const std::string& path);

}  // namespace platform
