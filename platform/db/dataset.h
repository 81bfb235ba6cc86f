// TDataSet: the record-buffer dataset. It keeps a window of record buffers over
// a record source, moves through it (First, Last, Next, Prior, MoveBy, RecNo,
// bookmarks, Locate), edits one record at a time (Edit, Insert, Append, Post,
// Cancel, Delete), owns the field objects and definitions, runs the dataset
// events and tells attached controls what changed.
//
// A descendant supplies the record source through the protected virtual
// protocol below: it allocates record buffers in its own layout, fills them in
// GetRecord (current, next or prior record relative to its cursor, answering
// grBOF/grEOF at either end), keeps a bookmark and a bookmark flag in each
// buffer, moves its cursor for InternalFirst/InternalLast/InternalGotoBookmark/
// InternalSetToRecord, reads and writes field values in GetFieldData/
// SetFieldData, and stores records in InternalPost/InternalAddRecord/
// InternalDelete.
//
// The window: BufferCount() buffers hold records (0..BufferedRecordCount()-1),
// ActiveRecord() is the one the fields show, and one more buffer serves as the
// scratch buffer (TempBuffer). CurrentRecord() is the buffer the descendant's
// cursor stands on (-1 when unknown); UpdateCursorPos brings the cursor back to
// the active record through InternalSetToRecord.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/buffer_access.h"
#include "platform/db/data_link.h"
#include "platform/db/db_types.h"
#include "platform/db/field.h"
#include "platform/db/field_defs.h"
#include "platform/db/stream.h"
#include "platform/db/variant.h"

