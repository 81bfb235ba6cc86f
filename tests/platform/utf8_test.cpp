// The UTF-8 codec under the file-name conversion: every length of sequence, and
// each malformed form refused rather than read as some other character.
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace platform {
namespace {

struct Utf8Case {
  char32_t code_point;
  std::string bytes;
};

TEST(Utf8, CodePointsOfEveryLengthRoundTrip) {
  // The values sit on both sides of each change of length: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF
  // and 0x10000. 0xD7FF and 0xE000 are the neighbours of the surrogate range. The zero character
  // is built by count, since a plain literal would end at it.
  const Utf8Case cases[] = {
      {0x00, std::string(1, '\0')}, {'A', "A"},          {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},           {0xE9, "\xC3\xA9"},  {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},      {0x20AC, "\xE2\x82\xAC"}, {0xD7FF, "\xED\x9F\xBF"},
      {0xE000, "\xEE\x80\x80"},     {0xFFFD, "\xEF\xBF\xBD"}, {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"}, {0x1F4DA, "\xF0\x9F\x93\x9A"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<unsigned>(c.code_point));
    // The leading "x" shows that encoding appends instead of replacing, and makes decoding start
    // at offset 1 rather than at the beginning of the text.
    std::string encoded = "x";
    AppendUtf8(encoded, c.code_point);
    EXPECT_EQ(encoded, "x" + c.bytes);
    std::size_t at = 1;
    EXPECT_EQ(NextUtf8CodePoint(encoded, at), std::optional<char32_t>(c.code_point));
    EXPECT_EQ(at, encoded.size());
  }
}

TEST(Utf8, MalformedSequencesAreRefusedWithoutMoving) {
  // Without the check for overlong forms, "\xC0\xAF" would decode to 0x2F, a second spelling of
  // '/'.
  const std::string cases[] = {
      "\x80",              // a continuation byte with no lead
      "\xBF",
      "\xC3",              // cut short
      "\xE2\x82",
      "\xF0\x9F\x93",
      "\xC3(",             // a lead byte followed by no continuation
      "\xE2(\xAC",
      "\xC0\xAF",          // overlong forms, '/' among them
      "\xC1\xBF",
      "\xE0\x80\xAF",
      "\xE0\x9F\xBF",
      "\xF0\x80\x80\xAF",
      "\xF0\x8F\xBF\xBF",
      "\xED\xA0\x80",      // surrogates
      "\xED\xBF\xBF",
      "\xF4\x90\x80\x80",  // beyond U+10FFFF
      "\xF5\x80\x80\x80",
      "\xFE",
      "\xFF",
      "\xE9t\xE9",         // Windows-1252 bytes, as an old program may have written them
  };
  for (const std::string& bytes : cases) {
    std::size_t at = 0;
    EXPECT_EQ(NextUtf8CodePoint(bytes, at), std::nullopt) << testing::PrintToString(bytes);
    EXPECT_EQ(at, 0u);
  }
  // The end of the text gives the same empty result as a malformed sequence, so a caller has to
  // compare the position with the size to tell them apart.
  std::size_t at = 3;
  EXPECT_EQ(NextUtf8CodePoint("abc", at), std::nullopt);  // at the end
}

// Offsets count bytes, not characters: "Émile" takes six bytes because É takes two, so the stray
// byte after it is at 6. A sequence cut short is reported at its lead byte, as in "ab\xE2\x82",
// which gives 2.
TEST(Utf8, TheFirstMalformedByteIsFoundByItsOffset) {
  const struct {
    std::string text;
    std::size_t offset;
  } cases[] = {
      {"", std::string::npos},
      {"plain", std::string::npos},
      {"Émile €", std::string::npos},
      {"\xFF", 0},
      {"ab\xE2\x82", 2},
      {"Émile\xE9t\xE9", 6},
      {"ok\xC3(", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(InvalidUtf8Offset(c.text), c.offset) << testing::PrintToString(c.text);
}

// The limit counts characters: four É are eight bytes but 4 characters. A malformed byte counts as
// one character and is passed through as it is. The ellipsis and the total appear just when
// something was cut, so 60 of 60 stays plain and 61 does not.
TEST(Utf8, MessagesShowLongValuesCut) {
  const struct {
    std::string text;
    std::size_t shown;
    std::string quoted;
  } cases[] = {
      {"Dune", 60, "\"Dune\""},
      {std::string(60, 'x'), 60, "\"" + std::string(60, 'x') + "\""},
      {std::string(61, 'x'), 60, "\"" + std::string(60, 'x') + "…\" (61 characters)"},
      {std::string(10485760, 'a'), 3, "\"aaa…\" (10,485,760 characters)"},
      {"ÉÉÉÉ", 2, "\"ÉÉ…\" (4 characters)"},
      {"ab\xFF\xFE", 3, "\"ab\xFF…\" (4 characters)"},
  };
  for (const auto& c : cases) EXPECT_EQ(QuotedExcerpt(c.text, c.shown), c.quoted) << c.quoted;
}

TEST(Utf8, CountsAreGroupedByThousands) {
  EXPECT_EQ(GroupedCount(0), "0");
  EXPECT_EQ(GroupedCount(999), "999");
  EXPECT_EQ(GroupedCount(1000), "1,000");
  EXPECT_EQ(GroupedCount(1690), "1,690");
  EXPECT_EQ(GroupedCount(10485760), "10,485,760");
}

}  // namespace
}  // namespace platform
