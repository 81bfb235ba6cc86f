#include "index/index_startup.h"

#include "engine/internal/hooks.h"
#include "index/area_index.h"
#include "index/index_maintenance.h"
#include "index/index_moves.h"
#include "index/index_order.h"
#include "index/semaphore.h"

namespace mdx {

void IndexInit(KeySourceFactory key_sources) {
  ClearAreaIndexes();
  SetIndexKeySources(std::move(key_sources));
  engine::HookTables& tables = engine::Hooks();
  engine::IndexHooks& hooks = tables.index;
  hooks.IndexOpen = &IndexIsOpen;
  hooks.FirstRecord = &FirstIndexRecord;
  hooks.LastRecord = &LastIndexRecord;
  hooks.NextRecord = &NextIndexRecord;
  hooks.PriorRecord = &PriorIndexRecord;
  hooks.EofFlag = &IndexEof;
  hooks.BofFlag = &IndexBof;
  hooks.SetEof = &SetIndexEof;
  hooks.SetBof = &SetIndexBof;
  hooks.SyncIndex = &SyncControllingTag;
  hooks.RefreshCurrentKey = &RefreshControllingKey;
  hooks.AppendNewKey = &AppendNewKey;
  hooks.SyncAll = &SyncAll;
  hooks.CompareKeys = &CompareKeys;
  hooks.CloseIndexes = &CloseIndexes;
  hooks.SetReadSemaphoreProc = &SetReadSemaphoreProc;
  hooks.SetLockSemaphoreProc = &SetLockSemaphoreProc;
  tables.IndexLinked = true;
}

}  // namespace mdx
