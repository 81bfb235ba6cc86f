// The memo file lock that keeps other programs out while a memo is written,
// and the header update that ends every write.
#pragma once

#include <cstdint>
#include <string>

#include "memo/memo_descriptor.h"

namespace memo {

// The byte locked in the memo file, far beyond the end of any memo file.
constexpr uint64_t kMemoLockOffset = 0x40000000;
constexpr uint64_t kMemoLockLength = 1;
// A refused lock is tried again for the writers' common wait
// (support/lock_wait.h), as long as the append and record locks are waited
// for, so that a writer behind others that add memos is not the one to give up.

// Locks the memo file of the table of `area` when the table is shared, then
// pads the file with zeros to its block-aligned end, where a new memo goes
// (over the end mark of a new dBASE III file; never inside the first 512
// bytes). Returns that offset, or 0 after recording 1017 (lock refused), the
// padding's I/O result or 217; 0 also when the table has no memo file open.
uint64_t LockMemoPadAndSeekEOF(engine::WorkArea& area, const std::string& routine);

// Where the next memo of a file `length` bytes long starts: its length rounded
// up to a block, never inside the header area, and over the end mark of a new
// dBASE III file.
uint64_t AlignedEnd(const MemoDescriptor& memo, uint64_t length);

// Writes the next free block (the file length in blocks, rounded up), adds the
// read counter to a dBASE IV file's counter at offset 32 and releases the
// memo file lock (1018 when the system refuses). False after a recorded error.
bool UpdateMemoHeader(MemoDescriptor& memo);

// Number of chunk reads the most recent memo read made (for the counter).
uint32_t& LastReadCount();

}  // namespace memo
