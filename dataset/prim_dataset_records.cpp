// Reading, positioning and writing records of the record-buffer dataset, and
// its bookmarks: each operation runs one or two cursor slots and checks their
// result.
#include "dataset/prim_dataset.h"

#include "platform/db/errors.h"

namespace dataset {

namespace {

// The info area starts with the 32-bit record number in bytes 0 to 3. The flag sits at byte 5, so
// writing either value leaves the other intact.
constexpr size_t kFlagOffsetInInfo = 5;
constexpr int kPostEdited = 1;

}  // namespace

db::TRecordBuffer TVxPrimDataset::BookmarkPart(db::TRecordBuffer buffer) {
  return db::SubBuffer(buffer, layout_.bookmark_offset, static_cast<size_t>(BookmarkSize()));
}

// The cursor moves by one slot call per mode. Reaching either end is an ordinary answer (grBOF,
// grEOF) and never goes through CheckResult. Any other failure does so only when doCheck is set,
// and is otherwise reported as grError.
db::TGetResult TVxPrimDataset::GetRecord(db::TRecordBuffer buffer, db::TGetMode mode, bool doCheck) {
  int32_t recNo = 0;
  int32_t code = kCursorOk;
  switch (mode) {
    case db::gmCurrent: code = VxiGetRecord(buffer, recNo); break;
    case db::gmNext: code = VxiGetNextRecord(buffer, recNo); break;
    case db::gmPrior: code = VxiGetPriorRecord(buffer, recNo); break;
  }
  switch (code) {
    case kCursorOk:
      SetBookmarkFlag(buffer, db::bfCurrent);
      // The number has to be stored before GetCalcFields: GetRecNo reads it from the calc buffer
      // while the state is dsCalcFields.
      db::WriteValue<int32_t>(buffer, layout_.info_offset, recNo);
      GetCalcFields(buffer);
      // Fills the buffer's bookmark bytes from the cursor's position. InternalSetToRecord later
      // uses these bytes to bring the cursor back to this record.
      CheckResult(VxiSetToBookmark(BookmarkPart(buffer)));
      return db::grOK;
    case kAtBeginning: return db::grBOF;
    case kAtEnd: return db::grEOF;
    default:
      if (doCheck) CheckResult(code);
      return db::grError;
  }
}

bool TVxPrimDataset::GetCurrentRecord(db::TRecordBuffer buffer) {
  if (IsEmpty() || GetBookmarkFlag(ActiveBuffer()) != db::bfCurrent) return false;
  // The cursor may stand on another record than the active one, for instance after filling other
  // row buffers, so it is brought back before the read.
  UpdateCursorPos();
  int32_t recNo = 0;
  return VxiGetRecord(buffer, recNo) == kCursorOk;
}

void TVxPrimDataset::InternalFirst() { CheckResult(VxiSetToBegin()); }

void TVxPrimDataset::InternalLast() { CheckResult(VxiSetToEnd()); }

void TVxPrimDataset::InternalRefresh() { CheckResult(VxiForceReread()); }

void TVxPrimDataset::InternalEdit() {
  int32_t recNo = 0;
  // Rereads the record into the active buffer, so that editing starts from what the table holds
  // now. The record number is not needed here.
  CheckResult(VxiGetRecord(ActiveBuffer(), recNo));
}

int TVxPrimDataset::GetRecNo() {
  CheckActive();
  db::TRecordBuffer buffer = State() == db::dsCalcFields ? CalcBuffer() : ActiveBuffer();
  return db::ReadValue<int32_t>(buffer, layout_.info_offset);
}

int TVxPrimDataset::GetRecordCount() {
  CheckActive();
  return VxiGetRecordCount();
}

void TVxPrimDataset::SetRecNo(int value) {
  CheckBrowseMode();
  // Asking for the present record ends here, before any scroll event fires.
  if (value == RecNo()) return;
  DoBeforeScroll();
  // A number the source refuses leaves the dataset where it was.
  if (VxiSetRecNo(value) != kCursorOk) return;
  Resync(db::rmCenter);
  DoAfterScroll();
}

bool TVxPrimDataset::FindRecord(bool restart, bool goForward) {
  CheckBrowseMode();
  DoBeforeScroll();
  SetFound(false);
  UpdateCursorPos();
  // The slots below move the cursor directly, so the base class is told that its idea of the
  // cursor position no longer holds.
  CursorPosChanged();
  int32_t recNo = 0;
  int32_t code;
  if (goForward) {
    if (restart) CheckResult(VxiSetToBegin());
    // The empty buffer asks for the move alone; Resync fills the row buffers afterwards. After a
    // restart this step lands on the first record, otherwise on the one after the active record.
    code = VxiGetNextRecord({}, recNo);
  } else {
    if (restart) CheckResult(VxiSetToEnd());
    code = VxiGetPriorRecord({}, recNo);
  }
  bool found = code == kCursorOk;
  if (found) {
    Resync(db::rmExact | db::rmCenter);
    SetFound(true);
    DoAfterScroll();
  }
  return found;
}

bool TVxPrimDataset::Locate(const std::string& keyFields, const db::Variant& keyValues, db::TLocateOptions options) {
  CheckBrowseMode();
  DoBeforeScroll();
  bool found = VxiLocate(keyFields, keyValues, options);
  if (found) {
    // Only a hit refreshes the row buffers and fires the after-scroll event. Unlike FindRecord,
    // this method does not touch the Found state.
    Resync(db::rmExact | db::rmCenter);
    DoAfterScroll();
  }
  return found;
}

db::Variant TVxPrimDataset::Lookup(const std::string& keyFields, const db::Variant& keyValues,
                                   const std::string& resultFields) {
  return VxiLookup(keyFields, keyValues, resultFields);
}

// ---- Bookmarks

void TVxPrimDataset::GetBookmarkData(db::TRecordBuffer buffer, std::span<uint8_t> data) {
  db::CopyBytes(data, BookmarkPart(buffer));
}

void TVxPrimDataset::SetBookmarkData(db::TRecordBuffer buffer, db::TConstBuffer data) {
  // Only the first BookmarkSize() bytes of data are taken, so data must hold at least that many.
  db::CopyBytes(BookmarkPart(buffer), db::SubBuffer(data, 0, static_cast<size_t>(BookmarkSize())));
}

db::TBookmarkFlag TVxPrimDataset::GetBookmarkFlag(db::TRecordBuffer buffer) {
  return static_cast<db::TBookmarkFlag>(db::ReadValue<uint8_t>(buffer, layout_.info_offset + kFlagOffsetInInfo));
}

void TVxPrimDataset::SetBookmarkFlag(db::TRecordBuffer buffer, db::TBookmarkFlag flag) {
  db::WriteValue<uint8_t>(buffer, layout_.info_offset + kFlagOffsetInInfo, flag);
}

void TVxPrimDataset::InternalGotoBookmark(db::TConstBuffer bookmark) { CheckResult(VxiGotoBookmark(bookmark)); }

void TVxPrimDataset::InternalSetToRecord(db::TRecordBuffer buffer) { InternalGotoBookmark(BookmarkPart(buffer)); }

bool TVxPrimDataset::BookmarkValid(const db::TBookmark& bookmark) {
  if (!IsCursorOpen()) return false;
  // The test really moves the cursor to the bookmark and reads there, so the known position is
  // given up first. A bookmark counts as valid only if both steps succeed.
  CursorPosChanged();
  int32_t recNo = 0;
  return VxiGotoBookmark(bookmark) == kCursorOk && VxiGetRecord({}, recNo) == kCursorOk;
}

int TVxPrimDataset::CompareBookmarks(const db::TBookmark& bookmark1, const db::TBookmark& bookmark2) {
  // An empty bookmark sorts after a filled one: empty against filled gives 1, filled against empty
  // gives -1, and two empty ones give 0.
  if (bookmark1.empty()) return bookmark2.empty() ? 0 : 1;
  if (bookmark2.empty()) return -1;
  if (!IsCursorOpen()) return 0;
  int result = 0;
  VxiCompareBookmarks(bookmark1, bookmark2, result);
  return result;
}

// ---- Writing

void TVxPrimDataset::InternalInitRecord(db::TRecordBuffer buffer) {
  // Clears the whole buffer, including the bookmark and info areas, so nothing of an earlier
  // record remains. It must precede VxiInitRecord, whose values it would otherwise wipe out.
  db::ZeroBytes(db::SubBuffer(buffer, 0, layout_.buffer_size));
  VxiInitRecord(buffer);
}

void TVxPrimDataset::InternalAddRecord(db::TRecordBuffer buffer, bool append) {
  CheckResult(append ? VxiAppendRecord(buffer) : VxiInsertRecord(buffer));
}

void TVxPrimDataset::InternalPost() {
  // The base class goes first: if it throws, no slot has written anything yet.
  db::TDataSet::InternalPost();
  if (State() == db::dsEdit) {
    CheckResult(VxiPostRecord(ActiveBuffer(), kPostEdited));
  } else {
    // Every state other than dsEdit is posted as a new record.
    CheckResult(VxiInsertRecord(ActiveBuffer()));
  }
}

void TVxPrimDataset::InternalDelete() { CheckResult(VxiDeleteRecord()); }

void TVxPrimDataset::DoOnNewRecord() {
  if (GetRecordCount() < 1) ClearBuffers();
  db::TDataSet::DoOnNewRecord();
}

}  // namespace dataset
