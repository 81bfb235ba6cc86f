/*
 * Checks how imported text becomes catalog values: ParseYear has to find one year in many date
 * spellings, and CheckText has to turn UTF-8 into storable bytes while reporting what it replaced,
 * cut or found. The year forms are parameters of a single test, and the text checks inspect the
 * returned CheckedText.
 */
#include "catalog/import_values.h"

#include <gtest/gtest.h>

#include <optional>

namespace catalog {
namespace {

struct YearCase {
  const char* text;
  std::optional<int> year;
};

class ParseYearTest : public ::testing::TestWithParam<YearCase> {};

TEST_P(ParseYearTest, ReadsYearsAndDates) {
  EXPECT_EQ(ParseYear(GetParam().text), GetParam().year) << GetParam().text;
}

// Blank text is accepted and gives 0, while nullopt means the text was refused. Eight digits are
// read as year, month and day, so 19770525 gives 1977 but 19771325 fails on month 13. Five or six
// digits, a two-digit year and a range of years are refused too.
INSTANTIATE_TEST_SUITE_P(Forms, ParseYearTest,
                         ::testing::Values(YearCase{"", 0}, YearCase{"  ", 0}, YearCase{"1977", 1977},
                                           YearCase{" 1965 ", 1965}, YearCase{"0", 0}, YearCase{"850", 850},
                                           YearCase{"1977-05-25", 1977}, YearCase{"1977/05/25", 1977},
                                           YearCase{"2001-01-01T00:00:00+00:00", 2001},
                                           YearCase{"25/05/1977", 1977}, YearCase{"05/25/1977", 1977},
                                           YearCase{"25.05.1977", 1977}, YearCase{"May 25, 1977", 1977},
                                           YearCase{"25 May 1977", 1977}, YearCase{"1977.0", 1977},
                                           YearCase{"[1977]", 1977}, YearCase{"12345", std::nullopt},
                                           YearCase{"sometime", std::nullopt}, YearCase{"05/25/77", std::nullopt},
                                           YearCase{"1977-1978", std::nullopt},
                                           YearCase{"19770525", 1977}, YearCase{"19771325", std::nullopt},
                                           YearCase{"123456", std::nullopt}));

TEST(CheckTextTest, KeepsTextBothCodePagesHave) {
  const CheckedText checked = CheckText("Caf\xC3\xA9 \xC3\x9F\xC3\xB1  \r\n", 80);
  EXPECT_EQ(checked.stored, "Caf\xE9 \xDF\xF1");
  EXPECT_FALSE(checked.Changed());
  EXPECT_FALSE(checked.control_character);
  // Characters are counted, not bytes, and only after the trailing blanks and line break are gone:
  // é, ß and ñ count once each.
  EXPECT_EQ(checked.length, 7u);
}

TEST(CheckTextTest, KeepsLeadingBlanksTabsAndInnerLineBreaks) {
  const CheckedText checked = CheckText("  a\tb\r\nc", 80);
  EXPECT_EQ(checked.stored, "  a\tb\r\nc");
  EXPECT_FALSE(checked.Changed());
}

TEST(CheckTextTest, ReplacesWhatCodePage850Lacks) {
  // The euro sign and curly quotes are in Windows-1252 only: the catalog keeps
  // the look-alike the code page translation gives; a Polish L with stroke is
  // in neither page and becomes a question mark.
  const CheckedText checked = CheckText("\xE2\x82\xAC \xE2\x80\x9CQ\xE2\x80\x9D \xC5\x81" "odz", 80);
  EXPECT_TRUE(checked.unstorable);
  EXPECT_EQ(checked.first_unstorable, U'\u20AC');
  EXPECT_EQ(checked.stored, "E \"Q\" ?odz");
}

TEST(CheckTextTest, CutsTextLongerThanTheField) {
  const CheckedText checked = CheckText(std::string(81, 'x'), 80);
  EXPECT_TRUE(checked.too_long);
  EXPECT_EQ(checked.length, 81u);
  EXPECT_EQ(checked.stored, std::string(80, 'x'));
}

TEST(CheckTextTest, FindsControlCharacters) {
  // The explicit size of 3 keeps the zero byte, because a string built from the bare literal would
  // end there.
  for (const std::string& text : {std::string("a\0b", 3), std::string("a\x07"), std::string("\x1B[0m"),
                                 std::string("a\x7F"), std::string("a\xC2\x85")}) {
    const CheckedText checked = CheckText(text, 80);
    EXPECT_TRUE(checked.control_character) << CodePointName(checked.control);
  }
  // A zero character is reported as control 0, so control_character, not a nonzero control, tells
  // whether one was found.
  EXPECT_EQ(CheckText(std::string("a\0b", 3), 80).control, U'\0');
  EXPECT_EQ(CodePointName(U'\u0007'), "U+0007");
}

}  // namespace
}  // namespace catalog
