#include "memo/read_ahead.h"

#include <algorithm>
#include <cstring>

#include "platform/io_result.h"

namespace memo {

bool ReadAhead::Holds(uint64_t offset, size_t count, bool lasting) const {
  if (valid_ == 0 || offset < start_) return false;
  if (!lasting && std::chrono::steady_clock::now() - filled_ > kSharedLifetime) return false;
  // A read running past the window goes to the file, which may have grown.
  return offset + count <= start_ + valid_;
}

size_t ReadAhead::WindowFor(const platform::File& file, uint64_t offset, size_t count) {
  uint64_t size = 0;
  if (file.Size(&size) != platform::kIoOk) return kWindowBytes;
  const uint64_t left = size > offset ? size - offset : 0;
  return static_cast<size_t>(std::clamp<uint64_t>(left, count, kWindowBytes));
}

int ReadAhead::Read(const platform::File& file, uint64_t offset, char* out, size_t count, size_t* got,
                    bool lasting) {
  *got = 0;
  if (count >= kWindowBytes / 2) return file.ReadAt(offset, out, count, got);
  if (!Holds(offset, count, lasting)) {
    const size_t window = WindowFor(file, offset, count);
    if (capacity_ < window) {
      // At least twice the last size, so that a file growing a little at a
      // time does not cost a new window at each fill.
      capacity_ = std::min(kWindowBytes, std::max(window, 2 * capacity_));
      bytes_ = std::make_unique_for_overwrite<char[]>(capacity_);
    }
    valid_ = 0;
    size_t read = 0;
    const int result = file.ReadAt(offset, bytes_.get(), window, &read);
    if (result != platform::kIoOk) return result;
    start_ = offset;
    valid_ = read;
    filled_ = std::chrono::steady_clock::now();
  }
  const uint64_t at = offset - start_;
  *got = static_cast<size_t>(std::min<uint64_t>(count, valid_ - std::min<uint64_t>(at, valid_)));
  if (*got > 0) std::memcpy(out, bytes_.get() + at, *got);
  return platform::kIoOk;
}

void ReadAhead::Forget() { valid_ = 0; }

}  // namespace memo
