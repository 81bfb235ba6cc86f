// Dataset events, states and the notifications sent to attached controls.
#include <algorithm>

#include "platform/db/dataset.h"
#include "platform/db/errors.h"

namespace db {

void TDataSet::CallEvent(const TDataSetNotifyEvent& event) {
  if (event) event(*this);
}

void TDataSet::DoBeforeOpen() { CallEvent(BeforeOpen); }
void TDataSet::DoAfterOpen() { CallEvent(AfterOpen); }
void TDataSet::DoBeforeClose() { CallEvent(BeforeClose); }
void TDataSet::DoAfterClose() { CallEvent(AfterClose); }
void TDataSet::DoBeforeInsert() { CallEvent(BeforeInsert); }
void TDataSet::DoAfterInsert() { CallEvent(AfterInsert); }
void TDataSet::DoBeforeEdit() { CallEvent(BeforeEdit); }
void TDataSet::DoAfterEdit() { CallEvent(AfterEdit); }
void TDataSet::DoBeforePost() { CallEvent(BeforePost); }
void TDataSet::DoAfterPost() { CallEvent(AfterPost); }
void TDataSet::DoBeforeCancel() { CallEvent(BeforeCancel); }
void TDataSet::DoAfterCancel() { CallEvent(AfterCancel); }
void TDataSet::DoBeforeDelete() { CallEvent(BeforeDelete); }
void TDataSet::DoAfterDelete() { CallEvent(AfterDelete); }
void TDataSet::DoBeforeScroll() { CallEvent(BeforeScroll); }
void TDataSet::DoAfterScroll() { CallEvent(AfterScroll); }
void TDataSet::DoBeforeRefresh() { CallEvent(BeforeRefresh); }
void TDataSet::DoAfterRefresh() { CallEvent(AfterRefresh); }
void TDataSet::DoOnNewRecord() { CallEvent(OnNewRecord); }
void TDataSet::DoOnCalcFields() { CallEvent(OnCalcFields); }

void TDataSet::SetState(TDataSetState value) {
  // Setting the current state again is a no-op, so it neither clears modified_ nor notifies the
  // links.
  if (state_ == value) return;
  state_ = value;
  modified_ = false;
  DataEvent(deUpdateState);
}

// Switches state without telling the links and raises disable_count_, so they stay silent until
// RestoreState. Pass the returned state to RestoreState, on the exception path too, or the count
// stays raised and notifications stay off.
TDataSetState TDataSet::SetTempState(TDataSetState value) {
  TDataSetState saved = state_;
  state_ = value;
  ++disable_count_;
  return saved;
}

void TDataSet::RestoreState(TDataSetState value) {
  state_ = value;
  if (disable_count_ > 0) --disable_count_;
}

void TDataSet::DisableControls() {
  if (disable_count_ == 0) {
    // Only the outermost call records the state; nested calls just raise the count. EnableControls
    // compares against this value to learn what the links missed.
    disable_state_ = state_;
    enable_event_ = deDataSetChange;
  }
  ++disable_count_;
}

// Sends the missed notifications once the last nested call is undone. For example, a dataset
// disabled in dsBrowse and closed before this call sends deUpdateState alone, because the second
// event needs both the recorded and the current state to be other than dsInactive.
void TDataSet::EnableControls() {
  if (disable_count_ == 0) return;
  if (--disable_count_ != 0) return;
  if (disable_state_ != state_) DataEvent(deUpdateState);
  if (disable_state_ != dsInactive && state_ != dsInactive) DataEvent(enable_event_);
}

void TDataSet::DataEvent(TDataEvent event, const TDataEventInfo& info) {
  bool notify = !ControlsDisabled() && state_ != dsBlockRead;
  switch (event) {
    case deFieldChange:
      if (info.field != nullptr) {
        // Changing a calculated or lookup field doesn't mark the record as modified; only data and
        // internally calculated fields do. This bookkeeping runs even while controls are disabled.
        if (info.field->FieldKind() == fkData || info.field->FieldKind() == fkInternalCalc) SetModified(true);
        UpdateCalcFields(*info.field);
      }
      break;
    case deLayoutChange:
    case deFieldListChange:
      // Replaces the pending deDataSetChange, so that EnableControls reports a layout change
      // instead.
      if (ControlsDisabled()) enable_event_ = deLayoutChange;
      break;
    default: break;
  }
  if (!notify || links_.empty()) return;
  // A link may detach itself (or another) while it handles the event.
  std::vector<TDataLink*> snapshot = links_;
  for (TDataLink* link : snapshot) {
    if (std::find(links_.begin(), links_.end(), link) != links_.end()) link->DataEvent(event, info);
  }
}

void TDataSet::AttachLink(TDataLink* link) {
  links_.push_back(link);
  UpdateBufferCount();
}

void TDataSet::DetachLink(TDataLink* link) {
  links_.erase(std::remove(links_.begin(), links_.end(), link), links_.end());
  if (Active()) UpdateBufferCount();
}

}  // namespace db
