/*
 * Keeps the entries of the open tags in step with the table as records are added or changed. For a
 * change, SyncAll must run while the old record is still current, because it notes each tag's old
 * key and whether an entry exists; CompareKeys then moves the entries by those notes. AppendNewKey
 * needs no notes. All three go through Maintain, which first takes in what other programs did to
 * the index file. The controlling tag's remembered path is dropped when its tree changes and is
 * found again by SyncIndex.
 */
#include "index/index_maintenance.h"

#include <algorithm>
#include <string>

#include "engine/internal/record_count.h"
#include "index/record_keys.h"
#include "index/semaphore.h"
#include "index/tag_update.h"
#include "support/error_codes.h"
#include "support/errors.h"

namespace mdx {

namespace {

// Uses the tag's own order, so that two keys are the same exactly when the tree treats them as
// equal.
bool SameKey(const OpenTag& tag, const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  return tag.order.Compare(a.data(), b.data()) == 0;
}

bool WriteHeaderIfChanged(MdxFile& file) { return !file.header.changed || file.WriteHeader(); }

// Record 0 and the position after the last record are both outside, so an empty table has no
// record in range.
bool InRange(const engine::WorkArea& area) {
  return area.current_record >= 1 && area.current_record <= area.record_count;
}

// Inserts `key` for `record`, setting the FOR-matched flag first when the tag
// has a FOR expression and no record has passed it before.
bool InsertKey(AreaIndex& index, size_t tag, uint8_t area_number, const std::vector<uint8_t>& key, uint32_t record,
               bool& inserted) {
  OpenTag& open = index.index.tags[tag];
  inserted = false;
  if (open.header.HasFor() && !open.header.ForMatched()) {
    // The flag is written before the entry and is not taken back if the insertion then fails.
    open.header.SetForMatched(true);
    if (!index.index.file.WriteTagHeader(open.header_page, open.header)) return false;
  }
  const InsertResult result = InsertEntry(index.index, tag, area_number, key.data(), record);
  // A true return with `inserted` false means that nothing failed but the tag took no entry. Code
  // that may have to undo the insertion must therefore go by `inserted`.
  inserted = result == InsertResult::kInserted || result == InsertResult::kReplaced;
  // The remembered path may lead through nodes that the insertion has just changed.
  if (inserted && static_cast<int>(tag) == index.path_tag) index.path_tag = -1;
  return result != InsertResult::kFailed;
}

bool RemoveKey(AreaIndex& index, size_t tag, uint8_t area_number, const std::vector<uint8_t>& key, uint32_t record,
               bool& removed) {
  const RemoveResult result = RemoveEntry(index.index, tag, area_number, key.data(), record);
  removed = result == RemoveResult::kRemoved;
  if (removed && static_cast<int>(tag) == index.path_tag) index.path_tag = -1;
  // An entry that was not there is no failure; it shows only in `removed`.
  return result != RemoveResult::kFailed;
}

// After a unique tag lost its entry for `key`, held by `record`, the lowest
// other record with that key (passing the FOR expression) takes its place, as
// a rebuild would give it. A unique tag holds the lowest record of each key,
// so no record before `record` has it: the search starts after it.
bool RefillUniqueKey(AreaIndex& index, size_t tag, engine::WorkArea& area, uint8_t area_number,
                     const std::vector<uint8_t>& key, uint32_t record) {
  OpenTag& open = index.index.tags[tag];
  uint32_t lowest = 0;
  support::ClearErrorCode();
  // Returns true to read on and false to stop. Records come in ascending order, so the first match
  // is the lowest.
  const auto same_key = [&](uint32_t candidate, const uint8_t* k) {
    if (open.order.Compare(k, key.data()) != 0) return true;
    lowest = candidate;
    return false;
  };
  const bool read =
      ForEachRecordKey(area, open.layout.key_length, *open.keys, same_key, nullptr, static_cast<int32_t>(record) + 1);
  // A false return can also come from same_key ending the read at a match. Only a recorded code
  // marks a real failure, which is why the code was cleared before the search. If record 7 lost
  // the entry, reading starts at 8, and `lowest` stays 0 when no later record has the key.
  if (!read && support::ErrorCode() != 0) return false;
  bool inserted = false;
  return lowest == 0 || InsertKey(index, tag, area_number, key, lowest, inserted);
}

// The failure of an update is kept while what it left half done is undone.
template <typename Undo>
void UndoKeepingFailure(Undo undo) {
  // Code and text are saved before the undo, which may record errors of its own; those give way to
  // the first failure. An update that failed without a code gets kInternalError, because the
  // callers test the code to learn of the failure.
  const uint16_t code = support::ErrorCode() != 0 ? support::ErrorCode() : support::kInternalError;
  std::string detail = support::TakeErrorDetail();
  {
    // Lasts only to the end of this inner block, so the failure set again below is outside its
    // effect.
    support::AutoReportOff quiet;
    undo();
  }
  support::ClearErrorCode();
  support::SetError(code, detail);
}

void KeyNotInIndex(const AreaIndex& index, size_t tag, const engine::WorkArea& area, const std::vector<uint8_t>& key,
                   bool key_present) {
  const OpenTag& open = index.index.tags[tag];
  const std::string text = KeyText(open, key);
  // Tells apart a key that stands in the tag only for other records from a key that is not there
  // at all.
  if (key_present) {
    support::SetError(support::kRecordOutOfRange, "Record with key: \"" + text + "\" not in index: " +
                                                      index.index.file.Name() + ". [SyncIndex-2]");
  } else {
    support::SetError(support::kRecordOutOfRange, "Key: \"" + text + "\" not in index: " + index.index.file.Name() +
                                                      ". [SyncIndex-1] Record: " + std::to_string(area.current_record));
  }
}

// Updates one tag after the current record changed from the entry noted by
// SyncAll to its new key. False after a recorded failure; the tag then holds
// the old entry again.
bool FollowChange(AreaIndex& index, size_t tag, engine::WorkArea& area, uint8_t area_number) {
  OpenTag& open = index.index.tags[tag];
  TagPosition& position = index.positions[tag];
  const uint32_t record = static_cast<uint32_t>(area.current_record);
  const bool passes = PassesFor(index, tag, area);
  const std::vector<uint8_t> key = CurrentKey(index, tag, area);
  position.key = key;
  const bool had = position.had_entry;
  // A record that keeps its key and still passes the FOR expression has its entry in the right
  // place, so the tree is left untouched.
  if (had && passes && SameKey(open, position.old_key, key)) return true;
  bool removed = false;
  // When SMITH becomes JONES, the SMITH entry goes first and JONES is inserted next; in a unique
  // tag a later record with SMITH then takes the freed place. A record that had no entry skips the
  // removal, and one that no longer passes skips the insertion.
  if (had && !RemoveKey(index, tag, area_number, position.old_key, record, removed)) return false;
  bool inserted = false;
  if (passes && !InsertKey(index, tag, area_number, key, record, inserted)) {
    // Without a removal there is nothing to put back: the record had no entry here before.
    if (removed) {
      UndoKeepingFailure([&] {
        bool back = false;
        InsertKey(index, tag, area_number, position.old_key, record, back);
      });
    }
    return false;
  }
  // Only a unique tag can have other records waiting behind the old key; any other tag already
  // holds an entry for each of them.
  if (open.header.Unique() && removed && !(passes && SameKey(open, position.old_key, key))) {
    return RefillUniqueKey(index, tag, area, area_number, position.old_key, record);
  }
  return true;
}

// Runs a maintenance hook on the index of the table of `area`, with the tags
// re-read first when another program changed them. The file's size is taken
// again in any case: new blocks must go after any that another program
// appended. False after a recorded failure.
template <typename Body>
bool Maintain(engine::WorkArea& area, Body body) {
  AreaIndex* index = IndexOf(area);
  // A table without open tags counts as success, so callers need not ask first whether there is an
  // index.
  if (index == nullptr || !index->HasTags()) return true;
  if (!RefreshIndexSize(*index) || !ReadAnchorsIfChanged(*index, area, area.number)) return false;
  return body(*index, area, area.number);
}

}  // namespace

std::vector<size_t> SlotOrder(const AreaIndex& index) {
  std::vector<size_t> order;
  if (!index.HasTags()) return order;
  // The controlling tag goes first and the others follow in their own order: with four tags and
  // number 2 controlling, the result is 2, 0, 1, 3.
  order.push_back(index.controlling);
  for (size_t tag = 0; tag < index.index.tags.size(); ++tag) {
    if (tag != index.controlling) order.push_back(tag);
  }
  return order;
}

bool AppendIndex(AreaIndex& index, size_t tag, engine::WorkArea& area, uint8_t area_number, bool& inserted) {
  inserted = false;
  // A record that the FOR expression leaves out is a success with `inserted` still false.
  if (!PassesFor(index, tag, area)) return true;
  return InsertKey(index, tag, area_number, CurrentKey(index, tag, area), static_cast<uint32_t>(area.current_record),
                   inserted);
}

// Finds the current record's entry in one tag and, for the controlling tag, remembers the path to
// it. For other tags the search serves as a check and the path is dropped. False means that a read
// failed or that an entry which should exist is missing.
bool SyncIndex(AreaIndex& index, size_t tag, engine::WorkArea& area, uint8_t area_number) {
  TagPosition& position = index.positions[tag];
  const bool controlling = tag == index.controlling;
  // The range test must come first: it keeps the FOR expression from being evaluated when no valid
  // record is current.
  if (!InRange(area) || !PassesFor(index, tag, area)) {
    if (controlling) {
      position.eof = true;
      index.path_tag = -1;
    }
    return true;
  }
  position.key = CurrentKey(index, tag, area);
  const TagView view = index.index.View(tag, area_number);
  TagPath path;
  bool found = false;
  if (!LocateEntry(view, position.key.data(), static_cast<uint32_t>(area.current_record), path, found)) return false;
  if (!found) {
    TagPath first;
    // No entry has both this key and this record number, so the key alone is looked for.
    if (!SeekPath(view, position.key.data(), SeekBound::kFirstNotBelow, first)) return false;
    bool moved = true;
    // The seek may end on no entry, and the next one, if there is one, is then the candidate.
    // `moved` turns false when nothing follows, which means that the key is not in the tag.
    if (!first.OnEntry() && !StepForward(view, first, moved)) return false;
    const bool key_present = moved && first.OnEntry() && view.order.Compare(first.Key(view.context.layout),
                                                                            position.key.data()) == 0;
    // A unique tag holds a key once, for its lowest record.
    if (!(key_present && index.index.tags[tag].header.Unique())) {
      KeyNotInIndex(index, tag, area, position.key, key_present);
      return false;
    }
    // If records 3 and 8 share a key in a unique tag, only 3 has an entry. Syncing record 8 then
    // settles on the entry of 3, and path_exact becomes false to say so.
    path = std::move(first);
  }
  if (controlling) {
    position.eof = position.bof = false;
    index.path = std::move(path);
    index.path_tag = static_cast<int>(tag);
    index.path_exact = found;
  }
  return true;
}

// Works from the key already held in the position and does not evaluate the expression again.
// Unlike in SyncIndex, a missing entry is no error: the path then stands where the entry would be,
// with path_exact false.
bool SoftSyncIndex(AreaIndex& index, engine::WorkArea& area, uint8_t area_number) {
  if (index.natural_order || !index.HasTags()) return true;
  TagPosition& position = index.ControllingPosition();
  if (area.current_record > area.record_count || position.key.empty()) {
    position.eof = true;
    index.path_tag = -1;
    return true;
  }
  const TagView view = index.index.View(index.controlling, area_number);
  bool found = false;
  if (!LocateEntry(view, position.key.data(), static_cast<uint32_t>(area.current_record), index.path, found)) {
    // The search wrote straight into index.path, which may be half filled after a failure and must
    // not be used.
    index.path_tag = -1;
    return false;
  }
  index.path_tag = static_cast<int>(index.controlling);
  index.path_exact = found;
  return true;
}

bool RefreshIndexSize(AreaIndex& index) {
  if (!index.logged_in) return true;
  MdxFile& file = index.index.file;
  if (const int result = file.RefreshSize(); result != 0) {
    support::SetError(static_cast<uint16_t>(result), "Error reading index file:  " + file.Name() + " [ReadAnchorNodes]");
    return false;
  }
  return true;
}

bool ReadAnchorsIfChanged(AreaIndex& index, engine::WorkArea& area, uint8_t area_number) {
  if (!index.logged_in || !IndexChangedByOthers(area_number)) return true;
  MdxFile& file = index.index.file;
  // Nodes read before may have changed, and new ones may have been added.
  file.ForgetNodes();
  if (!RefreshIndexSize(index)) return false;
  for (OpenTag& tag : index.index.tags) {
    int result = 0;
    if (!file.ReadTagHeader(tag.header_page, tag.header, &result)) {
      // A failed read that gives no I/O code is reported as a corrupted index.
      support::SetError(result != 0 ? static_cast<uint16_t>(result) : support::kCorruptedIndex,
                        "Error reading index file:  " + file.Name() + " [ReadAnchorNodes]");
      return false;
    }
  }
  // A program that changed the tags may have added records too, so the count is taken again.
  engine::RefreshRecordCount(area);
  // The remembered path was made from the nodes just forgotten.
  index.path_tag = -1;
  return true;
}

// Adds the current record to the tags. When one tag fails, the entries already made in earlier
// tags are taken out again, last first, so that the record is not left in some tags only. The
// error code must be clear on entry, because a leftover one counts as a failure at the end.
bool AppendNewKey(engine::WorkArea& area) {
  return Maintain(area, [](AreaIndex& index, engine::WorkArea& area, uint8_t area_number) {
    const uint32_t record = static_cast<uint32_t>(area.current_record);
    std::vector<std::pair<size_t, std::vector<uint8_t>>> done;
    for (const size_t tag : SlotOrder(index)) {
      bool inserted = false;
      if (!AppendIndex(index, tag, area, area_number, inserted)) {
        UndoKeepingFailure([&] {
          for (auto it = done.rbegin(); it != done.rend(); ++it) {
            bool removed = false;
            if (!RemoveKey(index, it->first, area_number, it->second, record, removed) || !removed) {
              support::SetError(support::kInternalError,
                                "Index file corrupted. " + index.index.file.Name() + " [AppendNewKey]");
            }
          }
        });
        break;
      }
      // Only tags that took an entry are noted; undoing any other would look for an entry that was
      // never made.
      if (inserted) done.emplace_back(tag, CurrentKey(index, tag, area));
    }
    const uint16_t failure = support::ErrorCode();
    // The header write stands first in the condition so that it also runs after a failure, when
    // the header may already have changed.
    if (!WriteHeaderIfChanged(index.index.file) || failure != 0) return false;
    if (!SyncIndex(index, index.controlling, area, area_number)) return false;
    // SyncIndex returns early without setting the key when the FOR expression leaves the record
    // out, so it is set here in either case.
    index.ControllingPosition().key = CurrentKey(index, index.controlling, area);
    return true;
  });
}

bool SyncAll(engine::WorkArea& area) {
  return Maintain(area, [](AreaIndex& index, engine::WorkArea& area, uint8_t area_number) {
    const uint32_t record = static_cast<uint32_t>(area.current_record);
    for (size_t tag = 0; tag < index.index.tags.size(); ++tag) {
      TagPosition& position = index.positions[tag];
      position.old_key = CurrentKey(index, tag, area);
      position.key = position.old_key;
      // Reset before the tests below, so that a tag that skips this record does not keep the note
      // of an earlier one.
      position.had_entry = false;
      if (!InRange(area) || !PassesFor(index, tag, area)) continue;
      TagPath path;
      // Only had_entry is wanted and the path is thrown away. In a unique tag it stays false for a
      // record whose key is held by a lower record, and CompareKeys then removes nothing.
      if (!LocateEntry(index.index.View(tag, area_number), position.old_key.data(), record, path,
                       position.had_entry)) {
        return false;
      }
    }
    return true;
  });
}

// Needs the notes of SyncAll for the same record, which must be current again with its new
// contents.
bool CompareKeys(engine::WorkArea& area) {
  return Maintain(area, [](AreaIndex& index, engine::WorkArea& area, uint8_t area_number) {
    for (const size_t tag : SlotOrder(index)) {
      // FollowChange restores only its own tag on failure; tags handled before it keep their new
      // entries, and the tags after it are not touched.
      if (!FollowChange(index, tag, area, area_number)) break;
    }
    const uint16_t failure = support::ErrorCode();
    if (!WriteHeaderIfChanged(index.index.file) || failure != 0) return false;
    return SyncIndex(index, index.controlling, area, area_number);
  });
}

}  // namespace mdx
