/*
 * Copies the memos a packed table still refers to into a fresh memo file and renumbers the
 * references. PackMemofile creates the temporary file, then walks the table copy in blocks of
 * records; each memo field's text is read from the old file, appended to the new one, and its new
 * block number put into the record in memory before the block is written back. The header follows
 * the last memo. Success is often judged by the shared error code, which must therefore be clear
 * at the start; a failure on the way removes the temporary file.
 */
#include "memo/memo_pack.h"

#include <unistd.h>

#include <algorithm>
#include <vector>

#include "engine/internal/memo_create.h"
#include "memo/memo_blocks.h"
#include "memo/memo_errors.h"
#include "memo/memo_lock.h"
#include "memo/memo_read.h"
#include "platform/io_result.h"
#include "platform/native_path.h"
#include "support/disk_space.h"
#include "support/errors.h"
#include "support/file_ops.h"
#include "support/numbers.h"
#include "support/text.h"

namespace memo {

namespace {

constexpr const char* kPackRoutine = " [PackMemofile]";
// Records of the table copy are read and written back this many bytes at a time.
constexpr size_t kRecordBlockBytes = 64 * 1024;

// Used only to create the file: the target's descriptor keeps the old style, and the memos are
// laid out by that.
uint8_t VersionForStyle(uint8_t style) { return style == kStyleDbase7 ? kStyleDbase4 : style; }

// The new memo file, open in this process alone while it is filled.
struct PackTarget {
  MemoDescriptor memo;
  std::string path;
};

bool CreateTarget(const MemoDescriptor& old, PackTarget& target) {
  target.path = engine::TemporaryNameOf(old.file.Path());
  engine::CreateEmptyMemoFile(target.path, VersionForStyle(old.style), old.block_size, "PackMemofile");
  if (support::ErrorCode() != 0) return false;
  // Errors met while filling the new file thus name the memo file being packed, not the temporary
  // one.
  target.memo.file_name = old.file_name;
  target.memo.style = old.style;
  target.memo.block_size = old.block_size;
  if (const int result = target.memo.file.Open(target.path, platform::kModeExclusive); result != platform::kIoOk) {
    support::SetError(static_cast<uint16_t>(result), target.path + kPackRoutine);
    return false;
  }
  return true;
}

// Appends one memo text to the new file in its layout; its block, or 0 when
// the write failed.
int32_t AppendToTarget(MemoDescriptor& memo, std::string text) {
  const uint64_t length = MemoFileLength(memo);
  const uint64_t start = AlignedEnd(memo, length);
  // Padding and memo go out in one write. With 512-byte blocks and a length of 1300, 236 zeros
  // lead the image, it is written at 1300, and the memo starts at 1536, which is block 3.
  std::vector<char> image(start > length ? start - length : 0, '\0');
  if (memo.style == kStyleDbase3) {
    text.push_back(static_cast<char>(kMemoEndByte));
  } else {
    // The header takes the text's size before it is itself put in front.
    const auto header = GroupHeaderBytes(memo.style, static_cast<uint32_t>(text.size()));
    text.insert(text.begin(), header.begin(), header.end());
  }
  image.insert(image.end(), text.begin(), text.end());
  // The smaller offset is the old end when there is padding, and the end mark's place in a new
  // dBASE III file.
  if (WriteBytes(memo, std::min(start, length), image.data(), image.size()) != platform::kIoOk) return 0;
  return static_cast<int32_t>(start / memo.block_size);
}

std::string PackDetail(const MemoDescriptor& memo, int32_t block, int32_t record) {
  return memo.file_name + " Memo block # " + std::to_string(block) + " Record # " + std::to_string(record) +
         " [PackMemo]";
}

// Copies the memo one memo field of a record refers to and puts its new block
// number into the field's bytes; false after a recorded failure.
bool PackMemo(MemoDescriptor& old, PackTarget& target, int32_t record, char* field, size_t width) {
  // The reference is stored as text in the record. Block 0 means no memo, and the field's bytes
  // stay as they are.
  const int32_t block = support::TextToInteger(support::TrimBlanks(std::string(field, width)));
  if (block == 0) return true;
  MemoSpan span;
  std::string text;
  const ReadFailure failure{old, PackDetail(old, block, record)};
  if (!LocateMemo(old, block, span, failure)) return false;
  // No translation routine is passed, so the text is copied as stored. A text without block header
  // also ends at a zero byte here, and AppendToTarget gives it the layout of the file's style. Two
  // fields that refer to the same block each get their own copy.
  if (!ReadSpanText(old, std::move(span), old.block_size, true, nullptr, text, failure)) return false;
  const int32_t new_block = AppendToTarget(target.memo, std::move(text));
  if (new_block == 0) {
    MemoError(old, kMemoWriteError, target.memo.file_name + kPackRoutine);
    return false;
  }
  const std::string reference = support::IntToText(new_block, static_cast<int>(width));
  // Copying stops at the field's width, so the bytes of the next field are not touched.
  std::copy_n(reference.data(), std::min(width, reference.size()), field);
  return true;
}

// Reads `count` records of the copy from record `first` on, packs their memos
// and writes them back with the new block numbers.
bool PackRecordBlock(const engine::WorkArea& area, platform::File& copy, MemoDescriptor& old, PackTarget& target,
                     int32_t first, int32_t count) {
  // Record numbers start at 1: with a header of 100 bytes and records of 50, record 3 lies at 200.
  // The 64-bit casts keep large tables from overflowing.
  const uint64_t at = static_cast<uint64_t>(area.header_length) + static_cast<uint64_t>(first - 1) * area.record_length;
  std::string records(static_cast<size_t>(count) * area.record_length, '\0');
  size_t got = 0;
  int result = copy.ReadAt(at, records.data(), records.size(), &got);
  // A short read means the copy holds fewer records than the caller stated, and counts as a read
  // fault.
  if (result == platform::kIoOk && got < records.size()) result = kReadFault;
  if (result != platform::kIoOk) {
    support::SetError(static_cast<uint16_t>(result), old.file_name + kPackRoutine);
    return false;
  }
  for (int32_t i = 0; i < count; ++i) {
    char* record = records.data() + static_cast<size_t>(i) * area.record_length;
    // Deletion marks are not looked at; the memos of every record in the copy are carried over.
    for (const engine::FieldEntry& field : area.fields) {
      if (field.type != 'M') continue;
      if (!PackMemo(old, target, first + i, record + field.offset, field.length)) return false;
    }
  }
  if (copy.WriteAt(at, records.data(), records.size()) != platform::kIoOk) {
    support::SetError(kWriteFault, old.file_name + kPackRoutine);
    return false;
  }
  return true;
}

bool CopyAllMemos(const engine::WorkArea& area, platform::File& copy, int32_t records, MemoDescriptor& old,
                  PackTarget& target) {
  // Records of 200 bytes go 327 at a time, so 1000 records take four rounds, the last with 19. A
  // record longer than the block size is still handled, one per round.
  const int32_t per_block = std::max<int32_t>(1, static_cast<int32_t>(kRecordBlockBytes / area.record_length));
  for (int32_t first = 1; first <= records; first += per_block) {
    if (!PackRecordBlock(area, copy, old, target, first, std::min(per_block, records - first + 1))) return false;
  }
  // The next free block is known only once the last memo has been appended.
  const uint64_t blocks = BlocksFor(MemoFileLength(target.memo), target.memo.block_size);
  if (!MainHeaderWrite(target.memo, static_cast<uint32_t>(blocks))) {
    MemoError(old, kWriteFault, old.file_name + " [PackMemo]");
    return false;
  }
  support::FlushFile(target.memo.file);
  return support::ErrorCode() == 0;
}

// Also runs when CreateTarget failed, so the file may not have been opened yet.
void Discard(PackTarget& target) {
  target.memo.file.Close();
  ::unlink(platform::NativePath(target.path).c_str());
}

}  // namespace

bool PackMemofile(engine::WorkArea& area, platform::File& table_copy, int32_t records,
                  engine::PendingRename& packed) {
  support::ClearErrorCode();
  // CheckMemo answers true when the memo file cannot be used.
  if (CheckMemo(area, "PackMemofile")) return false;
  MemoDescriptor& old = *DescriptorOf(area);
  // The old file's size, in whole kilobytes, serves as the estimate of the space needed.
  if (support::DiskFreeKB(old.file_name) < MemoFileLength(old) / 1024) {
    MemoError(old, kNoSpaceToPackMemo, old.file_name + kPackRoutine);
    return false;
  }
  PackTarget target;
  if (!CreateTarget(old, target) || !CopyAllMemos(area, table_copy, records, old, target)) {
    Discard(target);
    return false;
  }
  // The size is taken while the new file is still open.
  packed = {target.path, old.file.Path(), MemoFileLength(target.memo)};
  target.memo.file.Close();
  return true;
}

}  // namespace memo
