/*
 * Converts between TDateTime values and text, following the current format settings. Formatting
 * decodes the value once and then walks a pattern, calling itself for tokens that stand for a
 * whole date or time format. Parsing moves a Scanner over the text, with separate routines for
 * dates and times that the Try functions combine. Those functions return false on bad text, while
 * the StrTo functions built on them throw EConvertError.
 */
#include "platform/db/date_text.h"

#include <cstdio>

#include "platform/ansi_case.h"
#include "platform/clock.h"
#include "platform/db/errors.h"
#include "platform/format_settings.h"

namespace db {

namespace {

char Upper(char c) { return static_cast<char>(platform::AnsiUpperChar(static_cast<unsigned char>(c))); }

bool StartsWithNoCase(std::string_view text, size_t pos, std::string_view word) {
  // An empty word never matches. Otherwise an empty am or pm string in the settings would match at
  // any position in ScanTime.
  if (word.empty() || pos + word.size() > text.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (Upper(text[pos + i]) != Upper(word[i])) return false;
  }
  return true;
}

std::string Padded(int value, int width) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
  return buffer;
}

struct DateParts {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
};

// True when an am/pm marker follows in the pattern: hours are then 1..12.
bool UsesTwelveHours(std::string_view pattern, size_t from) {
  // Tracks quoted text, so a marker inside a literal doesn't switch the hours to twelve.
  char quote = 0;
  for (size_t i = from; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      continue;
    }
    if (StartsWithNoCase(pattern, i, "am/pm") || StartsWithNoCase(pattern, i, "a/p") ||
        StartsWithNoCase(pattern, i, "ampm")) {
      return true;
    }
  }
  return false;
}

size_t RunLength(std::string_view pattern, size_t pos) {
  // Letters are compared without regard to case, so "Yyyy" is one run of four.
  size_t n = 1;
  while (pos + n < pattern.size() && Upper(pattern[pos + n]) == Upper(pattern[pos])) ++n;
  return n;
}

