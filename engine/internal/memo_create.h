// Creating an empty memo file in one of the three memo file layouts.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// Table version bytes that select the memo file layout.
constexpr uint8_t kMemoDbase3 = 0x83;  // dBASE III: 513-byte header, blocks of 512
constexpr uint8_t kMemoDbase4 = 0x8B;  // dBASE IV: 24-byte header, block size at 20
constexpr uint8_t kMemoFoxPro = 0xF5;  // FoxPro: 512-byte big-endian header, extension FPT

constexpr uint16_t kDefaultMemoBlockSize = 512;

// Creates (or empties) the memo file at `path` and writes the header of a memo
// file without memos for the layout the table version byte selects: 0x83 the
// dBASE III layout (513 bytes, next free block 1, then the end mark 0x1A at
// 512), 0xF5 the FoxPro layout (512 bytes, next free block and block size
// big-endian), any other the dBASE IV layout (24 bytes: next free block 1, the
// file's name without folder and extension in up to 8 characters, the mark
// 0x0102 and the block size). "FPT" (0xF5) or "DBT" is added when the path has
// no extension. A block size of 0 means the default, 512.
//
// Failures are recorded in the error state with the I/O result: "Cannot create
// memo file " + path + " [" + routine + "]" when the file cannot be created
// (32 when another open holds it: it is left untouched), path + " [" + routine
// + "]" when its header cannot be written or the file closed.
void CreateEmptyMemoFile(const std::string& path, uint8_t version, uint16_t block_size, const std::string& routine);

}  // namespace engine
