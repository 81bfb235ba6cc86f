// Memo texts at the tool's edge: the memo files keep them as the table stores
// its text (code page 850 for an OEM table), the commands take and give
// Windows-1252 engine text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/work_area.h"

namespace tools {

// The whole text of the memo at `block` of the current table (0: empty), as
// engine text; nothing after a recorded engine error.
std::optional<std::string> ReadMemoCell(const engine::WorkArea& area, int32_t block);

// Adds a text as a new memo of the current table; its block (0 for an empty
// text, or after a recorded engine error).
int32_t AddMemoCell(const engine::WorkArea& area, const std::string& text);

// For a command that reads no memo text (info, dump --memo-blocks): tables
// with memo fields then open without their memo files, so a missing or
// damaged memo file does not keep the table's own bytes from being shown.
void LeaveMemoFilesClosed();

}  // namespace tools
