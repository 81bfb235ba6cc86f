/*
 * Shuts the memo module down, so call it before opening tables.
 */
#include "tools/memo_cells.h"

#include "memo/memo_startup.h"

namespace tools {

void LeaveMemoFilesClosed() { memo::MemoShutdown(); }

}  // namespace tools
