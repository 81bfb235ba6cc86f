/*
 * Converts between day-count values, time stamps and calendar parts. DateTimeToTimeStamp is the
 * common way in: the decoders, DayOfWeek, DateOf and TimeOf all split a value through it, so they
 * agree on which day a value near midnight belongs to. The Try encoders report failure by result,
 * and the plain ones turn that into EConvertError. No state is kept between calls.
 */
#include "platform/db/datetime.h"

#include <cmath>
#include <string>

#include "platform/db/errors.h"

namespace db {

namespace {

// Row 1 is for leap years. Months index from 1, so column 0 is only filler.
constexpr int kDaysBeforeMonth[2][13] = {
    {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};

// Banker's rounding of a value that fits in 64 bits.
int64_t RoundHalfEven(double value) { return static_cast<int64_t>(std::nearbyint(value)); }

[[noreturn]] void InvalidTimeStamp(const TTimeStamp& stamp) {
  throw EConvertError(Format(msg::kInvalidTimeStamp, {std::to_string(stamp.Time), std::to_string(stamp.Date)}));
}

// Days since 0001-01-01 (day 1) to the first of January of year.
int64_t DaysBeforeYear(int year) {
  // Only completed years count: for 1899, 1898 * 365 + 474 - 18 + 4 = 693230.
  int64_t y = year - 1;
  return y * 365 + y / 4 - y / 100 + y / 400;
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInMonth(int year, int month) {
  if (month < 1 || month > 12) return 0;
  static constexpr int kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month];
}

TTimeStamp DateTimeToTimeStamp(TDateTime value) {
  TTimeStamp stamp;
  // A value no day number can hold (or NaN) gives the invalid stamp 0.0
  // instead of overflowing.
  if (!(std::fabs(value) < 2.0e9)) return stamp;
  // Rounding to whole milliseconds before the split lets a value just short of midnight carry into
  // the next day, instead of giving a time of 86400000.
  int64_t whole = RoundHalfEven(value * MSecsPerDay);
  // Division truncates toward zero, which suits the positive time part: -1.25 is -108000000 ms,
  // giving day -1 (Date 693593) and, from the absolute remainder, 21600000 ms or 06:00.
  stamp.Date = static_cast<int32_t>(DateDelta + whole / MSecsPerDay);
  stamp.Time = static_cast<int32_t>((whole < 0 ? -whole : whole) % MSecsPerDay);
  return stamp;
}

bool IsValidTimeStamp(const TTimeStamp& stamp) {
  return stamp.Date > 0 && stamp.Time >= 0 && stamp.Time < MSecsPerDay;
}

TDateTime TimeStampToDateTime(const TTimeStamp& stamp) {
  if (!IsValidTimeStamp(stamp)) InvalidTimeStamp(stamp);
  int64_t msecs = (static_cast<int64_t>(stamp.Date) - DateDelta) * MSecsPerDay;
  // Before day 0 the time is subtracted, mirroring the split above: Date 693593 with 21600000 ms
  // gives -108000000 ms, or -1.25.
  msecs += msecs >= 0 ? stamp.Time : -static_cast<int64_t>(stamp.Time);
  return static_cast<double>(msecs) / MSecsPerDay;
}

TTimeStamp MSecsToTimeStamp(double msecs) {
  // The upper bound keeps the day number within int32_t. Input below one day passes and gives Date
  // 0, which IsValidTimeStamp rejects.
  if (!std::isfinite(msecs) || msecs < 0 || msecs >= static_cast<double>(INT32_MAX) * MSecsPerDay) {
    throw EConvertError(Format(msg::kInvalidTimeStamp, {"0", "0"}));
  }
  int64_t whole = static_cast<int64_t>(std::trunc(msecs));
  TTimeStamp stamp;
  stamp.Date = static_cast<int32_t>(whole / MSecsPerDay);
  stamp.Time = static_cast<int32_t>(whole % MSecsPerDay);
  return stamp;
}

double TimeStampToMSecs(const TTimeStamp& stamp) {
  if (!IsValidTimeStamp(stamp)) InvalidTimeStamp(stamp);
  return static_cast<double>(static_cast<int64_t>(stamp.Date) * MSecsPerDay + stamp.Time);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
  if (day < 1 || day > DaysInMonth(year, month)) return false;
  // For 1899-12-30 this is 693230 + 334 + 30 = 693594, exactly DateDelta, so the result is 0. A
  // failed call leaves result untouched.
  int64_t days = DaysBeforeYear(year) + kDaysBeforeMonth[IsLeapYear(year)][month] + day;
  result = static_cast<double>(days - DateDelta);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime result = 0;
  if (!TryEncodeDate(year, month, day, result)) throw EConvertError(std::string(msg::kDateEncodeError));
  return result;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  constexpr int kD1 = 365;
  constexpr int kD4 = kD1 * 4 + 1;
  constexpr int kD100 = kD4 * 25 - 1;
  constexpr int kD400 = kD100 * 4 + 1;
  int32_t stampDate = DateTimeToTimeStamp(value).Date;
  if (stampDate <= 0) {
    year = month = day = 0;
    return;
  }
  // Counting from zero lets plain division peel off cycles of 400, 100, 4 and 1 years.
  int t = stampDate - 1;
  int y = 1;
  y += (t / kD400) * 400;
  t %= kD400;
  int i = t / kD100;
  int d = t % kD100;
  // The last day of a 400-year cycle divides into a fifth century (t = 146096 gives i = 4, d = 0).
  // It belongs to the fourth, so a century is handed back to d; the year step below does the same
  // for day 366 of a leap year.
  if (i == 4) {
    --i;
    d += kD100;
  }
  y += i * 100;
  i = d / kD4;
  d %= kD4;
  y += i * 4;
  i = d / kD1;
  d %= kD1;
  if (i == 4) {
    --i;
    d += kD1;
  }
  y += i;
  // Here d is the zero-based day of the year: 59 in a leap year stops at m = 2 and gives day 59 -
  // 31 + 1 = 29.
  const int* before = kDaysBeforeMonth[IsLeapYear(y)];
  int m = 1;
  while (m < 12 && d >= before[m + 1]) ++m;
  year = y;
  month = m;
  day = d - before[m] + 1;
}

bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result) {
  if (hour < 0 || hour >= HoursPerDay || minute < 0 || minute >= 60 || second < 0 || second >= 60 || msec < 0 ||
      msec >= 1000) {
    return false;
  }
  // At most 86399999, so the int arithmetic cannot overflow and the result stays below 1.
  result = static_cast<double>(((hour * 60 + minute) * 60 + second) * 1000 + msec) / MSecsPerDay;
  return true;
}

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
  TDateTime result = 0;
  if (!TryEncodeTime(hour, minute, second, msec, result)) throw EConvertError(std::string(msg::kTimeEncodeError));
  return result;
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec) {
  int32_t t = DateTimeToTimeStamp(value).Time;
  hour = t / 3600000;
  t %= 3600000;
  minute = t / 60000;
  t %= 60000;
  second = t / 1000;
  msec = t % 1000;
}

int DayOfWeek(TDateTime value) {
  int32_t date = DateTimeToTimeStamp(value).Date;
  int r = date % 7;
  // The remainder of a negative day number is negative in C++, so it is shifted into 0..6. Day
  // 693594 leaves 6, giving 7, a Saturday.
  if (r < 0) r += 7;
  return r + 1;
}

TDateTime DateOf(TDateTime value) {
  TTimeStamp stamp = DateTimeToTimeStamp(value);
  return static_cast<double>(static_cast<int64_t>(stamp.Date) - DateDelta);
}

TDateTime TimeOf(TDateTime value) {
  return static_cast<double>(DateTimeToTimeStamp(value).Time) / MSecsPerDay;
}

}  // namespace db
