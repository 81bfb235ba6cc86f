#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "index/expression_key_source.h"
#include "index/key_encoding.h"
#include "support/settings.h"
#include "tests/index/index_fixture.h"

namespace testing_support {
namespace {

// Tags built from key and FOR expressions of the expression language.
class ExpressionKeysTest : public IndexTest {
 protected:
  bool BuildWithExpressions(const mdx::IndexTagDefs& definitions) {
    return mdx::MakeIndexWith(definitions, "", mdx::ExpressionKeySources());
  }

  // Every key of tag `n` (from 1), read back through an index opened with
  // the expression key sources.
  std::vector<TagEntry> ExpressionKeys(uint8_t n) {
    mdx::OpenIndex index;
    std::vector<TagEntry> entries;
    if (!mdx::OpenIndexFile(IndexPath(), platform::kModeReadOnlyShared, *engine::CurrentWorkArea(),
                            mdx::ExpressionKeySources(), index)) {
      ADD_FAILURE() << support::TakeErrorDetail();
      return entries;
    }
    const mdx::TagView view = index.View(n - 1, 1);
    EXPECT_TRUE(mdx::WalkTag(view, [&](const uint8_t* key, uint32_t record) {
      entries.push_back({std::string(reinterpret_cast<const char*>(key), view.order.length), record});
      return true;
    })) << support::TakeErrorDetail();
    return entries;
  }

  // The tag header of tag `n` as the file stores it.
  std::vector<uint8_t> TagHeaderBytes(uint8_t n) {
    const auto bytes = ReadAllBytes(IndexPath());
    return Slice(bytes, U32At(bytes, 512 + 32 * n) * 512, 1024);
  }
};

std::string Padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string NumberText(double value, int width, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%*.*f", width, decimals, value);
  return text;
}

std::string Bytes(const mdx::NumericKey& key) { return std::string(key.begin(), key.end()); }

std::string DateBytes(double julian_day) {
  std::string bytes(8, '\0');
  mdx::PutDateKey(julian_day, reinterpret_cast<uint8_t*>(bytes.data()));
  return bytes;
}

// TITLE C(12), PRICE N(8,2), BORN D, COPIES N(3), OK L.
DbfBuilder ShelfTable() {
  DbfBuilder table;
  table.Field("TITLE", 'C', 12).Field("PRICE", 'N', 8, 2).Field("BORN", 'D', 8).Field("COPIES", 'N', 3);
  table.Field("OK", 'L', 1);
  table.Record(Padded("dune", 12) + NumberText(123.45, 8, 2) + "19650801" + "  7" + "T");
  table.Record(Padded("Emma", 12) + NumberText(-0.05, 8, 2) + "        " + " 12" + "F");
  table.Record(Padded("anna", 12) + NumberText(9, 8, 2) + "18780101" + "  7" + "T", true);
  return table;
}

TEST_F(ExpressionKeysTest, KeysOfEachTypeAreEncodedFromTheEvaluatedValue) {
  OpenTable(ShelfTable());
  ASSERT_TRUE(BuildWithExpressions({Tag("UTITLE", "UPPER(TITLE)"), Tag("PRICE", "PRICE"), Tag("BORN", "BORN"),
                                    Tag("MIXED", "TITLE+STR(COPIES,5)"), Tag("QUARTER", "COPIES/4")}))
      << support::TakeErrorDetail();

  const std::vector<TagEntry> upper = {{Padded("ANNA", 12), 3}, {Padded("DUNE", 12), 1}, {Padded("EMMA", 12), 2}};
  EXPECT_EQ(ExpressionKeys(1), upper);

  const std::vector<TagEntry> prices = {{Bytes(mdx::PackNumericKey("-0.05", 2)), 2},
                                        {Bytes(mdx::PackNumericKey("9.00", 2)), 3},
                                        {Bytes(mdx::PackNumericKey("123.45", 2)), 1}};
  EXPECT_EQ(ExpressionKeys(2), prices);
  EXPECT_EQ(prices[2].key, std::string("\x37\x15\x12\x34\x50\0\0\0\0\0\0\0", 12));

  // The empty date sorts last.
  const std::vector<TagEntry> born = {{DateBytes(JulianDay(1878, 1, 1)), 3},
                                      {DateBytes(JulianDay(1965, 8, 1)), 1},
                                      {DateBytes(mdx::kEmptyDateKey), 2}};
  EXPECT_EQ(ExpressionKeys(3), born);

  const std::vector<TagEntry> mixed = {{Padded("Emma", 12) + "   12", 2},
                                       {Padded("anna", 12) + "    7", 3},
                                       {Padded("dune", 12) + "    7", 1}};
  EXPECT_EQ(ExpressionKeys(4), mixed);

  // A computed number keeps the decimals the expression gives it (the
  // literal's 2), so 7/4 is 1.75, not 2.
  const std::vector<TagEntry> quarter = {{Bytes(mdx::PackNumericKey("1.75", 2)), 1},
                                         {Bytes(mdx::PackNumericKey("1.75", 2)), 3},
                                         {Bytes(mdx::PackNumericKey("3.00", 2)), 2}};
  EXPECT_EQ(ExpressionKeys(5), quarter);

  // Key types and lengths in the tag headers: C 12, N 12, D 8 (with the D
  // marker at offset 16), C 17.
  const std::vector<std::pair<char, uint8_t>> shapes = {{'C', 12}, {'N', 12}, {'D', 8}, {'C', 17}, {'N', 12}};
  for (uint8_t n = 1; n <= shapes.size(); ++n) {
    const auto tag = TagHeaderBytes(n);
    EXPECT_EQ(tag[9], shapes[n - 1].first) << int(n);
    EXPECT_EQ(tag[12], shapes[n - 1].second) << int(n);
    EXPECT_EQ(tag[16], shapes[n - 1].first == 'D' ? 1 : 0) << int(n);
  }
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&TagHeaderBytes(4)[24])), "TITLE+STR(COPIES,5)");
}

