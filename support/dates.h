// Dates as the engine handles them: short texts in three forms.
//   display form:  order and separator of the current date type (settings.h),
//                  two- or four-digit year by CenturyOn, for example "25.12.24";
//   internal form: MM/DD/YY or MM/DD/YYYY;
//   sortable form: YYYYMMDD, as D fields store it.
// Date texts are at most 10 characters; longer input is cut to its first 10.
//
// Date types: 0 MM/DD/YY, 1 YY.MM.DD, 2 DD/MM/YY, 3 DD-MM-YY, 4-8 DD.MM.YY.
// The type also chooses the day and month names: 0-2 English, 3 Italian,
// 4 and 7 French, 5 German, 6 Spanish, 8 Russian.
#pragma once

#include "platform/file_stamp.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace support {

// Sets the date type (a value above 8 is taken as 0) and the short date pattern
// and date separator that go with it and with CenturyOn.
void SetDateFormat(int date_type);

// The blank display form of a date type, for example "  /  /  ".
std::string EmptyDate(int date_type);

// Display form to internal form, in place. A text without '/', '-' or '.' is
// left as it is.
void DateToInternal(std::string& text);
// Internal form to the display form of the current date type, in place.
void InternalToDate(std::string& text);

// With CenturyOn, widens a two-digit year by its century and pads to four
// digits; without it, the year as given.
std::string ExpandYear(std::string_view year);
// The first year of the century that a two-digit year belongs to by Epoch.
int CenturyBase(std::string_view year);
// The first two digits of CenturyBase, such as "19" or "20".
std::string CenturyDigits(std::string_view year);

// Checks a display-form text. A valid date is rewritten to the normalised
// display form of the current date type (a blank date to its blank template)
// and true is returned; otherwise the text stays as it is and false is returned.
bool ValidateDate(std::string& text);

bool IsLeapYear(int year);

// Day of the week of a display-form date, 1 (Sunday) to 7 (Saturday).
int DayOfWeekOf(std::string_view display);

// "YYYYMMDD"; eight blanks for a blank date.
std::string DateToSortable(std::string_view display);

// The name in the current date type's language, padded with blanks to the
// table's slot width, in the OEM code page (code page 866 for Russian). A blank
// date gives 10 blanks for DayName and 9 for MonthName.
std::string DayName(std::string_view display);
std::string MonthName(std::string_view display);

// Month, day and year of a display-form date (the year as written, so two
// digits when it has two); 0 when the part is blank or not a number.
int MonthOf(std::string_view display);
int DayOf(std::string_view display);
int YearOf(std::string_view display);

struct DateParts {
  int year = 0;
  int month = 0;
  int day = 0;
  int day_of_week = 0;  // 1 (Sunday) to 7
};

// Today's local date (platform/clock.h, so tests can fix it).
DateParts TodayParts();

// A file's packed last-write time (platform/file_stamp.h) taken apart.
using FileDateTime = platform::FileStampParts;
FileDateTime FileDateParts(uint32_t stamp);

}  // namespace support
