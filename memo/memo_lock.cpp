/*
 * Brackets the adding of a memo: LockMemoPadAndSeekEOF takes the byte lock of a shared file and
 * pads it to a block boundary, the memo goes to the offset it returns, and UpdateMemoHeader then
 * records the new end and releases the lock. The descriptor's locked flag carries the lock's state
 * between these calls. AlignedEnd holds the placement rule by itself, so that a pack can use it
 * without locking.
 */
#include "memo/memo_lock.h"

#include <algorithm>
#include <vector>

#include "engine/internal/little_endian.h"
#include "memo/memo_blocks.h"
#include "memo/memo_errors.h"
#include "platform/io_result.h"
#include "support/errors.h"
#include "support/lock_wait.h"

namespace memo {

namespace {

constexpr uint64_t kCounterOffset = 32;
constexpr uint64_t kNewDbase3Length = 513;

// A lock already held is kept, so a further call neither waits nor locks the range twice.
bool TakeMemoLock(MemoDescriptor& memo) {
  if (memo.locked) return true;
  memo.locked = support::WaitForLock(
      [&] { return memo.file.LockRange(kMemoLockOffset, kMemoLockLength) == platform::kIoOk; });
  return memo.locked;
}

bool AddToCounter(MemoDescriptor& memo, uint32_t reads) {
  uint8_t bytes[4] = {};
  size_t got = 0;
  if (memo.file.ReadAt(kCounterOffset, bytes, sizeof bytes, &got) != platform::kIoOk) return false;
  engine::PutU32(bytes, engine::ReadU32(bytes) + reads);
  return WriteBytes(memo, kCounterOffset, bytes, sizeof bytes) == platform::kIoOk;
}

}  // namespace

// With 512-byte blocks a length of 1300 gives 1536, while 1536 stays as it is.
uint64_t AlignedEnd(const MemoDescriptor& memo, uint64_t length) {
  if (memo.style == kStyleDbase3 && length == kNewDbase3Length) return kHeaderArea;
  const uint64_t end = std::max(length, kHeaderArea);
  return BlocksFor(end, memo.block_size) * memo.block_size;
}

uint32_t& LastReadCount() {
  static uint32_t count = 0;
  return count;
}

uint64_t LockMemoPadAndSeekEOF(engine::WorkArea& area, const std::string& routine) {
  MemoDescriptor* memo = DescriptorOf(area);
  if (memo == nullptr) return 0;
  if (!area.exclusive && !TakeMemoLock(*memo)) {
    MemoError(*memo, kCannotLockMemo, memo->file_name + " [" + routine + "]");
    return 0;
  }
  const uint64_t length = MemoFileLength(*memo);
  const uint64_t start = AlignedEnd(*memo, length);
  // The start lies below the length only for a new dBASE III file, whose end mark is overwritten;
  // nothing is padded then.
  if (start > length) {
    const std::vector<char> zeros(start - length, 0);
    if (const int result = WriteBytes(*memo, length, zeros.data(), zeros.size()); result != platform::kIoOk) {
      MemoError(*memo, static_cast<uint16_t>(result), memo->file_name + " [LockMemoPadAndSeekEOF]");
      return 0;
    }
  }
  return start;
}

bool UpdateMemoHeader(MemoDescriptor& memo) {
  const uint64_t blocks = BlocksFor(MemoFileLength(memo), memo.block_size);
  if (!MainHeaderWrite(memo, static_cast<uint32_t>(blocks))) return false;
  if (memo.style != kStyleDbase3 && memo.style != kStyleFoxPro && !AddToCounter(memo, LastReadCount())) {
    MemoError(memo, kWriteFault, memo.file_name + " [UpdateMemoHeader()]");
    return false;
  }
  // The lock goes last, so that the next writer to get it finds the header up to date.
  if (!ReleaseMemoLock(memo)) {
    support::SetError(kCannotUnlockMemo, memo.file_name);
    return false;
  }
  return true;
}

}  // namespace memo
