/*
 * Checks the text helpers for trimming, letter case, searching, option removal and small
 * conversions with tables of inputs and expected results. Texts are single-byte strings, so many
 * cases use bytes above 0x7F, where accented letters lie among signs that have no case. Failure
 * messages name the input, because one loop runs a whole table.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/text.h"
#include "tests/support/settings_fixture.h"

namespace {

using namespace std::string_literals;

class TextHelpersTest : public testing_support::SettingsTest {};

// The function pointer lets one table and one loop cover all three trimming functions.
struct TrimCase {
  const char* name;
  std::string (*trim)(std::string_view);
  std::string text;
  std::string expected;
};

TEST_F(TextHelpersTest, TrimmingRemovesControlCodesAndBlanksOnly) {
  // Bytes 0x00 to 0x20 are trimmed, while 0x7F, 0x80 and the no-break space 0xA0 stay, as do
  // blanks inside the text. The s suffix is needed wherever a text holds a zero byte; a plain
  // literal would end there.
  const TrimCase cases[] = {
      {"TrimBlanks", support::TrimBlanks, " \t abc \r\n", "abc"},
      {"TrimBlanks", support::TrimBlanks, " \t \t ", ""},
      {"TrimBlanks", support::TrimBlanks, "", ""},
      {"TrimBlanks", support::TrimBlanks, "\xA0x\xA0", "\xA0x\xA0"},
      {"TrimBlanks", support::TrimBlanks, "\x01\x1F a  b \x20\x00"s, "a  b"},
      {"TrimBlanks", support::TrimBlanks, "\x7F\x80\xFF", "\x7F\x80\xFF"},
      {"TrimLeading", support::TrimLeading, "  a  ", "a  "},
      {"TrimLeading", support::TrimLeading, "\x00\x00x"s, "x"},
      {"TrimLeading", support::TrimLeading, "   ", ""},
      {"TrimTrailing", support::TrimTrailing, "  a  ", "  a"},
      {"TrimTrailing", support::TrimTrailing, "x\x00\x1A"s, "x"},
      {"TrimTrailing", support::TrimTrailing, "\t", ""},
  };
  for (const TrimCase& c : cases) EXPECT_EQ(c.trim(c.text), c.expected) << c.name << " of '" << c.text << "'";
}

TEST_F(TextHelpersTest, CaseFollowsWindows1252IncludingAccentedLetters) {
  struct Case {
    std::string text;
    std::string upper;
  };
  const Case cases[] = {
      {"abc xyz 123!", "ABC XYZ 123!"},
      {"\xE9t\xE9", "\xC9T\xC9"},           // ete with acute accents
      {"\xE4\xF6\xFC\xE5\xF8", "\xC4\xD6\xDC\xC5\xD8"},
      {"\x9A\x9C\x9E\xFF", "\x8A\x8C\x8E\x9F"},  // s/oe/z caron, y diaeresis
      {"\xDF\xB5\xF7\xAA", "\xDF\xB5\xF7\xAA"},  // sharp s, micro, division, ordinal stay
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(support::UpperText(c.text), c.upper) << c.text;

  // Most pairs lie 0x20 apart, but 0xFF pairs with 0x9F, so a fixed offset isn't enough.
  const std::pair<char, char> pairs[] = {{'a', 'A'}, {'z', 'Z'}, {'\xE0', '\xC0'}, {'\xFE', '\xDE'}, {'\xFF', '\x9F'}};
  for (auto [lower, upper] : pairs) {
    EXPECT_EQ(support::UpperChar(lower), upper);
    EXPECT_EQ(support::LowerChar(upper), lower);
  }
  // 0xD7 and 0xF7 are the multiplication and division signs, exactly 0x20 apart inside the letter
  // ranges; shifting by 0x20 would turn one into the other. In the same way the sharp s, 0xDF,
  // would become 0xFF.
  for (char unchanged : {'1', '_', '\xD7', '\xF7', '\xDF', '\x80'}) {
    EXPECT_EQ(support::UpperChar(unchanged), unchanged);
    EXPECT_EQ(support::LowerChar(unchanged), unchanged);
  }
}

TEST_F(TextHelpersTest, LowerLatinLettersLowersOnlyAToZ) {
  // The characters @ [ ` { stand directly before and after the two letter ranges, so a range that
  // is one too wide shows up.
  const std::pair<std::string, std::string> cases[] = {
      {"ABC xyz @[`{", "abc xyz @[`{"},
      {"ÉTÉ été", "ÉtÉ été"},  // accented capitals stay
      {"MP3.FLAC", "mp3.flac"},
      {"", ""},
  };
  for (const auto& [text, lowered] : cases) EXPECT_EQ(support::LowerLatinLetters(text), lowered) << text;
}

TEST_F(TextHelpersTest, UpperLatinLettersRaisesOnlyAToZ) {
  const std::pair<std::string, std::string> cases[] = {
      {"abc XYZ @[`{", "ABC XYZ @[`{"},
      {"\xE9t\xE9 \xC9T\xC9", "\xE9T\xE9 \xC9T\xC9"},  // accented small letters stay
      {"", ""},
  };
  for (const auto& [text, raised] : cases) EXPECT_EQ(support::UpperLatinLetters(text), raised) << text;
}

TEST_F(TextHelpersTest, IsAlphaStartLooksAtTheFirstCharacter) {
  // Accented letters and the sharp s count as letters; the multiplication sign, digits, underscore
  // and a leading blank don't. An empty text gives false.
  const std::pair<std::string, bool> cases[] = {
      {"", false},   {"a1", true},  {"Z", true},     {"\xE9t\xE9", true}, {"\xDF", true},
      {"1a", false}, {"_a", false}, {"\xD7", false}, {" a", false},       {"\x80", false},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(support::IsAlphaStart(text), expected) << text;
}

TEST_F(TextHelpersTest, CountOccurrencesCountsLongPatternsWithoutOverlap) {
  struct Case {
    std::string pattern;
    std::string text;
    int count;
  };
  // The search goes on after the end of each match: "aba" is found once in "ababa", because the
  // second one shares its first letter with the match before. An empty pattern counts 0.
  const Case cases[] = {
      {",", "title, C, 80, 0", 3}, {"aa", "aaaa", 2}, {"aa", "aaaaa", 2}, {"a", "aaa", 3},
      {"aba", "ababa", 1},         {"", "abc", 0},    {"a", "", 0},       {"", "", 0},
      {"abc", "ab", 0},            {"x", "abc", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(support::CountOccurrences(c.pattern, c.text), c.count) << c.pattern << " in " << c.text;
  }
}

TEST_F(TextHelpersTest, FindOccurrenceCountsLongPatternsWithOverlap) {
  struct Case {
    int n;
    std::string pattern;
    std::string text;
    int position;
  };
  // Positions start at 1, and 0 means not found, also for n below 1 or an empty pattern. Here the
  // search moves on by one character, so "aa" stands at 1, 2 and 3 in "aaaa". The number of
  // matches can therefore exceed what CountOccurrences returns.
  const Case cases[] = {
      {2, "aa", "aaaa", 2},  {3, "aa", "aaaa", 3},   {4, "aa", "aaaa", 0},  {4, "a", "aaa", 0},
      {3, "a", "aaa", 3},    {1, "b", "abcb", 2},    {2, "b", "abcb", 4},   {2, "aba", "ababa", 3},
      {1, "abc", "ab", 0},   {0, "a", "aaa", 0},     {-1, "a", "aaa", 0},   {1, "", "abc", 0},
      {1, "a", "", 0},       {1, "NOCASE", "X NOCASE", 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(support::FindOccurrence(c.n, c.pattern, c.text), c.position)
        << c.n << ". " << c.pattern << " in " << c.text;
  }
}

TEST_F(TextHelpersTest, RemoveOptionTakesOutWholeOptionWordsOnly) {
  struct Case {
    std::string keyword;
    std::string text;
    bool removed;
    std::string after;
  };
  // The text is trimmed and raised to capitals even when nothing is removed. A match counts only
  // if no letter, digit, underscore or backslash follows it; a comma, a dot, a blank or the end of
  // the text may. The search goes on past a longer word, so " nocasex nocase" still loses its
  // second word, and repeated options all go.
  const Case cases[] = {
      {" NOCASE", "name = 'x' nocase", true, "NAME = 'X'"},
      {" NOCASE", "name = 'x' nocasex", false, "NAME = 'X' NOCASEX"},
      {" NOCASE", "  name  ", false, "NAME"},
      {" EXCLUSIVE", "books exclusive", true, "BOOKS"},
      {" EXCLUSIVE", "books exclusive exclusive", true, "BOOKS"},
      {" EXACT", "a exact nocase", true, "A NOCASE"},
      {" NOCASE", " nocasex nocase", true, "NOCASEX"},
      {" NOCASE", "title nocase1 nocase", true, "TITLE NOCASE1"},
      {" NOCASE", "x nocase_", false, "X NOCASE_"},
      {" NOCASE", "x nocase\\", false, "X NOCASE\\"},
      {" NOCASE", "x nocase\xE9", false, "X NOCASE\xC9"},
      {" NOCASE", "x nocase,y", true, "X,Y"},
      {" NOCASE", "x nocase.dbf", true, "X.DBF"},
      {"", "  abc  ", false, "ABC"},
      {" NOCASE", "", false, ""},
  };
  for (const Case& c : cases) {
    // RemoveOption changes its argument in place, so each case works on a copy.
    std::string text = c.text;
    EXPECT_EQ(support::RemoveOption(c.keyword, text), c.removed) << c.text;
    EXPECT_EQ(text, c.after) << c.text;
  }
}

TEST_F(TextHelpersTest, RepeatCharAndChooseText) {
  EXPECT_EQ(support::RepeatChar('x', 3), "xxx");
  // Both zero bytes must be in the result, hence the s literal, which keeps its full length.
  EXPECT_EQ(support::RepeatChar('\0', 2), "\0\0"s);
  EXPECT_EQ(support::RepeatChar('x', 0), "");
  // A negative count gives an empty text, just as 0 does.
  EXPECT_EQ(support::RepeatChar('x', -5), "");
  EXPECT_EQ(support::ChooseText(true, "a", "b"), "a");
  EXPECT_EQ(support::ChooseText(false, "a", "b"), "b");
}

}  // namespace
