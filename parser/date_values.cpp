/*
 * Converts between Julian Day Numbers and the engine's sortable and display date texts, and takes
 * dates apart. Numbers become year, month and day by integer arithmetic, and texts become numbers
 * through CivilToJulian, which does the validity checks. The day, month, year and name functions
 * format the date as display text first and let the support library read it back. For that they
 * switch the shared century setting on for a moment, so the year keeps its four digits.
 */
#include "parser/date_values.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "parser/opcodes.h"
#include "support/dates.h"
#include "support/settings.h"

namespace parser {

namespace {

// February has its common-year length in both tables; CivilToJulian adds the leap day.
constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kDaysBeforeMonth[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
// Julian Day Number of 1 January 1970.
constexpr int64_t kUnixEpochJulian = 2440588;

// Also rejects the empty date, since 1e100 is above the last day. CivilOf must only be called
// after this test, because so large a value cannot be converted to an integer.
bool InRange(double julian) { return julian >= kFirstJulianDay && julian <= kLastJulianDay; }

struct Civil {
  int year;
  int month;
  int day;
};

// The civil date of a day count from 1970-01-01 (proleptic Gregorian).
Civil CivilFromDays(int64_t z) {
  // Moves day 0 to 1 March of year 0, so a leap day falls at the end of a counted year. For
  // 1970-01-01, z becomes 719468, era 4, yoe 369, doy 306 and mp 10, which gives day 1, month 1
  // and year 369 + 1600 + 1.
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the counted year that began the March before, hence the added
  // 1.
  const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  return {year, month, day};
}

// A fraction of a day is dropped: 2440588.7 still gives 1 January 1970.
Civil CivilOf(double julian) { return CivilFromDays(static_cast<int64_t>(std::floor(julian)) - kUnixEpochJulian); }

// Runs a date-text routine with four-digit years switched on.
template <typename Routine>
auto WithCentury(Routine routine) {
  // A reference to the shared settings, so JulianToDisplay and the support routines called inside
  // see the change.
  support::Conventions& settings = support::Settings();
  const bool saved = settings.CenturyOn;
  settings.CenturyOn = true;
  auto result = routine();
  settings.CenturyOn = saved;
  return result;
}

// The date's display text with a four-digit year, for the routines that take
// its parts; the blank form for the empty date.
std::string FullYearDisplay(double julian) {
  return WithCentury([&] { return JulianToDisplay(julian); });
}

}  // namespace

double CivilToJulian(int year, int month, int day) {
  if (year < 1 || month < 1 || month > 12 || day < 1) return kEmptyDate;
  const bool leap = support::IsLeapYear(year);
  const int month_days = kDaysInMonth[month - 1] + (month == 2 && leap ? 1 : 0);
  if (day > month_days) return kEmptyDate;
  // For 1 March 2000 this is 59 + 1 + 1 = 61. The 1999 full years before it add 730119 days, and
  // with 1721425 the result is 2451605.
  const int day_of_year = kDaysBeforeMonth[month - 1] + day + (month > 2 && leap ? 1 : 0);
  const int64_t y = year - 1;
  return static_cast<double>(day_of_year + y * 365 + y / 4 - y / 100 + y / 400 + 1721425);
}

double SortableToJulian(std::string_view text) {
  // The length must be exactly 8, and eight blanks fail at the first digit test.
  if (text.size() != 8) return kEmptyDate;
  int value[8];
  for (size_t i = 0; i < 8; ++i) {
    if (text[i] < '0' || text[i] > '9') return kEmptyDate;
    value[i] = text[i] - '0';
  }
  const int year = value[0] * 1000 + value[1] * 100 + value[2] * 10 + value[3];
  return CivilToJulian(year, value[4] * 10 + value[5], value[6] * 10 + value[7]);
}

void JulianToSortable(double julian, char* out) {
  if (!InRange(julian)) {
    std::memset(out, ' ', 8);
    return;
  }
  const Civil c = CivilOf(julian);
  char text[9];
  std::snprintf(text, sizeof text, "%04d%02d%02d", c.year, c.month, c.day);
  // The ninth byte is snprintf's terminator and is not copied, so the caller's 8 bytes are not a
  // terminated string.
  std::memcpy(out, text, 8);
}

std::string JulianToDisplay(double julian) {
  const support::Conventions& settings = support::Settings();
  if (!InRange(julian)) return support::EmptyDate(settings.DateType);
  const Civil c = CivilOf(julian);
  char text[11];
  if (settings.CenturyOn) {
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", c.month, c.day, c.year);
  } else {
    // Without the century 2005 is written as 05. Both forms are month first, and InternalToDate
    // then rearranges the text in place for the current date type.
    std::snprintf(text, sizeof text, "%02d/%02d/%02d", c.month, c.day, c.year % 100);
  }
  std::string display = text;
  support::InternalToDate(display);
  return display;
}

double DisplayToJulian(std::string_view text) {
  // Shorter text is accepted by substr as it is; whatever DateToSortable returns still passes the
  // digit and calendar checks.
  return SortableToJulian(support::DateToSortable(text.substr(0, 10)));
}

int DayOfMonth(double julian) { return support::DayOf(FullYearDisplay(julian)); }
int MonthNumber(double julian) { return support::MonthOf(FullYearDisplay(julian)); }
int YearNumber(double julian) { return support::YearOf(FullYearDisplay(julian)); }

int DayOfWeek(double julian) {
  // Dates out of range return 0 before any text is made, while the name functions below pass the
  // blank form on.
  if (!InRange(julian)) return 0;
  return WithCentury([&] { return support::DayOfWeekOf(JulianToDisplay(julian)); });
}

std::string DayNameOf(double julian) {
  return WithCentury([&] { return support::DayName(JulianToDisplay(julian)); });
}

std::string MonthNameOf(double julian) {
  return WithCentury([&] { return support::MonthName(JulianToDisplay(julian)); });
}

// Goes through CivilToJulian, so the result is a whole day number without a time of day.
double TodayJulian() {
  const support::DateParts today = support::TodayParts();
  return CivilToJulian(today.year, today.month, today.day);
}

}  // namespace parser
