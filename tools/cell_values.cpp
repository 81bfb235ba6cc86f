/*
 * Checks texts from CSV cells and the command line against a table field and turns them into the
 * values the engine stores or searches for. ReadCell picks a reader by field type, which fills one
 * member of a CellValue or returns the reason for refusal; StoreCell then puts an accepted value
 * into the field buffer. SearchValueFor shares the date, number and flag parsers but does not
 * check width or decimals. PinValueConventions has to run first, because number texts are compared
 * with FloatToText output and dates are passed on month first.
 */
#include "tools/cell_values.h"

#include <charconv>
#include <limits>

#include "platform/codepage.h"
#include "platform/utf8.h"
#include "support/dates.h"
#include "support/numbers.h"
#include "support/settings.h"
#include "support/text.h"
#include "tools/console.h"

namespace tools {

namespace {

// DisplayDate puts its MM/DD/YYYY text together by hand, so this format and that function have to
// change together.
constexpr uint8_t kAmericanDates = 0;

// A number text taken apart: sign, digits before and after the point.
struct NumberParts {
  bool negative = false;
  std::string whole;     // without leading zeros, "0" when none is left
  std::string fraction;  // as written
};

// True for an empty text, so callers check the length themselves.
bool AllDigits(const std::string& text) { return text.find_first_not_of("0123456789") == std::string::npos; }

// Blank text reads as zero. A leading sign, ".5" and "5." are accepted; a lone sign or point, an
// exponent and digit grouping are not.
std::optional<NumberParts> ParseNumber(const std::string& cell) {
  std::string text = support::TrimBlanks(cell);
  NumberParts parts;
  if (text.empty()) {
    parts.whole = "0";
    return parts;
  }
  if (text[0] == '-' || text[0] == '+') {
    parts.negative = text[0] == '-';
    text.erase(0, 1);
  }
  const size_t point = text.find('.');
  parts.whole = text.substr(0, point);
  if (point != std::string::npos) parts.fraction = text.substr(point + 1);
  if (!AllDigits(parts.whole) || !AllDigits(parts.fraction) || parts.whole.size() + parts.fraction.size() == 0) {
    return std::nullopt;
  }
  // "007" becomes "7"; "000" and the empty whole part of ".5" become "0", so that equal numbers
  // give equal digits.
  parts.whole.erase(0, std::min(parts.whole.find_first_not_of('0'), parts.whole.size()));
  if (parts.whole.empty()) parts.whole = "0";
  return parts;
}

bool IsZero(const NumberParts& parts) {
  return parts.whole == "0" && parts.fraction.find_first_not_of('0') == std::string::npos;
}

// The value cut to `decimals` places, as FloatToText writes it; empty when
// digits beyond them would be lost.
std::string CanonicalNumber(NumberParts parts, int decimals) {
  const size_t places = static_cast<size_t>(decimals);
  // For 2 places, "1.250" passes and is cut to "1.25", "1.5" is filled up to "1.50", and "1.255"
  // gives the empty text, which no valid number yields because its whole part has at least one
  // digit.
  if (parts.fraction.size() > places && parts.fraction.find_first_not_of('0', places) != std::string::npos) return {};
  parts.fraction.resize(places, '0');
  const std::string sign = parts.negative && !IsZero(parts) ? "-" : "";
  return sign + parts.whole + (places > 0 ? "." + parts.fraction : "");
}

std::string FieldShape(const engine::FieldEntry& field) {
  std::string shape = std::string(1, field.type) + "(" + std::to_string(field.length);
  if (field.decimals > 0) shape += "," + std::to_string(field.decimals);
  return shape + ")";
}

// What keeps a text out of a table of that code page, or empty.
std::string CodePageProblem(bool oem_table, const std::string& text) {
  if (oem_table) {
    for (char c : text) {
      const unsigned char byte = static_cast<unsigned char>(c);
      // A character is storable when it survives the way to code page 850 and back; a substitute
      // would come back as another byte.
      if (platform::OemToAnsiChar(platform::AnsiToOemChar(byte)) != byte) {
        return QuotedValue(text) + " holds \"" + AnsiToUtf8(std::string(1, c)) + "\", which a table in " +
               CodePageName(oem_table) + " cannot store";
      }
    }
  }
  return {};
}

std::string ReadText(const engine::FieldEntry& field, bool oem_table, const std::string& text, CellValue& value) {
  if (text.size() > field.length) {
    return "text of " + std::to_string(text.size()) + " characters does not fit in " + FieldShape(field);
  }
  value.text = text;
  return CodePageProblem(oem_table, text);
}

std::string ReadDate(const std::string& text, CellValue& value) {
  const std::optional<std::string> display = DisplayDate(text);
  if (!display) return QuotedValue(text) + " is not a date (write YYYY-MM-DD)";
  value.text = *display;
  return {};
}

std::string ReadNumber(const engine::FieldEntry& field, const std::string& text, CellValue& result) {
  const std::optional<NumberParts> parts = ParseNumber(text);
  if (!parts) return QuotedValue(text) + " is not a number";
  const std::string canonical = CanonicalNumber(*parts, field.decimals);
  const std::string trimmed = support::TrimBlanks(text);
  const std::string shown = trimmed.size() <= platform::kShownCharacters ? trimmed : QuotedValue(trimmed);
  const std::string too_wide = shown + " does not fit in " + FieldShape(field);
  if (canonical.empty()) return shown + " has more decimals than " + FieldShape(field) + " holds";
  double value = 0;
  std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
  // Without decimals the value has to fit 32 bits as well as the field: 2147483648 is refused even
  // by a field ten digits wide. The width counts the sign, so -1234 does not fit N(4).
  if (field.decimals == 0) {
    if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return too_wide;
    if (canonical.size() > field.length) return too_wide;
  } else if (support::FloatToText(value, 0, field.decimals) != canonical || canonical.size() > field.length) {
    // The double must give back exactly the digits written.
    return too_wide;
  }
  result.number = value;
  return {};
}

// Blank text is false, so an empty logical cell is stored as false; an unknown word gives nothing.
std::optional<bool> ParseFlag(const std::string& text) {
  const std::string word = support::UpperText(support::TrimBlanks(text));
  for (const char* yes : {"T", "Y", "TRUE", "YES", "1"}) {
    if (word == yes) return true;
  }
  for (const char* no : {"", "F", "N", "FALSE", "NO", "0"}) {
    if (word == no) return false;
  }
  return std::nullopt;
}

}  // namespace

// Changes settings shared with the engine's text conversions. With another decimal character,
// FloatToText would not give back the digits of CanonicalNumber and ReadNumber would refuse good
// decimals.
void PinValueConventions() {
  support::Conventions& settings = support::Settings();
  settings.DecimalChar = '.';
  settings.ThousandChar = ',';
  settings.CenturyOn = true;
  support::SetDateFormat(kAmericanDates);
}

engine::TableOptions CommandTableOptions(bool ansi, bool read_only) {
  engine::TableOptions options;
  options.text = ansi ? engine::TableText::kAnsi : engine::TableText::kOem;
  options.read_only = read_only;
  return options;
}

std::optional<std::string> DisplayDate(const std::string& text) {
  std::string digits = support::TrimBlanks(text);
  if (digits.empty()) return std::string();
  // "2024-12-25" becomes "20241225" and is returned as "12/25/2024"; a text with other separators
  // fails the check for eight digits.
  if (digits.size() == 10 && digits[4] == '-' && digits[7] == '-') digits = digits.substr(0, 4) + digits.substr(5, 2) + digits.substr(8, 2);
  if (digits.size() != 8 || !AllDigits(digits)) return std::nullopt;
  const int year = std::stoi(digits.substr(0, 4));
  const int month = std::stoi(digits.substr(4, 2));
  const int day = std::stoi(digits.substr(6, 2));
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1) return std::nullopt;
  // The month has been checked by now, so the index stays within kDays. February gets its 29th day
  // in leap years: 2000-02-29 passes, 2023-02-29 does not.
  if (day > kDays[month - 1] + (month == 2 && support::IsLeapYear(year) ? 1 : 0)) return std::nullopt;
  return digits.substr(4, 2) + "/" + digits.substr(6, 2) + "/" + digits.substr(0, 4);
}

