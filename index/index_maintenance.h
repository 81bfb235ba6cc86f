// Keeping the open tags of a work area in step with its records: the keys of
// an appended record are inserted into every tag, a changed record's entries
// follow its new keys, and a tag is positioned on the current record.
//
// Every tag stays complete and exact: a record is in a tag exactly when it
// passes the tag's FOR expression (a unique tag holds the lowest record of
// each key), whatever the record's entries were before. An insertion that
// fails is undone, so each tag holds either the record's old entry or its
// new one.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/internal/work_area.h"
#include "index/area_index.h"

namespace mdx {

// Inserts the current record's key into tag `tag` when it passes the FOR
// expression (setting the tag's FOR-matched flag on the first that does).
// `inserted` tells whether an entry was added. False after a recorded failure.
bool AppendIndex(AreaIndex& index, size_t tag, engine::WorkArea& area, uint8_t area_number, bool& inserted);

// Positions tag `tag` on the current record; the controlling tag keeps the
// path. A record outside the table or failing the FOR expression puts the
// controlling tag at its end. False after recording error 212 when the record
// has no entry.
bool SyncIndex(AreaIndex& index, size_t tag, engine::WorkArea& area, uint8_t area_number);

// Re-locates the controlling tag on the current record by the key kept for
// it, after another program changed the index. A record that lost its entry
// leaves the position where its key would be, so the walk goes on from there.
bool SoftSyncIndex(AreaIndex& index, engine::WorkArea& area, uint8_t area_number);

// Re-reads every tag header and the file's size, and forgets the cached
// nodes, when another program has changed the index since this work area
// last looked (the semaphore's change counter moved). False after a
// recorded failure.
bool ReadAnchorsIfChanged(AreaIndex& index, engine::WorkArea& area, uint8_t area_number);

// Takes the index file's size again when other programs share it. False
// after a recorded failure.
bool RefreshIndexSize(AreaIndex& index);

// The tags in the order maintenance visits them: the controlling tag first.
std::vector<size_t> SlotOrder(const AreaIndex& index);

// The maintenance hooks of the table engine, on the table of `area`; false
// after a recorded failure.
bool AppendNewKey(engine::WorkArea& area);  // after an append
bool SyncAll(engine::WorkArea& area);       // before a change, with the stored record in the buffers
bool CompareKeys(engine::WorkArea& area);   // after the change is written

}  // namespace mdx
