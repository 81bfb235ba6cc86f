/*
 * Maps letter case and recognises letters for single Windows-1252 bytes, by arithmetic and one
 * small table. The case functions try ASCII, then the Latin-1 blocks, then the table, and return
 * the byte unchanged when nothing fits. The string versions work byte by byte, so the length stays
 * the same.
 */
#include "platform/ansi_case.h"

namespace platform {

namespace {

// Windows-1252 pairs outside the two contiguous Latin-1 blocks.
struct CasePair {
  unsigned char upper;
  unsigned char lower;
};
// These need a table because their distances differ: 0x10 for 0x8A and 0x9A, but 0x60 for 0x9F and
// 0xFF.
constexpr CasePair kExtraPairs[] = {{0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};

// Partners lie 0x20 apart, as 0xE9 and 0xC9 do. 0xF7 and 0xD7 are the division and multiplication
// signs, not letters.
bool InLatinLowerBlock(unsigned char c) { return c >= 0xE0 && c <= 0xFE && c != 0xF7; }
bool InLatinUpperBlock(unsigned char c) { return c >= 0xC0 && c <= 0xDE && c != 0xD7; }

}  // namespace

unsigned char AnsiUpperChar(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<unsigned char>(c - 0x20);
  if (InLatinLowerBlock(c)) return static_cast<unsigned char>(c - 0x20);
  for (const CasePair& pair : kExtraPairs) {
    if (pair.lower == c) return pair.upper;
  }
  return c;
}

unsigned char AnsiLowerChar(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 0x20);
  if (InLatinUpperBlock(c)) return static_cast<unsigned char>(c + 0x20);
  for (const CasePair& pair : kExtraPairs) {
    if (pair.upper == c) return pair.lower;
  }
  return c;
}

bool AnsiIsAlpha(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
  if (InLatinUpperBlock(c) || InLatinLowerBlock(c)) return true;
  // Letters without a case partner in the page: ordinal indicators, micro, sharp s,
  // plus the pairs of the 0x80 block.
  if (c == 0xAA || c == 0xB5 || c == 0xBA || c == 0xDF || c == 0x83) return true;
  for (const CasePair& pair : kExtraPairs) {
    if (pair.upper == c || pair.lower == c) return true;
  }
  return false;
}

std::string AnsiUpper(std::string text) {
  for (char& c : text) c = static_cast<char>(AnsiUpperChar(static_cast<unsigned char>(c)));
  return text;
}

std::string AnsiLower(std::string text) {
  for (char& c : text) c = static_cast<char>(AnsiLowerChar(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace platform
