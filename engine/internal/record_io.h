// Raw record transfer between the table file and the record buffer: one
// positioned read or write of the whole record each, no read-ahead and no
// write-behind. On the way the record's bytes after the deletion flag are
// translated: after reading, the table's read routine and then (for an OEM
// table) OEM -> ANSI; before writing, ANSI -> OEM and then the write routine.
// The record buffer therefore always holds ANSI text.
#pragma once

#include <cstdint>

#include "engine/internal/work_area.h"

namespace engine {

// File offset of record r (counted from 1).
uint64_t RecordOffset(const WorkArea& area, int32_t r);

// Reads record r into the record buffer and makes it the current record (EOF
// and BOF cleared). Records 212 for a number outside 1..record count, 213 for
// a short read, the I/O result for a failed read; a failure leaves the
// current record number as it was.
void GetDbfRecord(WorkArea& area, int32_t r);

// Writes the record buffer as record r. A number above the record count
// appends: the record becomes record count + 1, the count grows and it is the
// current record. Header state: 3 after an append, otherwise 2 unless it is 3.
// A failed write records its I/O result; a failed append takes the count and
// the current record number back.
void PutDbfRecord(WorkArea& area, int32_t r);

// Where the table ended before an append, so that an append whose record
// reached the file but could not be finished (its index keys failed) can be
// taken back whole.
struct AppendMark {
  uint64_t file_size = 0;
  int32_t record_count = 0;
  int32_t current_record = 0;
  HeaderState header_state = kHeaderClosed;
};
AppendMark MarkBeforeAppend(WorkArea& area);

// Cuts the file back to where `mark` found it (restoring the end-of-file
// marker when the appended record began on it) and takes back the count, the
// current record number and the header state.
void TakeBackAppend(WorkArea& area, const AppendMark& mark);

// Writes only the deletion flag (byte 0 of the record buffer) of record r
// (1..record count), untranslated. Header state as PutDbfRecord.
void WriteDeletionFlag(WorkArea& area, int32_t r);

// The two translations of the record buffer, in place.
void TranslateAfterRead(WorkArea& area);
void TranslateBeforeWrite(WorkArea& area);

}  // namespace engine
