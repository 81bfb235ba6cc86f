/*
 * Checks the conversions between numbers and text: floating-point values written out, whole and
 * floating-point numbers read back, and values laid out by display patterns. Tables of cases run
 * through one loop each, and a failure shows the text or pattern concerned. The conversions follow
 * shared format settings, which some tests change just before their last checks, so the order
 * inside those tests matters.
 */
#include "platform/db/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/db/errors.h"
#include "platform/format_settings.h"
#include "tests/platform/db/db_test_support.h"

namespace {

using namespace db;
using testing_db::DbTest;

class NumberTextTest : public DbTest {};

// At most 15 significant digits are kept, so 1.0 / 3 ends after fifteen threes. 123456789012345
// has 15 digits and stays plain, while 1e15 would need 16 and switches to an exponent.
TEST_F(NumberTextTest, FloatToStrUsesTheGeneralForm) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {1, "1"},
      {-2.5, "-2.5"},
      {0.1, "0.1"},
      {1.0 / 3, "0.333333333333333"},
      {123456789012345.0, "123456789012345"},
      {1e15, "1E15"},
      {1.5e20, "1.5E20"},
      {0.00001, "0.00001"},
      {0.000015, "0.000015"},
      {0.000001, "1E-6"},
      {-1.25e-7, "-1.25E-7"},
      {99999.999999999999, "100000"},
      {std::numeric_limits<double>::infinity(), "INF"},
      {std::nan(""), "NAN"},
  };
  for (const Case& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.text;
  EXPECT_EQ(FloatToStrGeneral(2.0 / 3, 4), "0.6667");
  platform::FormatSettings().DecimalSeparator = ',';
  EXPECT_EQ(FloatToStr(-2.5), "-2,5");
}

// Blanks are accepted around the number but not inside it, and values one step outside the 32-bit
// range fail instead of wrapping.
TEST_F(NumberTextTest, ReadsWholeNumbers) {
  struct Case {
    const char* text;
    bool ok;
    int32_t value;
  } cases[] = {
      {"0", true, 0},           {"42", true, 42},        {" -17 ", true, -17},      {"+5", true, 5},
      {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN}, {"2147483648", false, 0},
      {"-2147483649", false, 0}, {"99999999999999999999", false, 0}, {"", false, 0}, {"-", false, 0},
      {"1.5", false, 0},         {"12a", false, 0},       {"1 2", false, 0},
  };
  for (const Case& c : cases) {
    int32_t value = 0;
    EXPECT_EQ(TryStrToInt(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
  EXPECT_DB_ERROR(StrToInt("abc"), EConvertError, "'abc' is not a valid integer value");
}

// "1e999" is refused rather than read as infinity, and so are spellings that C's strtod accepts,
// such as "inf" and "0x10".
TEST_F(NumberTextTest, ReadsFloatingPointNumbers) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1.5", true, 1.5}, {" -0.25 ", true, -0.25}, {".5", true, 0.5},  {"3.", true, 3},    {"1e3", true, 1000},
      {"2.5E-2", true, 0.025}, {"+7", true, 7},     {"", false, 0},     {".", false, 0},    {"1e", false, 0},
      {"1,5", false, 0},  {"inf", false, 0},        {"nan", false, 0},  {"1e999", false, 0}, {"0x10", false, 0},
  };
  for (const Case& c : cases) {
    double value = 0;
    EXPECT_EQ(TryTextToFloat(c.text, value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
  EXPECT_DB_ERROR(StrToFloat("x"), EConvertError, "'x' is not a valid floating point value");
  platform::FormatSettings().DecimalSeparator = ',';
  EXPECT_DOUBLE_EQ(StrToFloat("1,5"), 1.5);
  EXPECT_THROW(StrToFloat("1.5"), EConvertError);
}

// Halves round away from zero on the decimal digits: 2.675 gives 2.68 although its binary value
// lies slightly below. Semicolons part the positive, negative and zero sections; the negative one
// gets the value without its sign, hence (2.50).
TEST_F(NumberTextTest, FormatsDisplayPatterns) {
  struct Case {
    const char* pattern;
    double value;
    const char* text;
  } cases[] = {
      {"0.00", 3.14159, "3.14"},         {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0", -1234.5, "-1,235"},      {"000", 7, "007"},
      {"#.##", 0.5, ".5"},               {"0.0#", 2.5, "2.5"},
      {"0.0#", 2.567, "2.57"},           {"$#,##0.00", 12.5, "$12.50"},
      {"0 'pcs'", 3, "3 pcs"},           {"0.00;(0.00)", -2.5, "(2.50)"},
      {"0.00;(0.00);'zero'", 0, "zero"}, {"0.00", -0.001, "0.00"},
      {"", 2.5, "2.5"},                  {"0", 2.5, "3"},
      {"0.00", 2.675, "2.68"},           {"0.0", 9.96, "10.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatFloat(c.pattern, c.value), c.text) << c.pattern;
  // Patterns keep '.' and ',' as their own symbols; the settings change only the characters put
  // out.
  platform::FormatSettings().DecimalSeparator = ',';
  platform::FormatSettings().ThousandSeparator = '.';
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1.234,50");
}

}  // namespace
