// Start-up and shutdown of the table engine.
#pragma once

namespace engine {

// Puts the engine in its start-up state: every work area empty, work area 1
// current, the hook tables empty, the settings at their defaults. Installs the
// engine's shutdown as the error state's fatal-report hook.
void EngineStartup();

// Closes every work area (the reserved ones first) so that headers reach the
// disk. Safe to call more than once.
void EngineShutdown();

}  // namespace engine
