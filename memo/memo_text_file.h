// A memo read and written as a text file of lines (the memo text reader the
// table engine's Locate uses, and the expression parser's memo values).
#pragma once

#include <cstdint>

#include "engine/internal/text_file.h"
#include "engine/internal/work_area.h"

namespace memo {

// Binds a text-file record to the memo of `area` that a block-number variable
// points at; false (after recording 1019) when the table has no memo file.
// Opened for input it delivers the memo's lines (GetMemo; a failed read gives
// code 100); opened for output it collects text into lines, and closing
// writes them back (EditMemo/CloseMemo), storing the new block in the
// variable (code 101 when that fails). The record finds its table again by
// the number of its work area, whichever area is current then.
bool AssignMemo(engine::WorkArea& area, engine::TextFile& file, int32_t* block);

}  // namespace memo
