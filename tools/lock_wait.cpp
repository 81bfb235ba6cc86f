/*
 * Passes the attempt unchanged to the support library's lock wait.
 */
#include "tools/lock_wait.h"

#include "support/lock_wait.h"

namespace tools {

bool WaitForLock(const std::function<bool()>& attempt) { return support::WaitForLock(attempt); }

}  // namespace tools
