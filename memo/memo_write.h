// Writing memos: whole texts (AddMemo) and the memo line buffer (EditMemo/CloseMemo).
#pragma once

#include <cstdint>
#include <string>

#include "engine/internal/work_area.h"

namespace memo {

// Adds a text (trailing blanks removed) as a new memo at the end of the memo
// file of `area`; its first block, 0 for an empty text or after a recorded
// error.
int32_t AddMemo(engine::WorkArea& area, const std::string& text);
// The same for the current work area (215 when no table is open there).
int32_t AddMemo(const std::string& text);

// Writes the memo line buffer back as the memo of `area` that was at
// `old_block`; the new first block (0 for an empty text or after a recorded
// error). dBASE III and FoxPro files take the new text at their end; dBASE IV
// files rewrite it in place when it fits the old memo's blocks, else free
// those and take a free run or the end.
int32_t EditMemoCloseMemo(engine::WorkArea& area, int32_t old_block);

// The line buffer (and pending text) as one text: each line followed by its
// mark and 10 unless its mark is 0.
std::string JoinedLines();

}  // namespace memo
