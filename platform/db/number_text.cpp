/*
 * Converts numbers to and from text. Parsing checks the characters by hand and writes the result
 * only on success; the throwing forms wrap the Try forms. Formatting first obtains rounded decimal
 * digits as a string, then places the separators, zeros and literal text around them. FormatFloat
 * splits its pattern into sections, analyses the chosen one, and fills it with the digits from
 * FixedDigits. The decimal and thousands separators are read from the platform format settings at
 * each call.
 */
#include "platform/db/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/db/errors.h"
#include "platform/format_settings.h"

namespace db {

namespace {

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Splits a display pattern at ';' outside quoted text.
std::vector<std::string_view> SplitSections(std::string_view pattern) {
  // The result has at least one section, and empty ones are kept: "0;;-" gives "0", "" and "-".
  // The views point into the pattern, which must outlive them.
  std::vector<std::string_view> sections;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ';') {
      sections.push_back(pattern.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(pattern.substr(start));
  return sections;
}

struct NumberPattern {
  int minIntDigits = 0;
  int minDecimals = 0;
  int maxDecimals = 0;
  bool grouping = false;
  bool hasPlaceholder = false;
  std::string prefix;  // literal text before the first digit placeholder
  std::string suffix;  // literal text after the last one
};

// Reads one section from left to right. "#,##0.00" gives grouping, one compulsory whole digit and
// exactly two decimals; "0.0#" gives one to two decimals.
NumberPattern AnalysePattern(std::string_view section) {
  NumberPattern p;
  bool afterPoint = false;
  bool seenZero = false;
  char quote = 0;
  std::string literal;
  for (char c : section) {
    if (quote) {
      if (c == quote) {
        quote = 0;
      } else {
        literal += c;
      }
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      continue;
    }
    bool placeholder = c == '0' || c == '#';
    // A comma means grouping only after a placeholder and before the point; elsewhere it is
    // literal text.
    if (placeholder || c == '.' || (c == ',' && !afterPoint && p.hasPlaceholder)) {
      if (!p.hasPlaceholder && placeholder) {
        p.prefix = literal;
        literal.clear();
      }
      if (c == '.') {
        if (!p.hasPlaceholder) {
          p.prefix = literal;
          literal.clear();
          p.hasPlaceholder = true;
        }
        afterPoint = true;
      } else if (c == ',') {
        p.grouping = true;
      } else {
        p.hasPlaceholder = true;
        if (afterPoint) {
          ++p.maxDecimals;
          // A '0' makes the optional places before it compulsory too, so ".#0" always shows two
          // decimals.
          if (c == '0') p.minDecimals = p.maxDecimals;
        } else if (c == '0' || seenZero) {
          seenZero = true;
          ++p.minIntDigits;
        }
      }
      literal.clear();  // text between placeholders is not kept
      continue;
    }
    literal += c;
  }
  if (p.hasPlaceholder) {
    p.suffix = literal;
  } else {
    // Without a placeholder the whole section is literal text, which FormatFloat returns from the
    // prefix alone.
    p.prefix = literal;
  }
  return p;
}

std::string GroupThousands(const std::string& digits) {
  std::string out;
  int count = 0;
  // Works from the right, inserting a separator before every fourth digit: "1234567" becomes
  // "1,234,567" when the separator is a comma.
  for (size_t i = digits.size(); i-- > 0;) {
    if (count == 3) {
      out.insert(out.begin(), platform::FormatSettings().ThousandSeparator);
      count = 0;
    }
    out.insert(out.begin(), digits[i]);
    ++count;
  }
  return out;
}

// Integer and fraction digits of |value| rounded to `decimals` places. The
// value is taken at 15 significant digits first (what a double reliably
// holds), then rounded half away from zero, so 2.675 shows as 2.68 and 2.5
// with no decimals as 3.
void FixedDigits(double value, int decimals, std::string& intPart, std::string& fracPart) {
  intPart = "0";
  fracPart.assign(static_cast<size_t>(decimals), '0');
  if (value == 0) return;
  char buffer[64];
  // One digit before the point and 14 after it make the 15 significant digits. The sign is dropped
  // here, so callers must add it.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
  std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (IsDigit(c)) digits += c;
  }
  // Number of digits before the decimal point: 1234.5 is 1.2345e+03, so 4. It is zero or negative
  // for values below 1; 0.05 gives -1, hence one zero ahead of the digits.
  int pointPos = std::atoi(std::string(text.substr(e + 1)).c_str()) + 1;
  std::string whole;
  std::string fraction;
  if (pointPos > 0) {
    size_t count = static_cast<size_t>(pointPos);
    whole = digits.size() > count ? digits.substr(0, count) : digits + std::string(count - digits.size(), '0');
    fraction = digits.size() > count ? digits.substr(count) : std::string();
  } else {
    whole = "0";
    fraction = std::string(static_cast<size_t>(-pointPos), '0') + digits;
  }
  // Must be read before the resize below cuts off the deciding digit.
  bool roundUp = fraction.size() > static_cast<size_t>(decimals) && fraction[static_cast<size_t>(decimals)] >= '5';
  if (fraction.size() > static_cast<size_t>(decimals)) fraction.resize(static_cast<size_t>(decimals));
  fraction.append(static_cast<size_t>(decimals) - fraction.size(), '0');
  if (roundUp) {
    // Whole and fraction are joined so that a carry can cross the point. 9.99 at one decimal
    // starts as "99", becomes "100" and splits into "10" and "0". The split counts from the right
    // because the carry may add a digit on the left.
    std::string all = whole + fraction;
    size_t i = all.size();
    while (i > 0) {
      --i;
      if (all[i] == '9') {
        all[i] = '0';
        if (i == 0) all.insert(all.begin(), '1');
      } else {
        ++all[i];
        break;
      }
    }
    whole = all.substr(0, all.size() - fraction.size());
    fraction = all.substr(all.size() - fraction.size());
  }
  size_t firstNonZero = whole.find_first_not_of('0');
  intPart = firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);
  fracPart = fraction;
}

bool AllZero(const std::string& digits) {
  for (char c : digits) {
    if (c != '0') return false;
  }
  return true;
}

}  // namespace

