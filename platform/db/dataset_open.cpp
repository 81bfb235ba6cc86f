// Opening and closing a dataset, and reading its field definitions.
#include "platform/db/dataset.h"
#include "platform/db/errors.h"

namespace db {

TDataSet::TDataSet() : field_defs_(this) {}

TDataSet::~TDataSet() {
  // Links can outlive the dataset, so their back pointers are cleared to keep them from reaching a
  // destroyed object.
  for (TDataLink* link : links_) link->dataset_ = nullptr;
  links_.clear();
}

void TDataSet::SetActive(bool value) {
  // While loading, the request is only remembered; EndLoading carries it out.
  if (loading_) {
    streamed_active_ = value;
    return;
  }
  if (Active() == value) return;
  if (value) {
    DoBeforeOpen();
    try {
      OpenCursor(false);
    } catch (...) {
      // A failed open leaves the dataset closed; a failure while closing again
      // must not hide the reason the open failed.
      internal_open_complete_ = false;
      SetState(dsInactive);
      try {
        CloseCursor();
      } catch (...) {
        ApplicationHandleException(std::current_exception());
      }
      // Passes on the original open error, even if CloseCursor failed too and that second error
      // was reported above.
      throw;
    }
    OpenCursorComplete();
  } else {
    DoBeforeClose();
    SetState(dsInactive);
    CloseCursor();
    DoAfterClose();
  }
}

void TDataSet::EndLoading() {
  loading_ = false;
  if (streamed_active_) {
    streamed_active_ = false;
    SetActive(true);
  }
}

void TDataSet::OpenCursor(bool infoQuery) {
  if (infoQuery) {
    InternalInitFieldDefs();
  } else if (state_ != dsOpening) {
    DoInternalOpen();
  }
}

void TDataSet::DoInternalOpen() {
  // Taken before InternalOpen, so it reflects whether fields already existed when the open began.
  default_fields_ = FieldCount() == 0;
  InternalOpen();
  internal_open_complete_ = true;
  UpdateBufferCount();
  bof_ = true;
}

void TDataSet::OpenCursorComplete() {
  if (internal_open_complete_) {
    SetState(dsBrowse);
    DoAfterOpen();
    if (!IsEmpty()) DoAfterScroll();
  } else {
    // Reached when OpenCursor returned without running DoInternalOpen, as it does in dsOpening.
    SetState(dsInactive);
    CloseCursor();
  }
}

void TDataSet::CloseCursor() {
  block_read_size_ = 0;
  internal_open_complete_ = false;
  ClearBuffers();
  SetBufListSize(0);
  buffer_count_ = 0;
  InternalClose();
  default_fields_ = false;
}

// Reads the definitions directly if the cursor is open. Otherwise it enters dsOpening for an
// information query, then closes the cursor and returns to dsInactive whether or not the query
// succeeded.
void TDataSet::InitFieldDefs() {
  if (IsCursorOpen()) {
    InternalInitFieldDefs();
    return;
  }
  SetState(dsOpening);
  TryFinally([&] { OpenCursor(true); },
             [&] {
               CloseCursor();
               SetState(dsInactive);
             });
}

void TDataSet::InternalHandleException() { ApplicationHandleException(std::current_exception()); }

void TDataSet::CheckActive() const {
  // dsOpening counts as closed here, because during an information query there are no records to
  // work on.
  if (state_ == dsInactive || state_ == dsOpening) DatabaseError(msg::kDataSetClosed);
}

void TDataSet::CheckInactive() const {
  if (Active()) DatabaseError(msg::kDataSetOpen);
}

}  // namespace db
