// Finding entries by a keyword and reading the list's rows, without a window.
#include "tests/catalog/catalog_fixture.h"
#include "tests/common/dbf_builder.h"

namespace catalog_testing {
namespace {

// Searches through the open catalog and reduces the outcome to record numbers, which is all that
// the matching tests compare.
class SearchTest : public CatalogTest {
 protected:
  // A catalog whose entries tell the matching rules apart.
  catalog::Catalog& Library() {
    // The record numbers at the line ends are what the expectations of the tests below refer to,
    // so a new entry belongs at the end. Even there it can change results, for example when its
    // year contains "19".
    catalog::Catalog& core = Open("Library");
    Add({"dune messiah", "Frank Herbert", "Putnam", "SF", 1969, "desert", "/books/dune messiah.pdf"});  // 1
    Add({"Blue Moon", "Blue Singer", "", "Jazz", 1901, "", ""});                                         // 2
    Add({"True Blue", "", "", "", 2019, "", ""});                                                        // 3
    Add({"Moonlight", "", "", "", 0, "night", "/films/moon.mkv"});                                       // 4
    Add({"\xC9T\xC9", "", "", "", 1999, "", ""});                                                        // 5: ETE, accented
    Add({"\xE9t\xE9", "", "Herbert House", "", 2020, "", ""});                                           // 6: ete, accented
    return core;
  }
  std::vector<int32_t> Found(const std::string& key, const catalog::SearchFields& fields) {
    const catalog::Result<catalog::SearchResults> found = Core().Search(key, fields);
    // The failure's text is read only when the check fails, since a streamed message is not
    // evaluated otherwise.
    EXPECT_TRUE(found) << found.failure->text;
    return Records(found.value);
  }
};

// The flags stand for title, author, publisher, genre, tags and date, in this order.
constexpr catalog::SearchFields kDefaultFields{true, true, true, true, true, false};
constexpr catalog::SearchFields kTitleOnly{true, false, false, false, false, false};
constexpr catalog::SearchFields kDateOnly{false, false, false, false, false, true};

struct MatchCase {
  const char* name;
  std::string key;
  catalog::SearchFields fields;
  std::vector<int32_t> records;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// place of its raw bytes, so it must stay in the same namespace as MatchCase.
void PrintTo(const MatchCase& c, std::ostream* out) { *out << c.name; }

class SearchMatchTest : public SearchTest, public testing::WithParamInterface<MatchCase> {};

TEST_P(SearchMatchTest, FindsTheEntriesWhoseTickedFieldsContainTheKey) {
  Library();
  const MatchCase& c = GetParam();
  EXPECT_EQ(Found(c.key, c.fields), c.records);
}

// "19" is in 1969, 1901, 2019 and 1999 but not in 2020 or 0, which gives records 1, 2, 3 and 5.
// "blue " finds "Blue Moon" but not "True Blue", because the blanks that fill up a field are not
// part of its text. " moon" passes over "Moonlight", which has nothing before the word. The names
// become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Keys, SearchMatchTest,
    testing::Values(
        MatchCase{"CapitalsFindSmallLetters", "DUNE", kDefaultFields, {1}},
        MatchCase{"AccentedCapitalsFindOnlyAccentedCapitals", "\xC9T", kDefaultFields, {5}},
        MatchCase{"AccentedSmallLettersFindOnlyThemselves", "\xE9t", kDefaultFields, {6}},
        MatchCase{"NoBoxTickedFindsNothing", "blue", {}, {}},
        MatchCase{"AnEntryMatchingSeveralFieldsIsListedOnce", "blue", kDefaultFields, {2, 3}},
        MatchCase{"OnlyTickedFieldsAreSearched", "herbert", {false, false, true, false, false, false}, {6}},
        MatchCase{"AuthorBox", "herbert", {false, true, false, false, false, false}, {1}},
        MatchCase{"TagsBox", "night", {false, false, false, false, true, false}, {4}},
        MatchCase{"GenreBox", "jazz", {false, false, false, true, false, false}, {2}},
        MatchCase{"TheFileIsNotSearched", "pdf", kDefaultFields, {}},
        MatchCase{"YearsContainingTheKey", "19", kDateOnly, {1, 2, 3, 5}},
        MatchCase{"YearIsNotSearchedUnlessDateIsTicked", "1969", kDefaultFields, {}},
        MatchCase{"LeadingBlankMustMatch", " moon", kTitleOnly, {2}},
        MatchCase{"TrailingBlankMustMatch", "blue ", kTitleOnly, {2}},
        MatchCase{"TrailingBlanksOfTheFieldDoNotMatch", "blue ", {true, true, false, false, false, false}, {2}},
        MatchCase{"NothingMatches", "zebra", kDefaultFields, {}}),
    [](const testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

TEST_F(SearchTest, ZeroFindsYearsThatContainIt) {
  // The year is compared as written in decimal, so 0 is found in 2020 as well
  // as in an entry without a year.
  Open("Years");
  Add(Titled("Old", {}, 1905));
  Add(Titled("None"));
  Add(Titled("New", {}, 2020));
  // 1999 is the one year here without the digit 0, so record 4 is missing from the result.
  Add(Titled("Other", {}, 1999));
  EXPECT_EQ(Found("0", kDateOnly), (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(SearchTest, EachResultCarriesItsTitleFileAndRecord) {
  Library();
  const catalog::Result<catalog::SearchResults> found = Core().Search("moon", kDefaultFields);
  ASSERT_TRUE(found);
  // Stops the test when the count is wrong, so that the indexes below stay in range.
  ASSERT_EQ(found.value.Count(), 2u);
  EXPECT_EQ(found.value.Title(0), "Blue Moon");
  // An entry without a file still has its place in the results, with an empty text, so titles,
  // files and records keep the same index.
  EXPECT_EQ(found.value.File(0), "");
  EXPECT_EQ(found.value.Record(0), 2);
  EXPECT_EQ(found.value.Title(1), "Moonlight");
  EXPECT_EQ(found.value.File(1), "/films/moon.mkv");
  EXPECT_EQ(found.value.Record(1), 4);
}

TEST_F(SearchTest, SearchPutsTheTableBackOnItsRecord) {
  catalog::Catalog& core = Library();
  // Record 3 is neither the first nor the last of the six, so a table left at either end by the
  // search would show.
  ASSERT_TRUE(core.Select(3));
  Found("blue", kDefaultFields);
  EXPECT_EQ(core.Table().RecNo(), 3);
}

TEST_F(SearchTest, SearchingAnEmptyCatalogFindsNothing) {
  Open("Empty");
  EXPECT_TRUE(Found("a", kDefaultFields).empty());
}

TEST_F(SearchTest, RowsCarryTheirRecordNumbersAndTheChosenColumns) {
  catalog::Catalog& core = Library();
  const catalog::Result<catalog::ListRows> rows = core.Rows();
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows.value.Count(), 6u);
  // Without a choice of its own the list reads the title column only.
  EXPECT_EQ(rows.value.Columns(), std::vector<catalog::ListColumn>{catalog::ListColumn::kTitle});
  EXPECT_EQ(rows.value.Text(3, 0), "Moonlight");
  // Rows count from 0 and records from 1, so row 3 is record 4.
  EXPECT_EQ(rows.value.Record(3), 4);
  using Column = catalog::ListColumn;
  // The columns are asked for in an order unlike the table's, to show that the texts follow the
  // request and not the layout of the fields.
  const catalog::ListRows wide =
      catalog::ReadListRows(core.Table(), {Column::kYear, Column::kAuthor, Column::kGenre, Column::kPublisher,
                                           Column::kTags, Column::kTitle});
  ASSERT_EQ(wide.Count(), 6u);
  const std::vector<std::string_view> first = {"1969", "Frank Herbert", "SF", "Putnam", "desert", "dune messiah"};
  for (size_t column = 0; column < first.size(); ++column) EXPECT_EQ(wide.Text(0, column), first[column]);
  // Moonlight was added with year 0, and the row gives that as "0", not as an empty text.
  EXPECT_EQ(wide.Text(3, 0), "0");
}

// A catalog another program wrote: its text in code page 850 as stored bytes,
// some of which have no letter of their own in Windows-1252 or lower
// differently there, one entry deleted.
class StoredCatalogSearchTest : public SearchTest {
 protected:
  // Writes the file directly with the builder, since text added through the catalog would not put
  // these exact bytes in the table. Only titles are given; the builder fills the other fields with
  // blanks.
  void OpenStoredCatalog() {
    testing_support::DbfBuilder table(0x03);
    table.Field("TITLE", 'C', 80).Field("AUTHOR", 'C', 80).Field("PUBLISHER", 'C', 80).Field("YEAR", 'N', 4);
    table.Field("GENRE", 'C', 80).Field("TAGS", 'C', 254).Field("FILE", 'C', 254);
    // Literals are split after an escape where needed because a hex escape takes in all hex digits
    // that follow: "\xE1e" would be read as one character. The length 11 for "Cut" counts 3
    // letters, the NUL and the 7 characters of " Hidden".
    const std::string titles[] = {
        "Gr\x94\xE1" "e",              // 1 o-umlaut, sharp s
        "\x8E" "rger",                  // 2 A-umlaut (0xC4 in Windows-1252)
        "\x84" "rger",                  // 3 a-umlaut
        "Box \xC4\xC5",                // 4 box drawing, read as "-+"
        "P\xD5lot",                     // 5 dotless i, read as 'i'
        std::string("Cut\0 Hidden", 11),  // 6 a NUL ends the title
        "Gone",                         // 7 deleted
        "\x9E",                         // 8 multiplication sign, 0x9E: z-caron in Windows-1252
    };
    int r = 0;
    for (std::string title : titles) {
      // Fills the title to its field's 80 bytes. The loop variable is a copy, so the array stays
      // as written.
      title.resize(80, ' ');
      // The count rises before the comparison, so the seventh title, "Gone", is the one written
      // with the deletion flag.
      table.Record(title, ++r == 7);
    }
    table.WriteTo(File("Stored.dbf"));
    Open("Stored");
  }
};

TEST_F(StoredCatalogSearchTest, TitlesAreListedAsTheyReadInWindows1252) {
  OpenStoredCatalog();
  const catalog::Result<catalog::ListRows> rows = Core().Rows();
  ASSERT_TRUE(rows);
  std::vector<std::string_view> titles;
  // The views point into the text held by rows, so rows must live until the comparison is done.
  for (size_t row = 0; row < rows.value.Count(); ++row) titles.push_back(rows.value.Text(row, 0));
  // The deleted entry is listed like the others and keeps its row, so row and record numbers stay
  // in step.
  EXPECT_EQ(titles, (std::vector<std::string_view>{"Gr\xF6\xDF" "e", "\xC4rger", "\xE4rger", "Box -+", "Pilot", "Cut",
                                                   "Gone", "\xD7"}));
}

TEST_F(StoredCatalogSearchTest, KeysMatchWhatTheStoredBytesReadAs) {
  OpenStoredCatalog();
  // Keys are given in Windows-1252, as a user would type them, and are compared with the
  // translated text. Record 2 is stored with byte 0x8E but reads as 0xC4, so "\xC4RGER" finds it
  // and "\x8E" does not. "hidden" finds nothing because the title ends at its NUL, while the
  // deleted "gone" is still found.
  const struct {
    std::string key;
    std::vector<int32_t> records;
  } cases[] = {
      {"\xE4rger", {3}},       // only the small a-umlaut
      {"\xC4RGER", {2}},       // only the capital; RGER lowered
      {"rger", {2, 3}},
      {"-+", {4}},
      {"pilot", {5}},
      {"hidden", {}},
      {"gone", {7}},
      {"gr\xF6\xDF" "e", {1}},
      {"\xD7", {8}},
      {"\x9E", {}},            // z-caron: what 0x9E is in Windows-1252
      {"\x8E", {}},            // capital Z-caron
  };
  for (const auto& c : cases) EXPECT_EQ(Found(c.key, kTitleOnly), c.records) << c.key;
}

}  // namespace
}  // namespace catalog_testing
