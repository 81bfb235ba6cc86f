// How long a writer waits for a lock that another program holds. Every lock
// a writer takes - the append lock (which also covers the header's count),
// record locks, the memo file lock and the index semaphore's lock region -
// waits this same time before it gives up, so that of several programs
// writing at once none gives up while another merely finishes its turn.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace support {

inline constexpr std::chrono::seconds kLockWait{10};

// Calls `attempt` until it returns true or `wait` has passed; true when it
// did. The pauses between attempts start at 1 ms and grow to 20 ms: short
// enough that a writer waiting behind others gets its turn soon after the
// lock is let go, long enough that waiting costs no core.
bool WaitForLock(const std::function<bool()>& attempt, std::chrono::milliseconds wait = kLockWait);

// "10 seconds", for messages that say how long a lock was waited for.
std::string LockWaitText();

}  // namespace support
