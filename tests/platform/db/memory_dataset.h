// A dataset over rows held in memory, used by the dataset tests and the
// scrolling benchmark. It implements the record-buffer protocol the way a real
// record source does: a cursor that can stand before the first row (-1), on a
// row, or after the last row (row count), bookmarks that stay valid when rows
// are inserted or deleted (a row id), calculated fields after the record data,
// memo values kept outside the record behind a handle.
#pragma once

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/dataset.h"
#include "platform/db/errors.h"

namespace testing_db {

// Here size counts the characters of a string column; the storage width of the other types does
// not depend on it. The required mark is just passed on to the field definition.
struct Column {
  std::string name;
  db::TFieldType type = db::ftString;
  int size = 0;
  bool required = false;
};

// A record buffer holds, in order, the columns (each a flag byte, 0 for null, followed by its
// value), the calculated fields, a 4-byte row id as bookmark and one byte for the bookmark flag.
// Storage keeps the column part alone. An integer followed by a string of 20 starts at offsets 0
// and 5 and takes 5 + 22 = 27 bytes.
class MemoryDataSet : public db::TDataSet {
 public:
  explicit MemoryDataSet(std::vector<Column> columns) : columns_(std::move(columns)) {
    for (const Column& column : columns_) {
      offsets_.push_back(record_size_);
      record_size_ += 1 + StoredSize(column);
    }
  }
  // Closing must happen here, because the overrides that Close relies on can no longer be reached
  // from the base destructor. Exceptions go to the handler, since one escaping a destructor would
  // end the program.
  ~MemoryDataSet() override {
    try {
      Close();
    } catch (...) {
      InternalHandleException();
    }
  }

  // Adds a row directly to the storage (no events); Null leaves a value blank.
  void AddRow(const std::vector<db::Variant>& values) {
    // The zeroed data makes every column null to begin with, so columns without a value stay null.
    // Values beyond the last column are ignored.
    Row row{next_id_++, std::vector<uint8_t>(static_cast<size_t>(record_size_), 0)};
    for (size_t i = 0; i < values.size() && i < columns_.size(); ++i) EncodeValue(row.data, i, values[i]);
    rows_.push_back(std::move(row));
    index_dirty_ = true;
  }
  int StoredCount() const { return static_cast<int>(rows_.size()); }
  // The stored text of a string or memo column, for checking what reached the storage.
  std::string StoredText(int row, int column) const {
    const Row& r = rows_.at(static_cast<size_t>(row));
    size_t offset = static_cast<size_t>(offsets_.at(static_cast<size_t>(column)));
    if (r.data[offset] == 0) return {};
    if (columns_[static_cast<size_t>(column)].type == db::ftMemo) {
      // Handles count from 1, hence the - 1.
      return blobs_.at(db::ReadValue<uint32_t>(r.data, offset + 1) - 1);
    }
    // Reads up to the first zero byte; StoredSize reserves one byte more than the text can fill,
    // so there is one.
    return std::string(reinterpret_cast<const char*>(&r.data[offset + 1]));
  }
  // Meant for columns stored as a 4-byte integer. The null flag is not looked at: a null value has
  // zeroed bytes and reads as 0.
  int32_t StoredInteger(int row, int column) const {
    return db::ReadValue<int32_t>(rows_.at(static_cast<size_t>(row)).data,
                                  static_cast<size_t>(offsets_.at(static_cast<size_t>(column))) + 1);
  }

  bool read_only = false;
  int goto_count = 0;  // InternalGotoBookmark calls: how often the cursor was re-positioned

  // Exposed for tests of the buffer window.
  using db::TDataSet::CurrentRecord;

 protected:
  std::vector<uint8_t> AllocRecordBuffer() override { return std::vector<uint8_t>(buffer_size_, 0); }

  // Moves the cursor, loads the row and repeats until a row passes the filter or an end is
  // reached. With 3 rows and pos_ at 2, gmNext sets pos_ to 3 and returns grEOF; a following
  // gmPrior comes back to row 2.
  db::TGetResult GetRecord(db::TRecordBuffer buffer, db::TGetMode mode, bool doCheck) override {
    for (;;) {
      int n = StoredCount();
      switch (mode) {
        case db::gmCurrent:
          if (pos_ < 0) return db::grBOF;
          if (pos_ >= n) return db::grEOF;
          break;
        case db::gmNext:
          if (pos_ >= n - 1) {
            pos_ = n;
            return db::grEOF;
          }
          ++pos_;
          break;
        case db::gmPrior:
          if (pos_ <= 0) {
            pos_ = -1;
            return db::grBOF;
          }
          --pos_;
          break;
      }
      // The buffer is filled before filtering because the filter reads the record, including its
      // calculated fields, from it.
      FillBuffer(buffer, rows_[static_cast<size_t>(pos_)]);
      if (!Filtered() || RecordPassesFilter(buffer)) return db::grOK;
      // gmCurrent does not move, so looping again would test the same row for ever.
      if (mode == db::gmCurrent) {
        if (doCheck) db::DatabaseError(db::msg::kRecordNotFound);
        return db::grError;
      }
    }
  }

