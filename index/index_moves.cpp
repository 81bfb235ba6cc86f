/*
 * Answers first, last, next and prior requests with record numbers, by walking the controlling
 * tag's B-tree path or by plain counting when the table is in record order. A walk first re-reads
 * tag headers another program may have changed, then moves the path that the index keeps between
 * calls, and finally copies the entry's key and flags into the tag's position. That saved state
 * lets the next step continue without a new search. Reaching an end sets a flag and leaves the
 * record number as it was.
 */
#include "index/index_moves.h"

#include "engine/internal/record_count.h"
#include "index/area_index.h"
#include "index/index_maintenance.h"
#include "support/errors.h"

namespace mdx {

namespace {

struct Move {
  AreaIndex* index = nullptr;
  engine::WorkArea* area = nullptr;
  uint8_t area_number = 0;
};

Move MoveOn(engine::WorkArea& area) { return Move{IndexOf(area), &area, area.number}; }

// A tag whose FOR expression no record has passed has no entries to read.
bool NeverMatched(const OpenTag& tag) { return tag.header.HasFor() && !tag.header.ForMatched(); }

// Both flags go up together because there is nothing to walk in either direction. The answer is
// one past the last record, so a table of 12 records gives 13.
int32_t AtBothEnds(Move& move) {
  TagPosition& position = move.index->ControllingPosition();
  position.bof = position.eof = true;
  move.index->found = false;
  return move.area->record_count + 1;
}

// The record of the entry the path is on, with the table's record count
// brought up to it (another program may have appended it).
int32_t TakeEntry(Move& move) {
  AreaIndex& index = *move.index;
  const OpenTag& tag = index.Controlling();
  TagPosition& position = index.ControllingPosition();
  const uint8_t* key = index.path.Key(tag.layout);
  // The key is copied out of the path, because SoftSyncIndex needs it to find the place again
  // after the path is lost.
  position.key.assign(key, key + tag.layout.key_length);
  position.bof = position.eof = false;
  index.found = true;
  // Marks the path as belonging to this tag and resting on the record's own entry, which lets
  // PathOnCurrent reuse it on the next step.
  index.path_tag = static_cast<int>(index.controlling);
  index.path_exact = true;
  const int32_t record = static_cast<int32_t>(index.path.Record(tag.layout));
  if (record > move.area->record_count) engine::RefreshRecordCount(*move.area);
  return record;
}

// First or last entry of the controlling tag.
int32_t EdgeRecord(engine::WorkArea& area, bool last) {
  Move move = MoveOn(area);
  if (move.index == nullptr) return 0;
  if (!move.index->InIndexOrder()) {
    if (!last) return 1;
    // An empty table answers 1 here, as the first-record case does, and not 0, which stands for a
    // failure.
    return move.area->record_count > 0 ? move.area->record_count : 1;
  }
  if (!ReadAnchorsIfChanged(*move.index, *move.area, move.area_number)) return 0;
  if (NeverMatched(move.index->Controlling())) return AtBothEnds(move);
  const TagView view = move.index->index.View(move.index->controlling, move.area_number);
  // Disowned before the descent, so that a descent that fails halfway can't leave a path that
  // PathOnCurrent would take as valid.
  move.index->path_tag = -1;
  if (!(last ? DescendToLast(view, move.index->path) : DescendToFirst(view, move.index->path))) return 0;
  if (!move.index->path.OnEntry()) return AtBothEnds(move);
  return TakeEntry(move);
}

// Puts the path on the current record's entry, or where it would be; false
// after a recorded failure.
bool PathOnCurrent(Move& move) {
  AreaIndex& index = *move.index;
  if (index.path_tag == static_cast<int>(index.controlling) && !index.path.Empty()) return true;
  return SoftSyncIndex(index, *move.area, move.area_number);
}

int32_t StepRecord(engine::WorkArea& area, bool forward) {
  Move move = MoveOn(area);
  if (move.index == nullptr) return 0;
  const int32_t current = area.current_record;
  if (!move.index->InIndexOrder()) {
    // The count is refreshed only when the known last record is reached, so records appended by
    // others are still walked into.
    if (forward) {
      if (current >= area.record_count) engine::RefreshRecordCount(area);
      if (current < area.record_count) return current + 1;
      area.eof = true;
      return current;
    }
    if (current > 1) return current - 1;
    area.bof = true;
    return current;
  }
  // Must come before the path is used, since a change by another program makes the cached nodes
  // stale.
  if (!ReadAnchorsIfChanged(*move.index, area, move.area_number)) return 0;
  AreaIndex& index = *move.index;
  TagPosition& position = index.ControllingPosition();
  if (area.record_count == 0 || NeverMatched(index.Controlling())) return AtBothEnds(move);
  if (forward && position.eof) return current;
  // From the end of file a step back goes to the last entry.
  if (!forward && (position.eof || current > area.record_count)) return EdgeRecord(area, true);
  if (!PathOnCurrent(move)) return 0;
  const TagView view = index.index.View(index.controlling, move.area_number);
  bool moved = false;
  // A position where the current record's entry would be (it has gone) is
  // already the next entry.
  if (forward && !index.path_exact && index.path.OnEntry()) {
    // With keys A, C, D and the current record's B gone, the path already rests on C, and a step
    // would skip to D. Going back needs no such case, as A precedes that place either way.
    moved = true;
  } else if (!(forward ? StepForward(view, index.path, moved) : StepBackward(view, index.path, moved))) {
    return 0;
  }
  if (!moved || !index.path.OnEntry()) {
    (forward ? position.eof : position.bof) = true;
    index.found = false;
    return current;
  }
  return TakeEntry(move);
}

// Turns a thrown EVexalError into the empty result, which for record numbers is 0, the same answer
// as a recorded failure. Other exception types pass through.
template <typename Result, typename Body>
Result Absorbing(Body body) {
  try {
    return body();
  } catch (const support::EVexalError&) {
    return Result{};
  }
}

}  // namespace

bool IndexIsOpen(engine::WorkArea& area) { return IndexOf(area) != nullptr; }

int32_t FirstIndexRecord(engine::WorkArea& area) {
  return Absorbing<int32_t>([&area] { return EdgeRecord(area, false); });
}
int32_t LastIndexRecord(engine::WorkArea& area) {
  return Absorbing<int32_t>([&area] { return EdgeRecord(area, true); });
}
int32_t NextIndexRecord(engine::WorkArea& area) {
  return Absorbing<int32_t>([&area] { return StepRecord(area, true); });
}
int32_t PriorIndexRecord(engine::WorkArea& area) {
  return Absorbing<int32_t>([&area] { return StepRecord(area, false); });
}

bool IndexEof(engine::WorkArea& area) {
  const AreaIndex* index = IndexOf(area);
  if (index == nullptr) return true;
  // Each tag position has its own end flags, so in index order the work area's flags are not
  // consulted.
  return index->InIndexOrder() ? index->positions[index->controlling].eof : area.eof;
}

bool IndexBof(engine::WorkArea& area) {
  const AreaIndex* index = IndexOf(area);
  if (index == nullptr) return true;
  return index->InIndexOrder() ? index->positions[index->controlling].bof : area.bof;
}

void SetIndexEof(engine::WorkArea& area) {
  if (AreaIndex* index = IndexOf(area); index != nullptr && index->HasTags()) index->ControllingPosition().eof = true;
}

void SetIndexBof(engine::WorkArea& area) {
  if (AreaIndex* index = IndexOf(area); index != nullptr && index->HasTags()) index->ControllingPosition().bof = true;
}

bool SyncControllingTag(engine::WorkArea& area) {
  AreaIndex* index = IndexOf(area);
  if (index == nullptr || !index->HasTags()) return true;
  if (!ReadAnchorsIfChanged(*index, area, area.number)) return false;
  return SyncIndex(*index, index->controlling, area, area.number);
}

bool RefreshControllingKey(engine::WorkArea& area) {
  AreaIndex* index = IndexOf(area);
  if (index == nullptr || !index->HasTags()) return true;
  // Past either end of the table there is no record to build a key from, so the key kept earlier
  // stays.
  if (area.current_record < 1 || area.current_record > area.record_count) return true;
  index->ControllingPosition().key = CurrentKey(*index, index->controlling, area);
  return true;
}

}  // namespace mdx
