/*
 * Turns block numbers into file offsets and reads and writes the small binary headers of the memo
 * styles. The byte order depends on the style: FoxPro numbers are swapped to big-endian, the
 * others stay little-endian. The header writers here go through WriteBytes, which also keeps the
 * read-ahead texts from going stale, and record their own error when it fails. ReadExactly and
 * WriteBytes only return a result, so their callers must record the failure.
 */
#include "memo/memo_blocks.h"

#include "engine/internal/little_endian.h"
#include "memo/memo_errors.h"
#include "platform/io_result.h"
#include "support/numbers.h"

namespace memo {

namespace {

constexpr uint8_t kDbase4Mark[4] = {0xFF, 0xFF, 0x08, 0x00};
constexpr uint32_t kFoxProTextType = 1;
constexpr uint16_t kDbase3BlockSize = 512;

uint32_t ReadBigEndian32(const uint8_t* bytes) { return support::SwapLong(engine::ReadU32(bytes)); }

}  // namespace

uint64_t MemoFileLength(const MemoDescriptor& memo) {
  uint64_t size = 0;
  return memo.file.Size(&size) == platform::kIoOk ? size : 0;
}

// 513 bytes in blocks of 512 give 2, 0 bytes give 0. The block size must not be 0.
uint64_t BlocksFor(uint64_t bytes, uint16_t block_size) { return (bytes + block_size - 1) / block_size; }

uint64_t BlockOffset(const MemoDescriptor& memo, int64_t block) {
  // The 64-bit parameter lets the lowest 32-bit block number be negated without overflow.
  const uint64_t magnitude = block < 0 ? static_cast<uint64_t>(-block) : static_cast<uint64_t>(block);
  return magnitude * memo.block_size;
}

uint16_t DeclaredBlockSize(const platform::File& file, uint8_t style, uint16_t default_size) {
  if (style == kStyleDbase3) return kDbase3BlockSize;
  uint8_t header[22] = {};
  size_t got = 0;
  // The result is not looked at: the count in `got` decides whether the size field was really
  // read.
  file.ReadAt(0, header, sizeof header, &got);
  uint16_t size = 0;
  if (style == kStyleFoxPro) {
    // Bytes 0, 64 at offset 6 read as 16384 in little-endian order and become 64 after the swap.
    if (got >= 8) size = support::SwapWord(engine::ReadU16(header + 6));
  } else if (got >= 22) {
    size = engine::ReadU16(header + 20);
  }
  return size == 0 ? default_size : size;
}

bool UsableBlockSize(uint8_t style, uint16_t block_size) {
  if (style == kStyleDbase3) return block_size == kDbase3BlockSize;
  const uint16_t step = style == kStyleFoxPro ? 64 : 32;
  // The first test keeps out 0, which is a multiple of every step and would later be a divisor.
  return block_size >= step && block_size % step == 0;
}

bool GroupHeader::IsDbase4() const {
  return got == kGroupHeaderSize && bytes[0] == kDbase4Mark[0] && bytes[1] == kDbase4Mark[1] &&
         bytes[2] == kDbase4Mark[2] && bytes[3] == kDbase4Mark[3];
}

uint32_t GroupHeader::Dbase4Length() const { return engine::ReadU32(bytes.data() + 4); }
uint32_t GroupHeader::FoxProLength() const { return ReadBigEndian32(bytes.data() + 4); }

int ReadExactly(const MemoDescriptor& memo, uint64_t offset, void* buffer, size_t count) {
  size_t got = 0;
  const int result = memo.file.ReadAt(offset, buffer, count, &got);
  if (result != platform::kIoOk) return result;
  // A read cut short by the file's end counts as a failure here, unlike in ReadGroupHeader.
  return got == count ? int{platform::kIoOk} : int{kReadFault};
}

int WriteBytes(MemoDescriptor& memo, uint64_t offset, const void* buffer, size_t count) {
  // Texts read ahead may come from the bytes about to change, so they are dropped before each
  // write, even one that then fails.
  memo.read_ahead.Forget();
  return memo.file.WriteAt(offset, buffer, count);
}

bool ReadGroupHeader(MemoDescriptor& memo, int64_t block, GroupHeader& header) {
  header = GroupHeader{};
  if (memo.file.ReadAt(BlockOffset(memo, block), header.bytes.data(), kGroupHeaderSize, &header.got) ==
      platform::kIoOk) {
    // A short read is still a success: callers must look at `got`, as IsDbase4 does, before they
    // use the lengths.
    return true;
  }
  MemoError(memo, kReadFault, memo.file_name + " [ReadGroupHeader()]");
  return false;
}

// A text of 100 bytes gives 0, 0, 0, 1, 0, 0, 0, 100 for FoxPro and 255, 255, 8, 0, 108, 0, 0, 0
// otherwise.
std::array<uint8_t, kGroupHeaderSize> GroupHeaderBytes(uint8_t style, uint32_t text_length) {
  std::array<uint8_t, kGroupHeaderSize> bytes{};
  if (style == kStyleFoxPro) {
    engine::PutU32(bytes.data(), support::SwapLong(kFoxProTextType));
    engine::PutU32(bytes.data() + 4, support::SwapLong(text_length));
  } else {
    for (int i = 0; i < 4; ++i) bytes[i] = kDbase4Mark[i];
    engine::PutU32(bytes.data() + 4, text_length + static_cast<uint32_t>(kGroupHeaderSize));
  }
  return bytes;
}

bool WriteGroupHeader(MemoDescriptor& memo, int64_t block, uint32_t text_length) {
  const std::array<uint8_t, kGroupHeaderSize> bytes = GroupHeaderBytes(memo.style, text_length);
  if (WriteBytes(memo, BlockOffset(memo, block), bytes.data(), bytes.size()) == platform::kIoOk) return true;
  MemoError(memo, kWriteFault, memo.file_name + " [WriteGroupHeader()]");
  return false;
}

bool MainHeaderWrite(MemoDescriptor& memo, uint32_t next_free) {
  uint8_t bytes[4];
  // In a dBASE IV file these same four bytes are the head of the free chain, so writing them
  // replaces that link.
  engine::PutU32(bytes, memo.style == kStyleFoxPro ? support::SwapLong(next_free) : next_free);
  if (WriteBytes(memo, 0, bytes, sizeof bytes) == platform::kIoOk) return true;
  MemoError(memo, kWriteFault, memo.file_name + " [MainHeaderWrite()]");
  return false;
}

}  // namespace memo