  int GetRecordSize() override { return record_size_; }

  void GetBookmarkData(db::TRecordBuffer buffer, std::span<uint8_t> data) override {
    db::CopyBytes(data, db::SubBuffer(buffer, bookmark_offset_, 4));
  }
  void SetBookmarkData(db::TRecordBuffer buffer, db::TConstBuffer data) override {
    db::CopyBytes(db::SubBuffer(buffer, bookmark_offset_, 4), db::SubBuffer(data, 0, 4));
  }
  db::TBookmarkFlag GetBookmarkFlag(db::TRecordBuffer buffer) override {
    return static_cast<db::TBookmarkFlag>(db::ReadValue<uint8_t>(buffer, bookmark_offset_ + 4));
  }
  void SetBookmarkFlag(db::TRecordBuffer buffer, db::TBookmarkFlag flag) override {
    db::WriteValue<uint8_t>(buffer, bookmark_offset_ + 4, flag);
  }
  void ClearCalcFields(db::TRecordBuffer buffer) override {
    db::ZeroBytes(db::SubBuffer(buffer, static_cast<size_t>(record_size_), static_cast<size_t>(CalcFieldsSize())));
  }

  bool IsCursorOpen() override { return cursor_open_; }

  void InternalOpen() override {
    // The cursor is open before the definitions are read, so reading them does
    // not open and close a cursor of its own.
    cursor_open_ = true;
    FieldDefs().SetUpdated(false);
    FieldDefs().Update();
    if (DefaultFields()) CreateFields();
    BindFields(true);
    SetBookmarkSize(4);
    // Both numbers depend on this open's calculated fields, so buffers must be allocated after
    // them. The 5 extra bytes are the row id and the flag.
    bookmark_offset_ = static_cast<size_t>(record_size_ + CalcFieldsSize());
    buffer_size_ = bookmark_offset_ + 5;
    pos_ = -1;
  }

  // Undoes the open in reverse: the fields are unbound before the default ones are destroyed, and
  // the cursor counts as closed last.
  void InternalClose() override {
    BindFields(false);
    if (DefaultFields()) DestroyFields();
    cursor_open_ = false;
  }

  void InternalInitFieldDefs() override {
    FieldDefs().Clear();
    // Definitions are added in column order, and FieldOffset relies on it when it takes FieldNo -
    // 1 as the column index.
    for (const Column& column : columns_) FieldDefs().Add(column.name, column.type, column.size, column.required);
  }

  // Stands before the first row, so the next gmNext delivers row 0; InternalLast does the same for
  // gmPrior from the other end.
  void InternalFirst() override { pos_ = -1; }
  void InternalLast() override { pos_ = StoredCount(); }

  void InternalGotoBookmark(db::TConstBuffer bookmark) override {
    // Counted before the lookup, so a failed attempt counts too, as do calls through
    // InternalSetToRecord.
    ++goto_count;
    int position = PositionOf(db::ReadValue<uint32_t>(bookmark, 0));
    if (position < 0) db::DatabaseError(db::msg::kRecordNotFound);
    pos_ = position;
  }
  void InternalSetToRecord(db::TRecordBuffer buffer) override {
    InternalGotoBookmark(db::SubBuffer(buffer, bookmark_offset_, 4));
  }

  // While fields are calculated, the record in question is in the calculation buffer, not the
  // active one. Records without a current bookmark, such as a new one, give -1. Otherwise the
  // result counts from 1.
  int GetRecNo() override {
    db::TRecordBuffer buffer = State() == db::dsCalcFields ? CalcBuffer() : ActiveBuffer();
    if (buffer.empty() || (State() != db::dsCalcFields && IsEmpty())) return -1;
    if (GetBookmarkFlag(buffer) != db::bfCurrent) return -1;
    return PositionOf(db::ReadValue<uint32_t>(buffer, bookmark_offset_)) + 1;
  }
  int GetRecordCount() override {
    CheckActive();
    // Counts the stored rows, whether or not they pass a filter.
    return StoredCount();
  }
  bool GetCanModify() override { return !read_only; }

