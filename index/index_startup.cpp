#include "index/index_startup.h"

#include "engine/internal/hooks.h"
#include "index/area_index.h"
#include "index/index_maintenance.h"
#include "index/index_moves.h"
#include "index/expression_key_source.h"
#include "index/index_order.h"
#include "index/reindex.h"
#include "index/semaphore.h"
#include "support/errors.h"

namespace mdx {

namespace {

// Rebuilding closes the work area's index; it is opened again afterwards,
// with the order it had, so that the table stays in step with its tags.
bool ReindexAndReopen(engine::WorkArea& area) {
  const AreaIndex* index = IndexOf(area);
  if (index == nullptr) return Reindex(area);
  const std::string path = index->index.file.Name();
  const int order = CurrentOrder(area);
  // The rebuild reads the file's tag definitions through an open of its own.
  CloseIndexes(area);
  if (!Reindex(area)) return false;
  return SetIndexTo(area, path) && Set_Order_To(area, order);
}

}  // namespace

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
  hooks.Reindex = &ReindexAndReopen;
  hooks.SetReadSemaphoreProc = &SetReadSemaphoreProc;
  hooks.SetLockSemaphoreProc = &SetLockSemaphoreProc;
  tables.IndexLinked = true;
}

void IndexStartup() { IndexInit(ExpressionKeySources()); }

}  // namespace mdx