std::string IntToStr(int64_t value) { return std::to_string(value); }

// Accepts one sign directly before the digits and leaves value untouched on failure.
bool TryStrToInt(std::string_view text, int32_t& value) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  int64_t result = 0;
  for (char c : text) {
    if (!IsDigit(c)) return false;
    result = result * 10 + (c - '0');
    // Stopping here keeps a long digit string from overflowing the 64-bit sum. The limit is one
    // above INT32_MAX so that "-2147483648" gets through; the same digits without a minus are
    // refused after the sign is applied.
    if (result > static_cast<int64_t>(INT32_MAX) + 1) return false;
  }
  if (negative) result = -result;
  if (result > INT32_MAX || result < INT32_MIN) return false;
  value = static_cast<int32_t>(result);
  return true;
}

int32_t StrToInt(std::string_view text) {
  int32_t value = 0;
  if (!TryStrToInt(text, value)) throw EConvertError(Format(msg::kInvalidInteger, {text}));
  return value;
}

std::string FloatToStrGeneral(double value, int precision) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (precision < 1) precision = 1;
  if (precision > 15) precision = 15;
  if (value == 0) return "0";
  char buffer[64];
  // Prints exactly `precision` significant digits, already rounded, so the exponent allows for a
  // carry: 999.9 at precision 3 gives 1.00e+03 and ends as "1E3". Only digits are copied from the
  // mantissa, so the point character printed here does not matter.
  std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, value);
  std::string_view text(buffer);
  bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (IsDigit(c)) digits += c;
  }
  int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  const char sep = platform::FormatSettings().DecimalSeparator;
  std::string out = negative ? "-" : "";
  // With 15 digits, 1E14 is still written out in full and 1E15 is not; 0.00001 has exponent -5 and
  // stays in plain form.
  if (exponent >= precision || exponent < -5) {
    out += digits[0];
    if (digits.size() > 1) {
      out += sep;
      out += digits.substr(1);
    }
    out += 'E';
    if (exponent < 0) out += '-';
    out += std::to_string(std::abs(exponent));
    return out;
  }
  if (exponent >= 0) {
    // For 120 the digits are "12" and the exponent 2, so one zero is added to reach three whole
    // digits. For 12.5 the digits "125" are split after the second.
    size_t intCount = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= intCount) {
      out += digits + std::string(intCount - digits.size(), '0');
    } else {
      out += digits.substr(0, intCount);
      out += sep;
      out += digits.substr(intCount);
    }
  } else {
    out += '0';
    out += sep;
    // 0.0025 has exponent -3, so two zeros go between the separator and "25".
    out += std::string(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
  }
  return out;
}