 public:
  void SetRecNo(int value) override {
    CheckBrowseMode();
    // A number out of range or equal to the current one is ignored without an error or a scroll
    // event.
    if (value == RecNo() || value < 1 || value > StoredCount()) return;
    DoBeforeScroll();
    pos_ = value - 1;
    Resync(db::rmExact | db::rmCenter);
    DoAfterScroll();
  }
  bool BookmarkValid(const db::TBookmark& bookmark) override {
    return cursor_open_ && bookmark.size() == 4 && PositionOf(db::ReadValue<uint32_t>(bookmark, 0)) >= 0;
  }
  // Orders by present position, not by id: a row inserted in the middle has the highest id but
  // still comes before the rows after it. An id that is gone has position -1 and sorts first.
  int CompareBookmarks(const db::TBookmark& a, const db::TBookmark& b) override {
    if (a.empty() || b.empty()) return db::TDataSet::CompareBookmarks(a, b);
    int pa = PositionOf(db::ReadValue<uint32_t>(a, 0));
    int pb = PositionOf(db::ReadValue<uint32_t>(b, 0));
    return pa < pb ? -1 : pa > pb ? 1 : 0;
  }
  bool GetCurrentRecord(db::TRecordBuffer buffer) override {
    if (IsEmpty() || GetBookmarkFlag(ActiveBuffer()) != db::bfCurrent) return false;
    // Reading ahead for the buffer window can leave pos_ on another row, so the cursor is brought
    // back to the active record before it is used.
    UpdateCursorPos();
    FillBuffer(buffer, rows_.at(static_cast<size_t>(pos_)));
    return true;
  }

  // The result says whether the field has a value. An empty dest asks just that and copies
  // nothing.
  bool GetFieldData(const db::TField& field, db::TRecordBuffer dest) override {
    db::TRecordBuffer buffer = RecordBufferForState();
    if (buffer.empty()) return false;
    size_t offset = FieldOffset(field);
    if (db::ReadValue<uint8_t>(buffer, offset) == 0) return false;
    if (!dest.empty()) db::CopyBytes(dest, db::SubBuffer(buffer, offset + 1, dest.size()));
    return true;
  }

  void SetFieldData(db::TField& field, db::TConstBuffer source) override {
    db::TDataSetState state = State();
    bool writable = state == db::dsEdit || state == db::dsInsert || state == db::dsSetKey ||
                    state == db::dsCalcFields || state == db::dsFilter || state == db::dsNewValue ||
                    state == db::dsInternalCalc;
    if (!writable) db::DatabaseError(db::msg::kNotEditing);
    db::TRecordBuffer buffer = RecordBufferForState();
    if (buffer.empty()) db::DatabaseError(db::msg::kNotEditing);
    // Column fields go through the checks below and validation before any byte is written, so a
    // refusal leaves the buffer untouched. Calculated fields skip them.
    if (field.FieldNo() > 0) {
      if (state == db::dsCalcFields) db::DatabaseError(db::msg::kNotEditing);
      // Read-only fields still accept values for a search key or a filter, since neither changes a
      // stored row.
      if (field.ReadOnly() && state != db::dsSetKey && state != db::dsFilter) {
        db::DatabaseErrorFmt(db::msg::kFieldReadOnly, {field.DisplayName()});
      }
      field.Validate(source);
    }
    WriteFieldBytes(buffer, FieldOffset(field), static_cast<size_t>(field.DataSize()), source);
    // Filling calculated fields, filter values or new values is not reported as a change by the
    // user of the record.
    if (state != db::dsCalcFields && state != db::dsFilter && state != db::dsNewValue) {
      db::TDataEventInfo info;
      info.field = &field;
      DataEvent(db::deFieldChange, info);
    }
  }

  std::unique_ptr<db::TStream> CreateBlobStream(db::TField& field, db::TBlobStreamMode mode) override;

 protected:
  void InternalInitRecord(db::TRecordBuffer buffer) override { db::ZeroBytes(buffer); }

  void InternalPost() override {
    db::TDataSet::InternalPost();
    db::TRecordBuffer buffer = ActiveBuffer();
    db::TConstBuffer data = db::SubBuffer(db::TConstBuffer(buffer), 0, static_cast<size_t>(record_size_));
    // Replacing the data in place keeps the row id, so existing bookmarks stay valid and the
    // position index need not be rebuilt.
    if (State() == db::dsEdit) {
      if (pos_ < 0 || pos_ >= StoredCount()) db::DatabaseError(db::msg::kRecordNotFound);
      rows_[static_cast<size_t>(pos_)].data.assign(data.begin(), data.end());
      return;
    }
    // A record flagged bfEOF is appended; others go in front of the row under the cursor. The
    // clamp turns -1, before the first row, into 0.
    int at = GetBookmarkFlag(buffer) == db::bfEOF ? StoredCount() : std::clamp(pos_, 0, StoredCount());
    InsertRow(at, data);
  }

