// TVxDataSet: the record-buffer dataset over one table of the engine. It owns
// a work area while it is open, moves the engine's record pointer for first,
// last, next, prior and go-to, copies the engine's field buffer into the
// dataset's record buffers and back, turns the table's fields into field
// definitions and creates a missing table from the text list DbfFields. The
// table open and the lock-taking record operations are left to descendants.
//
// Record part of a buffer: byte 0 the deleted flag of the field buffer, then
// per field: C a length-prefixed string (length + 1), D a date value (8 bytes,
// 0 when blank), N/F with decimals a double (8), N/F without decimals a 32-bit
// integer (4), L the logical byte and one unused byte (2), M the memo block
// number (4).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "dataset/prim_dataset.h"
#include "engine/tables.h"

namespace dataset {

enum TVxTableLanguage {
  tlOem,   // the table's text is in the OEM code page and is translated
  tlAnsi,  // the table's text is stored as it is
};

// One field of the open table as the engine describes it.
struct TDTField {
  std::string Name;
  char FieldType = 'C';     // C, D, F, L, M or N
  uint16_t Len = 0;
  uint16_t Dec = 0;
  uint16_t ValueOffset = 0;  // offset of the value in the field buffer
};

// The open table's fields and its field buffer (the work area's own).
class TDbfFieldProps {
 public:
  // Reads the fields of the table of a work area.
  explicit TDbfFieldProps(engine::WorkArea& area);

  std::span<uint8_t> Buffer;
  std::vector<TDTField> Fields;
};

class TVxDataSet : public TVxPrimDataset {
 public:
  TVxDataSet();
  ~TVxDataSet() override;

  // Field definitions, one line per field: "name, type, length, decimals".
  std::vector<std::string>& DbfFields() { return dbf_fields_; }
  const std::vector<std::string>& DbfFields() const { return dbf_fields_; }
  const std::string& DbfFileName() const { return dbf_file_name_; }
  TVxTableLanguage TableLanguage() const { return table_language_; }
  void SetTableLanguage(TVxTableLanguage value) { table_language_ = value; }
  // How the engine is to open the table: its text as the table language says.
  engine::TableText EngineTextMode() const {
    return table_language_ == tlAnsi ? engine::TableText::kAnsi : engine::TableText::kOem;
  }
  bool HideDeletedRecs() const { return hide_deleted_recs_; }
  bool ShowProgress() const { return show_progress_; }
  void SetShowProgress(bool value) { show_progress_ = value; }
  db::TDataSetNotifyEvent BeforeRestore, AfterRestore;

  // The engine work area of the open table; 0 when closed.
  uint8_t WorkArea() const { return work_area_; }
  const TDbfFieldProps* FieldProps() const { return field_props_.get(); }
  const std::vector<uint16_t>& FieldOffsets() const { return field_offsets_; }

  db::TFieldClass GetFieldClass(db::TFieldType type) override;
  void Post() override;

  // True when the engine stands at both the beginning and the end of the table.
  bool s_IsEmptyDbf();
  // Goes to record n when it exists (answers 0), else to the end.
  int32_t SafeGo(int32_t n);
  // Opens or closes the table around a use when it is not kept open; records
  // error 1103 when the dataset is not active.
  void DirectOpenClose(bool open);
  // Creates the table file DbfFileName from DbfFields; true on success.
  bool CreateTableFromDbfFields();

  // The whole record part (kAllFields) or one field (its number) between a
  // record buffer and the engine's field buffer. An empty buffer does nothing.
  static constexpr int kAllFields = 0;
  void LoadRecordBuffer(db::TRecordBuffer buffer);
  void StoreRecordBuffer(db::TRecordBuffer buffer, int which);

  // The memo block number a memo field holds in a record buffer, and setting it.
  int32_t MemoBlock(const db::TField& field, db::TConstBuffer buffer) const;
  void SetMemoBlock(const db::TField& field, db::TRecordBuffer buffer, int32_t block);

  // After an engine command: back to the browse state on the engine's current
  // record (nothing while the engine reports an error).
  void SyncToEngine();
  // Enters the edit state unless editing, and copies the whole active buffer
  // into the field buffer.
  void EnsureEditing();

 protected:
  void InternalCancel() override;
  void InternalInitFieldDefs() override;

