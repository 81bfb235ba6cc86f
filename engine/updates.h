// Changing a table: appending the field buffer as a new record, rewriting the
// current record from it, and setting or clearing the current record's
// deletion flag. In a shared table appending needs the append lock and the
// other three need the current record's own lock (locks.h); an exclusive table
// needs none. Failures are recorded in the error state.
#pragma once

#include "engine/table_types.h"

namespace engine {

// Writes the field buffer as record count + 1 (the count is first refreshed
// from the file size) and makes it the current record. Index keys follow
// through the index hooks. Error 5 in a shared table without the append lock.
void Append();

// Writes the field buffer over the current record. Index keys follow through
// the index hooks. Error 212 when no record is current, 1200 when it is not
// locked in a shared table.
void Replace();

// Marks the current record deleted, writing only its deletion flag. With an
// index open the tags follow (a FOR condition may ask DELETED()), and a mark
// they cannot follow is taken back. Nothing happens outside the record range.
// Error 1200 in a shared table unless the current record is locked.
void DeleteRec();

// Clears the current record's deletion mark, with the tags following as for
// DeleteRec. Error 1200 as DeleteRec, 1103 at end of file or on an empty table.
void RecallRec();

// The same on a given work area; true when the change was made.
bool Append(WorkArea& area);
bool Replace(WorkArea& area);
bool DeleteRec(WorkArea& area);
bool RecallRec(WorkArea& area);

}  // namespace engine
