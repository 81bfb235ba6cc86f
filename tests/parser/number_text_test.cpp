// Reading number texts (field texts, literals, VAL) and showing numbers in
// plain decimal notation.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "parser/number_text.h"
#include "parser/result_text.h"

namespace {

TEST(ReadDecimalPrefix, AgreesWithStrtodOnWhatItReads) {
  // The short path for plain texts must give exactly what strtod gives.
  for (const char* text : {"0", "12.50", "-3.500", "  1965", "+7", "0.1", "0.3", "123456789012345", "1234567890.12345",
                           "99999999999999.9", "-0.000000000000001", "1.7976931348623157", "9007199254740993",
                           "1234567890123456789", "3.14159265358979323846", "1E5", "2.5e-3", "1e400", "1e-400", "5."}) {
    // Exact comparison, so a difference in the last bit fails. 9007199254740993 is 2^53 + 1, which
    // a double cannot hold and which must round as strtod rounds it; 1e400 overflows to infinity
    // and 1e-400 goes to 0.
    EXPECT_EQ(parser::ReadDecimalPrefix(text), std::strtod(text, nullptr)) << text;
  }
}

TEST(ReadDecimalPrefix, ReadsTheLongestNumberAtTheStart) {
  // An exponent without digits is dropped, so "1E+" gives 1, and a text without a leading number
  // gives 0. The last three differ from strtod, which would read 16, infinity and NaN.
  const std::pair<const char*, double> cases[] = {
      {"12abc", 12}, {"1E", 1}, {"1E+", 1}, {"1.5.3", 1.5}, {"-", 0}, {".", 0}, {"", 0}, {"abc", 0},
      {"*****", 0},  {"   ", 0}, {".5", 0.5}, {"-.5", -0.5}, {"1 2", 1}, {"0x10", 0}, {"inf", 0}, {"nan", 0}};
  for (const auto& [text, value] : cases) EXPECT_EQ(parser::ReadDecimalPrefix(text), value) << text;
}

TEST(PlainNumberText, HasNoExponentAndAtMost15SignificantDigits) {
  // Rounding comes first, then zeros fill the places: 123456789012345678 keeps 123456789012346 and
  // gets three zeros. Negative zero loses its sign.
  const std::pair<double, const char*> cases[] = {
      {0, "0"},           {-0.0, "0"},         {12.5, "12.5"},     {-3, "-3"},
      {0.001, "0.001"},   {1e20, "100000000000000000000"},          {1.5e-7, "0.00000015"},
      {1.0 / 3, "0.333333333333333"},          {2.0 / 3, "0.666666666666667"},
      {123456789012345678.0, "123456789012346000"},                 {1e250 / 1e250, "1"},
      {1.0 / 0.0, "inf"}, {-1.0 / 0.0, "-inf"}};
  for (const auto& [value, text] : cases) EXPECT_EQ(parser::PlainNumberText(value), text) << text;
}

}  // namespace