std::string FloatToStr(double value) { return FloatToStrGeneral(value, 15); }

// Rebuilds the number in the form std::from_chars reads: '.' as the point and no leading plus.
// ".5" and "5." are both accepted, but a sign or separator without digits is not.
bool TryTextToFloat(std::string_view text, double& value) {
  text = TrimBlanks(text);
  const char sep = platform::FormatSettings().DecimalSeparator;
  std::string plain;
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') plain += '-';
    ++i;
  }
  int mantissaDigits = 0;
  while (i < text.size() && IsDigit(text[i])) {
    plain += text[i++];
    ++mantissaDigits;
  }
  if (i < text.size() && text[i] == sep) {
    plain += '.';
    ++i;
    while (i < text.size() && IsDigit(text[i])) {
      plain += text[i++];
      ++mantissaDigits;
    }
  }
  if (mantissaDigits == 0) return false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    plain += 'e';
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    int exponentDigits = 0;
    while (i < text.size() && IsDigit(text[i])) {
      plain += text[i++];
      ++exponentDigits;
    }
    if (exponentDigits == 0) return false;
  }
  if (i != text.size()) return false;
  double result = 0;
  auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), result);
  // Values too large for a double, such as "1E400", are refused here.
  if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(result)) return false;
  value = result;
  return true;
}

double StrToFloat(std::string_view text) {
  double value = 0;
  if (!TryTextToFloat(text, value)) throw EConvertError(Format(msg::kInvalidFloat, {text}));
  return value;
}

std::string FormatFloat(std::string_view pattern, double value) {
  if (pattern.empty() || !std::isfinite(value)) return FloatToStr(value);
  std::vector<std::string_view> sections = SplitSections(pattern);
  std::string_view section = sections[0];
  bool showMinus = value < 0;
  // An empty negative section falls back to the first one, with a minus sign in front. A negative
  // section that is used must supply its own sign, as in "0.00;(0.00)".
  if (value < 0 && sections.size() >= 2 && !sections[1].empty()) {
    section = sections[1];
    showMinus = false;
  }
  NumberPattern p = AnalysePattern(section);
  std::string intPart;
  std::string fracPart;
  FixedDigits(value, p.maxDecimals, intPart, fracPart);
  // Tested on the rounded digits, so -0.004 under "0.00" counts as zero and shows as "0.00"
  // without a minus.
  bool isZero = AllZero(intPart) && AllZero(fracPart);
  if (isZero && sections.size() >= 3 && !sections[2].empty()) {
    p = AnalysePattern(sections[2]);
    // The zero section may ask for another number of decimals, so the digits are made again.
    FixedDigits(0, p.maxDecimals, intPart, fracPart);
    showMinus = false;
  }
  if (isZero) showMinus = false;
  if (!p.hasPlaceholder) return (showMinus ? "-" : "") + p.prefix;

  while (static_cast<int>(fracPart.size()) > p.minDecimals && fracPart.back() == '0') fracPart.pop_back();
  // "#.##" shows 0.5 as ".5", since no whole digit is compulsory.
  if (intPart == "0" && p.minIntDigits == 0) intPart.clear();
  if (static_cast<int>(intPart.size()) < p.minIntDigits) {
    intPart.insert(0, static_cast<size_t>(p.minIntDigits) - intPart.size(), '0');
  }
  // Grouping follows the padding so that added zeros are grouped as well: 12 under "0,000" gives
  // "0,012".
  if (p.grouping) intPart = GroupThousands(intPart);
  std::string out = showMinus ? "-" : "";
  // The minus goes before the literal prefix, so -5 under "$0" reads "-$5".
  out += p.prefix;
  out += intPart;
  if (!fracPart.empty()) {
    out += platform::FormatSettings().DecimalSeparator;
    out += fracPart;
  }
  out += p.suffix;
  return out;
}

}  // namespace db
