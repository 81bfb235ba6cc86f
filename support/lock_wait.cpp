/*
 * Retries a lock attempt with growing pauses until it succeeds or the time runs out.
 */
#include "support/lock_wait.h"

#include <algorithm>
#include <thread>

namespace support {

namespace {
constexpr std::chrono::milliseconds kFirstPause{1};
constexpr std::chrono::milliseconds kLongestPause{20};
}  // namespace

bool WaitForLock(const std::function<bool()>& attempt, std::chrono::milliseconds wait) {
  const auto deadline = std::chrono::steady_clock::now() + wait;
  std::chrono::milliseconds pause = kFirstPause;
  while (!attempt()) {
    // Checked only after a failed attempt, so even a wait of 0 tries once.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pause);
    // Gives pauses of 1, 2, 4, 8, 16 and then 20 ms.
    pause = std::min(pause * 2, kLongestPause);
  }
  return true;
}

std::string LockWaitText() { return std::to_string(kLockWait.count()) + " seconds"; }

}  // namespace support
