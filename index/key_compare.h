// The order of a tag's keys: character keys byte by byte, numeric keys by
// sign, exponent and digits, date keys as numbers; a descending tag reverses
// the comparison.
#pragma once

#include <cstdint>

namespace mdx {

int CompareCharacterKeys(const uint8_t* a, const uint8_t* b, uint16_t length);
int CompareNumericKeys(const uint8_t* a, const uint8_t* b);
int CompareDateKeys(const uint8_t* a, const uint8_t* b);

struct KeyOrder {
  char type = 'C';  // C, N, F or D
  uint16_t length = 0;
  bool descending = false;

  // Negative, 0 or positive as a sorts before, with or after b in the tag.
  int Compare(const uint8_t* a, const uint8_t* b) const;
};

}  // namespace mdx
