/*
 * Moves single records between the table file and the record buffer. A read fills the buffer and
 * translates its text in place; a write translates the buffer to the stored form, writes it and
 * translates it back, so callers find readable text afterwards. An append first takes a mark of
 * the counts and the file size, and a failed write uses that mark to restore both. Successful
 * writes leave a note in header_state of what has changed.
 */
#include "engine/internal/record_io.h"

#include <string>

#include "engine/internal/dbf_header.h"
#include "engine/internal/header_commit.h"
#include "platform/io_result.h"
#include "support/error_codes.h"
#include "support/errors.h"
#include "support/oem.h"

namespace engine {

namespace {

constexpr size_t kRecordNumberWidth = 6;

std::string RecordNumberText(int32_t r) { return std::to_string(r).substr(0, kRecordNumberWidth); }

void RecordOutOfRange(const WorkArea& area, int32_t r, const char* routine) {
  support::SetError(support::kRecordOutOfRange,
                    "Invalid record number = " + RecordNumberText(r) + " (" + area.name + ")  [" + routine + "]");
}

// The record's text: everything after the deletion flag.
char* RecordText(WorkArea& area) { return area.record.data() + 1; }
// An empty buffer gives 0 here, because size() - 1 is unsigned and would wrap to a huge length.
size_t RecordTextLength(const WorkArea& area) { return area.record.size() < 2 ? 0 : area.record.size() - 1; }

void NoteRecordWritten(WorkArea& area, bool appended) {
  if (appended) {
    area.header_state = kRecordsAppended;
  } else if (area.header_state != kRecordsAppended) {
    // An earlier append outranks a plain change, so overwriting a record later does not lower the
    // state from kRecordsAppended.
    area.header_state = kHeaderChanged;
  }
}

}  // namespace

// Does no range check, so callers test r first. With header length 97 and record length 10, record
// 3 starts at 97 + 2 * 10 = 117. Passing the record count plus 1 gives the end of the last record.
uint64_t RecordOffset(const WorkArea& area, int32_t r) {
  return static_cast<uint64_t>(area.header_length) + static_cast<uint64_t>(r - 1) * area.record_length;
}

// Has to run before the count is raised, since both the saved values and the fallback size depend
// on the old record_count.
AppendMark MarkBeforeAppend(WorkArea& area) {
  AppendMark mark;
  mark.record_count = area.record_count;
  mark.current_record = area.current_record;
  mark.header_state = area.header_state;
  if (area.file.Size(&mark.file_size) != platform::kIoOk) mark.file_size = RecordOffset(area, area.record_count + 1);
  return mark;
}

// Failures in here are not recorded; PutDbfRecord reports the error of the write itself. The file
// is cut only when it has grown past its old size.
void TakeBackAppend(WorkArea& area, const AppendMark& mark) {
  area.record_count = mark.record_count;
  area.current_record = mark.current_record;
  area.header_state = mark.header_state;
  uint64_t size_after = 0;
  if (area.file.Size(&size_after) != platform::kIoOk || size_after <= mark.file_size) return;
  if (area.file.Truncate(mark.file_size) != platform::kIoOk) return;
  // An old size one byte past the last record means a marker stood there, which the failed write
  // may have overwritten. With header length 97, record length 10 and 3 records, the records end
  // at 127, so a size of 128 calls for the marker again.
  if (mark.file_size == RecordOffset(area, mark.record_count + 1) + 1) WriteEndOfFileMarker(area);
}

void TranslateAfterRead(WorkArea& area) {
  const size_t length = RecordTextLength(area);
  if (length == 0) return;
  if (area.read_translation) area.read_translation(RecordText(area), length);
  if (area.oem) support::OemToAnsiBuffer(RecordText(area), length);
}

// Runs the steps of TranslateAfterRead in reverse order, OEM conversion first and the hook last,
// so that a read undoes them in turn.
void TranslateBeforeWrite(WorkArea& area) {
  const size_t length = RecordTextLength(area);
  if (length == 0) return;
  if (area.oem) support::AnsiToOemBuffer(RecordText(area), length);
  if (area.write_translation) area.write_translation(RecordText(area), length);
}

void GetDbfRecord(WorkArea& area, int32_t r) {
  if (r > area.record_count || r <= 0) {
    RecordOutOfRange(area, r, "GetDbfRecord");
    return;
  }
  area.eof = false;
  area.bof = false;
  area.record.resize(area.record_length);
  size_t got = 0;
  int result = area.file.ReadAt(RecordOffset(area, r), area.record.data(), area.record_length, &got);
  if (result == platform::kIoOk && got < area.record_length) result = support::kUnexpectedEnd;
  if (result != platform::kIoOk) {
    support::SetError(static_cast<uint16_t>(result), "File:  " + area.name + "  [GetDbfRecord]");
    return;
  }
  // Reached only after a whole record was read, so a failed read leaves the current record number
  // alone.
  area.current_record = r;
  TranslateAfterRead(area);
}

void PutDbfRecord(WorkArea& area, int32_t r) {
  // Record numbers below 1 would land in the header.
  if (r <= 0) {
    RecordOutOfRange(area, r, "Replace/Append/PutDbfRecord");
    return;
  }
  const bool append = r > area.record_count;
  AppendMark mark;
  if (append) {
    mark = MarkBeforeAppend(area);
    // Whatever number above the count was asked for, the new record goes directly behind the last
    // one: with 5 records, r = 100 writes record 6 and leaves no gap.
    r = area.record_count + 1;
    area.record_count = r;
    area.current_record = r;
  }
  area.record.resize(area.record_length, ' ');
  TranslateBeforeWrite(area);
  // An appended record takes the end-of-file marker behind it in the same
  // write, so that the file is never without one after its last record.
  if (append) area.record.push_back(static_cast<char>(kEndOfFileMarker));
  const int result = area.file.WriteAt(RecordOffset(area, r), area.record.data(), area.record.size());
  // The marker comes off before the translation back, which would otherwise treat it as record
  // text.
  if (append) area.record.pop_back();
  // Done before the result is looked at, so the buffer is back in its readable form after a failed
  // write too.
  TranslateAfterRead(area);
  if (result == platform::kIoOk) {
    NoteRecordWritten(area, append);
    return;
  }
  // A record that did not reach the file whole is not counted, and the part
  // that did is cut off again.
  if (append) TakeBackAppend(area, mark);
  support::SetError(static_cast<uint16_t>(result), "File:  " + area.name + " [Replace/Append/PutDbfRecord]");
}

void WriteDeletionFlag(WorkArea& area, int32_t r) {
  if (r > area.record_count || r <= 0) {
    RecordOutOfRange(area, r, "DeleteRec/RecallRec");
    return;
  }
  area.record.resize(area.record_length, ' ');
  // Writes just byte 0 of the record buffer, so the caller sets the flag there beforehand. No
  // translation is needed because the translations skip that byte.
  const int result = area.file.WriteAt(RecordOffset(area, r), area.record.data(), 1);
  if (result != platform::kIoOk) {
    support::SetError(static_cast<uint16_t>(result), "File:  " + area.name + " [DeleteRec/RecallRec]");
    return;
  }
  NoteRecordWritten(area, false);
}

}  // namespace engine
