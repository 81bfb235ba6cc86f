// Start-up and shutdown of the table engine.
#pragma once

namespace engine {

// Puts the engine in its start-up state: every work area empty, work area 1
// current, the settings at their defaults. Installs the engine's shutdown as
// the error state's fatal-report hook. The hook tables are left as they are,
// so that running it again after a subsystem's start-up cannot detach that
// subsystem.
void EngineStartup();

// Empties every hook slot: the parser, the memo files and the index engine
// are absent until their start-ups run again (a fresh start, and tests that
// run the engine alone).
void DetachSubsystems();

// Closes every work area (the reserved ones first) so that headers reach the
// disk. Safe to call more than once.
void EngineShutdown();

}  // namespace engine
