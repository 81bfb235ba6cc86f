/*
 * Checks how values become index keys and how those keys compare. Numbers are packed into 12
 * bytes, dates become 8-byte doubles and text is cut or padded to the key's length. The byte tests
 * fix the stored form, which has to stay as it is for index files to remain readable. The
 * comparison tests check that the order of the keys is the order of the values.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "index/key_compare.h"
#include "index/key_encoding.h"
#include "tests/index/field_key_source.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the fixed-size key into a vector, so that it can be compared with a list of bytes and
// printed when a test fails.
Bytes Packed(const std::string& text, int decimals) {
  const mdx::NumericKey key = mdx::PackNumericKey(text, decimals);
  return Bytes(key.begin(), key.end());
}

struct NumericCase {
  std::string text;
  int decimals;
  Bytes expected;
};

TEST(NumericKeyTest, PacksExponentSignCountAndDigits) {
  // Different texts of one value must give one key: "-0.00" packs exactly as "0" does, and leading
  // blanks, a plus sign and trailing zeros leave no trace. The last case has 23 digits, of which
  // the key keeps the first 20.
  const std::vector<NumericCase> cases = {
      {"123", 0, {0x37, 0x29, 0x12, 0x30, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"123.45", 2, {0x37, 0x15, 0x12, 0x34, 0x50, 0, 0, 0, 0, 0, 0, 0}},
      {"-0.05", 2, {0x33, 0x85, 0x50, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"0", 0, {0x34, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"-0.00", 2, {0x34, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"   +7", 0, {0x35, 0x29, 0x70, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"100.00", 2, {0x37, 0x29, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"12345678901234567890123", 0,
       {0x4B, 0x4D, 0x12, 0x34, 0x56, 0x78, 0x90, 0x12, 0x34, 0x56, 0x78, 0x90}},
  };
  for (const NumericCase& c : cases) EXPECT_EQ(Packed(c.text, c.decimals), c.expected) << c.text;
}

TEST(NumericKeyTest, FormatsWithTheExpressionsDecimals) {
  // The number is rounded to the given decimals before it is packed: 123.456 becomes 123.46 and
  // -0.049 becomes -0.05.
  EXPECT_EQ(mdx::NumericKeyText(123.456, 2), "123.46");
  EXPECT_EQ(mdx::NumericKeyText(-0.049, 2), "-0.05");
  const mdx::NumericKey key = mdx::NumericKeyOf(123.45, 2);
  EXPECT_EQ(Bytes(key.begin(), key.end()), Packed("123.45", 2));
}

// Keys of numbers in ascending order must compare in that order, pair by pair.
TEST(NumericKeyTest, ComparesAsTheNumbers) {
  const std::vector<std::pair<double, int>> ascending = {
      {-1000000, 0}, {-1000, 0}, {-123.45, 2}, {-5, 0},  {-0.5, 1}, {-0.05, 2}, {0, 0},    {0.001, 3},
      {0.05, 2},     {0.5, 1},   {1, 0},       {9.99, 2}, {10, 0},  {99, 0},    {100, 0},  {123, 0},
      {123.45, 2},   {1000, 0},  {123456789, 0}};
  for (size_t i = 0; i < ascending.size(); ++i) {
    for (size_t j = 0; j < ascending.size(); ++j) {
      const mdx::NumericKey a = mdx::NumericKeyOf(ascending[i].first, ascending[i].second);
      const mdx::NumericKey b = mdx::NumericKeyOf(ascending[j].first, ascending[j].second);
      // Gives 1, 0 or -1 for i above, equal to or below j. EXPECT_EQ then asks for exactly these
      // values from CompareNumericKeys, not merely for the right sign.
      const int expected = (i > j) - (i < j);
      EXPECT_EQ(mdx::CompareNumericKeys(a.data(), b.data()), expected)
          << ascending[i].first << " vs " << ascending[j].first;
    }
  }
}

TEST(NumericKeyTest, EqualValuesWithDifferentDecimalsAreEqual) {
  const mdx::NumericKey a = mdx::NumericKeyOf(5, 0);
  const mdx::NumericKey b = mdx::NumericKeyOf(5, 2);
  EXPECT_EQ(mdx::CompareNumericKeys(a.data(), b.data()), 0);
}

TEST(DateKeyTest, JulianDayAsLittleEndianDouble) {
  uint8_t key[8];
  mdx::PutDateKey(testing_support::JulianDay(2000, 1, 1), key);
  // 2451545.0 = 0x4142B42C80000000
  EXPECT_EQ(Bytes(key, key + 8), (Bytes{0x00, 0x00, 0x00, 0x80, 0x2C, 0xB4, 0x42, 0x41}));
  EXPECT_EQ(mdx::DateKeyValue(key), 2451545.0);

  uint8_t empty[8];
  mdx::PutDateKey(mdx::kEmptyDateKey, empty);
  // An empty date sorts after a real one. Both directions are checked, so a comparison that gave
  // the same answer whichever key came first would fail.
  EXPECT_LT(mdx::CompareDateKeys(key, empty), 0);
  EXPECT_GT(mdx::CompareDateKeys(empty, key), 0);
}

TEST(CharacterKeyTest, CutOrPaddedWithBlanksAndTranslatedForOemTables) {
  uint8_t key[5];
  mdx::PutCharacterKey("ABCDEFG", 5, false, key);
  EXPECT_EQ(Bytes(key, key + 5), (Bytes{'A', 'B', 'C', 'D', 'E'}));
  mdx::PutCharacterKey("AB", 5, false, key);
  EXPECT_EQ(Bytes(key, key + 5), (Bytes{'A', 'B', ' ', ' ', ' '}));
  // The escape \xE9 ends before the t because t is not a hexadecimal digit. Translation changes
  // bytes one for one, so the three letters still leave two blanks.
  mdx::PutCharacterKey("\xE9t\xE9", 5, true, key);  // "été" in Windows-1252
  EXPECT_EQ(Bytes(key, key + 5), (Bytes{0x82, 't', 0x82, ' ', ' '}));
}

TEST(KeyOrderTest, CharacterKeysUnsignedAndDescendingReversed) {
  // The second bytes lie on either side of the sign bit. Compared as signed characters, 0x80 would
  // be -128 and come before 0x7F.
  const uint8_t low[] = {'A', 0x7F};
  const uint8_t high[] = {'A', 0x80};
  const mdx::KeyOrder ascending{'C', 2, false};
  const mdx::KeyOrder descending{'C', 2, true};
  EXPECT_LT(ascending.Compare(low, high), 0);
  EXPECT_GT(descending.Compare(low, high), 0);
  EXPECT_EQ(descending.Compare(low, low), 0);
}

}  // namespace
