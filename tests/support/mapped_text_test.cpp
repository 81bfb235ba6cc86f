// Text read through a byte map: trimming, finding and containment give what
// the same helpers give on the mapped text, also where eight-byte runs of
// blanks are passed over at once.
#include <gtest/gtest.h>

#include <string>

#include "platform/codepage.h"
#include "support/mapped_text.h"
#include "support/oem.h"
#include "support/text.h"

namespace {

using namespace std::string_literals;

std::string Mapped(const std::string& text, const support::ByteMap& map) {
  std::string out = "kept:";
  support::AppendMapped(out, text, map);
  return out.substr(5);
}

TEST(MappedTextTest, TrimmedLengthIsTrimTrailingOfTheMappedText) {
  const support::ByteMap oem = platform::ActiveCodePages().oem_to_ansi;
  const std::string cases[] = {
      "", " ", "a", "a ", std::string(8, ' '), std::string(17, ' '), "x" + std::string(16, ' '),
      "x" + std::string(15, ' '), "word\t\r\n \x01", "inner  blanks   " + std::string(24, ' '),
      "\xFF" + std::string(9, ' '),  // 0xFF is a non-breaking blank in code page 850: kept
      "nul\0\0  "s, std::string(8, ' ') + "y" + std::string(8, ' '),
  };
  for (const std::string& text : cases) {
    for (const support::ByteMap& map : {support::IdentityByteMap(), oem}) {
      EXPECT_EQ(text.substr(0, support::MappedTrimmedLength(text, map)),
                text.substr(0, support::TrimTrailing(Mapped(text, map)).size()))
          << '"' << text << '"';
    }
  }
}

TEST(MappedTextTest, ContainsComparesTheMappedBytesWithTheKey) {
  const support::ByteMap folded = support::WithLatinLettersLowered(platform::ActiveCodePages().oem_to_ansi);
  struct Case {
    std::string stored;  // code page 850
    std::string key;     // Windows-1252, A-Z lowered
    bool contained;
  };
  const Case cases[] = {
      {"Blue Moon", "moon", true},
      {"Blue Moon", "moon ", false},
      {"Blue Moon", "blue moon", true},
      {"Blue Moon", "", true},
      {"Moo", "moon", false},
      {"\x8E" "rger", "\xC4" "rger", true},   // A-umlaut: the same letter in either page
      {"\x8E" "rger", "\xE4" "rger", false},  // a-umlaut is another letter
      {"\x84", "\xE4", true},
      {"\x84", "\xC4", false},
      {"\xC4\xC5", "-+", true},               // box drawing reads as '-' and '+'
      {"\xC4", "\xC4", false},                // and not as the ANSI byte it has
      {"abcab", "cab", true},
      {"aab", "ab", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(support::MappedContains(c.stored, folded, c.key), c.contained) << c.stored << " / " << c.key;
  }
}

TEST(MappedTextTest, FindLooksForTheMappedCode) {
  const support::ByteMap oem = platform::ActiveCodePages().oem_to_ansi;
  EXPECT_EQ(support::MappedFind("ab\x84", oem, 0xE4), 2u);
  EXPECT_EQ(support::MappedFind("ab\xE4", oem, 0xE4), std::string::npos);
  EXPECT_EQ(support::MappedFind("a\0b"s, oem, 0), 1u);
  EXPECT_EQ(Mapped("M\x84" "d", oem), "M\xE4" "d");
}

}  // namespace
