// The numeric operators and functions of the expression language whose rules
// go beyond one machine operation.
#pragma once

#include <cstddef>
#include <cstdint>

namespace parser {

// A number truncated toward zero as a 64-bit integer; NaN gives 0 and values
// beyond the range are held at its ends.
int64_t TruncToInt64(double value);

// "^": e raised to (exponent x ln base) for a positive base. A base of zero
// or below follows the power function (so (-2)^2 is 4 and 0^2 is 0); where
// that has no real value (a negative base with a fractional exponent) the
// result is 0.
double Power(double base, double exponent);

// MOD: remainder of trunc(a) / trunc(b) as 64-bit integers, sign of the
// dividend. A zero divisor gives trunc(a).
double Modulo(double a, double b);

// ROUND: n cut (not rounded) to d decimals; d <= 0 gives trunc(n).
double RoundCut(double n, double d);

// STR: n rounded to `decimals` places (halves away from zero), right-aligned in `width` characters;
// width asterisks when it does not fit (also for infinity and NaN). Width is
// held to 0..255; decimals below 0 count as 0. Returns the length (= width).
size_t FormatNumber(double n, int64_t width, int64_t decimals, char* out);

}  // namespace parser
