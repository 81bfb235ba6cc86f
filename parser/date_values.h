// Dates as the expression language holds them: a double with the Julian Day
// Number (proleptic Gregorian: 1 January of year 1 is 1721426, 31 December
// 9999 is 5373484), and 1e100 for the empty date. The conversions to and from
// the engine's date texts go through the support library's date routines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace parser {

constexpr double kFirstJulianDay = 1721426;  // 1 January 1
constexpr double kLastJulianDay = 5373484;   // 31 December 9999

// The Julian Day Number of a valid date (year 1 to 9999 ...), checked: the
// empty date when the month or day is out of range or the year below 1.
double CivilToJulian(int year, int month, int day);

// YYYYMMDD to a Julian Day Number; 8 blanks, or anything that is not a valid
// date, give the empty date.
double SortableToJulian(std::string_view text);

// DTOS: eight digits YYYYMMDD, or eight blanks outside years 1 to 9999 (the
// empty date included). Writes 8 characters.
void JulianToSortable(double julian, char* out);

// DTOC: the date in the display form of the current date type and century
// setting; the blank form for a date outside years 1 to 9999.
std::string JulianToDisplay(double julian);

// CTOD: the first 10 characters read as a display-form date.
double DisplayToJulian(std::string_view text);

// The parts the date functions take from the date's text (read with
// four-digit years): 0 for the empty date.
int DayOfMonth(double julian);
int MonthNumber(double julian);
int YearNumber(double julian);
int DayOfWeek(double julian);        // 1 Sunday to 7 Saturday
std::string DayNameOf(double julian);    // padded name, blanks for the empty date
std::string MonthNameOf(double julian);

// DATE(): today from the system clock.
double TodayJulian();

}  // namespace parser
