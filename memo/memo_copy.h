// Copying one memo from the memo file of one work area into another's.
#pragma once

#include <cstdint>

#include "engine/internal/work_area.h"
#include "memo/memo_descriptor.h"

namespace memo {

// Copies the memo at `source_block` of the table of `source` into the memo
// file of the table of `target`, in the target file's layout: at its
// block-aligned end, or with `same_position` at the source's block number.
// The destination block; 0 for source block 0 or after a recorded error (1019
// when either table has no memo file, "Work area <n> No Memo Field" for the
// source; 30 read, 1005 write, 1003 for a same-position block inside the
// destination's header, with the detail "[AppendFrom/CopyTo]").
int32_t CopyMemo(engine::WorkArea& target, engine::WorkArea& source, int32_t source_block, bool same_position);

// The block size a memo copy reads a file with: a dBASE IV-style header counts
// only with its mark 258 at offset 18, else 512.
uint16_t CopyBlockSize(const MemoDescriptor& memo);

}  // namespace memo
