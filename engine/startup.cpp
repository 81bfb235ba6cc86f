#include "engine/startup.h"

#include "engine/internal/hooks.h"
#include "engine/locate.h"
#include "engine/pack.h"
#include "engine/settings.h"
#include "engine/tables.h"
#include "engine/internal/work_areas.h"
#include "support/errors.h"

namespace engine {

namespace {

constexpr uint8_t kReservedSlots[] = {34, 35};

bool engine_started = false;

}  // namespace

void EngineStartup() {
  ResetWorkAreas();
  ResetOpenSettings();
  ResetSearchState();
  ResetReopenState();
  engine_started = true;
  support::SetFatalShutdownHook(&EngineShutdown);
}

void DetachSubsystems() { ResetHooks(); }

void EngineShutdown() {
  if (!engine_started) return;
  engine_started = false;
  try {
    for (uint8_t n : kReservedSlots) {
      if (WorkArea* area = AreaInSlot(n)) CloseDbf(*area);
    }
    CloseAll();
  } catch (const support::EVexalError&) {
    // A table that cannot be closed stops the shutdown; the rest stay as they are.
  }
}

}  // namespace engine
