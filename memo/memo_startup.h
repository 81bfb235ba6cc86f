// Start-up of the memo files: their settings and the table engine's memo hooks.
#pragma once

namespace memo {

// Runs after the table engine's start-up.
void MemoStartup();

// Empties the memo hooks again: tables with memo fields then open without
// their memo files (for programs that read only the tables' own bytes).
void MemoShutdown();

}  // namespace memo
