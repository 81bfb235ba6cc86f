// The cursor slots over the engine's record pointer, and keeping the
// dataset's buffer window in step with the engine after its commands.
//
// AtBegin and AtEnd say that the cursor stands before the first or after the
// last record; while it is on a record both are false. The engine's position
// is the truth; the buffer window is rebuilt from it.
#include "dataset/vx_dataset.h"

#include "dataset/date_values.h"
#include "engine/locate.h"
#include "engine/navigation.h"
#include "engine/records.h"
#include "platform/db/errors.h"
#include "support/errors.h"

namespace dataset {

int32_t TVxDataSet::VxiSetToBegin() {
  engine::WorkArea& area = VxiArea("VxiSetToBegin");
  engine::GoTopIfAny(area);
  at_begin_ = true;
  at_end_ = false;
  return kCursorOk;
}

int32_t TVxDataSet::VxiSetToEnd() {
  engine::WorkArea& area = VxiArea("VxiSetToEnd");
  engine::GoBottomIfAny(area);
  at_end_ = true;
  at_begin_ = false;
  return kCursorOk;
}

int32_t TVxDataSet::VxiGetRecord(db::TRecordBuffer buffer, int32_t& recNo) {
  engine::WorkArea& area = VxiArea("VxiGetRecord");
  if (at_begin_) return kAtBeginning;
  if (at_end_) return kAtEnd;
  if (!buffer.empty()) {
    engine::Skip(area, 0);
    LoadRecordBuffer(buffer);
  }
  recNo = engine::RecNo(area);
  return kCursorOk;
}

int32_t TVxDataSet::VxiGetNextRecord(db::TRecordBuffer buffer, int32_t& recNo) {
  engine::WorkArea& area = VxiArea("VxiGetNextRecord");
  if (at_end_) return kAtEnd;
  if (at_begin_) {
    engine::Skip(area, 0);
    at_begin_ = false;
  } else if (!engine::dEOF(area)) {
    engine::Skip(area, 1);
  }
  if (!engine::dEOF(area)) {
    LoadRecordBuffer(buffer);
    recNo = engine::RecNo(area);
    return kCursorOk;
  }
  // Back onto the last record, so that a step back finds it again.
  if (!engine::dBOF(area)) engine::Skip(area, -1);
  at_end_ = true;
  return kAtEnd;
}

int32_t TVxDataSet::VxiGetPriorRecord(db::TRecordBuffer buffer, int32_t& recNo) {
  engine::WorkArea& area = VxiArea("VxiGetPriorRecord");
  if (at_begin_) return kAtBeginning;
  if (at_end_) {
    engine::Skip(area, 0);
    at_end_ = false;
  } else if (!engine::dBOF(area)) {
    engine::Skip(area, -1);
  }
  if (engine::dBOF(area)) {
    at_begin_ = true;
    return kAtBeginning;
  }
  LoadRecordBuffer(buffer);
  recNo = engine::RecNo(area);
  return kCursorOk;
}

int32_t TVxDataSet::VxiGetRecordCount() {
  engine::WorkArea& area = VxiArea("VxiGetRecordCount");
  return VxiKeepsTableOpen() ? engine::RecCount(area) : 1;
}

int32_t TVxDataSet::VxiForceReread() {
  engine::WorkArea& area = VxiArea("VxiForceReread");
  engine::Skip(area, 0);
  return kCursorOk;
}

void TVxDataSet::VxiInitRecord(db::TRecordBuffer) {
  engine::WorkArea& area = VxiArea("VxiInitRecord");
  engine::ClearRecord(area);
}

int32_t TVxDataSet::VxiAppendRecord(db::TRecordBuffer buffer) {
  VxiArea("VxiAppendRecord");  // the dataset must be open
  db::WriteValue<uint8_t>(buffer, 0, 0);
  StoreRecordBuffer(buffer, kAllFields);
  s_AppendWithLock();
  at_begin_ = false;
  at_end_ = false;
  return kCursorOk;
}

int32_t TVxDataSet::VxiInsertRecord(db::TRecordBuffer buffer) { return VxiAppendRecord(buffer); }

int32_t TVxDataSet::VxiPostRecord(db::TRecordBuffer buffer, int) {
  VxiArea("VxiPostRecord");  // the dataset must be open
  if (at_begin_) return kAtBeginning;
  if (at_end_) return kAtEnd;
  StoreRecordBuffer(buffer, kAllFields);
  s_ReplaceWithLock();
  return kCursorOk;
}

int32_t TVxDataSet::VxiDeleteRecord() {
  VxiArea("VxiDeleteRecord");  // the dataset must be open
  s_DeleteWithLock();
  ResyncWhenEmpty();
  return kCursorOk;
}

int32_t TVxDataSet::SafeGo(int32_t n) {
  engine::WorkArea& area = VxiArea("SafeGo");
  if (engine::GoToRecord(area, n)) {
    at_begin_ = false;
    at_end_ = false;
    return kCursorOk;
  }
  return VxiSetToEnd();
}

int32_t TVxDataSet::VxiSetRecNo(int32_t recNo) { return SafeGo(recNo); }

int32_t TVxDataSet::VxiGotoBookmark(db::TConstBuffer bookmark) { return SafeGo(db::ReadValue<int32_t>(bookmark, 0)); }

int32_t TVxDataSet::VxiSetToBookmark(db::TRecordBuffer dest) {
  engine::WorkArea& area = VxiArea("VxiSetToBookmark");
  db::WriteValue<int32_t>(dest, 0, VxiKeepsTableOpen() ? engine::RecNo(area) : 1);
  return kCursorOk;
}

int32_t TVxDataSet::VxiCompareBookmarks(db::TConstBuffer bookmark1, db::TConstBuffer bookmark2, int& result) {
  int32_t a = db::ReadValue<int32_t>(bookmark1, 0);
  int32_t b = db::ReadValue<int32_t>(bookmark2, 0);
  result = a < b ? -1 : a > b ? 1 : 0;
  return kCursorOk;
}

// ---- Keeping the buffer window in step

void TVxDataSet::SyncToEngine() {
  if (support::ErrorCode() != 0) return;
  // The engine command has stored the record (or dropped it): the edit ends
  // without the platform's Post or Cancel.
  if (db::IsEditState(State())) SetState(db::dsBrowse);
  if (s_IsEmptyDbf()) {
    db::ZeroBytes(ActiveBuffer());
    at_begin_ = true;
    at_end_ = true;
    Resync(0);
  } else {
    at_begin_ = false;
    at_end_ = false;
    Resync(db::rmExact);
  }
  DoAfterScroll();
}

void TVxDataSet::EnsureEditing() {
  if (!db::IsEditState(State())) Edit();
  StoreRecordBuffer(ActiveBuffer(), kAllFields);
}

void TVxDataSet::VxiSyncRecord() {
  if (State() == db::dsInsert) {
    StoreRecordBuffer(ActiveBuffer(), kAllFields);
  } else {
    UpdateCursorPos();
  }
}

void TVxDataSet::InternalCancel() { db::ZeroBytes(ActiveBuffer()); }

void TVxDataSet::Post() {
  if (!db::IsEditState(State())) return;
  TVxPrimDataset::Post();
  ResyncWhenEmpty();
}

void TVxDataSet::ResyncWhenEmpty() {
  if (!s_IsEmptyDbf()) return;
  // Nothing is left to show: no blank record may stand in for one.
  at_begin_ = true;
  at_end_ = true;
  Resync(0);
}

// ---- Locate and Lookup

namespace {

// A key value in the form the engine's search takes for it.
engine::SearchValue SearchValueOf(const db::Variant& value) {
  switch (value.GetType()) {
    case db::Variant::Type::Boolean: return value.AsBoolean();
    case db::Variant::Type::Integer:
    case db::Variant::Type::Float: return value.AsFloat();
    case db::Variant::Type::Date: {
      std::string text;
      DateValueToText(value.AsDateTime(), text);
      return text;
    }
    default: return value.AsString();
  }
}

}  // namespace

bool TVxDataSet::VxiLocate(const std::string& keyFields, const db::Variant& keyValues, db::TLocateOptions options) {
  engine::WorkArea& area = VxiArea("VxiLocate");
  std::vector<engine::SearchValue> values;
  for (size_t i = 0; i < keyValues.Count(); ++i) values.push_back(SearchValueOf(keyValues[i]));
  bool found = engine::Locate(area, keyFields, values, (options & db::loCaseInsensitive) != 0,
                              (options & db::loPartialKey) == 0, true);
  if (found) {
    at_begin_ = false;
    at_end_ = false;
  }
  return found;
}

db::Variant TVxDataSet::VxiLookup(const std::string& keyFields, const db::Variant& keyValues,
                                  const std::string& resultFields) {
  engine::WorkArea& area = VxiArea("VxiLookup");
  db::Variant result;
  int32_t start = engine::RecNo(area);
  db::TryFinally(
      [&] {
        if (!VxiLocate(keyFields, keyValues, 0)) return;
        engine::Skip(area, 0);
        db::TDataSetState saved = SetTempState(db::dsCalcFields);
        db::TryFinally(
            [&] {
              LoadRecordBuffer(TempBuffer());
              CalculateFields(TempBuffer());
              result = FieldValues(resultFields);
            },
            [&] { RestoreState(saved); });
      },
      [&] { SafeGo(start); });
  return result;
}

}  // namespace dataset
