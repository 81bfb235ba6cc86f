// Finding a keyword in every catalog of the folder: the same rules as the
// search in one catalog, each catalog read beside the open one, catalogs that
// cannot be read named without stopping the others.
#include "catalog/search_all.h"

#include <fstream>

#include "platform/files.h"
#include "support/errors.h"
#include "tests/catalog/catalog_fixture.h"
#include "tests/common/dbf_builder.h"

namespace catalog_testing {
namespace {

// The flags are title, author, publisher, genre, tags and year, in that order, so the year alone
// is left unticked here.
constexpr catalog::SearchFields kDefaultFields{true, true, true, true, true, false};

class SearchAllTest : public CatalogTest {
 protected:
  // Leaves each catalog before the next one is made, so that after the last call the search meets
  // files that are not open. An ASSERT in a void helper ends only the helper, so a failed Leave is
  // reported but the calling test runs on.
  void MakeCatalog(const std::string& name, const std::vector<catalog::Entry>& entries) {
    Open(name);
    for (const catalog::Entry& entry : entries) Add(entry);
    ASSERT_TRUE(Core().Leave({}));
    Core().Reset();
  }
  // Three catalogs whose names sort otherwise by case than by bytes.
  void Library() {
    // Record numbers follow the order of adding, from 1. music is made first although the tests
    // expect it last, so the order of the results cannot come from the order of making.
    MakeCatalog("music", {{"Blue Train", "John Coltrane", "Blue Note", "Jazz", 1957, "vinyl", "/m/train.flac"},
                          {"Kind of Blue", "Miles Davis", "Columbia", "Jazz", 1959, "", ""}});
    MakeCatalog("Books", {Titled("Dune", "Frank Herbert", 1965), Titled("The Blue Flower", "Penelope Fitzgerald"),
                          Titled("Solaris")});
    MakeCatalog("Films", {Titled("Solaris", "Tarkovsky", 1972)});
  }
  catalog::AllCatalogsResults Search(const std::string& key,
                                     const catalog::SearchFields& fields = kDefaultFields) {
    // Passes the folder rather than the open catalog, so the same call serves with a catalog open
    // or with none.
    return catalog::SearchAllCatalogs(Core().Folder(), key, fields);
  }
  // "catalog:record" of every result, in order.
  static std::vector<std::string> Hits(const catalog::AllCatalogsResults& all) {
    std::vector<std::string> hits;
    for (const catalog::CatalogHits& catalog : all.catalogs) {
      // A catalog may have several results, and its name is repeated before each: two hits in
      // music give "music:1" and "music:2".
      for (size_t i = 0; i < catalog.found.Count(); ++i) {
        hits.push_back(catalog.catalog + ":" + std::to_string(catalog.found.Record(i)));
      }
    }
    return hits;
  }
};

TEST_F(SearchAllTest, FindsTheKeyInEveryCatalogByCatalogNameThenRecord) {
  Library();
  const catalog::AllCatalogsResults all = Search("BLUE");
  EXPECT_EQ(Hits(all), (std::vector<std::string>{"Books:2", "music:1", "music:2"}));
  EXPECT_EQ(all.Count(), 3u);
  EXPECT_TRUE(all.unsearched.empty());
  // Films holds no "blue" in any ticked field. A catalog without hits gets no element, so music
  // stands at index 1, not 2.
  ASSERT_EQ(all.catalogs.size(), 2u);
  EXPECT_EQ(all.catalogs[1].found.Title(0), "Blue Train");
  EXPECT_EQ(all.catalogs[1].found.File(0), "/m/train.flac");
}

TEST_F(SearchAllTest, TheTickedFieldsAndTheYearFollowTheRulesOfOneCatalog) {
  Library();
  EXPECT_EQ(Hits(Search("solaris", {false, false, false, false, false, false})), std::vector<std::string>{});
  // 1957 and 1959 contain "195" as text, while 1965 and 1972 do not. The year is matched by its
  // digits, not as a number.
  EXPECT_EQ(Hits(Search("195", {false, false, false, false, false, true})),
            (std::vector<std::string>{"music:1", "music:2"}));
  EXPECT_EQ(Hits(Search("herbert", {true, false, false, false, false, false})), std::vector<std::string>{});
  EXPECT_EQ(Hits(Search("solaris")), (std::vector<std::string>{"Books:3", "Films:1"}));
  // A blank in the key must match a blank.
  EXPECT_EQ(Hits(Search(" blue")), (std::vector<std::string>{"Books:2", "music:2"}));
}

TEST_F(SearchAllTest, TheOpenCatalogIsSearchedWithItsNewEntriesAndStaysWhereItStood) {
  Library();
  catalog::Catalog& core = Open("Books");
  // Books already holds three entries, so this one becomes record 4 and must show up as "Books:4".
  Add(Titled("Blue Highways"));
  // Puts the table on a record in the middle, so that a search which moved it would be noticed
  // below.
  ASSERT_TRUE(core.Select(2));
  EXPECT_EQ(Hits(Search("blue")), (std::vector<std::string>{"Books:2", "Books:4", "music:1", "music:2"}));
  EXPECT_TRUE(core.State.IsOpen);
  EXPECT_EQ(core.Table().RecNo(), 2);
  // The catalog is still this program's to change.
  EXPECT_TRUE(core.Add(Titled("After")));
}

TEST_F(SearchAllTest, CatalogsThatCannotBeSearchedAreNamedAndTheOthersSearched) {
  Library();
  // The stream is a temporary and closes at the end of the statement, so the text is in the file
  // before the search reads it.
  std::ofstream(File("Notes.dbf")) << "not a table";
  testing_support::DbfBuilder foreign;
  // "Blue Whale" would match the key, but the table has no title field and must be reported
  // instead of searched.
  foreign.Field("NAME", 'C', 20).Record("Blue Whale");
  foreign.WriteTo(File("Animals.dbf"));
  platform::File held;
  // Open returns 0 on success. The exclusive hold lasts through the search and makes Films the
  // catalog that is in use.
  ASSERT_EQ(held.Open(File("Films.dbf"), platform::kModeExclusive), 0);
  const catalog::AllCatalogsResults all = Search("blue");
  EXPECT_EQ(Hits(all), (std::vector<std::string>{"Books:2", "music:1", "music:2"}));
  std::vector<std::string> unsearched;
  for (const catalog::UnsearchedCatalog& c : all.unsearched) {
    unsearched.push_back(c.catalog);
    EXPECT_FALSE(c.failure.text.empty()) << c.catalog;
  }
  // Failures come in order of name, whatever their kind. The checks by index below rely on it: 0
  // is Animals, 1 is Films.
  EXPECT_EQ(unsearched, (std::vector<std::string>{"Animals", "Films", "Notes"}));
  EXPECT_EQ(all.unsearched[0].failure.text, "Field 'title' not found");
  EXPECT_EQ(all.unsearched[1].failure.code, 32);
  EXPECT_EQ(all.unsearched[1].failure.advice, catalog::kInUseAdvice);
  // The failures were handed back: no error stays recorded for the next step.
  EXPECT_EQ(support::ErrorCode(), 0);
  // Nothing was left open: the catalogs can be had alone.
  held.Close();
  // The test's own hold on Films has to be released first, or the exclusive opening of that file
  // would fail because of the test itself.
  platform::File alone;
  for (const char* name : {"Books.dbf", "music.dbf", "Films.dbf", "Notes.dbf", "Animals.dbf"}) {
    EXPECT_EQ(alone.Open(File(name), platform::kModeExclusive), 0) << name;
    alone.Close();
  }
}

TEST_F(SearchAllTest, AnEmptyFolderFindsNothing) {
  const catalog::AllCatalogsResults all = Search("a");
  EXPECT_TRUE(all.catalogs.empty());
  EXPECT_TRUE(all.unsearched.empty());
}

TEST_F(SearchAllTest, ReadsOneEntryOfACatalogAndRefusesARecordItLacks) {
  Library();
  const catalog::Result<catalog::Entry> entry = catalog::ReadCatalogEntry(Core().Folder(), "music", 1);
  ASSERT_TRUE(entry) << entry.failure->text;
  EXPECT_EQ(entry.value,
            (catalog::Entry{"Blue Train", "John Coltrane", "Blue Note", "Jazz", 1957, "vinyl", "/m/train.flac"}));
  // music has two records, so 3 is the first number past its end.
  const catalog::Result<catalog::Entry> missing = catalog::ReadCatalogEntry(Core().Folder(), "music", 3);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.failure->text, "Record 3 is not in the catalog music.");
  EXPECT_FALSE(catalog::ReadCatalogEntry(Core().Folder(), "Nothing", 1));
  // Reading never makes a catalog.
  EXPECT_FALSE(Core().Folder().Holds("Nothing"));
}

}  // namespace
}  // namespace catalog_testing
