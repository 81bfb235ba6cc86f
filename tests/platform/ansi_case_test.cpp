// Letter case and letters of the ANSI code page (Windows-1252), checked for
// every one of the 256 byte values.
#include "platform/ansi_case.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace platform {
namespace {

struct CasePair {
  unsigned char upper;
  unsigned char lower;
};

// The page's letter pairs, written out as Windows-1252 defines them.
std::array<CasePair, 26 + 30 + 4> AllCasePairs() {
  std::array<CasePair, 26 + 30 + 4> pairs{};
  size_t n = 0;
  for (int c = 'A'; c <= 'Z'; ++c) pairs[n++] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c + 32)};
  // A-grave 0xC0 .. THORN 0xDE with a-grave 0xE0 .. thorn 0xFE; 0xD7 and 0xF7
  // are the multiplication and division signs.
  for (int c = 0xC0; c <= 0xDE; ++c) {
    if (c != 0xD7) pairs[n++] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c + 0x20)};
  }
  pairs[n++] = {0x8A, 0x9A};  // S caron
  pairs[n++] = {0x8C, 0x9C};  // ligature OE
  pairs[n++] = {0x8E, 0x9E};  // Z caron
  pairs[n++] = {0x9F, 0xFF};  // Y diaeresis
  EXPECT_EQ(n, pairs.size());
  return pairs;
}

// Letters without a partner of the other case in the page: f hook, feminine
// and masculine ordinals, micro sign, sharp s.
constexpr unsigned char kCaselessLetters[] = {0x83, 0xAA, 0xBA, 0xB5, 0xDF};

struct Expected {
  unsigned char upper;
  unsigned char lower;
  bool letter;
};

std::array<Expected, 256> ExpectedTable() {
  std::array<Expected, 256> table{};
  for (int c = 0; c < 256; ++c) table[c] = {static_cast<unsigned char>(c), static_cast<unsigned char>(c), false};
  for (const CasePair& pair : AllCasePairs()) {
    table[pair.upper] = {pair.upper, pair.lower, true};
    table[pair.lower] = {pair.upper, pair.lower, true};
  }
  for (unsigned char c : kCaselessLetters) table[c].letter = true;
  return table;
}

TEST(AnsiCase, EveryByteMapsAsWindows1252Says) {
  const std::array<Expected, 256> table = ExpectedTable();
  for (int i = 0; i < 256; ++i) {
    const auto c = static_cast<unsigned char>(i);
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << i);
    EXPECT_EQ(AnsiUpperChar(c), table[i].upper);
    EXPECT_EQ(AnsiLowerChar(c), table[i].lower);
    EXPECT_EQ(AnsiIsAlpha(c), table[i].letter);
  }
}

TEST(AnsiCase, CaseChangesRoundTripAndSettle) {
  for (int i = 0; i < 256; ++i) {
    const auto c = static_cast<unsigned char>(i);
    SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << i);
    const unsigned char upper = AnsiUpperChar(c);
    const unsigned char lower = AnsiLowerChar(c);
    EXPECT_EQ(AnsiUpperChar(upper), upper);
    EXPECT_EQ(AnsiLowerChar(lower), lower);
    // A byte that changes with one case change comes back with the other.
    if (upper != c) {
      EXPECT_EQ(AnsiLowerChar(upper), c);
    }
    if (lower != c) {
      EXPECT_EQ(AnsiUpperChar(lower), c);
    }
    // Only letters have case, and case never turns a letter into a non-letter.
    if (upper != c || lower != c) {
      EXPECT_TRUE(AnsiIsAlpha(c));
    }
    EXPECT_EQ(AnsiIsAlpha(upper), AnsiIsAlpha(c));
    EXPECT_EQ(AnsiIsAlpha(lower), AnsiIsAlpha(c));
  }
}

TEST(AnsiCase, NonLettersAreNotLetters) {
  const unsigned char samples[] = {'0', '9', ' ', '_', '-', '.', '@', '[', '`', '{', 0x00, 0x1A, 0x7F,
                                   0x80 /* euro */, 0x88 /* modifier circumflex */, 0x98 /* small tilde */,
                                   0xA0, 0xA9, 0xB2 /* superscript two */, 0xBC /* one quarter */,
                                   0xD7 /* multiplication */, 0xF7 /* division */};
  for (unsigned char c : samples) EXPECT_FALSE(AnsiIsAlpha(c)) << "byte " << int{c};
}

TEST(AnsiCase, WholeTextsChangeByteByByte) {
  const std::string mixed("Caf\xE9 \xDF na\xEFve \xFF\x9A\x00z9", 15);
  EXPECT_EQ(AnsiUpper(mixed), std::string("CAF\xC9 \xDF NA\xCFVE \x9F\x8A\x00Z9", 15));
  EXPECT_EQ(AnsiLower(mixed), std::string("caf\xE9 \xDF na\xEFve \xFF\x9A\x00z9", 15));
  EXPECT_EQ(AnsiUpper(""), "");
}

}  // namespace
}  // namespace platform
