// What attached controls see of a dataset: a link that receives the dataset's
// data events (record changed, scrolled, state changed, field changed, ...)
// and tells how many record buffers it wants to show at once.
#pragma once

#include "platform/db/db_types.h"

namespace db {

class TDataLink {
 public:
  TDataLink() = default;
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSet* DataSet() const { return dataset_; }
  // Attaches to a dataset (detaching from the previous one); nullptr detaches.
  void SetDataSet(TDataSet* dataset);

  // Rows the control shows; the dataset keeps at least this many buffers.
  int BufferCount() const { return buffer_count_; }
  void SetBufferCount(int count);

  virtual void DataEvent(TDataEvent event, const TDataEventInfo& info) = 0;

 private:
  friend class TDataSet;
  TDataSet* dataset_ = nullptr;
  int buffer_count_ = 1;
};

}  // namespace db
