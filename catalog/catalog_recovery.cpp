// The open catalog after a failed action: its table is opened afresh and
// shows what the file holds; a file that can no longer be opened closes the
// catalog.
#include "catalog/catalog.h"
#include "platform/db/db_types.h"

namespace catalog {

Recovered Catalog::Recover(const HistoryValues& shown, const BetweenBlocks& between_blocks) {
  Recovered recovered;
  if (!State.IsOpen) return recovered;
  const Outcome reopened = Attempt([&] {
    // A record the engine refused is dropped, never posted later.
    if (table_.Active() && db::IsEditState(table_.State())) table_.Cancel();
    table_.Close();
    ReopenTable(false);
    CheckEngine();
    recovered.columns = ReadListColumns(table_, between_blocks);
    State.EntryCount = table_.RecCount();
  });
  if (reopened) {
    recovered.how = Recovery::kReopened;
    return recovered;
  }
  Abandon(shown);
  recovered.how = Recovery::kClosed;
  return recovered;
}

void Catalog::ReopenTable(bool exclusive) {
  const bool create = table_.CreateIfNotFound;
  table_.CreateIfNotFound = false;
  struct Restore {
    dataset::TVxDbf& table;
    bool create;
    ~Restore() { table.CreateIfNotFound = create; }
  } restore{table_, create};
  table_.SetExclusive(exclusive);
  if (!table_.Active()) table_.Open();
}

void Catalog::Abandon(const HistoryValues& shown) {
  Attempt([this] { table_.Close(); });
  // The lists' files may lie in the same unreachable folder: writing them is
  // tried, its failure not reported.
  SaveHistory(shown);
  Reset();
}

}  // namespace catalog
