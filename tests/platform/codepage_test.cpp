/*
 * Checks the byte tables between Windows-1252 and code page 850, the calls that translate single
 * characters and buffers with them, and the mapping between Windows-1252 and Unicode. The
 * installed pair of tables is shared by the whole process. Tests that install their own restore
 * the default at the end, and use non-fatal checks in between so that a failure cannot skip the
 * restore.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using platform::Windows1252And850;

// Which page `from` belongs to depends on the table of cases: Windows-1252 in most, code page 850
// in `oem_only`.
struct BytePair {
  unsigned char from;
  unsigned char to;
};

TEST(CodePageTest, SharedCharactersMapToEachOther) {
  // Windows-1252 byte and the code page 850 byte of the same character.
  const BytePair cases[] = {
      {0xE9, 0x82},  // e acute
      {0xE4, 0x84},  // a diaeresis
      {0xC4, 0x8E},  // A diaeresis
      {0xF6, 0x94}, {0xD6, 0x99}, {0xFC, 0x81}, {0xDC, 0x9A},
      {0xDF, 0xE1},  // sharp s
      {0xA3, 0x9C},  // pound
      {0x83, 0x9F},  // f hook, the one shared character of the 0x80 block
      {0xA0, 0xFF},  // non-breaking blank
      {0xFF, 0x98},  // y diaeresis
      {0xB5, 0xE6},  // micro
      {0xA4, 0xCF},  // currency
      {0xAD, 0xF0},  // soft hyphen
      {0xD7, 0x9E},  // multiplication
      {0xE7, 0x87}, {0xF1, 0xA4}, {0xC0, 0xB7}, {0xFE, 0xE7},
  };
  const platform::CodePagePair& pages = Windows1252And850();
  for (const BytePair& c : cases) {
    EXPECT_EQ(pages.ansi_to_oem[c.from], c.to) << std::hex << int(c.from);
    EXPECT_EQ(pages.oem_to_ansi[c.to], c.from) << std::hex << int(c.to);
  }
}

// These mappings are checked in one direction only, since they cannot be undone: 0x80 becomes 'E',
// and 'E' maps back to 'E'.
TEST(CodePageTest, MissingCharactersMapToLookAlikes) {
  const BytePair ansi_only[] = {
      {0x80, 'E'}, {0x8A, 'S'}, {0x9A, 's'}, {0x8C, 'O'}, {0x9F, 'Y'}, {0x91, '`'}, {0x92, '\''},
      {0x93, '"'}, {0x94, '"'}, {0x96, '-'}, {0x97, '-'}, {0x85, '.'}, {0x99, 'T'}, {0x95, 0xFA},
      {0x81, '?'}, {0x8D, '?'}, {0x8F, '?'}, {0x90, '?'}, {0x9D, '?'},
  };
  const BytePair oem_only[] = {
      {0xC9, '+'}, {0xBB, '+'}, {0xC5, '+'}, {0xCD, '-'}, {0xC4, '-'}, {0xBA, '|'}, {0xB3, '|'},
      {0xB0, '#'}, {0xDB, '#'}, {0xFE, '#'}, {0xDC, '_'}, {0xDF, 0xAF}, {0xD5, 'i'}, {0xF2, '_'},
  };
  const platform::CodePagePair& pages = Windows1252And850();
  for (const BytePair& c : ansi_only) EXPECT_EQ(pages.ansi_to_oem[c.from], c.to) << std::hex << int(c.from);
  for (const BytePair& c : oem_only) EXPECT_EQ(pages.oem_to_ansi[c.from], c.to) << std::hex << int(c.from);
}

TEST(CodePageTest, EveryCharacterOfBothPagesSurvivesARoundTrip) {
  const platform::CodePagePair& pages = Windows1252And850();
  std::set<unsigned char> ansi_round_trips;
  std::set<unsigned char> oem_round_trips;
  // `c` is an int because an unsigned char would wrap from 255 to 0 and the loop would not end.
  for (int c = 0; c < 256; ++c) {
    if (pages.oem_to_ansi[pages.ansi_to_oem[c]] == c) ansi_round_trips.insert(static_cast<unsigned char>(c));
    if (pages.ansi_to_oem[pages.oem_to_ansi[c]] == c) oem_round_trips.insert(static_cast<unsigned char>(c));
  }
  // ASCII, the 96 Latin-1 characters and the f hook are in both pages; the 31
  // other bytes of each page are missing from the other.
  EXPECT_EQ(ansi_round_trips.size(), 225u);
  EXPECT_EQ(oem_round_trips.size(), 225u);
  for (int c = 0; c < 128; ++c) {
    EXPECT_EQ(pages.ansi_to_oem[c], c);
    EXPECT_EQ(pages.oem_to_ansi[c], c);
  }
  for (int c = 0xA0; c < 256; ++c) EXPECT_TRUE(ansi_round_trips.count(static_cast<unsigned char>(c))) << c;
}

TEST(CodePageTest, InstalledPairIsUsedUntilTheDefaultIsRestored) {
  platform::CodePagePair identity;
  for (int c = 0; c < 256; ++c) identity.ansi_to_oem[c] = identity.oem_to_ansi[c] = static_cast<unsigned char>(c);
  platform::InstallCodePages(identity);
  EXPECT_EQ(platform::AnsiToOemChar(0xE9), 0xE9);
  // The length of 2 leaves out the terminating zero. Under the identity pair both bytes stay as
  // they are, where the default tables would change them.
  char text[] = "\xE9\xE4";
  platform::OemToAnsiBytes(text, 2);
  EXPECT_STREQ(text, "\xE9\xE4");
  platform::RestoreDefaultCodePages();
  EXPECT_EQ(platform::AnsiToOemChar(0xE9), 0x82);
  EXPECT_EQ(platform::OemToAnsiChar(0x82), 0xE9);
}

// Buffers translate byte for byte as the single characters do, whatever mix
// and length of ASCII runs they hold, and under a pair that moves ASCII too.
TEST(CodePageTest, BuffersTranslateLikeTheirCharacters) {
  std::string text;
  // Each seventh byte is a high one and six letters lie between: i = 7 gives 0x80 + 259 % 128 =
  // 0x83.
  for (int i = 0; i < 300; ++i) text += static_cast<char>(i % 7 == 0 ? 0x80 + (i * 37) % 128 : 'a' + i % 26);
  // The lengths take in the empty buffer and both sides of eight, where code that handles eight
  // bytes at a time would change its path.
  for (size_t length : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{64}, text.size()}) {
    std::string oem = text.substr(0, length);
    std::string ansi = oem;
    platform::AnsiToOemBytes(oem.data(), oem.size());
    platform::OemToAnsiBytes(ansi.data(), ansi.size());
    for (size_t i = 0; i < length; ++i) {
      unsigned char c = static_cast<unsigned char>(text[i]);
      ASSERT_EQ(static_cast<unsigned char>(oem[i]), platform::AnsiToOemChar(c)) << length << " " << i;
      ASSERT_EQ(static_cast<unsigned char>(ansi[i]), platform::OemToAnsiChar(c)) << length << " " << i;
    }
  }
  platform::CodePagePair shifted;
  // Flipping the lowest bit swaps neighbours, so 'b' and 'c' trade places and 'a' becomes '`'. The
  // table is its own inverse and serves both directions. A translation that passes ASCII through
  // untouched would fail here.
  for (int c = 0; c < 256; ++c) shifted.ansi_to_oem[c] = shifted.oem_to_ansi[c] = static_cast<unsigned char>(c ^ 1);
  platform::InstallCodePages(shifted);
  char ascii[] = "abcdefghij";
  platform::AnsiToOemBytes(ascii, 10);
  EXPECT_STREQ(ascii, "`cbedgfihk");
  platform::RestoreDefaultCodePages();
}

TEST(CodePageTest, Windows1252AndUnicode) {
  const std::pair<unsigned char, char32_t> cases[] = {
      {'A', U'A'}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160}, {0x92, 0x2019},
      {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
  };
  // 0x81 has no character in Windows-1252 and maps to the code point of the same number, so that
  // it too comes back unchanged. Code points outside the page give no value instead of a
  // look-alike.
  for (auto [byte, code_point] : cases) {
    EXPECT_EQ(platform::AnsiToUnicode(byte), code_point);
    EXPECT_EQ(platform::UnicodeToAnsi(code_point), byte);
  }
  EXPECT_EQ(platform::UnicodeToAnsi(0x0416), std::nullopt);  // Cyrillic Zhe
  EXPECT_EQ(platform::UnicodeToAnsi(0x2591), std::nullopt);
}

}  // namespace
