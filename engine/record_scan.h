// Scans of every record of the current table, a block of records at a time
// (engine/record_block.h): for callers that test or copy fields of each
// record in place and do not need the current record to move.
#pragma once

#include <functional>

#include "engine/record_block.h"
#include "engine/table_types.h"

namespace engine {

// Receives one block; returns false to end the scan early.
using RecordBlockVisitor = std::function<bool(const RecordBlock&)>;

// Hands the records of the current table to `visit` in the order navigation
// walks them: records 1 to RecCount() (the count taken from the file size
// unless the table is exclusive; records appended later are seen by the next
// scan), read in blocks, deleted ones included (RecordBlock::Visible says
// which ones navigation would stop on). The current record and the buffers
// stay as they are. When an index is in control the walk follows the index,
// one record per block, and ends at the end of file as a walk does.
// In-use guard "ScanRecords"; a read failure is recorded as a record read's
// ("File:  <path>  [GetDbfRecord]"). False after a recorded failure.
bool ScanRecords(const RecordBlockVisitor& visit);

// Where field n of the current table lies in its records; error 220
// "Invalid field number. [FieldPlace(<n>)]" (and an empty place) for a
// number that names no field.
StoredPlace FieldPlace(int n);

// The same on a given work area.
bool ScanRecords(WorkArea& area, const RecordBlockVisitor& visit);
StoredPlace FieldPlace(const WorkArea& area, int n);

}  // namespace engine
