/*
 * Writes memo text into a table's memo file, either a whole string or the shared line buffer. Both
 * paths check the memo, take the lock while finding the file's end, choose a block, write the text
 * and finish with flush and header update. dBASE III text ends with an end byte, while the other
 * styles put a group header carrying the length before it. Block 0 stands for "nothing stored"
 * throughout, so each helper's 0 or false ends the write.
 */
#include "memo/memo_write.h"

#include <algorithm>
#include <vector>

#include "engine/internal/work_areas.h"
#include "memo/free_chain.h"
#include "memo/memo_blocks.h"
#include "memo/memo_errors.h"
#include "memo/memo_lock.h"
#include "memo/memo_read.h"
#include "platform/io_result.h"
#include "support/disk_space.h"
#include "support/errors.h"
#include "support/file_ops.h"
#include "support/text.h"

namespace memo {

namespace {

constexpr const char* kEditRoutine = "EditMemo/CloseMemo";

// Writes text at `offset` in chunks of `chunk` bytes, each through the write
// translation routine when there is one; the I/O result.
int WriteTextChunks(MemoDescriptor& memo, uint64_t offset, const std::string& text, size_t chunk,
                    engine::TranslationRoutine translation) {
  // Without a translation routine the text goes out in one write. Otherwise each chunk is copied
  // first, because the routine changes bytes in place and the caller's text is const.
  if (translation == nullptr) return WriteBytes(memo, offset, text.data(), text.size());
  std::vector<char> buffer(chunk);
  for (size_t at = 0; at < text.size(); at += chunk) {
    const size_t count = std::min(chunk, text.size() - at);
    std::copy_n(text.data() + at, count, buffer.data());
    translation(buffer.data(), count);
    if (const int result = WriteBytes(memo, offset + at, buffer.data(), count); result != platform::kIoOk) {
      return result;
    }
  }
  return platform::kIoOk;
}

// dBASE III layout: the text, one 26, and zeros up to the end of the last chunk.
std::string Dbase3Image(const std::string& text, size_t chunk) {
  std::string image = text;
  image.push_back(static_cast<char>(kMemoEndByte));
  // Rounds up to a whole number of chunks. With 512-byte chunks, 600 characters plus the end byte
  // make 601 and grow to 1024, and a text of exactly 512 also takes 1024 because of its end byte.
  image.resize((image.size() + chunk - 1) / chunk * chunk, '\0');
  return image;
}

// Ends a successful write: flush, header, lock released.
bool FinishWrite(MemoDescriptor& memo) {
  support::FlushFile(memo.file);
  // A flush problem shows only in the recorded error code. The header is then left as it was, and
  // the lock must be released here because UpdateMemoHeader, which otherwise does it, is skipped.
  if (support::ErrorCode() != 0) {
    ReleaseMemoLock(memo);
    return false;
  }
  return UpdateMemoHeader(memo);
}

// Where a dBASE IV file puts a memo of `text_length` bytes that was at `old`.
uint32_t PlaceDbase4Memo(MemoDescriptor& memo, int32_t old, size_t size) {
  // With 512-byte blocks, 511 bytes including the header need 1 block and 512 need 2, so a run is
  // never filled to its last byte.
  const uint32_t k = static_cast<uint32_t>((size + kGroupHeaderSize) / memo.block_size + 1);
  // A negative block number counts by its magnitude, so -12 means block 12. Widening to 64 bits
  // first keeps the lowest int32_t value from overflowing when negated.
  const uint32_t old_block = static_cast<uint32_t>(old < 0 ? -int64_t{old} : old);
  const uint32_t owned = OwnedBlocks(memo, old_block);
  // A run that is too short is freed before a new one is requested with 0 as the old block. A run
  // that is long enough is passed on for reuse.
  if (owned != 0 && owned < k) {
    if (!FreeRun(memo, old_block, owned, kEditRoutine)) return 0;
    return AllocateBlocks(memo, 0, k, kEditRoutine);
  }
  return AllocateBlocks(memo, owned != 0 ? old_block : 0, k, kEditRoutine);
}

}  // namespace

// Lines "ab" and "cd" with marks 13 and 0 and pending "e" give "ab", 13, 10, "cde".
std::string JoinedLines() {
  const MemoLines& buffer = LineBuffer();
  std::string text;
  for (size_t i = 0; i < buffer.lines.size(); ++i) {
    text += buffer.lines[i];
    const uint8_t mark = i < buffer.marks.size() ? buffer.marks[i] : 0;  // no marks: lines run on
    if (mark != 0) {
      text.push_back(static_cast<char>(mark));
      text.push_back('\n');
    }
  }
  return text + buffer.pending;
}

int32_t AddMemo(engine::WorkArea& area, const std::string& raw_text) {
  const std::string text = support::TrimTrailing(raw_text);
  // The empty test comes first, so a blank text returns 0 without the memo being checked.
  if (text.empty() || CheckMemo(area, "AddMemo")) return 0;
  MemoDescriptor& memo = *DescriptorOf(area);
  const uint64_t position = LockMemoPadAndSeekEOF(area, "AddMemo()");
  if (position == 0) return 0;
  const int32_t block = static_cast<int32_t>(position / memo.block_size);
  const size_t chunk = Settings().ChunkSize;
  int result = platform::kIoOk;
  if (memo.style == kStyleDbase3) {
    result = WriteTextChunks(memo, position, Dbase3Image(text, chunk), chunk, area.write_translation);
  } else {
    if (!WriteGroupHeader(memo, block, static_cast<uint32_t>(text.size()))) return 0;
    result = WriteTextChunks(memo, position + kGroupHeaderSize, text, chunk, area.write_translation);
  }
  if (result != platform::kIoOk) {
    MemoError(memo, static_cast<uint16_t>(result), memo.file_name + " [AddMemo]");
    return 0;
  }
  return FinishWrite(memo) ? block : 0;
}

int32_t AddMemo(const std::string& text) {
  if (engine::WorkArea* area = engine::CurrentWorkArea()) return AddMemo(*area, text);
  if (!support::TrimTrailing(text).empty()) NoDatabaseInUse("AddMemo");
  return 0;
}

int32_t EditMemoCloseMemo(engine::WorkArea& area, int32_t old_block) {
  if (CheckMemo(area, kEditRoutine)) return 0;
  MemoDescriptor& memo = *DescriptorOf(area);
  MemoLines& buffer = LineBuffer();
  size_t size = buffer.pending.size() + (memo.style == kStyleDbase3 ? 1 : 0);
  for (const std::string& line : buffer.lines) size += line.size() + 2;
  // This runs before the lock is taken. The size counts two bytes per line whether or not it has a
  // mark, so it may exceed the real text. 3000 bytes count as 2 KB, and exactly 2 KB free is
  // refused.
  if (size / 1024 >= support::DiskFreeKB(memo.file_name)) {
    MemoError(memo, kDiskFull, memo.file_name);
    return 0;
  }
  const std::string text = JoinedLines();
  const uint64_t position = LockMemoPadAndSeekEOF(area, kEditRoutine);
  if (position == 0) return 0;
  // Must follow JoinedLines, which reads the marks. When the lock fails, the marks are still
  // there.
  buffer.marks.clear();
  if (text.empty()) {
    UpdateMemoHeader(memo);  // releases the lock
    return 0;
  }
  int32_t block = static_cast<int32_t>(position / memo.block_size);
  const size_t chunk = Settings().ChunkSize;
  int result = platform::kIoOk;
  if (memo.style == kStyleDbase3) {
    std::string image = text;
    image.push_back(static_cast<char>(kMemoEndByte));
    result = WriteTextChunks(memo, position, image, chunk, area.write_translation);
  } else {
    // FoxPro keeps the block at the file's end. Here the block may move, which is why the write
    // offset below is computed from the block and not from the locked position.
    if (memo.style != kStyleFoxPro) block = static_cast<int32_t>(PlaceDbase4Memo(memo, old_block, size));
    if (block == 0 || !WriteGroupHeader(memo, block, static_cast<uint32_t>(text.size()))) return 0;
    result = WriteTextChunks(memo, BlockOffset(memo, block) + kGroupHeaderSize, text, chunk,
                             area.write_translation);
  }
  if (result != platform::kIoOk) {
    MemoError(memo, kWriteFault, memo.file_name + " [" + kEditRoutine + "]");
    return 0;
  }
  return FinishWrite(memo) ? block : 0;
}

}  // namespace memo