namespace db {

class TDataSet {
 public:
  TDataSet();
  // Descendants close the dataset in their own destructor: the base cannot
  // reach the descendant's InternalClose any more when it is destroyed.
  virtual ~TDataSet();
  TDataSet(const TDataSet&) = delete;
  TDataSet& operator=(const TDataSet&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // ---- Opening and closing
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  bool Active() const { return state_ != dsInactive && state_ != dsOpening; }
  void SetActive(bool value);
  // While loading (a stored form being read), SetActive only remembers the
  // value; EndLoading applies it.
  void BeginLoading() { loading_ = true; }
  void EndLoading();
  bool Loading() const { return loading_; }
  bool Designing() const { return designing_; }
  void SetDesigning(bool value) { designing_ = value; }

  TDataSetState State() const { return state_; }
  bool Modified() const { return modified_; }
  bool CanModify() { return GetCanModify(); }
  bool IsEmpty() const { return active_record_ >= record_count_; }
  bool Bof() const { return bof_; }
  bool Eof() const { return eof_; }

  // ---- Moving
  void First();
  void Last();
  void Next() { MoveBy(1); }
  void Prior() { MoveBy(-1); }
  // Moves up to distance records (negative: backwards); answers how far it got.
  int MoveBy(int distance);
  void Refresh();
  // Rebuilds the window around the cursor's record: rmExact requires that
  // record ("Record not found" otherwise), rmCenter puts it in the middle.
  void Resync(TResyncMode mode);
  void CursorPosChanged() { current_record_ = -1; }
  void UpdateCursorPos();
  // 1-based position of the active record; -1 when the source has none.
  int RecNo() { return GetRecNo(); }
  virtual void SetRecNo(int value);
  int RecordCount() { return GetRecordCount(); }
  // Reads the active record again into buffer; false when there is none.
  virtual bool GetCurrentRecord(TRecordBuffer buffer);
  virtual bool IsSequenced() { return true; }

  // ---- Editing
  void Edit();
  void Insert();
  void Append();
  virtual void Post();
  virtual void Cancel();
  void Delete();
  void ClearFields();
  // Leaves edit and insert state: posts a modified record, cancels otherwise.
  void CheckBrowseMode();
  // Asks attached controls to write their pending edits into the fields.
  void UpdateRecord();
  // Inserts or appends a record with these values for the first fields, in
  // one step (InternalAddRecord).
  void InsertRecord(const std::vector<Variant>& values);
  void AppendRecord(const std::vector<Variant>& values);
  // Sets the first fields from the values (Null clears); needs edit or insert.
  void SetFields(const std::vector<Variant>& values);

  // ---- Bookmarks
  TBookmark GetBookmark();  // empty when no bookmark is available
  void GotoBookmark(const TBookmark& bookmark);
  bool BookmarkAvailable();
  virtual bool BookmarkValid(const TBookmark& bookmark);
  // -1, 0 or 1; the base answers 0 for two bookmarks it cannot compare.
  virtual int CompareBookmarks(const TBookmark& bookmark1, const TBookmark& bookmark2);

  // ---- Searching
  // keyFields: names separated by ';'; keyValues: one value per name (an array
  // for several). The base walks the records from the first; descendants with
  // a faster way override it.
  virtual bool Locate(const std::string& keyFields, const Variant& keyValues, TLocateOptions options);
  // Value(s) of resultFields in the first record that matches, Null when none;
  // the position does not change.
  virtual Variant Lookup(const std::string& keyFields, const Variant& keyValues, const std::string& resultFields);
  bool FindFirst() { return FindRecord(true, true); }
  bool FindNext() { return FindRecord(false, true); }
  bool FindLast() { return FindRecord(true, false); }
  bool FindPrior() { return FindRecord(false, false); }
  bool Found() const { return found_; }

  // ---- Fields
  TFieldDefs& FieldDefs() { return field_defs_; }
  TFields& Fields() { return fields_; }
  int FieldCount() const { return fields_.Count(); }
  TField* FindField(std::string_view name) const { return fields_.FindField(name); }
  TField& FieldByName(std::string_view name) const { return fields_.FieldByName(name); }
  TField* FieldByNumber(int fieldNo) const { return fields_.FieldByNumber(fieldNo); }
  // The fields named in "a;b" ("Field '%s' not found" for an unknown name).
  std::vector<TField*> GetFieldList(std::string_view names) const;
  // One value for one name, an array for several.
  Variant FieldValues(std::string_view names) const;
  void SetFieldValues(std::string_view names, const Variant& values);
  // Adds a persistent field (the dataset must be closed); answers it.
  TField& AddField(std::unique_ptr<TField> field);
  void RemoveField(TField& field);
  bool DefaultFields() const { return default_fields_; }
  bool AutoCalcFields = true;
  virtual TFieldClass GetFieldClass(TFieldType type);

  // Native field values in the buffer of the current state; see TField.
  virtual bool GetFieldData(const TField& field, TRecordBuffer dest) = 0;
  virtual void SetFieldData(TField& field, TConstBuffer source) = 0;
  virtual std::unique_ptr<TStream> CreateBlobStream(TField& field, TBlobStreamMode mode);

  // ---- Filtering
  bool Filtered() const { return filtered_; }
  virtual void SetFiltered(bool value);
  TFilterRecordEvent OnFilterRecord;

  // ---- Attached controls
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return disable_count_ != 0; }
  // Sends a data event to the attached links (and handles the dataset's own
  // part of it: a field change marks the record modified and recalculates).
  virtual void DataEvent(TDataEvent event, const TDataEventInfo& info = {});
  int BufferCount() const { return buffer_count_; }
  int BufferedRecordCount() const { return record_count_; }
  int ActiveRecord() const { return active_record_; }
  // Lets a control show buffered record `index` (0..BufferedRecordCount()-1).
  void SetActiveRecord(int index);
  void UpdateBufferCount();
  int BlockReadSize() const { return block_read_size_; }
  void SetBlockReadSize(int value);

  // ---- Events
  TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
  TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
  TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
  TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
  TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
  TDataSetNotifyEvent OnNewRecord, OnCalcFields;
  TDataSetErrorEvent OnEditError, OnPostError, OnDeleteError;

