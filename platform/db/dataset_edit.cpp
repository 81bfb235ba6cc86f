// Editing records: edit, insert, append, post, cancel, delete and the one-step
// InsertRecord/AppendRecord.
#include "platform/db/dataset.h"
#include "platform/db/errors.h"

namespace db {

void TDataSet::CheckCanModify() {
  if (!CanModify()) DatabaseError(msg::kDataSetReadOnly);
}

// Raises for the first empty field that is required, writable and of kind fkData; other kinds are
// not checked.
void TDataSet::CheckRequiredFields() {
  for (int i = 0; i < fields_.Count(); ++i) {
    TField& field = fields_[i];
    if (field.Required() && !field.ReadOnly() && field.FieldKind() == fkData && field.IsNull()) {
      DatabaseErrorFmt(msg::kFieldRequired, {field.DisplayName()});
    }
  }
}

void TDataSet::InternalPost() { CheckRequiredFields(); }

void TDataSet::CheckOperation(void (TDataSet::*operation)(), const TDataSetErrorEvent& errorEvent) {
  for (;;) {
    try {
      // Inside the loop, so each retry starts with the cursor back on the active record.
      UpdateCursorPos();
      (this->*operation)();
      return;
    } catch (EDatabaseError& error) {
      // Without a handler the action stays daFail and the original exception goes on. Any action
      // other than fail or abort runs the operation again.
      TDataAction action = daFail;
      if (errorEvent) errorEvent(*this, error, action);
      if (action == daFail) throw;
      if (action == daAbort) throw EAbort();
    }
  }
}

void TDataSet::CheckBrowseMode() {
  CheckActive();
  DataEvent(deCheckBrowseMode);
  switch (state_) {
    case dsEdit:
    case dsInsert:
      // Controls hand over pending input first, since that can set modified_, which then decides
      // between Post and Cancel.
      UpdateRecord();
      if (modified_) {
        Post();
      } else {
        Cancel();
      }
      break;
    case dsSetKey: Post(); break;
    default: break;
  }
}

void TDataSet::UpdateRecord() {
  if (!IsEditState(state_)) DatabaseError(msg::kNotEditing);
  DataEvent(deUpdateRecord);
}

void TDataSet::InitRecord(TRecordBuffer buffer) {
  InternalInitRecord(buffer);
  ClearCalcFields(buffer);
  // The default for a new record; Insert on an empty dataset and Append replace it with bfBOF and
  // bfEOF.
  SetBookmarkFlag(buffer, bfInserted);
}

void TDataSet::Edit() {
  if (state_ == dsEdit || state_ == dsInsert) return;
  if (record_count_ == 0) {
    Insert();
    return;
  }
  CheckBrowseMode();
  CheckCanModify();
  DoBeforeEdit();
  // Runs before the state changes, so a failure here leaves the dataset out of dsEdit.
  CheckOperation(&TDataSet::InternalEdit, OnEditError);
  GetCalcFields(ActiveBuffer());
  SetState(dsEdit);
  DataEvent(deRecordChange);
  DoAfterEdit();
}

void TDataSet::BeginInsertAppend() {
  CheckBrowseMode();
  CheckCanModify();
  DoBeforeInsert();
  DoBeforeScroll();
}

void TDataSet::EndInsertAppend() {
  SetState(dsInsert);
  try {
    DoOnNewRecord();
  } catch (...) {
    // A failing OnNewRecord undoes the insert: the state returns to browse and Resync rebuilds the
    // window without the new buffer.
    UpdateCursorPos();
    SetState(dsBrowse);
    Resync(0);
    throw;
  }
  // Values set by OnNewRecord do not count as changes, so CheckBrowseMode cancels a new record
  // nobody has edited.
  modified_ = false;
  DataEvent(deDataSetChange);
  DoAfterInsert();
  DoAfterScroll();
}

void TDataSet::Insert() {
  BeginInsertAppend();
  // Taken before the buffers move, while the active buffer is still the old record.
  TBookmark oldCurrent = GetBookmark();
  // The scratch buffer takes the active place: A B C T with B active becomes A T B C. In a full
  // window the last record drops out.
  MoveBuffer(record_count_, active_record_);
  // Buffers from the active one on have moved up by one: the index of the
  // cursor's buffer no longer holds.
  CursorPosChanged();
  TRecordBuffer buffer = ActiveBuffer();
  InitRecord(buffer);
  if (record_count_ == 0) {
    SetBookmarkFlag(buffer, bfBOF);
  } else if (!oldCurrent.empty()) {
    // The new buffer carries the bookmark of the record it displaces, so the cursor can still be
    // positioned from it.
    SetBookmarkData(buffer, oldCurrent);
  }
  if (record_count_ < buffer_count_) ++record_count_;
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::Append() {
  BeginInsertAppend();
  ClearBuffers();
  TRecordBuffer buffer = BufferAt(0);
  InitRecord(buffer);
  // bfEOF makes SetCurrentRecord call InternalLast, so GetPriorRecords reads back from the end.
  // Each record read raises active_record_: with 3 buffers, the last two records come first and
  // the new one is at index 2.
  SetBookmarkFlag(buffer, bfEOF);
  record_count_ = 1;
  bof_ = false;
  GetPriorRecords();
  InternalInsert();
  EndInsertAppend();
}

void TDataSet::Post() {
  UpdateRecord();
  switch (state_) {
    case dsEdit:
    case dsInsert:
      DataEvent(deCheckBrowseMode);
      DoBeforePost();
      // If this throws, the lines below do not run and the record stays in edit or insert state.
      CheckOperation(&TDataSet::InternalPost, OnPostError);
      // Must precede Resync, because GetNextRecord treats the active buffer differently in
      // dsInsert.
      SetState(dsBrowse);
      Resync(0);
      DoAfterPost();
      break;
    case dsSetKey:
      DataEvent(deCheckBrowseMode);
      SetState(dsBrowse);
      break;
    default: break;
  }
}

void TDataSet::Cancel() {
  switch (state_) {
    case dsEdit:
    case dsInsert: {
      DataEvent(deCheckBrowseMode);
      DoBeforeCancel();
      // Remembered now, because SetState below changes the state before the closing scroll event
      // is due.
      bool scrollEvents = state_ == dsInsert;
      if (scrollEvents) DoBeforeScroll();
      UpdateCursorPos();
      InternalCancel();
      SetState(dsBrowse);
      Resync(0);
      DoAfterCancel();
      if (scrollEvents) DoAfterScroll();
      break;
    }
    case dsSetKey:
      DataEvent(deCheckBrowseMode);
      SetState(dsBrowse);
      break;
    default: break;
  }
}

void TDataSet::Delete() {
  CheckActive();
  // A record still being inserted is not stored yet, so deleting it means cancelling.
  if (state_ == dsInsert || state_ == dsSetKey) {
    Cancel();
    return;
  }
  if (record_count_ == 0) DatabaseError(msg::kDataSetEmpty);
  CheckCanModify();
  DataEvent(deCheckBrowseMode);
  DoBeforeDelete();
  DoBeforeScroll();
  CheckOperation(&TDataSet::InternalDelete, OnDeleteError);
  SetState(dsBrowse);
  // With the record gone, Resync can settle on the next one, then the prior one, or empty the
  // window.
  Resync(0);
  DoAfterDelete();
  DoAfterScroll();
}

void TDataSet::ClearFields() {
  if (!IsEditState(state_)) DatabaseError(msg::kNotEditing);
  DataEvent(deCheckBrowseMode);
  // The record's bookmark and flag survive: Post must still find the record.
  TRecordBuffer buffer = ActiveBuffer();
  TBookmarkFlag flag = GetBookmarkFlag(buffer);
  // Empty when the descendant uses no bookmarks; saving and restoring are then skipped.
  TBookmark bookmark(static_cast<size_t>(bookmark_size_));
  if (!bookmark.empty()) GetBookmarkData(buffer, bookmark);
  InternalInitRecord(buffer);
  SetBookmarkFlag(buffer, flag);
  if (!bookmark.empty()) SetBookmarkData(buffer, bookmark);
  if (state_ != dsSetKey) GetCalcFields(buffer);
  DataEvent(deRecordChange);
}

void TDataSet::SetFields(const std::vector<Variant>& values) {
  // Checked up front, so too many values raise before a field is changed.
  if (values.size() > static_cast<size_t>(fields_.Count())) DatabaseError(msg::kFieldIndexError);
  DisableControls();
  TryFinally(
      [&] {
        for (size_t i = 0; i < values.size(); ++i) fields_[static_cast<int>(i)].SetValue(values[i]);
      },
      [&] { EnableControls(); });
}

void TDataSet::InsertRecord(const std::vector<Variant>& values) { DoInsertAppendRecord(values, false); }
void TDataSet::AppendRecord(const std::vector<Variant>& values) { DoInsertAppendRecord(values, true); }

// Adds a record in one step. The scratch buffer is moved to the active place but record_count_ is
// not raised, as the window is rebuilt by Resync afterwards. BeginInsertAppend has already posted
// or cancelled a pending edit.
void TDataSet::DoInsertAppendRecord(const std::vector<Variant>& values, bool append) {
  BeginInsertAppend();
  // An insert depends on the cursor's position, so it is brought to the active record first.
  if (!append) UpdateCursorPos();
  DisableControls();
  TryFinally(
      [&] {
        MoveBuffer(record_count_, active_record_);
        CursorPosChanged();
        try {
          TRecordBuffer buffer = ActiveBuffer();
          InitRecord(buffer);
          // Assigned directly, not through SetState, and put back below even when an event or the
          // store throws.
          state_ = dsInsert;
          TryFinally(
              [&] {
                DoOnNewRecord();
                DoAfterInsert();
                SetFields(values);
                DoBeforePost();
                InternalAddRecord(buffer, append);
              },
              [&] {
                state_ = dsBrowse;
                modified_ = false;
              });
        } catch (...) {
          // Reverses the move above, so the buffered records are in their old order again before
          // the exception goes on.
          MoveBuffer(active_record_, record_count_);
          throw;
        }
        Resync(0);
        DoAfterPost();
      },
      [&] { EnableControls(); });
}

}  // namespace db
