// Number to text and back, with the engine's DecimalChar (settings.h), and the
// byte-order swaps of big-endian file numbers. None records an error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace support {

// Decimal text right-aligned in width (0..255) by leading blanks; a longer text
// is not cut.
std::string IntToText(int32_t value, int width);

// Fixed-point text with exactly `decimals` digits after the point (no point for
// 0), right-aligned in width by leading blanks, cut to its first 30
// characters. When decimals is above 0 the point is written as DecimalChar.
// width and decimals are taken in 0..255.
std::string FloatToText(long double value, int width, int decimals);

// The length and decimal count of a field definition: the leading integer of
// the text, thousands separators and one '$' ignored, clamped to
// -32768..32767; 0 when there is none.
int16_t TextToSmallInt(std::string_view text);

// Rewrites a number text typed with DecimalChar and thousands separators to the
// plain form: an optional '-', digits, and an optional '.' with digits; empty
// when no number starts the text.
void NormalizeNumberText(std::string& text);

// The integer part of a number text (as NormalizeNumberText reads it); 0 when
// there is none. Values beyond the 32-bit range are held at its ends.
int32_t TextToInteger(std::string_view text);

uint32_t SwapLong(uint32_t value);
uint16_t SwapWord(uint16_t value);

}  // namespace support