TEST_F(ExpressionKeysTest, ForExpressionKeepsTheRecordsItAccepts) {
  OpenTable(ShelfTable());
  ASSERT_TRUE(BuildWithExpressions({Tag("CHEAP", "UPPER(TITLE)", "OK .AND. PRICE < 100"),
                                    Tag("NONE", "TITLE", "COPIES > 99 .AND. .NOT. OK")}))
      << support::TakeErrorDetail();
  const std::vector<TagEntry> cheap = {{Padded("ANNA", 12), 3}};
  EXPECT_EQ(ExpressionKeys(1), cheap);
  EXPECT_TRUE(ExpressionKeys(2).empty());
  const auto cheap_tag = TagHeaderBytes(1);
  EXPECT_EQ(cheap_tag[245], 1);
  EXPECT_EQ(cheap_tag[246], 1);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&cheap_tag[762])), "OK .AND. PRICE < 100");
  EXPECT_EQ(TagHeaderBytes(2)[246], 0);
}

// The key length is the current record's key length when the tag is built:
// longer keys are cut to it, shorter ones padded with blanks.
TEST_F(ExpressionKeysTest, VaryingCharacterKeysTakeTheLengthOfTheCurrentRecord) {
  DbfBuilder table;
  table.Field("TITLE", 'C', 10);
  table.Record("abc").Record("abcdef").Record("ab");
  OpenTable(table);
  ASSERT_TRUE(BuildWithExpressions({Tag("TRIMMED", "TRIM(TITLE)")})) << support::TakeErrorDetail();
  EXPECT_EQ(TagHeaderBytes(1)[12], 3);
  // The tag cannot be opened (a blank record gives a key of another length),
  // so its one leaf is read as bytes: items of 8 bytes, record then key.
  const auto leaf = Slice(ReadAllBytes(IndexPath()), 2048, 1024);
  EXPECT_EQ(U32At(leaf, 0), 3u);
  const std::vector<std::pair<uint32_t, std::string>> items = {{3, "ab "}, {1, "abc"}, {2, "abc"}};
  for (size_t i = 0; i < items.size(); ++i) {
    EXPECT_EQ(U32At(leaf, 8 + 8 * i), items[i].first);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&leaf[12 + 8 * i]), 3), items[i].second);
  }
}

