/*
 * Records memo errors so that a failure does not leave the memo file locked: MemoError releases
 * the lock and then sets the code. CheckMemo and NoDatabaseInUse have no descriptor to unlock and
 * only set it.
 */
#include "memo/memo_errors.h"

#include "memo/memo_lock.h"
#include "platform/io_result.h"
#include "support/errors.h"

namespace memo {

bool CheckMemo(engine::WorkArea& area, const std::string& routine) {
  if (DescriptorOf(area) != nullptr) return false;
  support::SetError(kNoMemoField, area.alias + " No Memo Field [" + routine + "]");
  return true;
}

void NoDatabaseInUse(const std::string& routine) { support::SetError(kNoDatabaseInUse, " [" + routine + "]"); }

bool ReleaseMemoLock(MemoDescriptor& memo) {
  if (!memo.locked) return true;
  // The flag is cleared before the system is asked, so a refused unlock is not tried again.
  memo.locked = false;
  return memo.file.UnlockRange(kMemoLockOffset, kMemoLockLength) == platform::kIoOk;
}

void MemoError(MemoDescriptor& memo, uint16_t code, const std::string& detail) {
  ReleaseMemoLock(memo);
  support::SetError(code, detail);
}

void MemoError(const ReadFailure& failure, uint16_t code) { MemoError(failure.lock_holder, code, failure.detail); }

uint8_t MemoStyleOf(uint8_t version_byte) {
  switch (version_byte) {
    case kStyleDbase3:
    case kStyleDbase4:
    case kStyleDbase7:
    case kStyleFoxPro:
      return version_byte;
    default:
      // Version byte 3, for example, gets 139 unless the default style was changed.
      return Settings().DefaultMemoStyle;
  }
}

uint8_t GetMemoType(const engine::WorkArea& area) { return MemoStyleOf(area.version_byte()); }

}  // namespace memo
