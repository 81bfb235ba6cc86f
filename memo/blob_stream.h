// A memo of a work area read or written as a stream of bytes (one stream per
// work area at a time). Text memos of OEM tables are translated on
// the way when the stream is opened with the translate flag: the stream looks
// at its first bytes and treats the memo as text when every control character
// there is a tab, line feed, carriage return or one of 15, 20 and 21.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/internal/work_area.h"

namespace memo {

constexpr uint8_t kBlobRead = 1;
constexpr uint8_t kBlobWrite = 2;

// Opens a stream. Reading (mode 1) opens the memo at `block` (its absolute
// value; 0 is an empty memo) and returns the block. Writing (mode 2) locks the
// memo file and starts a new memo at its end, returning its block (negative in
// a dBASE III-style file, whose memos written this way carry a dBASE IV block
// header). 0 on failure, after a recorded error.
int32_t CreateBlobDescriptor(engine::WorkArea& area, bool translate, int32_t block, uint8_t mode);

// Reads up to `count` bytes; the number read (0 at the end or on failure).
int32_t ReadBlobStream(engine::WorkArea& area, char* buffer, int32_t count);

// Writes `count` bytes; the number written (0 on failure).
int32_t WriteBlobStream(engine::WorkArea& area, const char* buffer, int32_t count);

// Moves the stream's position (origin 0 start, 1 current, 2 end) and returns
// it; never below 0.
int32_t SeekBlobStream(engine::WorkArea& area, int32_t offset, int origin);

// Ends the stream: a written memo gets its block header and the memo file
// header its next free block, and the memo file lock is released.
void DestroyBlobDescriptor(engine::WorkArea& area);

// The same routines for the stream of the current work area. With no table
// open there, creating and ending a stream record 215; reading, writing and
// seeking answer 0.
int32_t CreateBlobDescriptor(bool translate, int32_t block, uint8_t mode);
int32_t ReadBlobStream(void* buffer, int32_t count);
int32_t WriteBlobStream(const void* buffer, int32_t count);
int32_t SeekBlobStream(int32_t offset, int origin);
void DestroyBlobDescriptor();

}  // namespace memo
