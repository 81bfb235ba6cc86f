// A memo read and written as a text file of lines (the memo text reader the
// table engine's Locate uses, and the expression parser's memo values).
#pragma once

#include <cstdint>

#include "engine/internal/text_file.h"

namespace memo {

// Binds a text-file record to the current work area and to a block-number
// variable. Opened for input it delivers the memo's lines (GetMemo; a failed
// read gives code 100); opened for output it collects text into lines, and
// closing writes them back (EditMemo/CloseMemo), storing the new block in the
// variable (code 101 when that fails).
void AssignMemo(engine::TextFile& file, int32_t* block);

}  // namespace memo
