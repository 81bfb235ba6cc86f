/*
 * Tests how the columns of a CSV file are matched to the seven catalog fields. GuessColumnMapping
 * works from the header names alone and is run over typical header rows, one per parameter.
 * ApplyColumnChoice then changes a mapping by a FIELD=COLUMN text, as a user would to correct the
 * guess. Mappings are compared as arrays of column numbers, counted from 0, with -1 for a field
 * that has no column.
 */
#include "catalog/import_mapping.h"

#include <gtest/gtest.h>

namespace catalog {
namespace {

// Column numbers per field, in the order title, author, publisher, year,
// genre, tags, file; -1 for none.
using Columns = std::array<int, kEntryFieldCount>;

// The name becomes part of the generated test's name, so it must be unique and made of letters and
// digits, without blanks or hyphens.
struct HeaderCase {
  const char* name;
  std::vector<std::string> headers;
  Columns columns;
};

class GuessColumnMappingTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(GuessColumnMappingTest, MapsTheHeadersOfCommonExports) {
  EXPECT_EQ(GuessColumnMapping(GetParam().headers).columns, GetParam().columns);
}

// "Year Published" is preferred to "Original Publication Year" wherever it stands:
// GoodreadsOriginalYearFirst expects column 2, not 1. " Artist " matches in spite of its blanks.
// Headers without a counterpart are passed over but keep their numbers, so the title in Dump is
// column 2. A field may stay unmapped beside a similar header, as the year does in LibraryThing
// with "Date".
INSTANTIATE_TEST_SUITE_P(
    Exports, GuessColumnMappingTest,
    ::testing::Values(
        HeaderCase{"OwnExport", {"title", "author", "publisher", "year", "genre", "tags", "file"}, {0, 1, 2, 3, 4, 5, 6}},
        HeaderCase{"Dump",
                   {"_recno", "_deleted", "TITLE", "AUTHOR", "PUBLISHER", "YEAR", "GENRE", "TAGS", "FILE"},
                   {2, 3, 4, 5, 6, 7, 8}},
        HeaderCase{"SpreadsheetBooks", {"Title", "Author", "Publisher", "Genre", "Year", "Tags", "File"},
                   {0, 1, 2, 4, 3, 5, 6}},
        HeaderCase{"SpreadsheetMusic", {" Artist ", "Album", "Title", "Year"}, {2, 0, 1, 3, -1, -1, -1}},
        HeaderCase{"Goodreads",
                   {"Book Id", "Title", "Author", "Author l-f", "Additional Authors", "ISBN", "ISBN13", "My Rating",
                    "Average Rating", "Publisher", "Binding", "Number of Pages", "Year Published",
                    "Original Publication Year", "Date Read", "Date Added", "Bookshelves",
                    "Bookshelves with positions", "Exclusive Shelf", "My Review"},
                   {1, 2, 9, 12, -1, 16, -1}},
        HeaderCase{"GoodreadsOriginalYearFirst", {"Title", "Original Publication Year", "Year Published"},
                   {0, -1, -1, 2, -1, -1, -1}},
        HeaderCase{"Discogs",
                   {"Catalog#", "Artist", "Title", "Label", "Format", "Rating", "Released", "release_id",
                    "CollectionFolder", "Date Added"},
                   {2, 1, 3, 6, -1, -1, -1}},
        HeaderCase{"Letterboxd", {"Date", "Name", "Year", "Letterboxd URI"}, {1, -1, -1, 2, -1, -1, -1}},
        HeaderCase{"Imdb",
                   {"Const", "Your Rating", "Date Rated", "Title", "URL", "Title Type", "IMDb Rating",
                    "Runtime (mins)", "Year", "Genres", "Num Votes", "Release Date", "Directors"},
                   {3, 12, -1, 8, 9, -1, -1}},
        HeaderCase{"LibraryThing", {"Book Id", "Title", "Primary Author", "Publication", "Date", "Collections"},
                   {1, 2, -1, -1, -1, 5, -1}},
        HeaderCase{"Calibre", {"title", "authors", "publisher", "pubdate", "tags", "formats"}, {0, 1, 2, 3, -1, 4, -1}},
        HeaderCase{"Unknown", {"Foo", "Bar"}, {-1, -1, -1, -1, -1, -1, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ApplyColumnChoiceTest, MapsUnmapsAndMovesColumns) {
  const std::vector<std::string> headers = {"Name", "Who", "When", "Title"};
  ColumnMapping mapping = GuessColumnMapping(headers);
  // "Name" can serve as the title, as in the Letterboxd case above, but a column called "Title" is
  // preferred although it comes last.
  EXPECT_EQ(mapping.ColumnOf(kTitleField), 3);
  std::string problem;
  // Replaces the guessed column 3 with 0. Neither the field name nor the column name depends on
  // case, as "author=who" shows next.
  ASSERT_TRUE(ApplyColumnChoice("TITLE=Name", headers, mapping, problem));
  ASSERT_TRUE(ApplyColumnChoice("author=who", headers, mapping, problem));
  ASSERT_TRUE(ApplyColumnChoice("year=When", headers, mapping, problem));
  EXPECT_EQ(mapping.columns, (Columns{0, 1, -1, 2, -1, -1, -1}));
  // A column given to another field leaves the first one.
  ASSERT_TRUE(ApplyColumnChoice("tags=When", headers, mapping, problem));
  EXPECT_EQ(mapping.columns, (Columns{0, 1, -1, -1, -1, 2, -1}));
  // An empty name after the equals sign removes the field's column.
  ASSERT_TRUE(ApplyColumnChoice("title=", headers, mapping, problem));
  EXPECT_FALSE(mapping.Maps(kTitleField));
}

TEST(ApplyColumnChoiceTest, RefusesUnknownFieldsAndColumns) {
  const std::vector<std::string> headers = {"Title"};
  // Starts with no column mapped, so the comparison at the end shows that none of the three
  // refused choices changed anything.
  ColumnMapping mapping;
  std::string problem;
  EXPECT_FALSE(ApplyColumnChoice("price=Title", headers, mapping, problem));
  EXPECT_EQ(problem, "\"price\" is not a catalog field");
  EXPECT_FALSE(ApplyColumnChoice("title=Name", headers, mapping, problem));
  EXPECT_EQ(problem, "the file has no column \"Name\"");
  // Without an equals sign the text is refused for its form, although "title" is both a field and
  // a column here.
  EXPECT_FALSE(ApplyColumnChoice("title", headers, mapping, problem));
  EXPECT_EQ(problem, "\"title\" is not FIELD=COLUMN");
  EXPECT_EQ(mapping, ColumnMapping{});
}

}  // namespace
}  // namespace catalog
