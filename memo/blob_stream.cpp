/*
 * Reads or writes one memo as a stream, with its position, length and translation choice kept in
 * the BlobState of the work area's memo descriptor. CreateBlobDescriptor opens the stream, the
 * read, write and seek calls move its position, and DestroyBlobDescriptor completes a written memo
 * and releases the lock. A stream error resets the state, after which further reads and writes
 * return 0 until a new stream is created. The overloads without a work area act on the current
 * one.
 */
#include "memo/blob_stream.h"

#include <algorithm>
#include <vector>

#include "engine/internal/work_areas.h"
#include "memo/memo_blocks.h"
#include "memo/memo_errors.h"
#include "memo/memo_lock.h"
#include "platform/io_result.h"
#include "support/errors.h"
#include "support/file_ops.h"
#include "support/oem.h"

namespace memo {

namespace {

constexpr int32_t kMaxChunk = 32767;
constexpr size_t kTranslationBufferSize = 512;

bool HasTranslation(const engine::WorkArea& area) {
  return area.read_translation != nullptr || area.write_translation != nullptr;
}

void ResetBlob(BlobState& blob, bool with_buffer) {
  blob = BlobState{};
  if (with_buffer) blob.buffer.assign(kTranslationBufferSize, 0);
}

// Records a stream failure: the stream is reset first.
void BlobError(engine::WorkArea& area, uint16_t code, const std::string& routine) {
  MemoDescriptor& memo = *DescriptorOf(area);
  // The block number is saved first because the reset wipes it and the message needs it.
  const int32_t block = memo.blob.block;
  ResetBlob(memo.blob, false);
  MemoError(memo, code, std::to_string(block) + " " + memo.file_name + " Record # " +
                            std::to_string(area.current_record) + " [" + routine + "]");
}

// The descriptor of a stream of `area` open in `mode` (0: any), or nullptr.
MemoDescriptor* OpenStream(engine::WorkArea& area, uint8_t mode) {
  MemoDescriptor* memo = DescriptorOf(area);
  if (memo == nullptr || !memo->blob.active || (mode != 0 && memo->blob.mode != mode)) return nullptr;
  return memo;
}

// Whether a chunk reads as text: every byte below 32 is 9, 10, 13, 15, 20 or 21.
bool LooksLikeText(const char* bytes, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const uint8_t byte = static_cast<uint8_t>(bytes[i]);
    if (byte >= 32) continue;
    if (byte != 9 && byte != 10 && byte != 13 && byte != 15 && byte != 20 && byte != 21) return false;
  }
  return true;
}

void DecideTranslation(BlobState& blob, const char* bytes, size_t count) {
  // -1 means undecided. The first chunk settles it as 1 or 0 for the chunks that follow, so a
  // later chunk with other bytes doesn't change the conversion midway. An empty chunk counts as
  // text.
  if (blob.translate == -1) blob.translate = LooksLikeText(bytes, count) ? 1 : 0;
}

bool OpenForReading(engine::WorkArea& area, MemoDescriptor& memo, int32_t block) {
  BlobState& blob = memo.blob;
  blob.block = block;
  // Block 0 stands for an empty memo: it opens successfully with length 0, and reads from it
  // return 0.
  if (block == 0) {
    blob.length = 0;
    return true;
  }
  const uint64_t length = MemoFileLength(memo);
  const uint64_t start = BlockOffset(memo, block);
  // The zero test comes first because length - 1 would wrap around in unsigned arithmetic. In a
  // file of 1024 bytes a start of 1022 is accepted and 1023 is refused.
  if (length == 0 || start >= length - 1) {
    BlobError(area, kInvalidMemoAddress, "CreateBlobDescriptor");
    return false;
  }
  GroupHeader header;
  if (!ReadGroupHeader(memo, block, header)) return false;
  if (memo.style == kStyleFoxPro) {
    blob.length = static_cast<int32_t>(std::min<uint32_t>(header.FoxProLength(), INT32_MAX));
    blob.header_size = kGroupHeaderSize;
  } else if (header.IsDbase4()) {
    // This stored length includes the group header, so it is raised to at least the header size
    // before the subtraction; a smaller value then gives 0 data bytes instead of wrapping to a
    // huge number.
    const uint32_t stored = std::max<uint32_t>(header.Dbase4Length(), kGroupHeaderSize);
    blob.length = static_cast<int32_t>(std::min<uint32_t>(stored - kGroupHeaderSize, INT32_MAX));
    blob.header_size = kGroupHeaderSize;
  }
  // When neither branch above applied, length and header_size still have their reset values; a
  // negative length makes ReadBlobStream search for the end byte.
  blob.data_start = static_cast<int32_t>(start + blob.header_size);
  return true;
}

}  // namespace