// Sets the member of value that belongs to the type and leaves the others alone. After a refusal
// value may already be filled, as by a text with a character the code page lacks, and must not be
// stored.
std::string ReadCell(const engine::FieldEntry& field, bool oem_table, const std::string& text, CellValue& value) {
  switch (field.type) {
    case 'C':
      return ReadText(field, oem_table, text, value);
    case 'D':
      return ReadDate(text, value);
    case 'N':
    case 'F':
      return ReadNumber(field, text, value);
    case 'L': {
      const std::optional<bool> flag = ParseFlag(text);
      if (!flag) return QuotedValue(text) + " is not a logical value (write T or F)";
      value.flag = *flag;
      return {};
    }
    default:  // M: any length
      value.text = text;
      return CodePageProblem(oem_table, text);
  }
}

bool StoreCell(engine::Table& table, int n, const CellValue& value) {
  // The cases have to match those of ReadCell, or a member that was not filled would be stored.
  switch (table.FieldAt(n).type) {
    case 'C':
    case 'D':
      return table.SetText(n, value.text);
    case 'N':
    case 'F':
      return table.SetNumber(n, value.number);
    case 'L':
      return table.SetLogical(n, value.flag);
    default:  // M: the text becomes a new memo
      return table.SetMemo(n, value.text);
  }
}

std::optional<engine::SearchValue> SearchValueFor(const engine::FieldEntry& field, const std::string& text,
                                                  std::string& problem) {
  switch (field.type) {
    case 'D': {
      const std::optional<std::string> display = DisplayDate(text);
      if (!display) problem = QuotedValue(text) + " is not a date (write YYYY-MM-DD)";
      if (!display) return std::nullopt;
      return engine::SearchValue(*display);
    }
    case 'N':
    case 'F': {
      const std::optional<NumberParts> parts = ParseNumber(text);
      if (!parts) problem = QuotedValue(text) + " is not a number";
      if (!parts) return std::nullopt;
      // The added 0 leaves a digit after the point for whole numbers: 2001 becomes "2001.0" and
      // -3.50 becomes "-3.500", with the value unchanged.
      const std::string digits = (parts->negative ? "-" : "") + parts->whole + "." + parts->fraction + "0";
      double value = 0;
      std::from_chars(digits.data(), digits.data() + digits.size(), value);
      return engine::SearchValue(value);
    }
    case 'L': {
      const std::optional<bool> flag = ParseFlag(text);
      if (!flag) problem = QuotedValue(text) + " is not a logical value (write T or F)";
      if (!flag) return std::nullopt;
      return engine::SearchValue(*flag);
    }
    default:
      return engine::SearchValue(text);
  }
}

}  // namespace tools
