// The index order of navigation: calls to the index hook slots for one work
// area, with the record-number order standing in for an empty slot.
#include "engine/internal/hooks.h"
#include "engine/internal/navigation_steps.h"

namespace engine {

namespace {

const IndexHooks& Slots() { return Hooks().index; }

}  // namespace

IndexOrder IndexOrder::For(WorkArea& area) { return IndexOrder{&area, IndexInControl(area)}; }

void IndexOrder::ReadBracket(bool flag) const {
  if (Slots().SetReadSemaphoreProc) Slots().SetReadSemaphoreProc(*area, flag);
}

int32_t IndexOrder::First() const { return Slots().FirstRecord ? Slots().FirstRecord(*area) : 1; }

int32_t IndexOrder::Last() const { return Slots().LastRecord ? Slots().LastRecord(*area) : area->record_count; }

// An empty slot answers "no further key", which ends the walk.
int32_t IndexOrder::Next(int32_t current) const { return Slots().NextRecord ? Slots().NextRecord(*area) : current; }

int32_t IndexOrder::Prior(int32_t current) const {
  return Slots().PriorRecord ? Slots().PriorRecord(*area) : current;
}

bool IndexOrder::AtEof() const { return indexed && Slots().EofFlag ? Slots().EofFlag(*area) : area->eof; }

bool IndexOrder::AtBof() const { return indexed && Slots().BofFlag ? Slots().BofFlag(*area) : area->bof; }

void IndexOrder::SetEof() const {
  if (Slots().SetEof) Slots().SetEof(*area);
}

void IndexOrder::SetBof() const {
  if (Slots().SetBof) Slots().SetBof(*area);
}

void IndexOrder::Synchronise() const {
  if (Slots().SyncIndex) Slots().SyncIndex(*area);
}

void IndexOrder::RefreshCurrentKey() const {
  if (Slots().RefreshCurrentKey) Slots().RefreshCurrentKey(*area);
}

}  // namespace engine
