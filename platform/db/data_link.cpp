/*
 * Keeps a link and its dataset registered with each other: SetDataSet detaches from the old
 * dataset before attaching to the new, and destruction detaches too.
 */
#include "platform/db/data_link.h"

#include "platform/db/dataset.h"

namespace db {

TDataLink::~TDataLink() { SetDataSet(nullptr); }

void TDataLink::SetDataSet(TDataSet* dataset) {
  if (dataset == dataset_) return;
  if (dataset_ != nullptr) dataset_->DetachLink(this);
  dataset_ = dataset;
  if (dataset_ != nullptr) dataset_->AttachLink(this);
}

void TDataLink::SetBufferCount(int count) {
  buffer_count_ = count < 1 ? 1 : count;
  if (dataset_ != nullptr) dataset_->UpdateBufferCount();
}

}  // namespace db
