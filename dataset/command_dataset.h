// TVxCDataSet: the command interface of the engine-bound dataset. Besides the
// platform's dataset protocol it reads and writes fields by name as text or
// whole numbers and runs the engine's record commands directly, without the
// platform's Post:
//
//   add     ClearRecord; SetFieldStr/SetFieldInt ...; ALock; AppendRec; UnLock
//   update  Go(n); RLock; SetFieldStr/SetFieldInt ...; ReplaceRec; UnLock
//   delete  SetExclusive(true); Go(n); DeleteRec; Pack; SetExclusive(false)
//
// A value written by name reaches the active record buffer and the engine's
// field buffer at once; the commands act on the field buffer and leave the
// dataset in the browse state on the engine's current record. No command takes
// a lock (ALock, RLock and UnLock are the table component's).
#pragma once

#include <cstdint>
#include <string>

#include "dataset/vx_dataset.h"
#include "engine/record_scan.h"

namespace dataset {

class TVxCDataSet : public TVxDataSet {
 public:
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool value) { read_only_ = value; }

  // Trimmed; "DBF" is added unless the name has an extension or ends with
  // "."; an open dataset reopens on the new file, an empty name leaves it
  // closed.
  void SetDbfFileName(const std::string& value);
  void SetHideDeletedRecs(bool value);

  // The field's value as fixed-width text: numbers right-aligned in the field
  // length, logical "T" or "F", dates in the display form (the blank date of
  // the current date type when blank), memo text as it is, character fields
  // padded with blanks to their length. Names are cut to 10 characters;
  // "Field '%s' not found" for an unknown one.
  std::string GetFieldStr(const std::string& name);
  int32_t GetFieldInt(const std::string& name);
  // Enter the edit state when not editing, then set the field.
  void SetFieldStr(const std::string& name, const std::string& value);
  void SetFieldInt(const std::string& name, int32_t value);

  // Starts a blank record in the edit state; the file is not touched.
  void ClearRecord();
  // The engine's field buffer as a new record (the append lock or an
  // exclusive table is needed); it becomes the current record.
  void AppendRec();
  // The engine's field buffer over the current record.
  void ReplaceRec();
  // Marks the current record deleted.
  void DeleteRec();
  // Clears the current record's deletion mark.
  void RecallRec();
  // Removes the deleted records; false when the engine could not pack.
  bool Pack();
  void Go(int32_t recNo);
  // Every record of the file, deleted ones included.
  int32_t RecCount();
  // After an index search: the last record at the end of file, else the
  // engine's current record.
  void SyncAfterFind();
  // Makes the engine's current record the dataset's active record.
  void UpdateCursor();

  // Hands every record to `visit` a block at a time, as the file stores them
  // and in the order First and Next walk them (engine/record_scan.h; the
  // visitor tests RecordBlock::Visible), without reading each record into the
  // buffers; then leaves the dataset where that walk ends, on the last record
  // with Eof set. A pending edit is posted first, as First does.
  void ScanRecords(const engine::RecordBlockVisitor& visit);
  // Where the named field lies in the stored records; "Field '%s' not found"
  // for an unknown name.
  engine::StoredPlace FieldPlace(const std::string& name);

 protected:
  void DoAfterCancel() override;
  void DoAfterScroll() override;
  bool GetCanModify() override;
  void VxiSyncRecord() override;

 private:
  db::TField& FieldNamed(const std::string& name) const;
  void EnterEditing();
  void FinishCommand(engine::WorkArea& area, bool stepOffHidden);

  bool read_only_ = false;
};

}  // namespace dataset
