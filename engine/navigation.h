// Moving the current record of the current work area, and where it stands.
//
// The walk goes in record-number order, or in the order the index engine
// gives through the index hooks when it reports an index in control. Deleted
// records are passed over while the work area hides them (SetIgnoreDel).
// After every move the record buffer holds the new record and the field
// buffer its unpacked copy; at the end of the file both hold a blank record
// and the current record number is the record count + 1.
//
// Unless the table is open exclusively, GoBottom, every forward step of Skip,
// GO beyond the known count, dEOF and RecCount first take the record count
// from the file size, so that records other programs appended are reached.
#pragma once

#include <cstdint>

#include "engine/table_types.h"

namespace engine {

// First / last visible record; nothing on a table without records. When no
// record is visible: end of file with BOF and EOF set.
void GoTop();
void GoBottom();

// Moves n visible records forward (n > 0) or backward (n < 0); 0 reads the
// current record again. Forward past the last visible record ends at the end
// of file; backward past the first ends on the first visible record with BOF
// set. Error 212 forward at the end of file and on an empty table.
void Skip(int32_t n);

// Goes to record r whatever its deletion flag. Error 212 outside
// 1..record count (the position is then the end of file, the buffers keep
// what they held).
void GO(int32_t r);

// GO for the memo and index engines: no index hooks, no in-use guard; a
// number above the count gives the end of file without error.
void Dbf4RawGo(int32_t r);

bool dEOF();  // true when no table is open
bool dBOF();  // true when no table is open
int32_t RecNo();
int32_t RecCount();
uint16_t RecSize();

// Hides (true) or shows deleted records, re-reads the current record and
// returns the previous setting.
bool SetIgnoreDel(bool flag);

// GO(r) when r lies in 1..RecCount(); false (and no move) otherwise.
bool GoToRecord(int32_t r);

// GoTop / GoBottom when RecCount() is above 0.
void GoTopIfAny();
void GoBottomIfAny();

// After an update: when the current record is hidden, releases the locks and
// moves to the next visible record, or to the previous one when there is no
// next; true then. False (nothing done) when the record is visible.
bool StepOffHidden();

// The same routines on a given work area, for callers that hold one: they
// neither read nor change which work area is current. The moves return
// whether they succeeded (the error state says why not).
bool GoTop(WorkArea& area);
bool GoBottom(WorkArea& area);
bool Skip(WorkArea& area, int32_t n);
bool GO(WorkArea& area, int32_t r);
bool Dbf4RawGo(WorkArea& area, int32_t r);
bool dEOF(WorkArea& area);
bool dBOF(WorkArea& area);
int32_t RecNo(const WorkArea& area);
int32_t RecCount(WorkArea& area);
uint16_t RecSize(const WorkArea& area);
bool SetIgnoreDel(WorkArea& area, bool flag);
bool GoToRecord(WorkArea& area, int32_t r);
bool GoTopIfAny(WorkArea& area);
bool GoBottomIfAny(WorkArea& area);
bool StepOffHidden(WorkArea& area);

}  // namespace engine
