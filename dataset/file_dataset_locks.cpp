// The lock-taking record operations behind the platform dataset's insert,
// post, delete and restore, and the explicit lock methods.
#include "dataset/file_dataset.h"

#include "dataset/message_channel.h"
#include "engine/locks.h"
#include "engine/navigation.h"
#include "engine/updates.h"
#include "platform/db/errors.h"

namespace dataset {

// Each pass tries the lock once. When it is had, the command runs under it and the lock is
// released; when it is refused, either the event or the message answers. Appending takes the
// append lock, the other three operations a record lock. A dataset that cannot be modified returns
// before any lock is tried.
void TVxFileDataSet::RunWithLock(const char* routine, LockKind lock, bool (*command)(engine::WorkArea&), bool stepOffHidden,
                                 const TVxLockFailedEvent& event, const char* operation) {
  if (!GetCanModify()) return;
  engine::WorkArea& area = VxiArea(routine);
  bool retry = false;
  do {
    // Reset on each pass, so a handler that granted one retry must grant the next one itself;
    // otherwise the loop ends.
    retry = false;
    bool locked = lock == LockKind::Append ? engine::ALock(area) : engine::RLock(area);
    if (locked) {
      command(area);
      // A record that became hidden was stepped off, which released the locks.
      if (!stepOffHidden || !engine::StepOffHidden(area)) engine::Unlock(area);
    } else if (event) {
      event(*this, retry);
    } else {
      // Without a handler retry stays false, so the operation is given up after one attempt.
      ShowDatasetMessage(db::Format("Lock failed [%s]", {operation}));
    }
  } while (retry);
}

void TVxFileDataSet::s_AppendWithLock() {
  RunWithLock("s_AppendWithLock", LockKind::Append, &engine::Append, true, OnALockFailedOnInsert, "Insert");
}

void TVxFileDataSet::s_DeleteWithLock() {
  RunWithLock("s_DeleteWithLock", LockKind::Record, &engine::DeleteRec, true, OnRLockFailedOnDelete, "Delete");
}

void TVxFileDataSet::s_RestoreWithLock() {
  RunWithLock("s_RestoreWithLock", LockKind::Record, &engine::RecallRec, false, OnRLockFailedOnRestore, "Restore");
}

void TVxFileDataSet::s_ReplaceWithLock() {
  RunWithLock("s_ReplaceWithLock", LockKind::Record, &engine::Replace, true, OnRLockFailedOnPost, "Post");
}

bool TVxDbf::ALock() {
  engine::WorkArea& area = VxiArea("ALock");
  return engine::ALock(area);
}

bool TVxDbf::RLock() {
  engine::WorkArea& area = VxiArea("RLock");
  // The engine locks the record its own cursor stands on, so the cursor is first brought to the
  // dataset's current record.
  UpdateCursor();
  return engine::RLock(area);
}

void TVxDbf::UnLock() {
  engine::WorkArea& area = VxiArea("UnLock");
  engine::Unlock(area);
}

}  // namespace dataset
