// The index order of navigation: calls to the index hook slots, with the
// record-number order standing in for an empty slot.
#include "engine/internal/hooks.h"
#include "engine/internal/navigation_steps.h"

namespace engine {

namespace {

const IndexHooks& Slots() { return Hooks().index; }

}  // namespace

IndexOrder IndexOrder::ForCurrentTable() { return IndexOrder{IndexInControl()}; }

void IndexOrder::ReadBracket(bool flag) const {
  if (Slots().SetReadSemaphoreProc) Slots().SetReadSemaphoreProc(flag);
}

int32_t IndexOrder::First(const WorkArea&) const { return Slots().FirstRecord ? Slots().FirstRecord() : 1; }

int32_t IndexOrder::Last(const WorkArea& area) const {
  return Slots().LastRecord ? Slots().LastRecord() : area.record_count;
}

// An empty slot answers "no further key", which ends the walk.
int32_t IndexOrder::Next(int32_t current) const { return Slots().NextRecord ? Slots().NextRecord() : current; }

int32_t IndexOrder::Prior(int32_t current) const { return Slots().PriorRecord ? Slots().PriorRecord() : current; }

bool IndexOrder::AtEof(const WorkArea& area) const {
  return indexed && Slots().EofFlag ? Slots().EofFlag() : area.eof;
}

bool IndexOrder::AtBof(const WorkArea& area) const {
  return indexed && Slots().BofFlag ? Slots().BofFlag() : area.bof;
}

void IndexOrder::SetEof() const {
  if (Slots().SetEof) Slots().SetEof();
}

void IndexOrder::SetBof() const {
  if (Slots().SetBof) Slots().SetBof();
}

void IndexOrder::Synchronise() const {
  if (Slots().SyncIndex) Slots().SyncIndex();
}

void IndexOrder::RefreshCurrentKey() const {
  if (Slots().RefreshCurrentKey) Slots().RefreshCurrentKey();
}

}  // namespace engine