// Appends the value to out token by token. Each case sets run to the number of pattern characters
// it has used, and the loop advances by that amount. Nested formats receive the same decoded parts
// and a greater depth.
void AppendFormatted(std::string& out, std::string_view pattern, TDateTime value, const DateParts& p, int depth) {
  const platform::TFormatSettings& fs = platform::FormatSettings();
  if (depth > 2) return;  // nested patterns that name themselves
  char lastToken = 0;
  size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    if (c == '\'' || c == '"') {
      size_t end = pattern.find(c, i + 1);
      // A quote that is never closed makes the rest of the pattern literal.
      if (end == std::string_view::npos) end = pattern.size();
      out.append(pattern.substr(i + 1, end - i - 1));
      i = end + 1;
      continue;
    }
    char token = Upper(c);
    if (token >= 'A' && token <= 'Z') {
      // An M whose preceding letter token was H means minutes. In "hh:mm" the colon doesn't change
      // lastToken, so mm prints minutes, while in "yyyy-mm" it prints the month.
      if (token == 'M' && lastToken == 'H') token = 'N';
      lastToken = token;
    }
    size_t run = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? RunLength(pattern, i) : 1;
    switch (token) {
      case 'Y':
        // For 2024, one or two letters give "24" and three or more give "2024".
        out += run <= 2 ? Padded(p.year % 100, 2) : Padded(p.year, 4);
        break;
      case 'M':
        if (run == 1) {
          out += std::to_string(p.month);
        } else if (run == 2) {
          out += Padded(p.month, 2);
        } else if (p.month >= 1) {
          out += run == 3 ? fs.ShortMonthNames[p.month - 1] : fs.LongMonthNames[p.month - 1];
        }
        // At most four letters belong to one month token; any further ones are read as a new
        // token.
        if (run > 4) run = 4;
        break;
      case 'D':
        if (run == 1) {
          out += std::to_string(p.day);
        } else if (run == 2) {
          out += Padded(p.day, 2);
        } else if (run == 3) {
          // DayOfWeek counts from 1 for Sunday, while the name arrays start at 0.
          out += fs.ShortDayNames[DayOfWeek(value) - 1];
        } else if (run == 4) {
          out += fs.LongDayNames[DayOfWeek(value) - 1];
        } else if (run == 5) {
          AppendFormatted(out, fs.ShortDateFormat, value, p, depth + 1);
        } else {
          // Six letters select the long date; a longer run leaves its remaining letters for the
          // next pass.
          run = 6;
          AppendFormatted(out, fs.LongDateFormat, value, p, depth + 1);
        }
        break;
      case 'H': {
        int hour = p.hour;
        if (UsesTwelveHours(pattern, i)) {
          // On a twelve-hour clock, 0 and 12 both print as 12, and 13 prints as 1.
          hour %= 12;
          if (hour == 0) hour = 12;
        }
        run = run >= 2 ? 2 : 1;
        out += run == 1 ? std::to_string(hour) : Padded(hour, 2);
        break;
      }
      case 'N':
        run = run >= 2 ? 2 : 1;
        out += run == 1 ? std::to_string(p.minute) : Padded(p.minute, 2);
        break;
      case 'S':
        run = run >= 2 ? 2 : 1;
        out += run == 1 ? std::to_string(p.second) : Padded(p.second, 2);
        break;
      case 'Z':
        run = run >= 3 ? 3 : 1;
        out += run == 1 ? std::to_string(p.msec) : Padded(p.msec, 3);
        break;
      case 'T':
        run = run >= 2 ? 2 : 1;
        AppendFormatted(out, run == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, value, p, depth + 1);
        break;
      case 'C':
        run = 1;
        AppendFormatted(out, fs.ShortDateFormat, value, p, depth + 1);
        // The time is added only when some part of it is nonzero, so a value at midnight prints as
        // a date alone.
        if (p.hour || p.minute || p.second || p.msec) {
          out += ' ';
          AppendFormatted(out, fs.LongTimeFormat, value, p, depth + 1);
        }
        break;
      case 'A':
        if (StartsWithNoCase(pattern, i, "am/pm")) {
          // The case of the marker's first letter decides the case of the output. The "ampm" form
          // below uses the strings from the settings instead.
          bool upper = pattern[i] == 'A';
          out += p.hour >= 12 ? (upper ? "PM" : "pm") : (upper ? "AM" : "am");
          run = 5;
        } else if (StartsWithNoCase(pattern, i, "a/p")) {
          char letter = p.hour >= 12 ? 'p' : 'a';
          out += pattern[i] == 'A' ? Upper(letter) : letter;
          run = 3;
        } else if (StartsWithNoCase(pattern, i, "ampm")) {
          out += p.hour >= 12 ? fs.TimePMString : fs.TimeAMString;
          run = 4;
        } else {
          // An A that starts no marker is copied as ordinary text.
          out += c;
          run = 1;
        }
        break;
      case '/':
        // The slash is a placeholder for the configured separator, as the colon is for times. A
        // literal one has to be quoted in the pattern.
        out += fs.DateSeparator;
        break;
      case ':':
        out += fs.TimeSeparator;
        break;
      default:
        out.append(pattern.substr(i, run));
        break;
    }
    i += run;
  }
}

// A cursor over text being read as a date or time.
struct Scanner {
  // A view, so the caller's text must outlive the scanner.
  std::string_view text;
  size_t pos = 0;

