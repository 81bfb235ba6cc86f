// Taking a lock that another program may hold for a moment: the engine's lock
// calls are tried once, so the commands retry them for the writers' common
// wait (support/lock_wait.h).
#pragma once

#include <functional>

namespace tools {

// Calls `attempt` until it returns true or the common lock wait (10 seconds)
// has passed, pausing a little between tries; true when the lock was taken.
bool WaitForLock(const std::function<bool()>& attempt);

}  // namespace tools
