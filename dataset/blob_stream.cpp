/*
 * Presents the memo stream of a table's work area as a platform stream and keeps the record's memo
 * block number in step with it. The constructor opens the memo descriptor, Read, Write and Seek
 * work on it, and the destructor runs Finish, which updates the record, closes the descriptor and
 * announces a change. DirectOpenClose(true) at the start is matched by DirectOpenClose(false) at
 * the end of Finish.
 */
#include "dataset/blob_stream.h"

#include <algorithm>
#include <exception>
#include <limits>

#include "dataset/file_dataset.h"
#include "memo/blob_stream.h"
#include "platform/db/errors.h"
#include "support/errors.h"

namespace dataset {

namespace {

// The memo stream moves at most this many bytes per call.
constexpr int64_t kChunkMax = std::numeric_limits<int32_t>::max();

// Clamping keeps the direction of a large seek: 3000000000 becomes 2147483647, where a plain cast
// would turn it negative.
int32_t ClampedOffset(int64_t offset) {
  return static_cast<int32_t>(std::clamp<int64_t>(offset, std::numeric_limits<int32_t>::min(), kChunkMax));
}

}  // namespace

TVxBlobStream::TVxBlobStream(db::TField& field, TVxFileDataSet& dataset, db::TBlobStreamMode mode)
    : field_(field), dataset_(dataset), mode_(mode) {
  if (mode != db::bmRead) dataset.CheckCanModify();
  dataset.DirectOpenClose(true);
  engine::WorkArea& area = dataset.VxiArea("CreateBlobStream");
  // For such a field opened_ stays false, so Finish leaves the record alone.
  if (field.FieldNo() < 1) return;
  db::TRecordBuffer buffer = dataset.ActiveBuffer();
  const int32_t block = dataset.MemoBlock(field, buffer);
  const bool translate = dataset.TableLanguage() == tlOem;
  if (mode == db::bmRead) {
    memo::CreateBlobDescriptor(area, translate, block, memo::kBlobRead);
    opened_ = support::ErrorCode() == 0;
    return;
  }
  const int32_t written = memo::CreateBlobDescriptor(area, translate, block, memo::kBlobWrite);
  // Block 0 in a record means no memo, so a write descriptor without a block number does not count
  // as opened.
  opened_ = support::ErrorCode() == 0 && written != 0;
  if (opened_) dataset.SetMemoBlock(field, buffer, written);
}

TVxBlobStream::~TVxBlobStream() {
  // An exception leaving a destructor would end the program, so it goes to the application's
  // handler instead.
  try {
    Finish();
  } catch (...) {
    db::ApplicationHandleException(std::current_exception());
  }
}

int64_t TVxBlobStream::Read(void* buffer, int64_t count) {
  engine::WorkArea& area = dataset_.VxiArea("ReadBlobStream");
  int64_t done = 0;
  // Large counts go in pieces: 5000000000 bytes take two full chunks and one of 705032706 when
  // each call delivers all it was asked for. A result of zero or less ends the loop, and the
  // caller gets the shorter total.
  while (done < count) {
    const int32_t got =
        memo::ReadBlobStream(area, static_cast<char*>(buffer) + done, static_cast<int32_t>(std::min(count - done, kChunkMax)));
    if (got <= 0) break;
    done += got;
  }
  return done;
}

int64_t TVxBlobStream::Write(const void* buffer, int64_t count) {
  engine::WorkArea& area = dataset_.VxiArea("WriteBlobStream");
  int64_t done = 0;
  while (done < count) {
    const int32_t put = memo::WriteBlobStream(area, static_cast<const char*>(buffer) + done,
                                              static_cast<int32_t>(std::min(count - done, kChunkMax)));
    if (put <= 0) break;
    done += put;
  }
  if (done > 0) modified_ = true;
  return done;
}

int64_t TVxBlobStream::Seek(int64_t offset, db::TSeekOrigin origin) {
  engine::WorkArea& area = dataset_.VxiArea("SeekBlobStream");
  return memo::SeekBlobStream(area, ClampedOffset(offset), static_cast<int>(origin));
}

void TVxBlobStream::Finish() {
  engine::WorkArea& area = dataset_.VxiArea("DestroyBlobStream");
  if (mode_ == db::bmWrite && opened_) {
    db::TRecordBuffer buffer = dataset_.ActiveBuffer();
    if (!modified_ && dataset_.MemoBlock(field_, buffer) != 0) {
      dataset_.SetMemoBlock(field_, buffer, 0);
      // Emptying the memo is a change too; without this no field-change event would follow.
      modified_ = true;
    }
    HandWrittenRecordToEngine();
  }
  memo::DestroyBlobDescriptor(area);
  if (modified_) {
    // Caught here so that a failing event handler cannot skip the closing DirectOpenClose(false).
    try {
      dataset_.DataEvent(db::deFieldChange, db::TDataEventInfo{&field_});
    } catch (...) {
      db::ApplicationHandleException(std::current_exception());
    }
  }
  dataset_.DirectOpenClose(false);
}

// Puts the dataset in the edit state and copies the whole record buffer into
// the engine's record. Entering the edit state reads the record again, so the
// memo's new block number is carried across.
void TVxBlobStream::HandWrittenRecordToEngine() {
  const int32_t block = dataset_.MemoBlock(field_, dataset_.ActiveBuffer());
  if (!db::IsEditState(dataset_.State())) dataset_.Edit();
  dataset_.SetMemoBlock(field_, dataset_.ActiveBuffer(), block);
  dataset_.StoreRecordBuffer(dataset_.ActiveBuffer(), TVxDataSet::kAllFields);
}

}  // namespace dataset