  void SkipBlanks() {
    while (pos < text.size() && text[pos] == ' ') ++pos;
  }
  bool AtEnd() const { return pos >= text.size(); }
  bool Char(char c) {
    if (pos < text.size() && text[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  // One to `maxDigits` digits.
  bool Number(int& value, int& digits, int maxDigits = 4) {
    digits = 0;
    value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && digits < maxDigits) {
      value = value * 10 + (text[pos] - '0');
      ++pos;
      ++digits;
    }
    // Fails if another digit follows, so "12345" with a limit of four is rejected instead of being
    // split. The position has already moved by then, so a caller can't simply retry from the same
    // scanner.
    return digits > 0 && !(pos < text.size() && text[pos] >= '0' && text[pos] <= '9');
  }
  bool Word(std::string_view word) {
    // Nothing is consumed on a mismatch, which lets ScanTime try one marker after another.
    if (!StartsWithNoCase(text, pos, word)) return false;
    pos += word.size();
    return true;
  }
};

enum class DateOrder { MDY, DMY, YMD };

// The first unquoted D, M or Y in the short date format decides the order: "dd/mm/yyyy" gives DMY.
// A format with none of them falls back to MDY.
DateOrder OrderOfShortDate() {
  char quote = 0;
  for (char c : platform::FormatSettings().ShortDateFormat) {
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      continue;
    }
    char u = Upper(c);
    if (u == 'D') return DateOrder::DMY;
    if (u == 'Y') return DateOrder::YMD;
    if (u == 'M') return DateOrder::MDY;
  }
  return DateOrder::MDY;
}

// Places a two-digit year in the hundred years that start window years before the current one.
// With current year 2024 and a window of 50, base is 1974: 80 becomes 1980, while 24 becomes 1924,
// falls below base and moves to 2024. A window of 0 simply uses the current century.
int WindowedYear(int year) {
  int current = platform::Today().year;
  int window = platform::FormatSettings().TwoDigitYearCenturyWindow;
  int base = current - window;
  year += base / 100 * 100;
  if (window > 0 && year < base) year += 100;
  return year;
}

bool ScanDate(Scanner& s, TDateTime& value) {
  const char sep = platform::FormatSettings().DateSeparator;
  s.SkipBlanks();
  int n1 = 0, n2 = 0, n3 = 0, d1 = 0, d2 = 0, d3 = 0;
  if (!s.Number(n1, d1) || !s.Char(sep) || !s.Number(n2, d2)) return false;
  int year = 0, month = 0, day = 0, yearDigits = 0;
  DateOrder order = OrderOfShortDate();
  if (s.Char(sep)) {
    if (!s.Number(n3, d3)) return false;
    switch (order) {
      case DateOrder::MDY: month = n1, day = n2, year = n3, yearDigits = d3; break;
      case DateOrder::DMY: day = n1, month = n2, year = n3, yearDigits = d3; break;
      case DateOrder::YMD: year = n1, month = n2, day = n3, yearDigits = d1; break;
    }
  } else {
    // Two numbers are a day and month in the current year. Setting yearDigits to 4 keeps that full
    // year out of WindowedYear.
    year = platform::Today().year;
    yearDigits = 4;
    if (order == DateOrder::DMY) {
      day = n1, month = n2;
    } else {
      month = n1, day = n2;
    }
  }
  // Goes by the digits typed, not by the value, so "0024" stays year 24 while "24" is windowed.
  if (yearDigits <= 2) year = WindowedYear(year);
  return TryEncodeDate(year, month, day, value);
}

bool ScanTime(Scanner& s, TDateTime& value) {
  const platform::TFormatSettings& fs = platform::FormatSettings();
  s.SkipBlanks();
  int hour = 0, minute = 0, second = 0, msec = 0, digits = 0;
  if (!s.Number(hour, digits, 2)) return false;
  bool hasMinutes = false;
  if (s.Char(fs.TimeSeparator)) {
    if (!s.Number(minute, digits, 2)) return false;
    hasMinutes = true;
    if (s.Char(fs.TimeSeparator)) {
      if (!s.Number(second, digits, 2)) return false;
      if (s.Char('.')) {
        if (!s.Number(msec, digits, 3)) return false;
      }
    }
  }
  s.SkipBlanks();
  int ampm = 0;  // 1 am, 2 pm
  // Longer forms are tried before the single letter; otherwise "A" would match first in "AM" and
  // leave an unread M.
  if (s.Word(fs.TimeAMString) || s.Word("AM") || s.Word("A")) {
    ampm = 1;
  } else if (s.Word(fs.TimePMString) || s.Word("PM") || s.Word("P")) {
    ampm = 2;
  }
  // A bare number is too vague to be a time: "7" is refused, but "7 pm" and "7:00" are accepted.
  if (!hasMinutes && ampm == 0) return false;
  if (ampm != 0) {
    if (hour < 1 || hour > 12) return false;
    // Treating 12 as 0 before adding the afternoon offset makes 12 am hour 0 and 12 pm hour 12,
    // while 7 pm becomes 19.
    if (hour == 12) hour = 0;
    if (ampm == 2) hour += 12;
  }
  return TryEncodeTime(hour, minute, second, msec, value);
}

// Reads the whole text (trailing blanks allowed) with one scanner; `value` is
// set only when all of it was read.
bool ScanWhole(std::string_view text, bool (*scan)(Scanner&, TDateTime&), TDateTime& value) {
  Scanner s{text};
  TDateTime result = 0;
  if (!scan(s, result)) return false;
  s.SkipBlanks();
  if (!s.AtEnd()) return false;
  value = result;
  return true;
}

}  // namespace

