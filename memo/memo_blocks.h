// Block-level access to a memo file: its length, the main header, the 8-byte
// block headers in front of memos, and the block size a header declares.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "memo/memo_descriptor.h"

namespace memo {

// Memos never start inside the first 512 bytes, whatever the block size: the
// header of every style lies there (the dBASE IV counter sits at offset 32).
constexpr uint64_t kHeaderArea = 512;
constexpr size_t kGroupHeaderSize = 8;
constexpr uint8_t kMemoEndByte = 26;

// The file's length in bytes; 0 when the system cannot tell.
uint64_t MemoFileLength(const MemoDescriptor& memo);

// Blocks needed for `bytes` bytes (rounded up).
uint64_t BlocksFor(uint64_t bytes, uint16_t block_size);

// The file offset of a block (its absolute value counts).
uint64_t BlockOffset(const MemoDescriptor& memo, int64_t block);

// The block size the file's header declares for the style: dBASE III 512,
// FoxPro the big-endian value at offset 6, dBASE IV the little-endian value at
// offset 20; 0 in the header (or a header too short to hold it) gives the
// default block size.
uint16_t DeclaredBlockSize(const platform::File& file, uint8_t style, uint16_t default_size);

// Whether a declared block size can be used: dBASE IV blocks are a multiple of
// 32 bytes, FoxPro blocks of 64.
bool UsableBlockSize(uint8_t style, uint16_t block_size);

struct GroupHeader {
  std::array<uint8_t, kGroupHeaderSize> bytes{};
  size_t got = 0;  // bytes the file held there (fewer at its end)

  // 255, 255, 8, 0: a memo in the dBASE IV layout.
  bool IsDbase4() const;
  // dBASE IV: the length field (text + 8); FoxPro: the text length.
  uint32_t Dbase4Length() const;
  uint32_t FoxProLength() const;
};

// Reads the 8 bytes at a block; false after recording 30 with the memo name +
// " [ReadGroupHeader()]".
bool ReadGroupHeader(MemoDescriptor& memo, int64_t block, GroupHeader& header);

// The block header for a text of `text_length` bytes in the style's layout.
std::array<uint8_t, kGroupHeaderSize> GroupHeaderBytes(uint8_t style, uint32_t text_length);

// Writes the block header for a text of `text_length` bytes at a block:
// FoxPro type 1 and the length big-endian, otherwise 255, 255, 8, 0 and the
// length + 8 little-endian. False after recording 29 with " [WriteGroupHeader()]".
bool WriteGroupHeader(MemoDescriptor& memo, int64_t block, uint32_t text_length);

// Writes the next free block at offset 0 (big-endian for FoxPro). False after
// recording 29 with " [MainHeaderWrite()]".
bool MainHeaderWrite(MemoDescriptor& memo, uint32_t next_free);

// Raw reads and writes at a file offset; the I/O result (a short read is 30).
int ReadExactly(const MemoDescriptor& memo, uint64_t offset, void* buffer, size_t count);
int WriteBytes(MemoDescriptor& memo, uint64_t offset, const void* buffer, size_t count);

}  // namespace memo
