// The date-time value type and its conversions. A TDateTime is a count of days
// since 1899-12-30 (day 0): the integral part is the day, the fractional part
// the time of day, taken as positive even for days before day 0 (-1.25 is
// 1899-12-29 06:00). A TTimeStamp holds the day as a count from 0001-01-01
// (day 1) and the time as milliseconds since midnight.
#pragma once

#include <cstdint>

namespace db {

using TDateTime = double;

struct TTimeStamp {
  int32_t Time = 0;  // milliseconds since midnight
  int32_t Date = 0;  // day number: 0001-01-01 is 1
  bool operator==(const TTimeStamp&) const = default;
};

inline constexpr int32_t HoursPerDay = 24;
inline constexpr int32_t MinsPerDay = HoursPerDay * 60;
inline constexpr int32_t SecsPerDay = MinsPerDay * 60;
inline constexpr int32_t MSecsPerDay = SecsPerDay * 1000;
// Time-stamp day number of 1899-12-30 (TDateTime 0).
inline constexpr int32_t DateDelta = 693594;
// The first and the last moment a date can hold: 0001-01-01 and 9999-12-31 23:59:59.999.
inline constexpr TDateTime MinDateTime = -693593.0;
inline constexpr TDateTime MaxDateTime = 2958465.99999999;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);  // 0 for a month outside 1..12

// A value beyond any day number (or NaN) gives the invalid stamp {0, 0}.
TTimeStamp DateTimeToTimeStamp(TDateTime value);
// Raises EConvertError "'T.D' is not a valid timestamp" for a day below 1 or a
// time outside one day.
TDateTime TimeStampToDateTime(const TTimeStamp& stamp);
TTimeStamp MSecsToTimeStamp(double msecs);  // raises EConvertError when out of range
double TimeStampToMSecs(const TTimeStamp& stamp);  // raises like TimeStampToDateTime
bool IsValidTimeStamp(const TTimeStamp& stamp);

bool TryEncodeDate(int year, int month, int day, TDateTime& result);
TDateTime EncodeDate(int year, int month, int day);  // EConvertError "Invalid argument to date encode"
// Year, month and day of a value; all three 0 for a value before 0001-01-01.
void DecodeDate(TDateTime value, int& year, int& month, int& day);
bool TryEncodeTime(int hour, int minute, int second, int msec, TDateTime& result);
TDateTime EncodeTime(int hour, int minute, int second, int msec);  // "Invalid argument to time encode"
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& msec);
// 1 for Sunday to 7 for Saturday.
int DayOfWeek(TDateTime value);

// The date part (whole days) and the time part of a value.
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

}  // namespace db