std::string FormatDateTime(std::string_view pattern, TDateTime value) {
  DateParts p;
  DecodeDate(value, p.year, p.month, p.day);
  DecodeTime(value, p.hour, p.minute, p.second, p.msec);
  std::string out;
  // An empty pattern is treated as "c": the short date, followed by the time unless it is
  // midnight.
  AppendFormatted(out, pattern.empty() ? std::string_view("c") : pattern, value, p, 0);
  return out;
}

// Five d's select the short date format from the settings, and "tt" in TimeToStr selects the long
// time format.
std::string DateToStr(TDateTime value) { return FormatDateTime("ddddd", value); }
std::string TimeToStr(TDateTime value) { return FormatDateTime("tt", value); }
std::string DateTimeToStr(TDateTime value) { return FormatDateTime("c", value); }

bool TryStrToDate(std::string_view text, TDateTime& value) { return ScanWhole(text, ScanDate, value); }

TDateTime StrToDate(std::string_view text) {
  TDateTime value = 0;
  if (!TryStrToDate(text, value)) throw EConvertError(Format(msg::kInvalidDate, {text}));
  return value;
}

bool TryStrToTime(std::string_view text, TDateTime& value) { return ScanWhole(text, ScanTime, value); }

TDateTime StrToTime(std::string_view text) {
  TDateTime value = 0;
  if (!TryStrToTime(text, value)) throw EConvertError(Format(msg::kInvalidTime, {text}));
  return value;
}

// Accepts a date, a date followed by a time, or a time alone. Once a date has been read, a bad
// remainder fails the whole conversion.
bool TryStrToDateTime(std::string_view text, TDateTime& value) {
  Scanner s{text};
  TDateTime date = 0;
  if (ScanDate(s, date)) {
    s.SkipBlanks();
    if (s.AtEnd()) {
      value = date;
      return true;
    }
    TDateTime time = 0;
    if (!ScanTime(s, time)) return false;
    s.SkipBlanks();
    if (!s.AtEnd()) return false;
    // In a negative TDateTime the fraction still counts forward from midnight. Day -1 at 06:00 is
    // -1.25, so the time is subtracted; adding it would give -0.75, which is 18:00 on day 0.
    value = date < 0 ? date - time : date + time;
    return true;
  }
  // No date could be read at the start, so the whole text is tried again from its beginning as a
  // time.
  return TryStrToTime(text, value);
}

TDateTime StrToDateTime(std::string_view text) {
  TDateTime value = 0;
  if (!TryStrToDateTime(text, value)) throw EConvertError(Format(msg::kInvalidDateTime, {text}));
  return value;
}

}  // namespace db
