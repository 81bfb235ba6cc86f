#include "catalog/csv_text.h"

#include <gtest/gtest.h>

namespace catalog {
namespace {

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::string utf8;
  CsvEncoding encoding;
  char separator;
};

class DecodeCsvBytesTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeCsvBytesTest, FindsEncodingAndSeparator) {
  const DecodeCase& c = GetParam();
  const CsvText text = DecodeCsvBytes(c.bytes);
  EXPECT_EQ(text.utf8, c.utf8);
  EXPECT_EQ(text.encoding, c.encoding);
  EXPECT_EQ(text.separator, c.separator);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DecodeCsvBytesTest,
    ::testing::Values(
        DecodeCase{"Utf8Commas", "Title,Author\r\nCaf\xC3\xA9,X\r\n", "Title,Author\r\nCaf\xC3\xA9,X\r\n",
                   CsvEncoding::kUtf8, ','},
        DecodeCase{"ByteOrderMarkSemicolons", "\xEF\xBB\xBFTitle;Author\nA;B\n", "Title;Author\nA;B\n",
                   CsvEncoding::kUtf8WithByteOrderMark, ';'},
        DecodeCase{"Windows1252Tabs", "Title\tAuthor\n\x80 \xE9t\xE9\t\x93Q\x94\n",
                   "Title\tAuthor\n\xE2\x82\xAC \xC3\xA9t\xC3\xA9\t\xE2\x80\x9CQ\xE2\x80\x9D\n",
                   CsvEncoding::kWindows1252, '\t'},
        // A lone continuation byte, and a sequence cut short at the end.
        DecodeCase{"StrayContinuationIsWindows1252", "T\xA9", "T\xC2\xA9", CsvEncoding::kWindows1252, ','},
        DecodeCase{"CutSequenceIsWindows1252", "T\xC3", "T\xC3\x83", CsvEncoding::kWindows1252, ','},
        // Separators inside quotes of the header do not count.
        DecodeCase{"QuotedSeparatorsIgnored", "\"a;b;c\",d\n", "\"a;b;c\",d\n", CsvEncoding::kUtf8, ','},
        DecodeCase{"SingleColumnIsComma", "Title\nDune\n", "Title\nDune\n", CsvEncoding::kUtf8, ','},
        // Only the header line decides: a semicolon in a later row is text.
        DecodeCase{"HeaderLineDecides", "Title,Author\nA;B;C,D\n", "Title,Author\nA;B;C,D\n", CsvEncoding::kUtf8,
                   ','}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace catalog
