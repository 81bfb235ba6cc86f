// Statistics of a catalog read from its table: genres (15 and "other"),
// decades and the 10 most frequent authors, with empty values as "(none)",
// A-Z grouped without regard to case and ties in a fixed order.
#include "catalog/statistics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "catalog/list_columns.h"
#include "tests/dataset/dataset_fixture.h"

namespace catalog {
namespace {

using Kind = StatisticsBucket::Kind;

// Holds just the values that the statistics group by.
struct Entry {
  std::string genre;
  std::string author;
  int32_t year;
};

class StatisticsTest : public testing_dataset::DatasetTest {
 protected:
  // A catalog holding the entries, open.
  std::unique_ptr<dataset::TVxDbf> Catalog(const std::vector<Entry>& entries) {
    auto dbf = OpenDbf("stats.dbf");
    for (const Entry& entry : entries) {
      // Empties the buffer first, so that no value of the entry before can be carried into the new
      // record.
      dbf->ClearRecord();
      dbf->SetFieldStr("title", "t");
      dbf->SetFieldStr("genre", entry.genre);
      dbf->SetFieldStr("author", entry.author);
      dbf->SetFieldInt("year", entry.year);
      EXPECT_TRUE(dbf->ALock());
      dbf->AppendRec();
      dbf->UnLock();
    }
    return dbf;
  }
};

TEST_F(StatisticsTest, CountsGenresDecadesAndAuthorsOfASmallCatalog) {
  auto dbf = Catalog({
      {"Rock", "Queen", 1975},
      {"rock  ", "Queen", 1977},
      {"ROCK", "queen", 1980},
      {"Jazz", "Miles Davis", 1959},
      {"", "", 0},
      {"jazz", "", 1969},
      {"\xC9lectro", "Daft Punk", 2001},   // Électro
      {"\xE9lectro", "Daft Punk", 0},      // électro: another genre
      {"Rock", "Queen", 1991},
      {"  Rock", "Queen", 1999},           // leading blanks are part of the value
  });
  // "Rock", "rock  ", "ROCK" and the later "Rock" make 4: case and trailing blanks do not count,
  // leading blanks do. The two spellings of lectro with an accent stay apart because only A-Z is
  // lowered.
  const CatalogStatistics statistics = ReadCatalogStatistics(*dbf);
  EXPECT_EQ(statistics.entries, 10);
  // "(none)" comes before "  Rock" although a blank sorts before a parenthesis, so it is ranked as
  // an empty value and not by its label.
  EXPECT_EQ(statistics.genres, (std::vector<StatisticsBucket>{
                                   {"Rock", 4, Kind::kValue},
                                   {"Jazz", 2, Kind::kValue},  // Jazz and jazz once each: the first spelling
                                   {"(none)", 1, Kind::kNone},  // equal counts by their lowered text
                                   {"  Rock", 1, Kind::kValue},
                                   {"\xC9lectro", 1, Kind::kValue},
                                   {"\xE9lectro", 1, Kind::kValue},
                               }));
  // Decades run upward in time, not by count, with the entries without a year last. The two with
  // year 0 are the empty entry and the second Daft Punk one.
  EXPECT_EQ(statistics.decades, (std::vector<DecadeBucket>{
                                    {1950, false, 1},
                                    {1960, false, 1},
                                    {1970, false, 2},
                                    {1980, false, 1},
                                    {1990, false, 2},
                                    {2000, false, 1},
                                    {0, true, 2},
                                }));
  EXPECT_EQ(statistics.decades.front().Label(), "1950s");
  EXPECT_EQ(statistics.decades.back().Label(), "(none)");
  // "queen" is counted with "Queen", 5 in all, and the spelling used four times is shown.
  EXPECT_EQ(statistics.authors, (std::vector<StatisticsBucket>{
                                    {"Queen", 5, Kind::kValue},
                                    {"(none)", 2, Kind::kNone},
                                    {"Daft Punk", 2, Kind::kValue},
                                    {"Miles Davis", 1, Kind::kValue},
                                }));
}

TEST_F(StatisticsTest, GenresBeyondTheFifteenthAreOtherAndAuthorsStopAtTen) {
  // Genre g01 once, g02 twice, ... g20 twenty times; author a01..a20 alike.
  StatisticsCounter counter;
  for (int g = 1; g <= 20; ++g) {
    // The leading zero gives each number two digits, so g09 sorts before g10 as text too.
    const std::string number = (g < 10 ? "0" : "") + std::to_string(g);
    for (int i = 0; i < g; ++i) counter.Add("g" + number, "a" + number, 2000 + g);
  }
  const CatalogStatistics statistics = counter.Result();
  ASSERT_EQ(statistics.genres.size(), kGenresShown + 1);
  EXPECT_EQ(statistics.genres.front(), (StatisticsBucket{"g20", 20, Kind::kValue}));
  EXPECT_EQ(statistics.genres[kGenresShown - 1], (StatisticsBucket{"g06", 6, Kind::kValue}));
  // The fifteen shown are g20 down to g06, which leaves g01 to g05 with 15 entries together. This
  // bucket stays last although 15 is more than the 6 of g06 before it: it is not ranked by count.
  EXPECT_EQ(statistics.genres.back(), (StatisticsBucket{"other", 1 + 2 + 3 + 4 + 5, Kind::kOther}));
  ASSERT_EQ(statistics.authors.size(), kAuthorsShown);
  // Ten authors run from a20 down to a11. The rest are dropped, with no "other" bucket to hold
  // them.
  EXPECT_EQ(statistics.authors.back(), (StatisticsBucket{"a11", 11, Kind::kValue}));
  // 2001 to 2009 give 1 + ... + 9 = 45 and 2010 to 2019 give 10 + ... + 19 = 145, which with
  // 2020's 20 makes up all 210 entries.
  EXPECT_EQ(statistics.decades, (std::vector<DecadeBucket>{{2000, false, 45}, {2010, false, 145}, {2020, false, 20}}));
}

// Groups of equal counts by their lowered text and the spelling by use,
// whatever order the entries come in (only between spellings used equally
// often does the first one decide).
TEST_F(StatisticsTest, TiesAreRankedByTextAndSpellingsByUse) {
  struct Case {
    const char* name;
    // True when spellings of one group are used equally often. The spelling shown then depends on
    // which came first, so the reversed order is not checked.
    bool spellings_tied;
    std::vector<Entry> entries;
    std::vector<StatisticsBucket> genres;
  };
  const Case cases[] = {
      {"equal counts by lowered text", true,
       {{"pop", "", 0}, {"Blues", "", 0}, {"", "", 0}, {"Pop", "", 0}, {"blues", "", 0}, {"", "", 0}},
       {{"(none)", 2, Kind::kNone}, {"Blues", 2, Kind::kValue}, {"pop", 2, Kind::kValue}}},
      {"the most used spelling wins", false,
       {{"soul", "", 0}, {"SOUL", "", 0}, {"Soul", "", 0}, {"SOUL", "", 0}},
       {{"SOUL", 4, Kind::kValue}}},
      {"exactly fifteen genres have no other", false,
       {{"a", "", 0}, {"b", "", 0}, {"c", "", 0}, {"d", "", 0}, {"e", "", 0}, {"f", "", 0}, {"g", "", 0},
        {"h", "", 0}, {"i", "", 0}, {"j", "", 0}, {"k", "", 0}, {"l", "", 0}, {"m", "", 0}, {"n", "", 0}, {"o", "", 0}},
       {{"a", 1, Kind::kValue}, {"b", 1, Kind::kValue}, {"c", 1, Kind::kValue}, {"d", 1, Kind::kValue},
        {"e", 1, Kind::kValue}, {"f", 1, Kind::kValue}, {"g", 1, Kind::kValue}, {"h", 1, Kind::kValue},
        {"i", 1, Kind::kValue}, {"j", 1, Kind::kValue}, {"k", 1, Kind::kValue}, {"l", 1, Kind::kValue},
        {"m", 1, Kind::kValue}, {"n", 1, Kind::kValue}, {"o", 1, Kind::kValue}}},
  };
  for (const Case& c : cases) {
    // The same entries go into one counter in order and into the other reversed. In the first case
    // the reversed run would meet "Pop" before "pop" and show that one instead. "SOUL", used twice
    // against once for the others, wins in either order.
    StatisticsCounter forward;
    StatisticsCounter backward;
    for (const Entry& entry : c.entries) forward.Add(entry.genre, entry.author, entry.year);
    for (auto it = c.entries.rbegin(); it != c.entries.rend(); ++it) backward.Add(it->genre, it->author, it->year);
    EXPECT_EQ(forward.Result().genres, c.genres) << c.name;
    if (!c.spellings_tied) {
      EXPECT_EQ(backward.Result().genres, c.genres) << c.name;
    }
  }
}

TEST_F(StatisticsTest, DecadesOfUnusualYears) {
  StatisticsCounter counter;
  // Decades round down, not toward zero: -5 and -10 belong to -10, and -11 to -20. Plain integer
  // division would put -5 into decade 0 beside year 9. Year 0 means no year, so decade 0 holds 9
  // alone and the last bucket, with the flag set, holds the 0. The empty decades between 10 and
  // 2000 are not filled in.
  for (const int32_t year : {0, 9, 10, -5, -10, -11, 2009, 2010}) counter.Add("", "", year);
  EXPECT_EQ(counter.Result().decades, (std::vector<DecadeBucket>{{-20, false, 1},
                                                                   {-10, false, 2},
                                                                   {0, false, 1},
                                                                   {10, false, 1},
                                                                   {2000, false, 1},
                                                                   {2010, false, 1},
                                                                   {0, true, 1}}));
}

// Without entries there is not even a "(none)" bucket, since that one appears only when an empty
// value was counted.
TEST_F(StatisticsTest, AnEmptyCatalogHasNoBuckets) {
  auto dbf = Catalog({});
  const CatalogStatistics statistics = ReadCatalogStatistics(*dbf);
  EXPECT_EQ(statistics.entries, 0);
  EXPECT_TRUE(statistics.genres.empty());
  EXPECT_TRUE(statistics.decades.empty());
  EXPECT_TRUE(statistics.authors.empty());
}

}  // namespace
}  // namespace catalog
