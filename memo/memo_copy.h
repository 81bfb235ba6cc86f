// Copying one memo from another work area's memo file into the current one's.
#pragma once

#include <cstdint>

#include "memo/memo_descriptor.h"

namespace memo {

// Copies the memo at `source_block` of the table in work area `source_area`
// (1 to 35) into the current table's memo file, in the current file's layout:
// at its block-aligned end, or with `same_position` at the source's block
// number. The destination block; 0 for source block 0 or after a recorded
// error (30 read, 1005 write, 1003 for a same-position block inside the
// destination's header, with the detail "[AppendFrom/CopyTo]").
int32_t CopyMemo(uint8_t source_area, int32_t source_block, bool same_position);

// The block size a memo copy reads a file with: a dBASE IV-style header counts
// only with its mark 258 at offset 18, else 512.
uint16_t CopyBlockSize(const MemoDescriptor& memo);

}  // namespace memo
