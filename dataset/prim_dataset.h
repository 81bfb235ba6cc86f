// TVxPrimDataset: the record-buffer dataset over any record source that offers
// a small set of cursor operations (the Vxi slots). It owns the layout of the
// record buffers, the record-number and bookmark bookkeeping, the access to
// field values inside a buffer and the translation of the cursor operations'
// result codes into exceptions. The slots themselves are filled by a
// descendant (TVxDataSet, over the table engine); the class is never used
// directly.
//
// Layout of a record buffer, in order:
//   record data        RecordSize bytes, in the descendant's layout
//   calculated fields  CalcFieldsSize bytes: per field a presence byte + value
//   blob slots         4 bytes per blob field, zeroed
//   record number      4 bytes (InfoOffset), signed
//   spare              1 byte, zero
//   bookmark flag      1 byte (InfoOffset + 5)
//   bookmark data      BookmarkSize bytes (BookmarkOffset = InfoOffset + 6)
#pragma once

#include <cstdint>
#include <string>

#include "platform/db/dataset.h"

namespace dataset {

// Result codes of the cursor operations; any other non-zero value is an
// engine error code.
inline constexpr int32_t kCursorOk = 0;
inline constexpr int32_t kOpenFailed = 1401;
inline constexpr int32_t kAtBeginning = 1402;
inline constexpr int32_t kAtEnd = 1403;
inline constexpr int32_t kNoFileName = 1404;

// Sizes and offsets of one record buffer; every value fits in 16 bits.
struct BufferLayout {
  uint16_t record_size = 0;
  uint16_t info_offset = 0;      // the record number
  uint16_t bookmark_offset = 0;  // info_offset + 6
  uint16_t buffer_size = 0;      // bookmark_offset + bookmark size
};

// Computes the layout; raises ERangeError when an intermediate sum reaches
// 65536 or the record number would lie at 65530 or beyond.
BufferLayout ComputeBufferLayout(int recordSize, int calcFieldsSize, int blobFieldCount, int bookmarkSize);

class TVxPrimDataset : public db::TDataSet {
 public:
  // Platform operations that work through the cursor slots.
  void SetRecNo(int value) override;
  bool GetCurrentRecord(db::TRecordBuffer buffer) override;
  bool IsSequenced() override;
  bool BookmarkValid(const db::TBookmark& bookmark) override;
  int CompareBookmarks(const db::TBookmark& bookmark1, const db::TBookmark& bookmark2) override;
  bool Locate(const std::string& keyFields, const db::Variant& keyValues, db::TLocateOptions options) override;
  db::Variant Lookup(const std::string& keyFields, const db::Variant& keyValues,
                     const std::string& resultFields) override;
  bool GetFieldData(const db::TField& field, db::TRecordBuffer dest) override;
  void SetFieldData(db::TField& field, db::TConstBuffer source) override;

  const BufferLayout& Layout() const { return layout_; }

 protected:
  // Raises for a non-zero result code: 1401-1403 "Dataset error: <code>",
  // 1404 "Missing DbfFilename property", others "Dataset error: " followed by
  // VxiGetErrorText of the code.
  void CheckResult(int32_t code);

  // The buffer whose field values the current state shows: browse the active
  // buffer unless VxiIsEmpty; edit, insert and block-read the active buffer;
  // calc-fields the calc buffer; filter the filter buffer; otherwise none.
  db::TRecordBuffer BufferOfState();