// A table that stores OEM text gets OEM keys; an ANSI table keeps its bytes.
TEST_F(ExpressionKeysTest, CharacterKeysFollowTheTablesCodePage) {
  for (const bool ansi : {false, true}) {
    support::Settings().AnsiTables = ansi;
    DbfBuilder table;
    table.Field("TITLE", 'C', 4);
    table.Record(ansi ? "\xE9t\xE9" : "\x82t\x82");  // "été" as the table stores it
    OpenTable(table);
    ASSERT_TRUE(BuildWithExpressions({Tag("TITLE", "TITLE")})) << support::TakeErrorDetail();
    const std::vector<TagEntry> expected = {{ansi ? "\xE9t\xE9 " : "\x82t\x82 ", 1}};
    EXPECT_EQ(ExpressionKeys(1), expected) << (ansi ? "ANSI" : "OEM");
    engine::CloseDbf();
  }
  support::Settings().AnsiTables = false;
}

TEST_F(ExpressionKeysTest, DefinitionsThatCannotServeAreRefusedWithTheirReason) {
  DbfBuilder with_memo;
  with_memo.Field("TITLE", 'C', 12).Field("NOTES", 'M', 10);
  with_memo.Record(Padded("dune", 12) + "         0");
  OpenTable(with_memo);
  struct Case {
    mdx::IndexTagDef definition;
    uint16_t code;
    std::string detail;
  };
  const std::vector<Case> cases = {
      {Tag("NOTLOGIC", "TITLE", "TITLE"), 362, "Invalid FOR expression for NOTLOGIC [AddIndexTag()]"},
      {Tag("BADFOR", "TITLE", "TITLE = "), 351, "Invalid FOR expression for BADFOR [AddIndexTag()]"},
      {Tag("LOGIC", "TITLE = 'x'"), 254, "Wrong parser return type [AddIndexTag()]"},
      {Tag("MEMO", "NOTES"), 254, "Wrong parser return type [AddIndexTag()]"},
      {Tag("WIDE", "TITLE+TITLE+TITLE+TITLE+TITLE+TITLE+TITLE+TITLE+TITLE"), 266,
       "Incorrect key length: Must be 1 to 100. [AddIndexTag()]"},
      {Tag("NOTHING", "TRIM(SUBSTR(TITLE,5,3))"), 266, "Incorrect key length: Must be 1 to 100. [AddIndexTag()]"},
      {Tag("HUGE", "TITLE+" + std::string(215, '"') + "'"), 300, "Expression length exceeds 100 bytes [AddIndexTag()]"},
      // The FOR expression is checked first.
      {Tag("BOTH", "TITLE+" + std::string(215, ' '), "TITLE"), 362, "Invalid FOR expression for BOTH [AddIndexTag()]"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(BuildWithExpressions({c.definition, Tag("GOOD", "TITLE")})) << c.definition.name;
    ExpectError(c.code, c.detail);
    EXPECT_EQ(ExpressionKeys(1).size(), 1u) << c.definition.name;
  }
  // A key expression that does not compile is reported by the compiler.
  EXPECT_FALSE(BuildWithExpressions({Tag("SYNTAX", "UPPER(TITLE")}));
  EXPECT_EQ(support::ErrorCode(), 351);
  EXPECT_NE(support::TakeErrorDetail().find("[AssignExpr]"), std::string::npos);
}

}  // namespace
}  // namespace testing_support
