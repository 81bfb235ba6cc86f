#include "parser/number_functions.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace parser {

int64_t TruncToInt64(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is the first double beyond the range.
  constexpr double kLimit = 9223372036854775808.0;
  if (value >= kLimit) return std::numeric_limits<int64_t>::max();
  if (value < -kLimit) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);
}

double Power(double base, double exponent) {
  if (base > 0) return std::exp(exponent * std::log(base));
  const double result = std::pow(base, exponent);
  return std::isnan(result) ? 0 : result;
}

double Modulo(double a, double b) {
  const int64_t dividend = TruncToInt64(a);
  const int64_t divisor = TruncToInt64(b);
  if (divisor == 0) return static_cast<double>(dividend);
  if (divisor == -1) return 0;  // also keeps INT64_MIN % -1 defined
  return static_cast<double>(dividend % divisor);
}

double RoundCut(double n, double d) {
  const double whole = std::trunc(n);
  const int64_t places = TruncToInt64(d);
  if (places <= 0 || !std::isfinite(n)) return whole;
  // Each step is stored as a double, as the cut is defined. Once the fraction
  // is a whole number (2^53 and beyond) further steps change nothing, so the
  // loop stops there instead of running into infinity; 400 steps bring even
  // the smallest fraction (about 5e-324) there, and a fraction of 0 stays 0.
  constexpr double kWholeFrom = 9007199254740992.0;
  constexpr int64_t kMaxSteps = 400;
  double f = n - whole;
  int64_t steps = 0;
  for (; steps < places && steps < kMaxSteps && std::fabs(f) < kWholeFrom; ++steps) f = f * 10;
  f = std::trunc(f);
  for (int64_t i = 0; i < steps; ++i) f = f / 10;
  return whole + f;
}

namespace {

// The formatting below rounds exact halves to even; STR rounds them away
// from zero (STR(2.5, 1) is 3), so an exact half is moved one step outward.
double HalvesAwayFromZero(double n, int places) {
  static constexpr long double kPowersOfTen[] = {1e0L, 1e1L, 1e2L, 1e3L,  1e4L,  1e5L,  1e6L,  1e7L,
                                                 1e8L, 1e9L, 1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L};
  if (places >= static_cast<int>(std::size(kPowersOfTen)) || !std::isfinite(n)) return n;
  const long double scaled = std::fabs(static_cast<long double>(n)) * kPowersOfTen[places];
  if (scaled - std::floor(scaled) != 0.5L) return n;
  return std::nextafter(n, n < 0 ? -HUGE_VAL : HUGE_VAL);
}

}  // namespace

size_t FormatNumber(double n, int64_t width, int64_t decimals, char* out) {
  const size_t w = static_cast<size_t>(width < 0 ? 0 : (width > 255 ? 255 : width));
  // More decimals than the width could never fit.
  const int places = static_cast<int>(decimals < 0 ? 0 : (decimals > 255 ? 255 : decimals));
  // The widest text: 309 integer digits, sign, point and 255 decimals.
  // to_chars writes the point whatever the process locale says.
  char text[600];
  int length = -1;
  if (std::isfinite(n)) {
    const double rounded = HalvesAwayFromZero(n, places);
    const std::to_chars_result r = std::to_chars(text, text + sizeof text, rounded, std::chars_format::fixed, places);
    if (r.ec == std::errc()) length = static_cast<int>(r.ptr - text);
  }
  if (length < 0 || static_cast<size_t>(length) > w) {
    std::memset(out, '*', w);
    return w;
  }
  const size_t pad = w - static_cast<size_t>(length);
  std::memset(out, ' ', pad);
  std::memcpy(out + pad, text, static_cast<size_t>(length));
  return w;
}

}  // namespace parser
