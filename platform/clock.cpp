/*
 * A process-wide optional date, when set, takes the place of the system clock.
 */
#include "platform/clock.h"

#include <ctime>
#include <optional>

namespace platform {

namespace {
std::optional<CalendarDate> fixed_today;
}

CalendarDate Today() {
  if (fixed_today) return *fixed_today;
  std::time_t now = std::time(nullptr);
  std::tm local = {};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void FixTodayForTests(CalendarDate date) { fixed_today = date; }

void ClearFixedToday() { fixed_today.reset(); }

}  // namespace platform
