/*
 * Copies a memo by reading its whole text from the source file and writing it in the target file's
 * own layout. The target is locked and its end found before the source is read; the text then
 * passes through the target's translation, is written, and the target's header is updated and the
 * file flushed. Read failures are given the target as lock holder, because that is the file whose
 * lock must be released.
 */
#include "memo/memo_copy.h"

#include "engine/internal/little_endian.h"
#include "memo/memo_blocks.h"
#include "memo/memo_errors.h"
#include "memo/memo_lock.h"
#include "memo/memo_read.h"
#include "platform/io_result.h"
#include "support/errors.h"
#include "support/file_ops.h"

namespace memo {

namespace {

constexpr const char* kCopyDetail = "[AppendFrom/CopyTo]";
constexpr uint16_t kDbase4Mark = 0x0102;
constexpr uint16_t kPlainBlockSize = 512;

// Reads the source memo, its block size taken as a copy takes it. A failure
// releases the lock of the memo file written, `target`.
bool ReadSourceText(engine::WorkArea& source, MemoDescriptor& memo, int32_t block, MemoDescriptor& target,
                    std::string& text) {
  const uint16_t open_size = memo.block_size;
  // The size is swapped in the open descriptor itself for the time of the read, so it must be put
  // back on failure too.
  memo.block_size = CopyBlockSize(memo);
  MemoSpan span;
  bool read = LocateMemo(memo, block, span, ReadFailure{target, memo.file_name + " " + kCopyDetail});
  if (read) {
    read = ReadSpanText(memo, std::move(span), memo.block_size, true, source.read_translation, text,
                        ReadFailure{target, kCopyDetail});
  }
  memo.block_size = open_size;
  return read;
}

int WriteCopy(MemoDescriptor& memo, int32_t block, std::string text) {
  const uint64_t offset = BlockOffset(memo, block);
  if (memo.style == kStyleDbase3) {
    // This style has no length field, so the end byte marks where the text stops: 10 characters
    // take 11 bytes.
    text.push_back(static_cast<char>(kMemoEndByte));
    return WriteBytes(memo, offset, text.data(), text.size());
  }
  if (const int result = WriteBytes(memo, offset + kGroupHeaderSize, text.data(), text.size());
      result != platform::kIoOk) {
    return result;
  }
  // The header comes last, so a failed text write returns before any new length is stored. If the
  // header fails, WriteGroupHeader has recorded an error and the caller records kMemoWriteError
  // after it.
  return WriteGroupHeader(memo, block, static_cast<uint32_t>(text.size())) ? int{platform::kIoOk} : int{kMemoWriteError};
}

}  // namespace

uint16_t CopyBlockSize(const MemoDescriptor& memo) {
  if (memo.style != kStyleDbase4 && memo.style != kStyleDbase7) return memo.block_size;
  uint8_t bytes[4] = {};
  size_t got = 0;
  memo.file.ReadAt(18, bytes, sizeof bytes, &got);
  // DeclaredBlockSize takes the size at offset 20 without this test. Here bytes 2, 1, 0, 4 from
  // offset 18 give 1024, while any other mark gives 512.
  if (got < sizeof bytes || engine::ReadU16(bytes) != kDbase4Mark) return kPlainBlockSize;
  const uint16_t size = engine::ReadU16(bytes + 2);
  return size == 0 ? Settings().DefaultBlockSize : size;
}

int32_t CopyMemo(engine::WorkArea& target, engine::WorkArea& source, int32_t source_block, bool same_position) {
  // Starts from no error, so that the test of the code at the end speaks for this copy alone.
  support::ClearErrorCode();
  if (source_block == 0 || CheckMemo(target, "CopyMemo")) return 0;
  MemoDescriptor* from = DescriptorOf(source);
  if (from == nullptr) {
    support::SetError(kNoMemoField, "Work area " + std::to_string(source.number) + " No Memo Field " + kCopyDetail);
    return 0;
  }
  MemoDescriptor& to = *DescriptorOf(target);
  // Block numbers of another block size can point into this file's header.
  if (same_position && BlockOffset(to, source_block) < kHeaderArea) {
    // Source block 3 in a target with 64-byte blocks would lie at offset 192, inside the header;
    // block 8, at 512, is the first allowed.
    MemoError(to, kInvalidMemoAddress, to.file_name + " " + kCopyDetail);
    return 0;
  }
  const uint64_t position = LockMemoPadAndSeekEOF(target, "CopyMemo()");
  if (position == 0) return 0;
  std::string text;
  if (!ReadSourceText(source, *from, source_block, to, text)) return 0;
  // The translation works in place and must come before WriteCopy, which would otherwise have its
  // end byte 26 translated as well.
  if (target.write_translation != nullptr && !text.empty()) target.write_translation(text.data(), text.size());
  // A negative source block gives its absolute value, so -7 is copied to block 7.
  const int32_t block = same_position ? (source_block < 0 ? -source_block : source_block)
                                      : static_cast<int32_t>(position / to.block_size);
  if (WriteCopy(to, block, std::move(text)) != platform::kIoOk) {
    MemoError(to, kMemoWriteError, to.file_name + " " + kCopyDetail);
    return 0;
  }
  if (!UpdateMemoHeader(to)) return 0;
  support::FlushFile(to.file);
  return support::ErrorCode() == 0 ? block : 0;
}

}  // namespace memo
