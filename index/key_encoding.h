// How a key value becomes the bytes stored in a tag: character keys as their
// text (in the OEM code page for tables that store OEM text), numbers packed
// into 12 bytes from their fixed-point text, dates as Julian day numbers in an
// IEEE double.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "index/mdx_layout.h"

namespace mdx {

using NumericKey = std::array<uint8_t, kNumericKeyLength>;

// The Julian day number that stands for the empty date.
constexpr double kEmptyDateKey = 1e100;

// Packs the text of a number (blanks, a sign, digits and at most one decimal
// point) as a numeric key: byte 0 the decimal exponent biased by 0x34, byte 1
// the sign (0x80), a marker bit (0x01) and the significant digit count times
// 4, then up to 20 digits as nibbles. `decimals` is the count of decimals the
// text was formatted with.
NumericKey PackNumericKey(std::string_view text, int decimals);

// The fixed-point text of a value with `decimals` decimals, rounded.
std::string NumericKeyText(double value, int decimals);

// PackNumericKey of NumericKeyText.
NumericKey NumericKeyOf(double value, int decimals);

void PutDateKey(double julian_day, uint8_t* key);
double DateKeyValue(const uint8_t* key);

// The key bytes of a text: cut or padded with blanks to `length`, then turned
// into the OEM code page when `oem` is set.
void PutCharacterKey(std::string_view text, uint16_t length, bool oem, uint8_t* key);

}  // namespace mdx