  void InternalAddRecord(db::TRecordBuffer buffer, bool append) override {
    db::TConstBuffer data = db::SubBuffer(db::TConstBuffer(buffer), 0, static_cast<size_t>(record_size_));
    InsertRow(append ? StoredCount() : std::clamp(pos_, 0, StoredCount()), data);
  }

  void InternalDelete() override {
    if (pos_ < 0 || pos_ >= StoredCount()) db::DatabaseError(db::msg::kRecordNotFound);
    // pos_ is unchanged and now stands on the row that followed. If the last of 3 rows goes, pos_
    // 2 equals the new count, which means after the last row.
    rows_.erase(rows_.begin() + pos_);
    index_dirty_ = true;
  }

 private:
  friend class MemoBlobStream;

  struct Row {
    uint32_t id;
    std::vector<uint8_t> data;
  };

  // Width of a value without its flag byte. It must agree with what EncodeValue and the field
  // objects write, or neighbouring columns would overlap.
  static int StoredSize(const Column& column) {
    switch (column.type) {
      case db::ftString: return column.size + 1;
      case db::ftFloat:
      case db::ftDateTime: return 8;
      case db::ftBoolean: return 2;
      default: return 4;  // integer, date, time, blob handle
    }
  }

  size_t FieldOffset(const db::TField& field) const {
    if (field.FieldNo() > 0) {
      size_t index = static_cast<size_t>(field.FieldNo() - 1);
      if (index >= offsets_.size()) throw db::ERangeError();
      return static_cast<size_t>(offsets_[index]);
    }
    return static_cast<size_t>(record_size_ + field.Offset());
  }

  // The place is cleared first so that a shorter text leaves no tail of the longer one before it.
  // An empty source sets the flag to 0, which makes the field null.
  static void WriteFieldBytes(db::TRecordBuffer buffer, size_t offset, size_t size, db::TConstBuffer source) {
    db::TRecordBuffer place = db::SubBuffer(buffer, offset + 1, size);
    db::ZeroBytes(place);
    db::WriteValue<uint8_t>(buffer, offset, source.empty() ? 0 : 1);
    db::CopyBytes(place, source);
  }

  void EncodeValue(std::vector<uint8_t>& data, size_t column, const db::Variant& value) {
    if (value.IsNull()) return;
    const Column& c = columns_[column];
    size_t offset = static_cast<size_t>(offsets_[column]);
    data[offset] = 1;
    switch (c.type) {
      case db::ftString: {
        // Cutting to the column size leaves the last reserved byte zero, which ends the text.
        std::string text = value.AsString().substr(0, static_cast<size_t>(c.size));
        std::copy(text.begin(), text.end(), data.begin() + static_cast<long>(offset) + 1);
        break;
      }
      case db::ftInteger: db::WriteValue<int32_t>(data, offset + 1, static_cast<int32_t>(value.AsInteger())); break;
      case db::ftFloat: db::WriteValue<double>(data, offset + 1, value.AsFloat()); break;
      case db::ftBoolean: db::WriteValue<int16_t>(data, offset + 1, value.AsBoolean() ? 1 : 0); break;
      case db::ftDate:
        // Dates are kept as the stamp's day number: 36527 is stored as 730121. Times keep the
        // stamp's milliseconds, and a date with time becomes total milliseconds in a double.
        db::WriteValue<int32_t>(data, offset + 1, db::DateTimeToTimeStamp(value.AsDateTime()).Date);
        break;
      case db::ftTime:
        db::WriteValue<int32_t>(data, offset + 1, db::DateTimeToTimeStamp(value.AsDateTime()).Time);
        break;
      case db::ftDateTime:
        db::WriteValue<double>(data, offset + 1, db::TimeStampToMSecs(db::DateTimeToTimeStamp(value.AsDateTime())));
        break;
      default:
        blobs_.push_back(value.AsString());
        // Taking the size after the push makes the first handle 1, so 0 is never a handle.
        db::WriteValue<uint32_t>(data, offset + 1, static_cast<uint32_t>(blobs_.size()));
        break;
    }
  }

  // The bookmark and its flag must be in place before GetCalcFields, because a calculation handler
  // may ask for RecNo, and GetRecNo reads both from this buffer.
  void FillBuffer(db::TRecordBuffer buffer, const Row& row) {
    db::CopyBytes(buffer, row.data);
    db::WriteValue<uint32_t>(buffer, bookmark_offset_, row.id);
    SetBookmarkFlag(buffer, db::bfCurrent);
    GetCalcFields(buffer);
  }

