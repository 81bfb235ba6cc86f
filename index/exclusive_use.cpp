#include "index/exclusive_use.h"

#include "engine/pack.h"
#include "platform/io_result.h"

namespace mdx {

int TakeTableExclusively(engine::WorkArea& area) {
  const int result = engine::ReopenExclusive(area, true);
  // A refused re-open leaves the table file closed: open it shared again.
  if (result != platform::kIoOk) engine::ReopenExclusive(area, false);
  return result;
}

int ShareTableAgain(engine::WorkArea& area) { return engine::ReopenExclusive(area, false); }

}  // namespace mdx
