#include "engine/startup.h"

#include "support/errors.h"

namespace engine {

void EngineStartup() { support::SetFatalShutdownHook(&EngineShutdown); }

void EngineShutdown() {}

}  // namespace engine