  void InsertRow(int at, db::TConstBuffer data) {
    rows_.insert(rows_.begin() + at, Row{next_id_++, std::vector<uint8_t>(data.begin(), data.end())});
    index_dirty_ = true;
    pos_ = at;
  }

  // Rebuilds the index on the first lookup after rows were added or removed, so adding many rows
  // in a run costs one rebuild. Gives -1 for an id that is not stored.
  int PositionOf(uint32_t id) {
    if (index_dirty_) {
      position_of_.clear();
      for (size_t i = 0; i < rows_.size(); ++i) position_of_[rows_[i].id] = static_cast<int>(i);
      index_dirty_ = false;
    }
    auto found = position_of_.find(id);
    return found == position_of_.end() ? -1 : found->second;
  }

  // Memo values: the text of a memo field of the record being read or edited.
  std::string ReadMemo(const db::TField& field) {
    db::TRecordBuffer buffer = RecordBufferForState();
    if (buffer.empty()) return {};
    size_t offset = FieldOffset(field);
    if (db::ReadValue<uint8_t>(buffer, offset) == 0) return {};
    return blobs_.at(db::ReadValue<uint32_t>(buffer, offset + 1) - 1);
  }
  // Empty text is stored as null. Other text is added as a new entry instead of overwriting the
  // old one, which the stored row may still need after Cancel. The change is reported here because
  // this path does not use SetFieldData.
  void StoreMemo(db::TField& field, const std::string& text) {
    db::TRecordBuffer buffer = ActiveBuffer();
    size_t offset = FieldOffset(field);
    if (text.empty()) {
      WriteFieldBytes(buffer, offset, 4, {});
    } else {
      blobs_.push_back(text);
      uint32_t handle = static_cast<uint32_t>(blobs_.size());
      WriteFieldBytes(buffer, offset, 4, db::BytesOf(handle));
    }
    db::TDataEventInfo info;
    info.field = &field;
    DataEvent(db::deFieldChange, info);
  }

  std::vector<Column> columns_;
  std::vector<int> offsets_;
  int record_size_ = 0;
  size_t bookmark_offset_ = 0;
  size_t buffer_size_ = 0;
  std::vector<Row> rows_;
  // Entries are added but not removed, so a handle once given out keeps pointing to the same text.
  std::vector<std::string> blobs_;
  uint32_t next_id_ = 1;
  // Ranges from -1, before the first row, to the row count, after the last.
  int pos_ = -1;
  bool cursor_open_ = false;
  bool index_dirty_ = true;
  std::unordered_map<uint32_t, int> position_of_;
};

// A memo value as a memory stream; a stream opened for writing stores its
// content into the record being edited when it is destroyed.
class MemoBlobStream : public db::TMemoryStream {
 public:
  // Opened for plain writing the stream starts empty. In the other modes it holds the present text
  // and is rewound, since writing that text moved the position.
  MemoBlobStream(MemoryDataSet& dataset, db::TField& field, db::TBlobStreamMode mode)
      : dataset_(dataset), field_(field), mode_(mode) {
    if (mode != db::bmWrite) {
      WriteString(dataset.ReadMemo(field));
      SetPosition(0);
    }
  }
  // The value reaches the record here and not during the writes, so the stream must be destroyed
  // while the record is still being edited. Errors go to the application handler because a
  // destructor must not throw.
  ~MemoBlobStream() override {
    if (mode_ == db::bmRead) return;
    try {
      SetPosition(0);
      dataset_.StoreMemo(field_, ReadRest());
    } catch (...) {
      db::ApplicationHandleException(std::current_exception());
    }
  }

 private:
  // Both references are used in the destructor, so the dataset and the field must outlive the
  // stream.
  MemoryDataSet& dataset_;
  db::TField& field_;
  db::TBlobStreamMode mode_;
};

// Defined after MemoBlobStream because make_unique needs the complete class. The state is checked
// at this point so that the caller gets the error at once; raised in the stream's destructor it
// would not reach the caller.
inline std::unique_ptr<db::TStream> MemoryDataSet::CreateBlobStream(db::TField& field, db::TBlobStreamMode mode) {
  if (mode != db::bmRead && State() != db::dsEdit && State() != db::dsInsert) {
    db::DatabaseError(db::msg::kNotEditing);
  }
  return std::make_unique<MemoBlobStream>(*this, field, mode);
}

}  // namespace testing_db
