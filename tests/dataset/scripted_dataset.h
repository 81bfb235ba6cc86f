// A record-buffer dataset over whole numbers held in memory, for the tests of
// the record-buffer base: its cursor slots behave like a table's (a cursor
// before the first, on a record, or after the last) and any slot's result
// code can be forced, so the base's checks and edge cases can be driven.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dataset/prim_dataset.h"
#include "platform/db/errors.h"

namespace testing_dataset {

// The base class drives the slots, and they share one cursor, pos_, over rows_. Rows count from 0
// and record numbers from 1, so row 0 is record 1; -1 means before the first row and Count() after
// the last. A record buffer holds the deleted flag in byte 0 and the number in bytes 1 to 4.
class ScriptedDataset : public dataset::TVxPrimDataset {
 public:
  explicit ScriptedDataset(std::vector<int32_t> rows = {}) : rows_(std::move(rows)) { SetName("scripted"); }
  // Closing has to happen here, while this class's slots can still be called; in the base
  // destructor the overrides are gone. An exception leaving a destructor would end the program, so
  // it is handed to the handler instead.
  ~ScriptedDataset() override {
    try {
      Close();
    } catch (...) {
      InternalHandleException();
    }
  }

  std::vector<int32_t> rows_;
  int32_t open_code = 0;        // what VxiOpen answers
  int32_t next_code = 0;        // forced answer of VxiGetNextRecord when not 0
  int32_t set_recno_code = 0;   // forced answer of VxiSetRecNo when not 0
  int set_recno_calls = 0;
  int position() const { return pos_; }

  using dataset::TVxPrimDataset::ActiveBuffer;

 protected:
  void InternalInitFieldDefs() override {
    // Cleared first so that defining the fields again does not add "n" twice.
    FieldDefs().Clear();
    FieldDefs().Add("n", db::ftInteger);
  }

  int32_t VxiOpen() override { return open_code; }
  int32_t VxiClose() override { return 0; }
  int VxiGetRecordSize() override { return 5; }  // deleted flag + the number
  int VxiGetBookmarkSize() override { return 4; }
  int VxiCursorKind() override { return 0; }
  int32_t VxiSetToBegin() override {
    pos_ = -1;
    return 0;
  }
  int32_t VxiSetToEnd() override {
    pos_ = Count();
    return 0;
  }
  int32_t VxiGetRecordCount() override { return Count(); }
  int32_t VxiForceReread() override { return 0; }

  // Reads at the cursor without moving it.
  int32_t VxiGetRecord(db::TRecordBuffer buffer, int32_t& recNo) override {
    if (pos_ < 0) return dataset::kAtBeginning;
    if (pos_ >= Count()) return dataset::kAtEnd;
    return Fill(buffer, recNo);
  }
  int32_t VxiGetNextRecord(db::TRecordBuffer buffer, int32_t& recNo) override {
    if (next_code != 0) return next_code;
    // From the last row the cursor goes to Count() and stays there on further calls. With no rows,
    // -1 >= -1 holds and the end is reported at once.
    if (pos_ >= Count() - 1) {
      pos_ = Count();
      return dataset::kAtEnd;
    }
    ++pos_;
    return Fill(buffer, recNo);
  }
  int32_t VxiGetPriorRecord(db::TRecordBuffer buffer, int32_t& recNo) override {
    // The mirror case: from row 0 the cursor goes to -1, while from Count() a step back lands on
    // the last row.
    if (pos_ <= 0) {
      pos_ = -1;
      return dataset::kAtBeginning;
    }
    --pos_;
    return Fill(buffer, recNo);
  }

  int32_t VxiGetFieldData(const db::TField&, db::TRecordBuffer buffer, bool& isBlank,
                          db::TRecordBuffer dest) override {
    isBlank = false;
    // An empty destination means that only the blank flag is wanted.
    if (!dest.empty()) db::CopyBytes(dest, db::SubBuffer(buffer, 1, 4));
    return 0;
  }
  int32_t VxiSetFieldData(db::TField&, db::TRecordBuffer buffer, db::TConstBuffer source) override {
    // An empty source is stored as 0, as the record has no way to mark a null.
    db::WriteValue<int32_t>(buffer, 1, source.empty() ? 0 : db::ReadValue<int32_t>(source, 0));
    return 0;
  }

  int32_t VxiSetRecNo(int32_t recNo) override {
    // Counted before the forced answer, so refused calls count as well.
    ++set_recno_calls;
    if (set_recno_code != 0) return set_recno_code;
    // With three rows, number 3 gives row 2, while 0 or 4 put the cursor after the last row and
    // still answer 0.
    pos_ = recNo >= 1 && recNo <= Count() ? recNo - 1 : Count();
    return 0;
  }
  int32_t VxiGotoBookmark(db::TConstBuffer bookmark) override {
    int32_t recNo = db::ReadValue<int32_t>(bookmark, 0);
    pos_ = recNo >= 1 && recNo <= Count() ? recNo - 1 : Count();
    return 0;
  }
  int32_t VxiSetToBookmark(db::TRecordBuffer dest) override {
    db::WriteValue<int32_t>(dest, 0, pos_ + 1);
    return 0;
  }
  int32_t VxiCompareBookmarks(db::TConstBuffer a, db::TConstBuffer b, int& result) override {
    int32_t x = db::ReadValue<int32_t>(a, 0);
    int32_t y = db::ReadValue<int32_t>(b, 0);
    result = x < y ? -1 : x > y ? 1 : 0;
    return 0;
  }

  int32_t VxiAppendRecord(db::TRecordBuffer buffer) override {
    rows_.push_back(db::ReadValue<int32_t>(buffer, 1));
    pos_ = Count() - 1;
    return 0;
  }
  // The place of insertion is ignored: the new row goes to the end.
  int32_t VxiInsertRecord(db::TRecordBuffer buffer) override { return VxiAppendRecord(buffer); }
  int32_t VxiPostRecord(db::TRecordBuffer buffer, int) override {
    // at() throws when the cursor is not on a row.
    rows_.at(static_cast<size_t>(pos_)) = db::ReadValue<int32_t>(buffer, 1);
    return 0;
  }
  int32_t VxiDeleteRecord() override {
    // The cursor must be on a row. It keeps its index, so it then stands on the row that followed,
    // or after the last if the final row was removed.
    rows_.erase(rows_.begin() + pos_);
    return 0;
  }
  void VxiInitRecord(db::TRecordBuffer) override {}
  bool VxiLocate(const std::string&, const db::Variant&, db::TLocateOptions) override { return false; }
  db::Variant VxiLookup(const std::string&, const db::Variant&, const std::string&) override { return {}; }

 private:
  int Count() const { return static_cast<int>(rows_.size()); }
  int32_t Fill(db::TRecordBuffer buffer, int32_t& recNo) {
    // An empty buffer skips the value and yields just the record number.
    if (!buffer.empty()) db::WriteValue<int32_t>(buffer, 1, rows_.at(static_cast<size_t>(pos_)));
    recNo = pos_ + 1;
    return 0;
  }

  int pos_ = -1;
};

}  // namespace testing_dataset
