// Numbers as text under the process's format settings: whole numbers, the
// general floating-point form (15 significant digits, no exponent unless the
// value needs one) and display patterns such as "#,##0.00".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace db {

std::string IntToStr(int64_t value);
// Blanks around the digits are allowed; the value must fit in 32 bits.
bool TryStrToInt(std::string_view text, int32_t& value);
int32_t StrToInt(std::string_view text);  // EConvertError "'%s' is not a valid integer value"

// Shortest text with at most `precision` significant digits (1..15), with the
// decimal separator; scientific form ("1.5E-7", "1E20") only when the value
// needs more than `precision` digits before the point or is below 0.00001.
std::string FloatToStrGeneral(double value, int precision);
std::string FloatToStr(double value);  // precision 15

// Digits with one optional decimal separator and an optional exponent; blanks
// around the number are allowed, thousands separators are not.
bool TryTextToFloat(std::string_view text, double& value);
double StrToFloat(std::string_view text);  // EConvertError "'%s' is not a valid floating point value"

// Display pattern: up to three sections "positive;negative;zero"; '0' a digit
// always shown, '#' a digit shown when significant, '.' the decimal point, ','
// thousands grouping, text in quotes and other characters as they are. An
// empty pattern gives FloatToStr.
std::string FormatFloat(std::string_view pattern, double value);

}  // namespace db
