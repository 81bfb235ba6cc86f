/*
 * Builds whole-count transfers, copying and text access on the primitives Read, Write and Seek,
 * then supplies those primitives over a growable byte vector. The base helpers turn a short
 * transfer into an exception, so callers of ReadBuffer and WriteBuffer need not check counts.
 * Reads, writes and seeks share one position, which each transfer moves on by the bytes it
 * handled.
 */
#include "platform/db/stream.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/db/errors.h"

namespace db {

namespace {

// Largest size a memory stream may grow to: what a 32-bit blob length can
// describe. Larger requests are refused before any memory is asked for.
constexpr int64_t kMaxMemorySize = std::numeric_limits<int32_t>::max();

}  // namespace

int64_t TStream::Size() {
  int64_t position = Seek(0, soCurrent);
  int64_t size = Seek(0, soEnd);
  Seek(position, soBeginning);
  return size;
}

void TStream::SetSize(int64_t) {}

void TStream::ReadBuffer(void* buffer, int64_t count) {
  if (count < 0 || (count != 0 && Read(buffer, count) != count)) throw EReadError();
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  if (count < 0 || (count != 0 && Write(buffer, count) != count)) throw EWriteError();
}

// A nonzero count starts at source's current position, and a negative one copies nothing and
// answers 0. A count of 100000 moves as 61440 bytes and then 38560.
int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  constexpr int64_t kChunk = 61440;
  // An empty source or a negative count still gets a one-byte buffer, so no negative number is
  // turned into a huge size_t.
  std::vector<uint8_t> chunk(static_cast<size_t>(count < kChunk ? (count > 0 ? count : 1) : kChunk));
  int64_t copied = 0;
  while (copied < count) {
    int64_t n = count - copied < kChunk ? count - copied : kChunk;
    source.ReadBuffer(chunk.data(), n);
    WriteBuffer(chunk.data(), n);
    copied += n;
  }
  return copied;
}

std::string TStream::ReadRest() {
  std::string text;
  char chunk[4096];
  int64_t n = 0;
  while ((n = Read(chunk, sizeof chunk)) > 0) text.append(chunk, static_cast<size_t>(n));
  return text;
}

void TStream::WriteString(const std::string& text) { WriteBuffer(text.data(), static_cast<int64_t>(text.size())); }

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
  int64_t size = Size();
  if (count <= 0 || position_ < 0 || position_ >= size) return 0;
  int64_t n = size - position_ < count ? size - position_ : count;
  std::memcpy(buffer, data_.data() + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0 || position_ < 0) return 0;
  // Subtracting from the limit avoids overflowing position_ + count. At position 2147483640 only 7
  // more bytes fit, so a count of 8 is refused.
  if (count > kMaxMemorySize - position_) throw EStreamError(std::string(msg::kStreamOutOfMemory));
  int64_t end = position_ + count;
  // With 3 bytes held and position 5, writing 2 bytes resizes to 7 and leaves bytes 3 and 4 zero.
  if (end > Size()) SetSize(end);
  std::memcpy(data_.data() + position_, buffer, static_cast<size_t>(count));
  position_ = end;
  return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? position_ : Size();
  // The sum is tested before it is formed because signed overflow is undefined; a refused seek
  // leaves position_ as it was.
  if ((offset > 0 && base > std::numeric_limits<int64_t>::max() - offset) ||
      (offset < 0 && base < std::numeric_limits<int64_t>::min() - offset)) {
    throw ERangeError();
  }
  position_ = base + offset;
  return position_;
}

void TMemoryStream::SetSize(int64_t size) {
  if (size < 0 || size > kMaxMemorySize) throw EStreamError(std::string(msg::kStreamOutOfMemory));
  try {
    data_.resize(static_cast<size_t>(size));
  } catch (const std::bad_alloc&) {
    throw EStreamError(std::string(msg::kStreamOutOfMemory));
  } catch (const std::length_error&) {
    throw EStreamError(std::string(msg::kStreamOutOfMemory));
  }
  if (position_ > size) position_ = size;
}

void TMemoryStream::Clear() {
  data_.clear();
  data_.shrink_to_fit();
  position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
  source.SetPosition(0);
  int64_t size = source.Size();
  SetSize(size);
  position_ = 0;
  if (size > 0) source.ReadBuffer(data_.data(), size);
}

// Writes at dest's current position and ignores this stream's own, so saving works wherever the
// last read or write stopped.
void TMemoryStream::SaveToStream(TStream& dest) {
  if (!data_.empty()) dest.WriteBuffer(data_.data(), Size());
}

}  // namespace db
