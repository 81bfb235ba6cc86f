// Taking a lock that another program may hold for a moment: the engine's lock
// calls are tried once, so the commands retry them with a short sleep.
#pragma once

#include <functional>

namespace tools {

// Calls `attempt` until it returns true or 10 seconds have passed, sleeping a
// little between tries; true when the lock was taken.
bool WaitForLock(const std::function<bool()>& attempt);

}  // namespace tools