 protected:
  // ---- Record buffers (the descendant's layout)
  virtual std::vector<uint8_t> AllocRecordBuffer() = 0;
  virtual void FreeRecordBuffer(std::vector<uint8_t>& buffer);
  virtual TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) = 0;
  virtual int GetRecordSize() { return 0; }
  virtual void GetBookmarkData(TRecordBuffer buffer, std::span<uint8_t> data) = 0;
  virtual void SetBookmarkData(TRecordBuffer buffer, TConstBuffer data) = 0;
  virtual TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) = 0;
  virtual void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) = 0;
  virtual void ClearCalcFields(TRecordBuffer) {}

  // ---- Cursor
  virtual void OpenCursor(bool infoQuery);
  virtual void CloseCursor();
  virtual bool IsCursorOpen() = 0;
  virtual void InternalOpen() = 0;
  virtual void InternalClose() = 0;
  virtual void InternalInitFieldDefs() = 0;
  virtual void InternalFirst() = 0;
  virtual void InternalLast() = 0;
  virtual void InternalGotoBookmark(TConstBuffer bookmark) = 0;
  virtual void InternalSetToRecord(TRecordBuffer buffer) = 0;
  virtual void InternalRefresh() {}
  // Hands the exception being handled to the application's handler.
  virtual void InternalHandleException();
  virtual int GetRecNo() { return -1; }
  virtual int GetRecordCount() { return -1; }
  virtual bool GetCanModify() { return true; }
  virtual bool FindRecord(bool restart, bool goForward);

  // ---- Record changes
  virtual void InternalInitRecord(TRecordBuffer buffer) = 0;
  virtual void InternalEdit() {}
  virtual void InternalInsert() {}
  virtual void InternalCancel() {}
  // The base checks required fields; descendants store the record.
  virtual void InternalPost();
  virtual void InternalAddRecord(TRecordBuffer buffer, bool append) = 0;
  virtual void InternalDelete() = 0;

  // ---- Events (each calls its event when assigned)
  virtual void DoBeforeOpen();
  virtual void DoAfterOpen();
  virtual void DoBeforeClose();
  virtual void DoAfterClose();
  virtual void DoBeforeInsert();
  virtual void DoAfterInsert();
  virtual void DoBeforeEdit();
  virtual void DoAfterEdit();
  virtual void DoBeforePost();
  virtual void DoAfterPost();
  virtual void DoBeforeCancel();
  virtual void DoAfterCancel();
  virtual void DoBeforeDelete();
  virtual void DoAfterDelete();
  virtual void DoBeforeScroll();
  virtual void DoAfterScroll();
  virtual void DoBeforeRefresh();
  virtual void DoAfterRefresh();
  virtual void DoOnNewRecord();
  virtual void DoOnCalcFields();

  // ---- Buffer window
  TRecordBuffer ActiveBuffer();
  TRecordBuffer TempBuffer();
  TRecordBuffer CalcBuffer() { return calc_buffer_; }
  TRecordBuffer FilterBuffer() { return filter_buffer_; }
  TRecordBuffer BufferAt(int index);  // ERangeError outside the allocated buffers
  // The buffer that field values of the current state live in: browse (when
  // not empty), edit, insert, block-read and new-value: the active buffer;
  // calc-fields and internal-calc: the calc buffer; filter: the filter buffer;
  // otherwise none.
  TRecordBuffer RecordBufferForState();
  int CurrentRecord() const { return current_record_; }
  void ClearBuffers();
  void ActivateBuffers();
  bool GetNextRecord();
  bool GetPriorRecord();
  int GetNextRecords();
  int GetPriorRecords();
  void SetCurrentRecord(int index);
  void MoveBuffer(int currentIndex, int newIndex);
  void SetBufferCount(int value);
  void InitRecord(TRecordBuffer buffer);

  // ---- State
  void SetState(TDataSetState value);
  // A short-lived state for reading fields of another buffer (calc, filter,
  // lookup); RestoreState puts the saved one back. Controls stay quiet.
  TDataSetState SetTempState(TDataSetState value);
  void RestoreState(TDataSetState value);
  void SetModified(bool value) { modified_ = value; }
  void SetBof(bool value) { bof_ = value; }
  void SetEof(bool value) { eof_ = value; }
  void SetFound(bool value) { found_ = value; }
  void CheckActive() const;    // "Cannot perform this operation on a closed dataset"
  void CheckInactive() const;  // "Cannot perform this operation on an open dataset"
  void CheckCanModify();       // "Cannot modify a read-only dataset"
  void CheckRequiredFields();  // "Field '%s' must have a value"
  // Runs a record operation; on EDatabaseError asks the error event whether to
  // fail (re-raise), abort (EAbort) or retry.
  void CheckOperation(void (TDataSet::*operation)(), const TDataSetErrorEvent& errorEvent);

  // ---- Fields and definitions
  void InitFieldDefs();  // reads definitions, opening the cursor for it when closed
  void CreateFields();   // default fields from the definitions
  void DestroyFields();  // removes the default fields
  void BindFields(bool binding);
  int CalcFieldsSize() const { return calc_fields_size_; }
  int BlobFieldCount() const { return blob_field_count_; }
  bool InternalCalcFields() const { return internal_calc_fields_; }
  int BookmarkSize() const { return bookmark_size_; }
  void SetBookmarkSize(int value) { bookmark_size_ = value; }
  // Computes calculated and lookup fields of a buffer in the calc-fields state.
  void GetCalcFields(TRecordBuffer buffer);
  virtual void CalculateFields(TRecordBuffer buffer);
  // Runs OnFilterRecord for a buffer in the filter state; true without handler.
  bool RecordPassesFilter(TRecordBuffer buffer);
  // Finds the first record from the start whose key fields match, leaving the
  // cursor on it; the found record is read into TempBuffer. Used by the base's
  // Locate and Lookup.
  virtual bool LocateRecord(const std::string& keyFields, const Variant& keyValues, TLocateOptions options);

 private:
  friend class TFieldDefs;
  friend class TDataLink;

  void DoInternalOpen();
  void OpenCursorComplete();
  void BeginInsertAppend();
  void EndInsertAppend();
  void DoInsertAppendRecord(const std::vector<Variant>& values, bool append);
  void SetBufListSize(int value);
  void UpdateCalcFields(TField& field);
  void CalcLookupValue(TField& field);
  bool RecordMatches(const std::vector<TField*>& fields, const Variant& keyValues, TLocateOptions options);
  void AttachLink(TDataLink* link);
  void DetachLink(TDataLink* link);
  void CallEvent(const TDataSetNotifyEvent& event);

  std::string name_;
  TDataSetState state_ = dsInactive;
  TDataSetState disable_state_ = dsInactive;
  TDataEvent enable_event_ = deDataSetChange;
  int disable_count_ = 0;
  bool modified_ = false;
  bool bof_ = true;
  bool eof_ = true;
  bool found_ = false;
  bool filtered_ = false;
  bool loading_ = false;
  bool streamed_active_ = false;
  bool designing_ = false;
  bool default_fields_ = false;
  bool internal_open_complete_ = false;
  bool internal_calc_fields_ = false;
  int calc_fields_size_ = 0;
  int blob_field_count_ = 0;
  int bookmark_size_ = 0;
  int block_read_size_ = 0;

  std::vector<std::vector<uint8_t>> buffers_;  // buffer_count_ + 1 while open
  int buffer_count_ = 0;
  int record_count_ = 0;
  int active_record_ = 0;
  int current_record_ = -1;
  TRecordBuffer calc_buffer_;
  TRecordBuffer filter_buffer_;

  TFieldDefs field_defs_;
  TFields fields_;
  std::vector<TDataLink*> links_;
};

}  // namespace db
