/*
 * Turns numbers and evaluation results into display text. ResultAsText picks the conversion by the
 * expression's type letter and sends numbers through PlainNumberText, which rearranges the digits
 * of a scientific rendering.
 */
#include "parser/result_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "parser/date_values.h"

namespace parser {

namespace {

constexpr int kSignificantDigits = 15;

}  // namespace

std::string PlainNumberText(double value) {
  if (std::isnan(value)) return "nan";
  // Infinity must leave before the parsing below, because its text has no 'e' to find.
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  if (value == 0) return "0";
  // d.dddddddddddddde[+-]x: 15 significant digits and the decimal exponent.
  char text[40];
  const std::to_chars_result r =
      std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, kSignificantDigits - 1);
  const std::string scientific(text, r.ptr);
  const bool negative = scientific[0] == '-';
  const size_t e = scientific.find('e');
  std::string digits;
  for (size_t i = negative ? 1 : 0; i < e; ++i) {
    if (scientific[i] != '.') digits.push_back(scientific[i]);
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  // The exponent places the point: 12.5 gives digits "125" and exponent 1, so two digits stand
  // before it; 0.001 gives "1" and -3, so two zeros follow "0.".
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  std::string plain;
  if (exponent < 0) {
    plain = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
  } else {
    const size_t integer_digits = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= integer_digits) {
      plain = digits + std::string(integer_digits - digits.size(), '0');
    } else {
      plain = digits.substr(0, integer_digits) + "." + digits.substr(integer_digits);
    }
  }
  return negative ? "-" + plain : plain;
}

std::string ResultAsText(const CompiledExpression& expression) {
  switch (expression.type) {
    case 'C':
    case 'M': return ResultText(expression) == nullptr ? std::string() : std::string(ResultText(expression));
    case 'N': return PlainNumberText(ResultNumber(expression));
    case 'L': return ResultLogical(expression) ? ".T." : ".F.";
    default: {
      char sortable[8];
      JulianToSortable(ResultNumber(expression), sortable);
      // A leading blank marks the empty date. The eight characters carry no terminator, hence the
      // explicit length.
      return sortable[0] == ' ' ? std::string() : std::string(sortable, 8);
    }
  }
}

}  // namespace parser
