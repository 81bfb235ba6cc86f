#include "index/exclusive_use.h"

#include "engine/pack.h"
#include "platform/io_result.h"

namespace mdx {

int TakeTableExclusively() {
  const int result = engine::ReopenExclusive(true);
  // A refused re-open leaves the table file closed: open it shared again.
  if (result != platform::kIoOk) engine::ReopenExclusive(false);
  return result;
}

int ShareTableAgain() { return engine::ReopenExclusive(false); }

}  // namespace mdx
