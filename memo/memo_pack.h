// Rebuilding a memo file with only the memos the table's records refer to.
#pragma once

#include <cstdint>

#include "engine/internal/pack_marker.h"
#include "engine/internal/work_area.h"
#include "platform/files.h"

namespace memo {

// The memo half of a pack of `area`. `table_copy` is the packed table,
// written beside the table and not yet in its place, holding `records`
// records in the layout of the table of `area`. Every memo one of them refers to is copied, one
// after the other, into a new memo file of the same style and block size
// written whole under the memo file's temporary name (engine::TemporaryNameOf),
// and the records in the copy get the new block numbers. On success the new
// file is flushed and closed and `packed` names it, the memo file it is to
// replace and its size; the memo file in place is not touched. A memo that
// cannot be read stops the pack (1003 with the memo name, block and record
// number in the copy) with the new file removed. Failures are recorded in the
// error state.
bool PackMemofile(engine::WorkArea& area, platform::File& table_copy, int32_t records,
                  engine::PendingRename& packed);

}  // namespace memo