  // ---- The cursor slots over the engine
  std::string VxiGetErrorText(int32_t code) override;
  bool VxiIsEmpty() override;
  int32_t VxiSetToBegin() override;
  int32_t VxiSetToEnd() override;
  int32_t VxiOpen() override;
  int32_t VxiClose() override;
  int32_t VxiGetRecordCount() override;
  int32_t VxiForceReread() override;
  int32_t VxiAppendRecord(db::TRecordBuffer buffer) override;
  int32_t VxiInsertRecord(db::TRecordBuffer buffer) override;
  int32_t VxiDeleteRecord() override;
  void VxiInitRecord(db::TRecordBuffer buffer) override;
  int32_t VxiPostRecord(db::TRecordBuffer buffer, int flag) override;
  int VxiGetRecordSize() override;
  int VxiCursorKind() override;
  int32_t VxiGetRecord(db::TRecordBuffer buffer, int32_t& recNo) override;
  int32_t VxiGetNextRecord(db::TRecordBuffer buffer, int32_t& recNo) override;
  int32_t VxiGetPriorRecord(db::TRecordBuffer buffer, int32_t& recNo) override;
  int32_t VxiGetFieldData(const db::TField& field, db::TRecordBuffer buffer, bool& isBlank,
                          db::TRecordBuffer dest) override;
  int32_t VxiSetFieldData(db::TField& field, db::TRecordBuffer buffer, db::TConstBuffer source) override;
  int32_t VxiSetRecNo(int32_t recNo) override;
  bool VxiLocate(const std::string& keyFields, const db::Variant& keyValues, db::TLocateOptions options) override;
  db::Variant VxiLookup(const std::string& keyFields, const db::Variant& keyValues,
                        const std::string& resultFields) override;
  int VxiGetBookmarkSize() override;
  int32_t VxiGotoBookmark(db::TConstBuffer bookmark) override;
  int32_t VxiSetToBookmark(db::TRecordBuffer dest) override;
  int32_t VxiCompareBookmarks(db::TConstBuffer bookmark1, db::TConstBuffer bookmark2, int& result) override;

  // ---- Slots of the engine-bound dataset
  // The work area of the dataset's open table, for an engine call; which
  // work area is the engine's current one is left alone. On a closed
  // dataset records error 1103 "Database is not open [<name>.<routine>]",
  // which ends the operation.
  virtual engine::WorkArea& VxiArea(const std::string& routine);
  virtual void DoBeforeRestore();
  virtual void DoAfterRestore();
  virtual void VxiSyncRecord();
  virtual bool VxiMemoAsNumber();
  virtual void VxiAfterCommand();
  virtual void VxiReset();
  // Opens the table into work area `slot`; true on success.
  virtual bool VxiOpenTable(uint8_t slot, const std::string& fileName) = 0;
  virtual void s_AppendWithLock() = 0;
  virtual void s_DeleteWithLock() = 0;
  virtual void s_RestoreWithLock() = 0;
  virtual void s_ReplaceWithLock() = 0;
  virtual bool VxiKeepsTableOpen();

  std::string dbf_file_name_;
  bool hide_deleted_recs_ = false;

 private:
  // Where one field lies in the record part and in the field buffer.
  struct FieldSlot {
    char type = 'C';
    bool has_decimals = false;
    uint16_t decimals = 0;
    uint16_t length = 0;         // C: characters
    uint16_t value_offset = 0;   // in the field buffer
    uint16_t place_room = 0;     // bytes of the field buffer place after its first
    uint16_t record_offset = 0;  // in the record part
    uint16_t size = 0;           // bytes in the record part
  };

  bool RunOpenSequence();
  void ResyncWhenEmpty();
  void ReadFieldList(engine::WorkArea& area);
  // Records error 1103 for a routine of a closed dataset and ends it.
  [[noreturn]] void FailNotOpen(const std::string& routine);
  const FieldSlot& SlotOf(const db::TField& field) const;
  void LoadField(const FieldSlot& slot, db::TRecordBuffer buffer);
  void StoreField(const FieldSlot& slot, db::TConstBuffer buffer);

  uint8_t work_area_ = 0;
  uint16_t record_size_ = 0;
  bool at_begin_ = false;
  bool at_end_ = false;
  std::vector<std::string> dbf_fields_;
  bool show_progress_ = true;
  std::unique_ptr<TDbfFieldProps> field_props_;
  TVxTableLanguage table_language_ = tlOem;
  std::vector<uint16_t> field_offsets_;
  std::vector<FieldSlot> slots_;
};

}  // namespace dataset
