// Dates and times as text under the process's format settings.
//
// Patterns (letters in either case): d dd ddd dddd (day, names), ddddd (the
// short date pattern), dddddd (the long one); m mm mmm mmmm (month, names; right
// after an hour they mean minutes); yy yyyy; h hh; n nn; s ss; z zzz; t (short
// time pattern), tt (long time pattern); c (short date, then the long time when
// the time is not midnight); am/pm, a/p, ampm; '/' the date separator, ':' the
// time separator; text in quotes as it is.
#pragma once

#include <string>
#include <string_view>

#include "platform/db/datetime.h"

namespace db {

std::string FormatDateTime(std::string_view pattern, TDateTime value);
std::string DateToStr(TDateTime value);      // short date pattern
std::string TimeToStr(TDateTime value);      // long time pattern
std::string DateTimeToStr(TDateTime value);  // pattern "c"

// Reading follows the order of day, month and year in the short date pattern
// and the date separator. A year of one or two digits falls in the century
// window around the current year; with only two numbers the current year is
// taken. Blanks around the text are allowed.
bool TryStrToDate(std::string_view text, TDateTime& value);
TDateTime StrToDate(std::string_view text);  // EConvertError "'%s' is not a valid date"
// Hours and minutes, optional seconds and milliseconds, optional AM/PM.
bool TryStrToTime(std::string_view text, TDateTime& value);
TDateTime StrToTime(std::string_view text);  // EConvertError "'%s' is not a valid time"
// A date, a date followed by a time, or a time alone.
bool TryStrToDateTime(std::string_view text, TDateTime& value);
TDateTime StrToDateTime(std::string_view text);  // "'%s' is not a valid date and time"

}  // namespace db
