// The window of record buffers and moving through the records.
#include <algorithm>

#include "platform/db/dataset.h"
#include "platform/db/errors.h"

namespace db {

// clear() alone would keep the capacity; shrink_to_fit asks for the memory back.
void TDataSet::FreeRecordBuffer(std::vector<uint8_t>& buffer) {
  buffer.clear();
  buffer.shrink_to_fit();
}

TRecordBuffer TDataSet::BufferAt(int index) {
  if (index < 0 || static_cast<size_t>(index) >= buffers_.size()) throw ERangeError();
  return TRecordBuffer(buffers_[static_cast<size_t>(index)]);
}

TRecordBuffer TDataSet::ActiveBuffer() { return buffers_.empty() ? TRecordBuffer() : BufferAt(active_record_); }

TRecordBuffer TDataSet::TempBuffer() { return buffers_.empty() ? TRecordBuffer() : BufferAt(record_count_); }

TRecordBuffer TDataSet::RecordBufferForState() {
  switch (state_) {
    case dsBrowse: return IsEmpty() ? TRecordBuffer() : ActiveBuffer();
    case dsEdit:
    case dsInsert:
    case dsBlockRead:
    case dsNewValue: return ActiveBuffer();
    case dsCalcFields:
    case dsInternalCalc: return calc_buffer_;
    case dsFilter: return filter_buffer_;
    default: return {};
  }
}

// Holds value + 1 buffers, the extra one being the scratch buffer: 5 gives 6, while 0 or less
// frees the whole list.
void TDataSet::SetBufListSize(int value) {
  size_t wanted = value > 0 ? static_cast<size_t>(value) + 1 : 0;
  if (buffers_.size() == wanted) return;
  // Both spans may point into a buffer freed below, so they are dropped first.
  calc_buffer_ = {};
  filter_buffer_ = {};
  while (buffers_.size() > wanted) {
    FreeRecordBuffer(buffers_.back());
    buffers_.pop_back();
  }
  buffers_.reserve(wanted);
  while (buffers_.size() < wanted) buffers_.push_back(AllocRecordBuffer());
}

// Shrinking keeps the active record in the window. With 5 records, active record 4 and a new size
// of 3, drop is 2: the first two buffers rotate behind the others, the active index becomes 2 and
// 3 records stay. Growing reads further records through GetNextRecords.
void TDataSet::SetBufferCount(int value) {
  if (value < 1) value = 1;
  if (buffer_count_ == value) return;
  if (buffer_count_ > value && record_count_ > 0) {
    // Drop records before the active one until it fits in the smaller window.
    int drop = std::max(0, active_record_ - (value - 1));
    for (int i = 0; i < drop; ++i) MoveBuffer(0, record_count_);
    active_record_ -= drop;
    if (current_record_ != -1) current_record_ -= drop;
    record_count_ = std::min(record_count_ - drop, value);
    // The cursor may have stood on a dropped buffer; -1 makes the next SetCurrentRecord position
    // it again.
    if (current_record_ < 0 || current_record_ >= record_count_) current_record_ = -1;
  }
  SetBufListSize(value);
  buffer_count_ = value;
  GetNextRecords();
}

// The link that wants the most rows decides the window size; without links it is 1.
void TDataSet::UpdateBufferCount() {
  if (!IsCursorOpen()) return;
  int wanted = 1;
  for (const TDataLink* link : links_) wanted = std::max(wanted, link->BufferCount());
  SetBufferCount(wanted);
}

void TDataSet::SetActiveRecord(int index) {
  if (index < 0 || index >= record_count_) throw ERangeError();
  active_record_ = index;
}

// Rotates the buffers between the two indexes, so the others keep their order: moving 0 to 3 turns
// A B C T into B C T A. The vectors move, not their bytes, so a span taken earlier still shows the
// same record. The record indexes are not adjusted; callers do that.
void TDataSet::MoveBuffer(int currentIndex, int newIndex) {
  int count = static_cast<int>(buffers_.size());
  if (currentIndex < 0 || currentIndex >= count || newIndex < 0 || newIndex >= count) throw ERangeError();
  if (currentIndex == newIndex) return;
  auto begin = buffers_.begin();
  if (currentIndex < newIndex) {
    std::rotate(begin + currentIndex, begin + currentIndex + 1, begin + newIndex + 1);
  } else {
    std::rotate(begin + newIndex, begin + currentIndex, begin + currentIndex + 1);
  }
}

// Frees no storage; it only empties the window. Bof and Eof both true is how an empty dataset
// looks.
void TDataSet::ClearBuffers() {
  record_count_ = 0;
  active_record_ = 0;
  current_record_ = -1;
  bof_ = true;
  eof_ = true;
}

void TDataSet::ActivateBuffers() {
  record_count_ = 1;
  active_record_ = 0;
  current_record_ = 0;
  bof_ = false;
  eof_ = false;
}

// Moves the descendant's cursor to the record of a buffer. A buffer flagged bfBOF or bfEOF has no
// record to go to, so the cursor goes to that end instead. The index is stored last: if
// positioning throws, the old value stays.
void TDataSet::SetCurrentRecord(int index) {
  if (current_record_ == index) return;
  TRecordBuffer buffer = BufferAt(index);
  switch (GetBookmarkFlag(buffer)) {
    case bfCurrent:
    case bfInserted: InternalSetToRecord(buffer); break;
    case bfBOF: InternalFirst(); break;
    case bfEOF: InternalLast(); break;
  }
  current_record_ = index;
}

void TDataSet::UpdateCursorPos() {
  if (record_count_ > 0) SetCurrentRecord(active_record_);
}

bool TDataSet::GetNextRecord() {
  TGetMode mode = gmNext;
  if (record_count_ > 0) {
    // gmNext reads relative to the cursor, so it must stand on the last buffered record.
    SetCurrentRecord(record_count_ - 1);
    // When the last buffer is the record being inserted and is flagged bfCurrent, the record at
    // the cursor itself is due next; gmNext would step past it.
    if (state_ == dsInsert && current_record_ == active_record_ && GetBookmarkFlag(ActiveBuffer()) == bfCurrent) {
      mode = gmCurrent;
    }
  }
  // The read goes into the scratch buffer, so a failed read leaves the buffered records as they
  // were.
  bool ok = GetRecord(BufferAt(record_count_), mode, true) == grOK;
  if (!ok) {
    CursorPosChanged();
    return false;
  }
  if (record_count_ == 0) {
    ActivateBuffers();
  } else if (record_count_ < buffer_count_) {
    ++record_count_;
  } else {
    // In a full window the first record's buffer becomes the scratch buffer and the new record
    // takes the last place. active_record_ keeps its index and so now means the following record.
    MoveBuffer(0, record_count_);
  }
  current_record_ = record_count_ - 1;
  return true;
}

// Mirror of GetNextRecord: the record read into the scratch buffer is rotated to the front. While
// the window grows, active_record_ rises with it to stay on the same record; in a full window the
// last record drops into the scratch place.
bool TDataSet::GetPriorRecord() {
  if (record_count_ > 0) SetCurrentRecord(0);
  bool ok = GetRecord(BufferAt(record_count_), gmPrior, true) == grOK;
  if (!ok) {
    CursorPosChanged();
    return false;
  }
  if (record_count_ == 0) {
    ActivateBuffers();
  } else {
    MoveBuffer(record_count_, 0);
    if (record_count_ < buffer_count_) {
      ++record_count_;
      ++active_record_;
    }
  }
  current_record_ = 0;
  return true;
}

int TDataSet::GetNextRecords() {
  int count = 0;
  while (record_count_ < buffer_count_ && GetNextRecord()) ++count;
  return count;
}

int TDataSet::GetPriorRecords() {
  int count = 0;
  while (record_count_ < buffer_count_ && GetPriorRecord()) ++count;
  return count;
}

void TDataSet::Resync(TResyncMode mode) {
  if (buffers_.empty()) return;
  // Only the exact mode insists on the cursor's own record. Otherwise the next and then the prior
  // record may stand in for it, for example after a delete, and the window is emptied when none
  // can be read.
  if (mode & rmExact) {
    CursorPosChanged();
    if (GetRecord(TempBuffer(), gmCurrent, true) != grOK) DatabaseError(msg::kRecordNotFound);
  } else if (GetRecord(TempBuffer(), gmCurrent, false) != grOK && GetRecord(TempBuffer(), gmNext, false) != grOK &&
             GetRecord(TempBuffer(), gmPrior, false) != grOK) {
    ClearBuffers();
    DataEvent(deDataSetChange);
    return;
  }
  // The number of records wanted before the found one: (5 - 1) / 2 = 2 when centring 5 buffers,
  // else the old active index, so the record keeps its row.
  int count = (mode & rmCenter) ? (buffer_count_ - 1) / 2 : active_record_;
  // The record just read sits in the scratch buffer; it becomes buffer 0 and the only record of
  // the window.
  MoveBuffer(record_count_, 0);
  ActivateBuffers();
  TryFinally(
      [&] {
        while (count > 0 && GetPriorRecord()) --count;
        // Following records fill the window first; near the end of the data, prior ones take the
        // places left.
        GetNextRecords();
        GetPriorRecords();
      },
      [&] { DataEvent(deDataSetChange); });
}

void TDataSet::First() {
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  TryFinally(
      [&] {
        InternalFirst();
        GetNextRecord();
        GetNextRecords();
      },
      [&] {
        // ActivateBuffers cleared the flag when the first record arrived, so it is set again here.
        bof_ = true;
        DataEvent(deDataSetChange);
      });
  DoAfterScroll();
}

void TDataSet::Last() {
  CheckBrowseMode();
  DoBeforeScroll();
  ClearBuffers();
  TryFinally(
      [&] {
        // Filling backwards raises active_record_ with each record added, so it ends on the last
        // one.
        InternalLast();
        GetPriorRecord();
        GetPriorRecords();
      },
      [&] {
        eof_ = true;
        DataEvent(deDataSetChange);
      });
  DoAfterScroll();
}

// Steps inside the window only change the active index; at its edge a record is read. With 3 full
// buffers, active record 2 and one more record in the source, MoveBy(2) scrolls once, then hits
// the end: it sets Eof, sends distance -1 and returns 1.
int TDataSet::MoveBy(int distance) {
  CheckBrowseMode();
  int moved = 0;
  DoBeforeScroll();
  if (!((distance > 0 && !eof_) || (distance < 0 && !bof_))) return 0;
  bof_ = false;
  eof_ = false;
  int scrolled = 0;
  TryFinally(
      [&] {
        while (distance > 0) {
          if (active_record_ < record_count_ - 1) {
            ++active_record_;
          } else {
            // Taken before the read, which may change record_count_: only a full window scrolls
            // its rows.
            int shift = record_count_ < buffer_count_ ? 0 : 1;
            if (!GetNextRecord()) {
              eof_ = true;
              break;
            }
            scrolled -= shift;
            if (active_record_ < record_count_ - 1) ++active_record_;
          }
          --distance;
          ++moved;
        }
        while (distance < 0) {
          if (active_record_ > 0) {
            --active_record_;
          } else {
            int shift = record_count_ < buffer_count_ ? 0 : 1;
            if (!GetPriorRecord()) {
              bof_ = true;
              break;
            }
            scrolled += shift;
            // In a growing window GetPriorRecord has raised the index to 1; this brings it back to
            // the new record at 0.
            if (active_record_ > 0) --active_record_;
          }
          ++distance;
          --moved;
        }
      },
      [&] {
        TDataEventInfo info;
        info.distance = scrolled;
        DataEvent(deDataSetScroll, info);
      });
  DoAfterScroll();
  return moved;
}

void TDataSet::Refresh() {
  CheckBrowseMode();
  DoBeforeRefresh();
  // Resync starts from the cursor, so the cursor must first return to the active record.
  UpdateCursorPos();
  InternalRefresh();
  Resync(0);
  DoAfterRefresh();
}

void TDataSet::SetRecNo(int) {}

bool TDataSet::GetCurrentRecord(TRecordBuffer) { return false; }

void TDataSet::SetBlockReadSize(int value) {
  if (value > 0) {
    CheckActive();
    if (state_ != dsBlockRead) {
      CheckBrowseMode();
      SetState(dsBlockRead);
    }
  } else if (state_ == dsBlockRead) {
    SetState(dsBrowse);
  }
  // Stored last, so a failed check or post above leaves the old size in place.
  block_read_size_ = value > 0 ? value : 0;
}

}  // namespace db