  // ---- Platform overrides
  void ClearCalcFields(db::TRecordBuffer buffer) override;
  void CloseCursor() override;
  void DoOnNewRecord() override;
  bool FindRecord(bool restart, bool goForward) override;
  int GetRecordCount() override;
  int GetRecNo() override;
  void InternalEdit() override;
  void InternalRefresh() override;
  void OpenCursor(bool infoQuery) override;
  std::vector<uint8_t> AllocRecordBuffer() override;
  void FreeRecordBuffer(std::vector<uint8_t>& buffer) override;
  void GetBookmarkData(db::TRecordBuffer buffer, std::span<uint8_t> data) override;
  db::TBookmarkFlag GetBookmarkFlag(db::TRecordBuffer buffer) override;
  int GetRecordSize() override;
  void InternalAddRecord(db::TRecordBuffer buffer, bool append) override;
  void InternalDelete() override;
  void InternalFirst() override;
  void InternalGotoBookmark(db::TConstBuffer bookmark) override;
  void InternalInitRecord(db::TRecordBuffer buffer) override;
  void InternalLast() override;
  void InternalPost() override;
  void InternalSetToRecord(db::TRecordBuffer buffer) override;
  void SetBookmarkFlag(db::TRecordBuffer buffer, db::TBookmarkFlag flag) override;
  void SetBookmarkData(db::TRecordBuffer buffer, db::TConstBuffer data) override;
  db::TGetResult GetRecord(db::TRecordBuffer buffer, db::TGetMode mode, bool doCheck) override;
  void InternalClose() override;
  void InternalHandleException() override;
  void InternalOpen() override;
  bool IsCursorOpen() override;

  // ---- The cursor slots
  virtual std::string VxiGetErrorText(int32_t code);
  virtual bool VxiIsEmpty();
  virtual int32_t VxiSetToBegin() = 0;
  virtual int32_t VxiSetToEnd() = 0;
  virtual int32_t VxiOpen() = 0;
  virtual int32_t VxiClose() = 0;
  virtual int32_t VxiGetRecordCount() = 0;
  virtual int32_t VxiForceReread() = 0;
  virtual int32_t VxiAppendRecord(db::TRecordBuffer buffer) = 0;
  virtual int32_t VxiInsertRecord(db::TRecordBuffer buffer) = 0;
  virtual int32_t VxiDeleteRecord() = 0;
  virtual void VxiInitRecord(db::TRecordBuffer buffer) = 0;
  virtual int32_t VxiPostRecord(db::TRecordBuffer buffer, int flag) = 0;
  virtual int VxiGetRecordSize() = 0;
  virtual int VxiCursorKind() = 0;
  // An empty buffer only moves the cursor.
  virtual int32_t VxiGetRecord(db::TRecordBuffer buffer, int32_t& recNo) = 0;
  virtual int32_t VxiGetNextRecord(db::TRecordBuffer buffer, int32_t& recNo) = 0;
  virtual int32_t VxiGetPriorRecord(db::TRecordBuffer buffer, int32_t& recNo) = 0;
  // An empty dest only asks whether there is a value.
  virtual int32_t VxiGetFieldData(const db::TField& field, db::TRecordBuffer buffer, bool& isBlank,
                                  db::TRecordBuffer dest) = 0;
  // An empty source clears the field.
  virtual int32_t VxiSetFieldData(db::TField& field, db::TRecordBuffer buffer, db::TConstBuffer source) = 0;
  virtual int32_t VxiSetRecNo(int32_t recNo) = 0;
  virtual bool VxiLocate(const std::string& keyFields, const db::Variant& keyValues, db::TLocateOptions options) = 0;
  virtual db::Variant VxiLookup(const std::string& keyFields, const db::Variant& keyValues,
                                const std::string& resultFields) = 0;
  virtual int VxiGetBookmarkSize() = 0;
  virtual int32_t VxiGotoBookmark(db::TConstBuffer bookmark) = 0;
  virtual int32_t VxiSetToBookmark(db::TRecordBuffer dest) = 0;
  virtual int32_t VxiCompareBookmarks(db::TConstBuffer bookmark1, db::TConstBuffer bookmark2, int& result) = 0;

 private:
  db::TRecordBuffer BookmarkPart(db::TRecordBuffer buffer);

  BufferLayout layout_;
  bool cursor_open_ = false;
};

}  // namespace dataset
