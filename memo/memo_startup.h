// Start-up of the memo files: their settings and the table engine's memo hooks.
#pragma once

namespace memo {

// Runs after the table engine's start-up (which empties the hook tables).
void MemoStartup();

}  // namespace memo
