#include "engine/internal/hooks.h"

namespace engine {

HookTables& Hooks() {
  static HookTables tables;
  return tables;
}

void ResetHooks() { Hooks() = HookTables{}; }

bool IndexInControl() {
  const HookTables& hooks = Hooks();
  return hooks.IndexLinked && hooks.index.IndexOpen != nullptr && hooks.index.IndexOpen();
}

}  // namespace engine
