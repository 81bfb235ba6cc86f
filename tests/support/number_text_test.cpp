/*
 * Checks the conversions between numbers and text: integers and long doubles to padded text, text
 * back to clamped integers or to a plain normal form, and the byte swaps. The decimal character is
 * no parameter but shared state in Settings().DecimalChar, so the tests that depend on it set it
 * for each case before the call. Whichever of '.' and ',' is not the decimal character counts as
 * grouping when text is read: "1.000" gives 1000 under ','.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "support/numbers.h"
#include "tests/support/settings_fixture.h"

namespace {

using support::Settings;

class NumberTextTest : public testing_support::SettingsTest {};

// The width is a minimum: 12345 in width 2 keeps its five digits, and a negative width adds
// nothing. Padding ends at 255 characters, so width 300 gives 254 blanks and the "1".
TEST_F(NumberTextTest, IntToTextRightAlignsWithoutCutting) {
  struct Case {
    int32_t value;
    int width;
    std::string text;
  };
  const Case cases[] = {
      {-5, 4, "  -5"},
      {12345, 2, "12345"},
      {0, 0, "0"},
      {7, 3, "  7"},
      {std::numeric_limits<int32_t>::min(), 0, "-2147483648"},
      {1, -3, "1"},
      {1, 300, std::string(254, ' ') + "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(support::IntToText(c.value, c.width), c.text) << c.value << ":" << c.width;
}

// Padding comes before the cut to 30 characters, and the cut keeps the front. 1.5 in width 40 is
// first 37 blanks and "1.5", of which only blanks remain. 2 to the power 100 has 31 digits and
// loses its last one, along with the decimals.
TEST_F(NumberTextTest, FloatToTextFormatsFixedPointWithDecimalChar) {
  struct Case {
    long double value;
    int width;
    int decimals;
    char decimal_char;
    std::string text;
  };
  const long double two_to_100 = std::ldexp(1.0L, 100);  // 1267650600228229401496703205376, exact
  const Case cases[] = {
      {3.14159L, 8, 2, '.', "    3.14"},
      {3.14159L, 8, 2, ',', "    3,14"},
      {-0.5L, 6, 3, '.', "-0.500"},
      {42, 0, 0, '.', "42"},
      {42, 0, 0, ',', "42"},
      {1234.5L, 10, 1, ',', "    1234,5"},
      {2.675L, 0, 1, '.', "2.7"},
      {-1234567.891L, 0, 2, '.', "-1234567.89"},
      {0.0L, 5, 0, '.', "    0"},
      // Cut to 30 characters, before and after the point, and from the padding.
      {two_to_100, 0, 2, '.', "126765060022822940149670320537"},
      {12.5L, 0, 255, ',', "12,5" + std::string(26, '0')},
      {1.5L, 40, 1, '.', std::string(30, ' ')},
  };
  for (const Case& c : cases) {
    Settings().DecimalChar = c.decimal_char;
    EXPECT_EQ(support::FloatToText(c.value, c.width, c.decimals), c.text)
        << static_cast<double>(c.value) << ":" << c.width << ":" << c.decimals << " " << c.decimal_char;
  }
}

// Uncut, these texts are longer than any width given: the largest value has at least 309 digits,
// and the smallest with 255 decimals takes 257 characters. The width therefore makes no difference
// to the result.
TEST_F(NumberTextTest, FloatToTextOfHugeValuesStaysWithinThirtyCharacters) {
  for (long double value : {std::numeric_limits<long double>::max(), -std::numeric_limits<long double>::max(),
                            std::numeric_limits<long double>::denorm_min()}) {
    EXPECT_EQ(support::FloatToText(value, 255, 255).size(), 30u);
    EXPECT_EQ(support::FloatToText(value, 0, 255).size(), 30u);
  }
}

// Shared by the 16-bit and the 32-bit test; value is wide enough for the limits of both.
struct ConversionCase {
  const char* text;
  char decimal_char;
  int32_t value;
};

// Clamping must also hold for digits that overflow a 64-bit integer, as the rows with twenty nines
// show: they end at 32767 and -32768 and do not wrap.
TEST_F(NumberTextTest, TextToSmallIntReadsTheLeadingIntegerAndClamps) {
  const ConversionCase cases[] = {
      {" 80", '.', 80},
      {"+12", '.', 12},
      {" + 7", '.', 7},
      {"1,000", '.', 1000},
      {"1.000", ',', 1000},
      {"12.7", '.', 12},
      {"12,7", ',', 12},
      {"99999", '.', 32767},
      {"-99999", '.', -32768},
      {"-32768", '.', -32768},
      {"99999999999999999999", '.', 32767},
      {"-99999999999999999999", '.', -32768},
      {"abc", '.', 0},
      {"", '.', 0},
      {"$12", '.', 12},
      {"12 34", '.', 12},
      {"\t\n12", '.', 12},
      {"-5", '.', -5},
      {"5-3", '.', 5},
      {"-5-3", '.', 5},  // not a well-formed integer: the digits read, without sign
      {"--5", '.', 0},
      {"-", '.', 0},
  };
  for (const ConversionCase& c : cases) {
    Settings().DecimalChar = c.decimal_char;
    EXPECT_EQ(support::TextToSmallInt(c.text), c.value) << "'" << c.text << "' " << c.decimal_char;
  }
}

// The result always has '.' as its point, whatever the setting: "-,5" under ',' becomes "-0.5",
// with a zero put before the bare point. Reading stops at the first character that cannot continue
// the number, so "1.2.3" gives "1.2" and "1 000" gives "1". Text without digits gives an empty
// string, except that a lone point gives "0".
TEST_F(NumberTextTest, NormalizeNumberTextGivesThePlainForm) {
  struct Case {
    const char* text;
    char decimal_char;
    const char* normal;
  };
  const Case cases[] = {
      {" $1,234.50 ", '.', "1234.50"},
      {"-,5", ',', "-0.5"},
      {"12.", '.', "12"},
      {"--", '.', ""},
      {"", '.', ""},
      {"-.5", '.', "-0.5"},
      {".5", '.', "0.5"},
      {"+ +7", '.', "7"},
      {"- 5", '.', "-5"},
      {"1.234,56", ',', "1234.56"},
      {"1,2,3", ',', "1.2"},
      {"1.2.3", '.', "1.2"},
      {"abc", '.', ""},
      {"-abc", '.', ""},
      {"12abc", '.', "12"},
      {"5-3", '.', "5"},
      {"$$$", '.', ""},
      {"1 000", '.', "1"},
      {".", '.', "0"},
  };
  for (const Case& c : cases) {
    Settings().DecimalChar = c.decimal_char;
    // NormalizeNumberText rewrites its argument, so it needs a copy of the literal.
    std::string text = c.text;
    support::NormalizeNumberText(text);
    EXPECT_EQ(text, c.normal) << "'" << c.text << "' " << c.decimal_char;
  }
}

// The fraction is cut off towards zero, not rounded: -12,5 gives -12 and -0.9 gives 0. Values
// beyond 32 bits stop at the nearer limit.
TEST_F(NumberTextTest, TextToIntegerTakesTheIntegerPart) {
  const ConversionCase cases[] = {
      {"       123", '.', 123},
      {"-12,5", ',', -12},
      {"1,234.9", '.', 1234},
      {"-0.9", '.', 0},
      {"", '.', 0},
      {"abc", '.', 0},
      {"2147483647", '.', 2147483647},
      {"-2147483648", '.', std::numeric_limits<int32_t>::min()},
      {"2147483648", '.', 2147483647},
      {"-99999999999", '.', std::numeric_limits<int32_t>::min()},
  };
  for (const ConversionCase& c : cases) {
    Settings().DecimalChar = c.decimal_char;
    EXPECT_EQ(support::TextToInteger(c.text), c.value) << "'" << c.text << "' " << c.decimal_char;
  }
}

// 0x00FF must come back as 65280; a signed 16-bit result would read as -256 and fail the
// comparison.
TEST_F(NumberTextTest, SwapsReverseTheByteOrder) {
  EXPECT_EQ(support::SwapLong(0x12345678u), 0x78563412u);
  EXPECT_EQ(support::SwapLong(0x000000FFu), 0xFF000000u);
  EXPECT_EQ(support::SwapWord(0x1234), 0x3412);
  EXPECT_EQ(support::SwapWord(0x00FF), 0xFF00);
}

}  // namespace
