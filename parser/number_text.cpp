#include "parser/number_text.h"

#include <locale.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace parser {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipDigits(std::string_view text, size_t i) {
  while (i < text.size() && IsDigit(text[i])) ++i;
  return i;
}

// Length of the longest prefix that is a decimal number; 0 when none.
size_t DecimalPrefixLength(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t integer_start = i;
  i = SkipDigits(text, i);
  size_t digits = i - integer_start;
  if (i < text.size() && text[i] == '.') {
    const size_t fraction_start = i + 1;
    const size_t fraction_end = SkipDigits(text, fraction_start);
    digits += fraction_end - fraction_start;
    i = fraction_end;
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    const size_t exponent_end = SkipDigits(text, j);
    if (exponent_end > j) i = exponent_end;
  }
  return i;
}

// strtod reads the decimal point of the process locale; the expression
// language always writes a point.
locale_t PointLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
  return locale;
}

// The common field texts (an optional sign, at most 15 digits, at most one
// point, no exponent) read without strtod: the digits make an exact integer
// and one division by an exact power of ten rounds correctly, as strtod does.
bool ReadPlainDecimal(std::string_view text, double& value) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) ++i;
  int64_t digits = 0;
  int count = 0;
  int decimals = -1;  // -1 until the point
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    if (!IsDigit(c)) break;
    if (++count > 15) return false;
    digits = digits * 10 + (c - '0');
    if (decimals >= 0) ++decimals;
  }
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) return false;
  const double magnitude = static_cast<double>(digits) / kPowersOfTen[decimals < 0 ? 0 : decimals];
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace

double ReadDecimalPrefix(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  text.remove_prefix(start);
  const size_t length = DecimalPrefixLength(text);
  if (length == 0) return 0;
  if (double value; ReadPlainDecimal(text.substr(0, length), value)) return value;
  // Texts here are at most 255 characters (field widths, literals, values).
  char buffer[512];
  const size_t n = length < sizeof buffer - 1 ? length : sizeof buffer - 1;
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return strtod_l(buffer, nullptr, PointLocale());
}

}  // namespace parser
