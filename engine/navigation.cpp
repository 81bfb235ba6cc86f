// GoTop, GoBottom and Skip: the walks over visible records.
#include "engine/internal/navigation.h"

#include <string>

#include "engine/internal/navigation_steps.h"
#include "engine/internal/record_count.h"
#include "engine/internal/record_io.h"
#include "engine/internal/records.h"
#include "engine/internal/work_areas.h"
#include "support/error_codes.h"
#include "support/errors.h"

namespace engine {

namespace {

constexpr char kDeletedMark = '*';

bool NoErrorPending() { return support::ErrorCode() == 0; }

void RecordSkipError(const WorkArea& area, const char* state) {
  support::SetError(support::kRecordOutOfRange, "Database \"" + area.name + "\" is " + state + ". [SKIP]");
}

// One step of Skip's walk from record r; at_end says whether the walk has run
// out of records (the record read then is the last one, or record 1).
int32_t StepForward(WorkArea& area, const IndexOrder& order, int32_t r, bool& at_end) {
  if (order.indexed) {
    const int32_t next = order.Next(r);
    at_end = next == r;
    r = next;
  } else {
    RefreshCountAtTheEnd(area);
    r = area.current_record + 1;
  }
  if (r > area.record_count) {
    at_end = true;
    r = area.record_count;
  }
  return r;
}

int32_t StepBackward(const WorkArea& area, const IndexOrder& order, int32_t r, bool& at_end) {
  if (order.indexed) {
    const int32_t prior = order.Prior(r);
    at_end = prior == r;
    return prior;
  }
  if (area.current_record <= 1) {
    at_end = true;  // record 1 is read again
    return 1;
  }
  return area.current_record - 1;
}

// Where Skip ends when the walk ran out of records: the end of file going
// forward, the first visible record with BOF set going backward.
void FinishAtEnd(WorkArea& area, const IndexOrder& order, bool forward) {
  if (forward) {
    area.current_record = area.record_count + 1;
    area.eof = true;
    ClearRecordBuffers(area);
    if (order.indexed) order.Synchronise();
    return;
  }
  GoTopOn(area);
  area.bof = true;
  if (order.indexed) order.SetBof();
  if (area.eof) ClearRecordBuffers(area);
}

// Reads the record a walk from one end starts on: the index's first (or
// last) key's record, else record `r` of the file. False when there is none
// (the table is then at its end) or the read failed; the index's read bracket
// is closed again in both cases.
bool ReadWalkStart(WorkArea& area, const IndexOrder& order, bool from_top, int32_t& r) {
  if (order.indexed) {
    order.ReadBracket(true);
    r = from_top ? order.First() : order.Last();
    if (r == area.record_count + 1) {
      SetEofState(area);
      order.ReadBracket(false);
      return false;
    }
  }
  if (!ReadRecord(area, r)) {
    if (order.indexed) order.ReadBracket(false);
    return false;
  }
  return true;
}

// Ends a walk from one end: the index takes the record's key and its read
// bracket is closed.
void FinishWalk(const IndexOrder& order) {
  if (!order.indexed) return;
  order.RefreshCurrentKey();
  order.ReadBracket(false);
}

}  // namespace

bool RecordVisible(const WorkArea& area) {
  return !(area.hide_deleted && !area.record.empty() && area.record[0] == kDeletedMark);
}

bool ReadRecord(WorkArea& area, int32_t r) {
  GetDbfRecord(area, r);
  if (!NoErrorPending()) return false;
  FieldsFromRecord(area);
  return true;
}

void RefreshCountAtTheEnd(WorkArea& area) {
  if (area.current_record >= area.record_count) RefreshRecordCount(area);
}

void SetEofState(WorkArea& area) {
  ClearRecordBuffers(area);
  area.current_record = area.record_count + 1;
  area.bof = true;
  area.eof = true;
}

void GoTopOn(WorkArea& area) {
  if (area.record_count <= 0) return;
  const IndexOrder order = IndexOrder::For(area);
  int32_t r = 1;
  if (!ReadWalkStart(area, order, true, r)) return;
  while (!RecordVisible(area) && !area.eof && NoErrorPending()) {
    int32_t next = r + 1;
    if (order.indexed) {
      next = order.Next(r);
      // An index that stays on the same key has no further one.
      if (order.AtEof() || next == r) next = area.record_count + 1;
    }
    r = next;
    if (r > area.record_count) {
      SetEofState(area);
      if (order.indexed) order.Synchronise();
    } else {
      ReadRecord(area, r);
    }
  }
  FinishWalk(order);
}

void GoBottomOn(WorkArea& area) {
  RefreshRecordCount(area);
  if (area.record_count <= 0) return;
  const IndexOrder order = IndexOrder::For(area);
  int32_t r = area.record_count;
  if (!ReadWalkStart(area, order, false, r)) return;
  while (!RecordVisible(area) && NoErrorPending()) {
    bool ended = false;
    if (order.indexed) {
      const int32_t prior = order.Prior(r);
      ended = order.AtBof() || prior == r;
      r = prior;
    } else {
      r = r - 1;
      ended = area.bof;
    }
    if (r < 1 || ended) {
      SetEofState(area);
      if (order.indexed) {
        order.Synchronise();
        order.SetBof();
        order.SetEof();
      }
      break;
    }
    if (!ReadRecord(area, r)) break;
    if (order.indexed ? order.AtBof() : area.bof) break;
  }
  FinishWalk(order);
}

void SkipOn(WorkArea& area, int32_t n) {
  if (n == 0) {
    if (area.record_count < 1 || area.eof) {
      ClearRecordBuffers(area);
    } else {
      ReadRecord(area, area.current_record);
    }
    return;
  }
  if (area.eof && n > 0) {
    RecordSkipError(area, "past EOF");
    return;
  }
  if (area.record_count == 0) {
    area.bof = true;
    area.eof = true;
    RecordSkipError(area, "empty");
    return;
  }
  const IndexOrder order = IndexOrder::For(area);
  if (n < 0 && order.AtBof()) return;

  const bool forward = n > 0;
  area.bof = false;
  area.eof = false;
  int32_t r = area.current_record;
  if (order.indexed) order.ReadBracket(true);
  int32_t passed = 0;
  bool at_end = false;
  do {
    r = forward ? StepForward(area, order, r, at_end) : StepBackward(area, order, r, at_end);
    if (!ReadRecord(area, r)) {
      if (order.indexed) order.ReadBracket(false);
      return;
    }
    if (RecordVisible(area)) passed += forward ? 1 : -1;
  } while (passed != n && !at_end);

  if (at_end) FinishAtEnd(area, order, forward);
  if (order.indexed) {
    order.ReadBracket(false);
    order.RefreshCurrentKey();
  }
}

bool GoTop(WorkArea& area) {
  support::ClearErrorCode();
  GoTopOn(area);
  return NoErrorPending();
}

bool GoBottom(WorkArea& area) {
  support::ClearErrorCode();
  GoBottomOn(area);
  return NoErrorPending();
}

bool Skip(WorkArea& area, int32_t n) {
  support::ClearErrorCode();
  SkipOn(area, n);
  return NoErrorPending();
}

void GoTop() {
  support::ClearErrorCode();
  if (WorkArea* area = RequireTable("GoTop")) GoTop(*area);
}

void GoBottom() {
  support::ClearErrorCode();
  if (WorkArea* area = RequireTable("GoBottom")) GoBottom(*area);
}

void Skip(int32_t n) {
  support::ClearErrorCode();
  if (WorkArea* area = RequireTable("SKIP()")) Skip(*area, n);
}

}  // namespace engine
