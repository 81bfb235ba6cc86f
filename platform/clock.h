// Today's date as the engine sees it. Tests may fix the date so that results
// that carry it (table headers, file dates) are predictable.
#pragma once

namespace platform {

struct CalendarDate {
  int year = 0;   // four digits
  int month = 0;  // 1-12
  int day = 0;    // 1-31
};

// The local date, or the fixed one while a fixed date is set.
CalendarDate Today();

// Fixes the date Today() returns; ClearFixedToday() returns to the clock.
void FixTodayForTests(CalendarDate date);
void ClearFixedToday();

}  // namespace platform
