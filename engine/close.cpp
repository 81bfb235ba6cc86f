// CloseDbf and CloseAll: closing tables and writing their changed headers.
#include <exception>
#include <string>

#include "engine/internal/header_commit.h"
#include "engine/internal/hooks.h"
#include "engine/internal/locks.h"
#include "engine/internal/record_count.h"
#include "engine/tables.h"
#include "engine/internal/work_areas.h"
#include "platform/io_result.h"
#include "support/errors.h"

namespace engine {

namespace {

// Runs a subsystem's close routine. An exception it raises is kept for later,
// so that the table file is still committed and closed before it travels on.
template <typename Routine>
void CallCloseHook(Routine routine, std::exception_ptr& failure) {
  try {
    routine();
  } catch (...) {
    if (!failure) failure = std::current_exception();
  }
}

// Writes what changed and closes the file; the I/O result of the first
// failing step.
int CommitAndCloseFile(WorkArea& area) {
  int result = CommitHeader(area);
  int closed = area.file.Close();
  area.header_state = kHeaderClosed;
  area.record.clear();
  area.fields.clear();
  return result != platform::kIoOk ? result : closed;
}

}  // namespace

bool CloseDbf(WorkArea& area) {
  support::ClearErrorCode();
  std::unique_ptr<WorkArea>& slot = WorkAreas().slots[area.number];
  const HookTables& hooks = Hooks();
  std::exception_ptr hook_failure;

  if (hooks.index.CloseIndexes != nullptr) {
    CallCloseHook([&] { if (IndexInControl(area)) hooks.index.CloseIndexes(area); }, hook_failure);
  }
  RefreshRecordCount(area);
  ReleaseLocks(area);
  area.swap_buffer.clear();
  if (area.has_memo && hooks.memo.CloseMemofile != nullptr) {
    CallCloseHook([&] { hooks.memo.CloseMemofile(area); }, hook_failure);
  }

  const std::string path = area.name;
  const int result = CommitAndCloseFile(area);
  slot.reset();  // frees the engine-owned field buffer with the work area

  if (result != platform::kIoOk) {
    support::SetError(static_cast<uint16_t>(result), "File:  " + path + " [CloseDbf(" + path + ")]");
  }
  if (hook_failure) std::rethrow_exception(hook_failure);
  return support::ErrorCode() == 0;
}

void CloseDbf() {
  support::ClearErrorCode();
  if (WorkArea* area = CurrentWorkArea()) CloseDbf(*area);
}

void CloseAll() {
  for (uint8_t n = 1; n <= kCallerSlots; ++n) {
    if (WorkArea* area = AreaInSlot(n)) CloseDbf(*area);
  }
  MakeAreaCurrent(1);
}

}  // namespace engine
