// The process-wide number and date conventions that field texts follow
// (separators, date and time patterns, month and day names). The dataset
// layer's start-up and the engine's date-type setting write them; tests put
// them back with ResetFormatSettings.
#pragma once

#include <array>
#include <string>

namespace platform {

struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ',';
  char DateSeparator = '/';  // what "/" in a date pattern prints
  char TimeSeparator = ':';  // what ":" in a time pattern prints
  std::string ShortDateFormat = "MM/dd/yyyy";
  std::string LongDateFormat = "dddd, MMMM d, yyyy";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::array<std::string, 12> ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                                                "July",    "August",   "September", "October", "November", "December"};
  std::array<std::string, 7> ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                             "Saturday"};
  // A two-digit year read from text falls in the hundred years that start this
  // many years before the current year.
  int TwoDigitYearCenturyWindow = 50;
};

TFormatSettings& FormatSettings();
void ResetFormatSettings();

}  // namespace platform
