/*
 * Keeps one process-wide set of hook tables, created on first use and reset by assigning a fresh
 * one.
 */
#include "engine/internal/hooks.h"

namespace engine {

HookTables& Hooks() {
  static HookTables tables;
  return tables;
}

void ResetHooks() { Hooks() = HookTables{}; }

bool IndexInControl(WorkArea& area) {
  const HookTables& hooks = Hooks();
  return hooks.IndexLinked && hooks.index.IndexOpen != nullptr && hooks.index.IndexOpen(area);
}

}  // namespace engine
