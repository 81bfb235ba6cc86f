// A read-ahead window over a memo file: memos are read in the order the
// records need them, mostly one after another in the file, so one large read
// serves hundreds of them. The window holds at most kWindowBytes.
//
// Other programs may write the memo file while it is open here; readers take
// no lock, so what a read sees is the file as it was at some moment during
// the read. A window stretches that moment back to when it was filled, so it
// is only trusted while nothing can have changed since in a way this program
// must see:
// - this program's own writes to the memo file drop it (Forget);
// - in a shared table it lives kSharedLifetime at most, and is not used while
//   the work area holds a lock (a reader that locked a record must see the
//   memo as the last writer left it);
// - in a table open exclusively it lives until the next own write.
// New memos written after the window was filled lie beyond its end and are
// read from the file.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/files.h"

namespace memo {

class ReadAhead {
 public:
  static constexpr size_t kWindowBytes = 256 * 1024;
  static constexpr std::chrono::milliseconds kSharedLifetime{50};

  // Reads `count` bytes at `offset` as File::ReadAt does (`got` short at the
  // file's end): from the window when it holds them, else by filling the
  // window from `offset`, or straight from the file for reads of half the
  // window or more. `lasting`: no other program can write the file (table
  // open exclusively).
  int Read(const platform::File& file, uint64_t offset, char* out, size_t count, size_t* got, bool lasting);

  // Drops what the window holds: after a write, or when reads must go to the
  // file itself.
  void Forget();

 private:
  bool Holds(uint64_t offset, size_t count, bool lasting) const;
  // The bytes a fill at `offset` reads: up to the file's end as it is now
  // (at least `count`, at most kWindowBytes), so that a small memo file
  // gets a small window.
  static size_t WindowFor(const platform::File& file, uint64_t offset, size_t count);

  // Made on the first fill and not cleared: a read fills what is used, and
  // clearing the whole window for a small memo file would cost more than
  // the read itself.
  std::unique_ptr<char[]> bytes_;
  size_t capacity_ = 0;  // bytes_ holds this many
  uint64_t start_ = 0;
  size_t valid_ = 0;  // bytes of the window read from the file
  std::chrono::steady_clock::time_point filled_;
};

}  // namespace memo
