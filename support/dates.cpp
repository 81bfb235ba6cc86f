/*
 * Converts date texts between the display form of the current date type, the month-first internal
 * form and a sortable form, and derives weekdays, names and numbers from them. Functions that read
 * a display date first turn a copy into internal form, where padded parts sit at fixed places:
 * month at 1-2, day at 4-5, year from 7. The date type, CenturyOn and Epoch are read from the
 * shared Settings() during the calls, so the same text can mean another date once a setting
 * changes.
 */
#include "support/dates.h"

#include <algorithm>
#include <optional>

#include "platform/clock.h"
#include "platform/format_settings.h"
#include "support/date_names.h"
#include "support/settings.h"
#include "support/text.h"

namespace support {

namespace {

constexpr std::size_t kDateLimit = 10;
constexpr std::size_t kPartLimit = 4;
// The blank internal date without its year, so one constant serves both the two-blank and the
// four-blank year.
constexpr char kBlankInternal[] = "  /  /";

// Characters from..to of a text, 1-based and inclusive; whatever of them exists.
std::string Chars(std::string_view text, std::size_t from, std::size_t to) {
  // A start beyond the end must be caught here because substr would throw; an end beyond the text
  // is simply clipped.
  if (from > text.size()) return {};
  return std::string(text.substr(from - 1, to - from + 1));
}

// The value of a text of digits, or nothing (for an empty text too).
std::optional<int> NumberValue(std::string_view text) {
  // Nine digits at most keep the value, up to 999,999,999, inside an int.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

int ValueOr0(std::string_view text) { return NumberValue(text).value_or(0); }

std::string CutAtNul(std::string_view text) { return std::string(text.substr(0, text.find('\0'))); }

// The parts in the order they were written; which one is the month, day or year depends on the
// form being read.
struct DateFields {
  std::string first;
  std::string second;
  std::string third;
  bool AllEmpty() const { return first.empty() && second.empty() && third.empty(); }
};

// The text before the next separator, trimmed and cut to a part's length, taken
// off the rest together with the separator; empty (and nothing taken) when no
// separator is left.
std::string TakePart(std::string& rest, char separator) {
  std::size_t at = rest.find(separator);
  if (at == std::string::npos) return {};
  std::string part = TrimBlanks(std::string_view(rest).substr(0, at)).substr(0, kPartLimit);
  rest.erase(0, at + 1);
  return part;
}

// Whatever is left after two separators becomes the third part. With one separator, "12/25" gives
// "12", an empty second part and "25", because TakePart takes nothing when it finds no separator.
DateFields SplitDate(std::string rest, char separator) {
  DateFields fields;
  fields.first = TakePart(rest, separator);
  fields.second = TakePart(rest, separator);
  fields.third = TrimBlanks(rest).substr(0, kPartLimit);
  return fields;
}

std::string PadWithZeros(std::string part, std::size_t width) {
  if (part.size() < width) part.insert(0, width - part.size(), '0');
  return part;
}

void PadFields(DateFields& fields) {
  fields.first = PadWithZeros(std::move(fields.first), 2);
  fields.second = PadWithZeros(std::move(fields.second), 2);
  fields.third = PadWithZeros(std::move(fields.third), 2);
}

// The separator of a display form: '/' before '-' before '.'; 0 for none.
char SeparatorOf(std::string_view text) {
  for (char separator : {'/', '-', '.'}) {
    if (text.find(separator) != std::string_view::npos) return separator;
  }
  return 0;
}

bool IsBlankInternal(std::string_view internal) { return TrimTrailing(internal) == kBlankInternal; }

// Works on a copy, so the caller's display text stays as it was.
std::string Internal(std::string_view display) {
  std::string text(display);
  DateToInternal(text);
  return text;
}

std::string YearPattern() { return Settings().CenturyOn ? "yyyy" : "yy"; }

// Zeller's congruence, 1 (Sunday) to 7 (Saturday).
int DayOfWeekFromParts(int year, int month, int day) {
  int k = year % 100;
  int j = year / 100;
  // The formula counts January and February as months 13 and 14 of the year before, which may also
  // step back a century. For 1 January 2000, k becomes 99 and j 19, h is 126, and remainder 0
  // stands for Saturday, 7.
  if (month < 3) {
    month += 12;
    if (k == 0) {
      k = 99;
      --j;
    } else {
      --k;
    }
  }
  int h = day + (26 * (month + 1)) / 10 + k + k / 4 + j / 4 - 2 * j;
  // h can be negative, and % keeps the sign: 1 March 2000 gives -24, remainder -3, then 4, a
  // Wednesday.
  int remainder = ((h % 7) + 7) % 7;
  return remainder == 0 ? 7 : remainder;
}

}  // namespace

// The year pattern is built from CenturyOn as it stands at the call, so CenturyOn has to be set
// first.
void SetDateFormat(int date_type) {
  if (date_type < 0 || date_type > 8) date_type = 0;
  Settings().DateType = static_cast<uint8_t>(date_type);
  // The platform's short date pattern and separator follow the date type, so
  // that date values read and print in the form the engine uses.
  platform::TFormatSettings& format = platform::FormatSettings();
  std::string year = YearPattern();
  switch (date_type) {
    case 0: format.ShortDateFormat = "MM/dd/" + year; format.DateSeparator = '/'; break;
    case 1: format.ShortDateFormat = year + ".MM.dd"; format.DateSeparator = '.'; break;
    case 2: format.ShortDateFormat = "dd/MM/" + year; format.DateSeparator = '/'; break;
    case 3: format.ShortDateFormat = "dd-MM-" + year; format.DateSeparator = '-'; break;
    default: format.ShortDateFormat = "dd.MM." + year; format.DateSeparator = '.'; break;
  }
}

std::string EmptyDate(int date_type) {
  std::string year(Settings().CenturyOn ? 4 : 2, ' ');
  switch (date_type) {
    case 1: return year + ".  .  ";
    case 3: return "  -  -" + year;
    case 4: case 5: case 6: case 7: case 8: return "  .  ." + year;
    default: return "  /  /" + year;
  }
}

// Must be applied once to a display text: for day-first types a second pass would swap month and
// day back. The all-empty case is tested before padding, which would turn blank parts into "00".
void DateToInternal(std::string& text) {
  std::string_view head = std::string_view(text).substr(0, kDateLimit);
  char separator = SeparatorOf(head);
  if (separator == 0) return;
  DateFields fields = SplitDate(CutAtNul(head), separator);
  if (fields.AllEmpty()) {
    text = EmptyDate(0);
    return;
  }
  PadFields(fields);
  std::string result;
  // Type 1 puts the year first, so "24.12.25" becomes "12/25/24" with CenturyOn off; type 0 is
  // already month first, and the remaining types put the day first.
  switch (Settings().DateType) {
    case 0: result = fields.first + "/" + fields.second + "/" + ExpandYear(fields.third); break;
    case 1: result = fields.second + "/" + fields.third + "/" + ExpandYear(fields.first); break;
    default: result = fields.second + "/" + fields.first + "/" + ExpandYear(fields.third); break;
  }
  text = result.substr(0, kDateLimit);
}

void InternalToDate(std::string& text) {
  DateFields fields = SplitDate(CutAtNul(std::string_view(text).substr(0, kDateLimit)), '/');
  if (fields.AllEmpty()) {
    text = EmptyDate(Settings().DateType);
    return;
  }
  PadFields(fields);
  const std::string& month = fields.first;
  const std::string& day = fields.second;
  std::string year = ExpandYear(fields.third);
  switch (Settings().DateType) {
    case 1: text = year + "." + month + "." + day; break;
    case 2: text = day + "/" + month + "/" + year; break;
    case 3: text = day + "-" + month + "-" + year; break;
    case 4: case 5: case 6: case 7: case 8: text = day + "." + month + "." + year; break;
    default: text = month + "/" + day + "/" + year; break;
  }
  // Parts of up to four characters each could make a longer text.
  if (text.size() > kDateLimit) text.resize(kDateLimit);
}

std::string ExpandYear(std::string_view year) {
  std::string result(year);
  if (!Settings().CenturyOn) return result;
  // Only a two-digit year gets a century; other lengths are just filled with zeros, so "024"
  // becomes "0024".
  if (result.size() == 2) result.insert(0, CenturyDigits(result));
  return PadWithZeros(std::move(result), 4);
}

// Years below the last two digits of Epoch fall into the next century: with an Epoch of 1950, "24"
// gives 2000 and "75" gives 1900.
int CenturyBase(std::string_view year) {
  int yy = ValueOr0(year.substr(0, 2));
  int epoch = Settings().Epoch;
  return epoch / 100 * 100 + (yy < epoch % 100 ? 100 : 0);
}

std::string CenturyDigits(std::string_view year) { return std::to_string(CenturyBase(year)).substr(0, 2); }

bool IsLeapYear(int year) { return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0); }

// All checks run on the copy s in internal form, and text is assigned just before returning true,
// which leaves a rejected input untouched.
bool ValidateDate(std::string& text) {
  const Conventions& settings = Settings();
  std::string s = TrimBlanks(text).substr(0, kDateLimit);
  DateToInternal(s);
  if (s == EmptyDate(0)) {
    if (settings.DateType != 0) InternalToDate(s);
    text = s;
    return true;
  }
  // The length check also guards the index accesses that follow. Length 8 means a two-digit year
  // and 10 a four-digit one.
  if (s.size() != 8 && s.size() != 10) return false;
  if (s[2] != '/' || s[5] != '/') return false;
  std::optional<int> year = NumberValue(Chars(s, 7, 10));
  std::optional<int> month = NumberValue(Chars(s, 1, 2));
  std::optional<int> day = NumberValue(Chars(s, 4, 5));
  if (!year || !month || !day) return false;
  if (*month < 1 || *month > 12 || *day < 1 || *day > 31) return false;
  if (*month == 2 && *day > 29) return false;
  if (*day == 31 && (*month == 4 || *month == 6 || *month == 9 || *month == 11)) return false;
  // The leap-year test needs the full year: "00" is a leap year as 2000 but not as 1900.
  int full_year = s.size() == 8 ? *year + CenturyBase(Chars(s, 7, 8)) : *year;
  if (*month == 2 && *day == 29 && !IsLeapYear(full_year)) return false;
  // Drops the century digits, "12/25/2024" becoming "12/25/24". It comes after the leap-year test,
  // which needs them, and before the display conversion, which moves the year.
  if (s.size() == 10 && !settings.CenturyOn) s.erase(6, 2);
  if (settings.DateType != 0) InternalToDate(s);
  text = s;
  return true;
}

int DayOfWeekOf(std::string_view display) {
  std::string s = Internal(display);
  int month = ValueOr0(Chars(s, 1, 2));
  int day = ValueOr0(Chars(s, 4, 5));
  int year = s.size() == 8 ? ValueOr0(Chars(s, 7, 8)) + CenturyBase(Chars(s, 7, 8)) : ValueOr0(Chars(s, 7, 10));
  return DayOfWeekFromParts(year, month, day);
}

std::string DateToSortable(std::string_view display) {
  std::string s = Internal(display);
  if (IsBlankInternal(s)) return std::string(8, ' ');
  std::string year = Chars(s, 7, 10);
  // A two-digit year is completed even with CenturyOn off, so texts sort across centuries: with an
  // Epoch of 1950, "12/25/24" becomes "20241225".
  if (year.size() < 4) year = (CenturyDigits(year) + year).substr(0, 4);
  return year + Chars(s, 1, 2) + Chars(s, 4, 5);
}

std::string DayName(std::string_view display) {
  std::string s = Internal(display);
  if (IsBlankInternal(s)) return std::string(10, ' ');
  // DayOfWeekOf expects display form, so the text is converted back first; passing internal form
  // would swap day and month for day-first types. Blank dates are handled above because their
  // parts would count as zeros.
  InternalToDate(s);
  return NameSlot(DayNameTable(Settings().DateType), DayOfWeekOf(s));
}

std::string MonthName(std::string_view display) {
  std::string s = Internal(display);
  if (IsBlankInternal(s)) return std::string(9, ' ');
  // A month outside 1 to 12, or one that is no number, yields a blank slot.
  return NameSlot(MonthNameTable(Settings().DateType), ValueOr0(Chars(s, 1, 2)));
}

int MonthOf(std::string_view display) { return ValueOr0(Chars(Internal(display), 1, 2)); }

int DayOf(std::string_view display) { return ValueOr0(Chars(Internal(display), 4, 5)); }

int YearOf(std::string_view display) { return ValueOr0(Chars(Internal(display), 7, 10)); }

// The weekday comes from the same formula as DayOfWeekOf, so both number the days alike.
DateParts TodayParts() {
  platform::CalendarDate today = platform::Today();
  return {today.year, today.month, today.day, DayOfWeekFromParts(today.year, today.month, today.day)};
}

FileDateTime FileDateParts(uint32_t stamp) { return platform::UnpackFileStamp(stamp); }

}  // namespace support
