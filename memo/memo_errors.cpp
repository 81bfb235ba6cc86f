#include "memo/memo_errors.h"

#include "engine/internal/work_areas.h"
#include "memo/memo_lock.h"
#include "platform/io_result.h"
#include "support/errors.h"

namespace memo {

bool CheckMemo(const std::string& routine) {
  engine::WorkArea* area = CurrentTable();
  if (area == nullptr) {
    support::SetError(kNoTable, " [" + routine + "]");
    return true;
  }
  if (DescriptorOf(*area) == nullptr) {
    support::SetError(kNoMemoField, area->alias + " No Memo Field [" + routine + "]");
    return true;
  }
  return false;
}

bool ReleaseMemoLock(MemoDescriptor& memo) {
  if (!memo.locked) return true;
  memo.locked = false;
  return memo.file.UnlockRange(kMemoLockOffset, kMemoLockLength) == platform::kIoOk;
}

void MemoError(uint16_t code, const std::string& detail) {
  if (MemoDescriptor* memo = CurrentDescriptor()) ReleaseMemoLock(*memo);
  support::SetError(code, detail);
}

uint8_t MemoStyleOf(uint8_t version_byte) {
  switch (version_byte) {
    case kStyleDbase3:
    case kStyleDbase4:
    case kStyleDbase7:
    case kStyleFoxPro:
      return version_byte;
    default:
      return Settings().DefaultMemoStyle;
  }
}

uint8_t GetMemoType() {
  const engine::WorkArea* area = CurrentTable();
  return area == nullptr ? Settings().DefaultMemoStyle : MemoStyleOf(area->version_byte());
}

}  // namespace memo
