// Opening and closing the record-buffer dataset, its buffer layout and the
// check of the cursor operations' result codes.
#include "dataset/prim_dataset.h"

#include "platform/db/errors.h"

namespace dataset {

namespace {

constexpr int kSizeLimit = 65536;
// The 6 info bytes must end below 65536: an offset of 65529 puts the bookmark at 65535, while
// 65530 would put it at 65536, past 16 bits.
constexpr int kInfoOffsetLimit = 65530;
// Record number (4), spare byte (1), bookmark flag (1).
constexpr int kInfoSize = 6;
constexpr int kBlobSlotSize = 4;

int CheckedSum(int a, int b) {
  if (a < 0 || b < 0 || a + b >= kSizeLimit) throw db::ERangeError();
  return a + b;
}

}  // namespace

// With a record of 100 bytes, 20 calculated bytes, 2 blob fields and a 4-byte bookmark, the record
// number lies at 128, the bookmark at 134 and the buffer is 138 bytes long.
BufferLayout ComputeBufferLayout(int recordSize, int calcFieldsSize, int blobFieldCount, int bookmarkSize) {
  // Bounding the count below 16384 first keeps the multiplication by 4 under the limit.
  if (blobFieldCount < 0 || blobFieldCount >= kSizeLimit / kBlobSlotSize) throw db::ERangeError();
  int infoOffset = CheckedSum(CheckedSum(recordSize, calcFieldsSize), blobFieldCount * kBlobSlotSize);
  if (infoOffset >= kInfoOffsetLimit) throw db::ERangeError();
  int bookmarkOffset = CheckedSum(infoOffset, kInfoSize);
  int bufferSize = CheckedSum(bookmarkOffset, bookmarkSize);
  return BufferLayout{static_cast<uint16_t>(CheckedSum(recordSize, 0)), static_cast<uint16_t>(infoOffset),
                      static_cast<uint16_t>(bookmarkOffset), static_cast<uint16_t>(bufferSize)};
}

void TVxPrimDataset::CheckResult(int32_t code) {
  switch (code) {
    case kCursorOk: return;
    case kOpenFailed:
    case kAtBeginning:
    case kAtEnd: throw db::Exception("Dataset error: " + std::to_string(code));
    case kNoFileName: throw db::Exception("Missing DbfFilename property");
    default: throw db::Exception("Dataset error: " + VxiGetErrorText(code));
  }
}

// The fallback text is the bare number; a descendant can override it with the engine's wording.
std::string TVxPrimDataset::VxiGetErrorText(int32_t code) { return std::to_string(code); }

bool TVxPrimDataset::VxiIsEmpty() { return IsEmpty(); }

void TVxPrimDataset::OpenCursor(bool infoQuery) {
  CheckResult(VxiOpen());
  // Set only once the source is open, but before the base class goes on, so a failure in the base
  // open still lets CloseCursor close the source.
  cursor_open_ = true;
  db::TDataSet::OpenCursor(infoQuery);
}

void TVxPrimDataset::InternalOpen() {
  int recordSize = VxiGetRecordSize();
  SetBookmarkSize(VxiGetBookmarkSize());
  // Marking the definitions as outdated makes Update read them again instead of keeping those of
  // an earlier open.
  FieldDefs().SetUpdated(false);
  FieldDefs().Update();
  if (DefaultFields()) CreateFields();
  BindFields(true);
  // Computed after the fields are bound, because the calculated size and the blob count depend on
  // them. Record buffers take their size from this layout.
  layout_ = ComputeBufferLayout(recordSize, CalcFieldsSize(), BlobFieldCount(), BookmarkSize());
  VxiSetToBegin();
}

void TVxPrimDataset::CloseCursor() {
  db::TDataSet::CloseCursor();
  // A failed open reaches here too; the source was never opened then.
  if (cursor_open_) VxiClose();
  cursor_open_ = false;
}

void TVxPrimDataset::InternalClose() {
  BindFields(false);
  // Undoes the CreateFields of InternalOpen; fields that were not created by default are only
  // unbound.
  if (DefaultFields()) DestroyFields();
}

bool TVxPrimDataset::IsCursorOpen() { return cursor_open_; }

void TVxPrimDataset::InternalHandleException() { db::TDataSet::InternalHandleException(); }

std::vector<uint8_t> TVxPrimDataset::AllocRecordBuffer() { return std::vector<uint8_t>(layout_.buffer_size, 0); }

void TVxPrimDataset::FreeRecordBuffer(std::vector<uint8_t>& buffer) { db::TDataSet::FreeRecordBuffer(buffer); }

int TVxPrimDataset::GetRecordSize() { return layout_.record_size; }

void TVxPrimDataset::ClearCalcFields(db::TRecordBuffer buffer) {
  // Zeroing the part also clears each presence byte, so calculated fields read as having no value
  // until they are set.
  db::ZeroBytes(db::SubBuffer(buffer, layout_.record_size, static_cast<size_t>(CalcFieldsSize())));
}

bool TVxPrimDataset::IsSequenced() { return !Filtered(); }

}  // namespace dataset
