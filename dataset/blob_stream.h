// TVxBlobStream: a memo field of the table component read or written as a
// stream of bytes, through the memo files' stream of the table's work area
// (one open stream per table at a time). Text memos of OEM tables are
// translated on the way.
//
// A stream for writing starts a new memo at the end of the memo file and puts
// its block number into the record buffer at once; when it ends, the record
// buffer is handed to the engine, in the edit state, to be posted. Ending a
// stream for writing that wrote nothing empties the field's memo.
#pragma once

#include <cstdint>

#include "platform/db/field.h"
#include "platform/db/stream.h"

namespace dataset {

class TVxFileDataSet;

class TVxBlobStream : public db::TStream {
 public:
  // `field` is a memo field of `dataset`. Writing needs a dataset that can be
  // modified ("Cannot modify a read-only dataset").
  TVxBlobStream(db::TField& field, TVxFileDataSet& dataset, db::TBlobStreamMode mode);
  ~TVxBlobStream() override;
  TVxBlobStream(const TVxBlobStream&) = delete;
  TVxBlobStream& operator=(const TVxBlobStream&) = delete;

  int64_t Read(void* buffer, int64_t count) override;
  int64_t Write(const void* buffer, int64_t count) override;
  int64_t Seek(int64_t offset, db::TSeekOrigin origin) override;

  bool Modified() const { return modified_; }
  db::TBlobStreamMode Mode() const { return mode_; }

 private:
  void Finish();
  void HandWrittenRecordToEngine();

  db::TField& field_;
  TVxFileDataSet& dataset_;
  db::TBlobStreamMode mode_;
  bool modified_ = false;
  // The memo stream was opened; a failed open leaves the record as it was.
  bool opened_ = false;
};

}  // namespace dataset