int32_t CreateBlobDescriptor(engine::WorkArea& area, bool translate, int32_t block, uint8_t mode) {
  support::ClearErrorCode();
  if (CheckMemo(area, "CreateBlobDescriptor")) return 0;
  MemoDescriptor& memo = *DescriptorOf(area);
  ResetBlob(memo.blob, HasTranslation(area));
  memo.blob.translate = translate ? -1 : 0;
  if (mode == kBlobRead) {
    if (!OpenForReading(area, memo, block)) return 0;
  } else {
    const uint64_t position = LockMemoPadAndSeekEOF(area, "CreateBlobDescriptor");
    if (position == 0) {
      ResetBlob(memo.blob, false);
      return 0;
    }
    // A new memo starts at the position just obtained, and its data goes after the space for a
    // group header, which is written only when the stream is destroyed and the size is known.
    memo.blob.block = static_cast<int32_t>(position / memo.block_size);
    memo.blob.header_size = kGroupHeaderSize;
    memo.blob.data_start = static_cast<int32_t>(position + kGroupHeaderSize);
  }
  // Set only after every step has succeeded, so a failed open leaves a stream that the other calls
  // refuse.
  memo.blob.active = true;
  memo.blob.mode = mode;
  // Callers get the block number negated for a dBASE III style memo, while blob.block itself keeps
  // its sign.
  return memo.style == kStyleDbase3 ? -memo.blob.block : memo.blob.block;
}

int32_t ReadBlobStream(engine::WorkArea& area, char* buffer, int32_t count) {
  MemoDescriptor* memo = OpenStream(area, kBlobRead);
  if (memo == nullptr || count <= 0) return 0;
  BlobState& blob = memo->blob;
  const int64_t file_left = static_cast<int64_t>(MemoFileLength(*memo)) - blob.data_start - blob.position;
  // A seek may have put the position past the end of the file, which makes file_left negative; it
  // then counts as nothing left.
  int64_t wanted = std::min<int64_t>(count, std::max<int64_t>(file_left, 0));
  if (blob.length >= 0) wanted = std::min<int64_t>(wanted, blob.length - blob.position);
  char* out = buffer;
  int32_t done = 0;
  while (done < wanted) {
    const size_t chunk = static_cast<size_t>(std::min<int64_t>(wanted - done, kMaxChunk));
    size_t got = 0;
    const int result = memo->file.ReadAt(uint64_t(blob.data_start) + blob.position, out + done, chunk, &got);
    // Reading no bytes without an error is treated as a read fault, as the loop could otherwise
    // never advance. A short read is fine: the next round asks for the rest.
    if (result != platform::kIoOk || got == 0) {
      BlobError(area, static_cast<uint16_t>(result != platform::kIoOk ? result : kReadFault), "ReadBlobStream");
      return 0;
    }
    if (area.read_translation != nullptr) area.read_translation(out + done, got);
    bool ended = false;
    // With no known length the end byte marks the end, and it is looked for after read_translation
    // has run. If it is found at offset 300 of the first chunk, got, position and length all
    // become 300, and the next read returns 0.
    if (blob.length < 0) {
      const char* end = std::find(out + done, out + done + got, static_cast<char>(kMemoEndByte));
      ended = end != out + done + got;
      got = static_cast<size_t>(end - (out + done));
    }
    DecideTranslation(blob, out + done, got);
    if (blob.translate == 1) support::OemToAnsiBuffer(out + done, got);
    blob.position += static_cast<int32_t>(got);
    done += static_cast<int32_t>(got);
    if (ended) {
      blob.length = blob.position;
      break;
    }
  }
  return done;
}

int32_t WriteBlobStream(engine::WorkArea& area, const char* buffer, int32_t count) {
  MemoDescriptor* memo = OpenStream(area, kBlobWrite);
  if (memo == nullptr || count < 1) return 0;
  BlobState& blob = memo->blob;
  if (blob.length >= 0) count = std::min(count, blob.length - blob.position);
  const char* in = buffer;
  std::vector<char> chunk_bytes;
  for (int32_t done = 0; done < count;) {
    const int32_t chunk = std::min(count - done, kMaxChunk);
    // The conversions work in place, so they get a copy and the caller's buffer stays unchanged.
    chunk_bytes.assign(in + done, in + done + chunk);
    DecideTranslation(blob, chunk_bytes.data(), chunk_bytes.size());
    if (blob.translate == 1) support::AnsiToOemBuffer(chunk_bytes.data(), chunk_bytes.size());
    // The reverse of the reading order: text becomes OEM first and write_translation runs last,
    // just as reading applies read_translation before the change to ANSI.
    if (area.write_translation != nullptr) area.write_translation(chunk_bytes.data(), chunk_bytes.size());
    const int result = WriteBytes(*memo, uint64_t(blob.data_start) + blob.position, chunk_bytes.data(), chunk);
    if (result != platform::kIoOk) {
      BlobError(area, static_cast<uint16_t>(result), "WriteBlobStream");
      return 0;
    }
    blob.position += chunk;
    done += chunk;
  }
  return count;
}

