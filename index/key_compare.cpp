/*
 * Compares two encoded keys and returns -1, 0 or 1. KeyOrder::Compare chooses by the tag's type
 * letter and negates the result for a descending tag, so the other functions deal with ascending
 * order alone. Numeric keys are compared in packed form, date keys as doubles.
 */
#include "index/key_compare.h"

#include <algorithm>
#include <cstring>

#include "index/key_encoding.h"

namespace mdx {

namespace {

constexpr uint8_t kNegative = 0x80;

// The mask drops the sign bit: 0xA9 >> 2 is 0x2A, which leaves 10 digits.
int DigitCount(const uint8_t* key) { return (key[1] >> 2) & 0x1F; }

// The zero value has no exponent.
int Exponent(const uint8_t* key) { return DigitCount(key) != 0 ? key[0] : 0; }

// memcmp promises only the sign of its result; reducing it to -1, 0 or 1 keeps a later negation
// from overflowing.
int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

int CompareCharacterKeys(const uint8_t* a, const uint8_t* b, uint16_t length) {
  return Sign(std::memcmp(a, b, length));
}

int CompareNumericKeys(const uint8_t* a, const uint8_t* b) {
  const bool a_negative = (a[1] & kNegative) != 0;
  const bool b_negative = (b[1] & kNegative) != 0;
  if (a_negative != b_negative) return a_negative ? -1 : 1;
  const int a_exponent = Exponent(a);
  const int b_exponent = Exponent(b);
  if (a_exponent == b_exponent) {
    // At most 20 digits, that is bytes 2 to 11.
    const size_t bytes = std::min<size_t>((std::max(DigitCount(a), DigitCount(b)) + 1) / 2, kNumericKeyLength - 2);
    // The shorter key's unused digits are zero from packing, so 5 against 5.1 compares 0x50 with
    // 0x51.
    const int digits = Sign(std::memcmp(a + 2, b + 2, bytes));
    return a_negative ? -digits : digits;
  }
  const int magnitude = a_exponent > b_exponent ? 1 : -1;
  return a_negative ? -magnitude : magnitude;
}

int CompareDateKeys(const uint8_t* a, const uint8_t* b) {
  const double x = DateKeyValue(a);
  const double y = DateKeyValue(b);
  return (x > y) - (x < y);
}

int KeyOrder::Compare(const uint8_t* a, const uint8_t* b) const {
  int result;
  switch (type) {
    case 'N':
    case 'F':
      result = CompareNumericKeys(a, b);
      break;
    case 'D':
      result = CompareDateKeys(a, b);
      break;
    default:
      result = CompareCharacterKeys(a, b, length);
  }
  return descending ? -result : result;
}

}  // namespace mdx