int32_t SeekBlobStream(engine::WorkArea& area, int32_t offset, int origin) {
  MemoDescriptor* memo = OpenStream(area, 0);
  if (memo == nullptr || memo->blob.mode == 0 || memo->blob.block == 0) return 0;
  BlobState& blob = memo->blob;
  int64_t target = blob.position;
  if (origin == 0) target = offset;
  if (origin == 1) target = int64_t{blob.position} + offset;
  if (origin == 2 && blob.length < 0 && blob.mode == kBlobRead) {
    // Read through the rest once to learn where the memo ends.
    const int32_t kept_position = blob.position;
    const int32_t kept_translate = blob.translate;
    std::vector<char> scratch(kMaxChunk);
    while (blob.length < 0 && ReadBlobStream(area, scratch.data(), kMaxChunk) > 0) {
    }
    // No end byte turned up, so the position where reading stopped serves as the length.
    if (blob.length < 0) blob.length = blob.position;
    // The trial reads moved the position and may have settled the translation; both are put back
    // so that the caller's next read behaves as if they had not happened.
    blob.position = kept_position;
    blob.translate = kept_translate;
  }
  // With length 500 and offset -100 the target is 400. While the length of a write stream is
  // negative, origin 2 leaves the position where it was.
  if (origin == 2 && blob.length >= 0) target = int64_t{blob.length} + offset;
  // The sum is formed in 64 bits and then clamped, so position 10 with offset -50 gives 0. The
  // length is no upper limit here.
  blob.position = static_cast<int32_t>(std::clamp<int64_t>(target, 0, INT32_MAX));
  return blob.position;
}

void DestroyBlobDescriptor(engine::WorkArea& area) {
  if (CheckMemo(area, "DestroyBlobDescriptor")) return;
  MemoDescriptor& memo = *DescriptorOf(area);
  BlobState& blob = memo.blob;
  if (blob.active && blob.mode == kBlobWrite) {
    bool written = true;
    // The position at closing is passed as the memo's size, not the furthest point written, so a
    // seek back before closing gives a smaller size. With position 0 no group header is written.
    if (blob.position > 0) written = WriteGroupHeader(memo, blob.block, static_cast<uint32_t>(blob.position));
    if (written && UpdateMemoHeader(memo)) support::FlushFile(memo.file);
  }
  ResetBlob(memo.blob, false);
  // Runs for inactive streams too, so a caller whose write failed must still come here to have the
  // lock released.
  ReleaseMemoLock(memo);
}

int32_t CreateBlobDescriptor(bool translate, int32_t block, uint8_t mode) {
  if (engine::WorkArea* area = engine::CurrentWorkArea()) return CreateBlobDescriptor(*area, translate, block, mode);
  NoDatabaseInUse("CreateBlobDescriptor");
  return 0;
}

int32_t ReadBlobStream(void* buffer, int32_t count) {
  engine::WorkArea* area = engine::CurrentWorkArea();
  // Without a current work area this returns 0 and records nothing, unlike the create and destroy
  // overloads, which call NoDatabaseInUse.
  return area == nullptr ? 0 : ReadBlobStream(*area, static_cast<char*>(buffer), count);
}

int32_t WriteBlobStream(const void* buffer, int32_t count) {
  engine::WorkArea* area = engine::CurrentWorkArea();
  return area == nullptr ? 0 : WriteBlobStream(*area, static_cast<const char*>(buffer), count);
}

int32_t SeekBlobStream(int32_t offset, int origin) {
  engine::WorkArea* area = engine::CurrentWorkArea();
  return area == nullptr ? 0 : SeekBlobStream(*area, offset, origin);
}

void DestroyBlobDescriptor() {
  engine::WorkArea* area = engine::CurrentWorkArea();
  if (area == nullptr) {
    NoDatabaseInUse("DestroyBlobDescriptor");
    return;
  }
  DestroyBlobDescriptor(*area);
}

}  // namespace memo
