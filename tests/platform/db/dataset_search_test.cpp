// Bookmarks, Locate, Lookup, the Find family and filtering.
#include <gtest/gtest.h>

#include "tests/platform/db/db_test_support.h"

namespace {

using namespace db;
using testing_db::CountingLink;
using testing_db::DbTest;
using testing_db::EventLog;
using testing_db::MakeNumbered;
using testing_db::MemoryDataSet;

// Fixture of eight rows in which near-duplicates matter: ids 1 and 3 share a year and differ only
// in case, and ids 7 and 8 share a year and differ only in the case of their accented first
// letter. Expected ids therefore show which of several candidates was chosen. The three-row link
// is smaller than the data, so searches have to move the window.
class SearchTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    ds = std::make_unique<MemoryDataSet>(
        std::vector<testing_db::Column>{{"id", ftInteger}, {"title", ftString, 30}, {"year", ftInteger}});
    // The accented letters are single Windows-1252 bytes. The hex escape ends by itself at the m,
    // which is not a hex digit.
    const char* titles[] = {"Dune", "Dune Messiah", "dune", "Emma", "Ulysses", "Walden", "\xc9mile", "\xe9mile"};
    int years[] = {1965, 1969, 1965, 1815, 1922, 1854, 1762, 1762};
    for (int i = 0; i < 8; ++i) ds->AddRow({i + 1, titles[i], years[i]});
    link.SetDataSet(ds.get());
    ds->Open();
  }
  int Id() { return ds->FieldByName("id").AsInteger(); }

  EventLog log;
  std::unique_ptr<MemoryDataSet> ds;
  CountingLink link{3};
};

TEST_F(SearchTest, BookmarksRoundTripAndSurviveInserts) {
  ds->MoveBy(5);
  TBookmark walden = ds->GetBookmark();
  ASSERT_EQ(walden.size(), 4u);
  ds->First();
  // Puts a row ahead of all others, so Walden moves from sixth to seventh place. The bookmark
  // still leads to id 6 and so does not depend on the position.
  ds->InsertRecord({100, "New"});
  ds->GotoBookmark(walden);
  EXPECT_EQ(Id(), 6);
  EXPECT_TRUE(ds->BookmarkValid(walden));
  ds->First();
  TBookmark first = ds->GetBookmark();
  EXPECT_EQ(ds->CompareBookmarks(first, walden), -1);
  EXPECT_EQ(ds->CompareBookmarks(walden, first), 1);
  EXPECT_EQ(ds->CompareBookmarks(walden, walden), 0);
  EXPECT_EQ(ds->CompareBookmarks({}, {}), 0);
  // An empty bookmark sorts after a real one, and two empty ones are equal.
  EXPECT_EQ(ds->CompareBookmarks({}, walden), 1);
  EXPECT_EQ(ds->CompareBookmarks(walden, {}), -1);
  ds->GotoBookmark(walden);
  ds->Delete();
  EXPECT_FALSE(ds->BookmarkValid(walden));
  EXPECT_DB_ERROR(ds->GotoBookmark(walden), EDatabaseError, "Record not found");
}

TEST_F(SearchTest, NoBookmarkWhileInsertingOrEmpty) {
  ds->Append();
  // The new record is not stored yet, so there is nothing a bookmark could refer to.
  EXPECT_TRUE(ds->GetBookmark().empty());
  ds->Cancel();
  MemoryDataSet empty({{"id", ftInteger}});
  empty.Open();
  EXPECT_TRUE(empty.GetBookmark().empty());
  empty.GotoBookmark({});  // nothing happens
}

TEST_F(SearchTest, LocateOptions) {
  struct Case {
    const char* key;
    TLocateOptions options;
    int id;  // 0: not found
  } cases[] = {
      {"dune", 0, 3},
      {"DUNE", 0, 0},
      {"DUNE", loCaseInsensitive, 1},
      {"Dune M", 0, 0},
      {"Dune M", loPartialKey, 2},
      {"dune m", loPartialKey, 0},
      {"dune m", loPartialKey | loCaseInsensitive, 2},
      {"\xe9MILE", loCaseInsensitive, 7},  // Windows-1252 letters fold too
      {"Wal", loPartialKey, 6},
      {"", loPartialKey, 1},
      {"Zola", loCaseInsensitive | loPartialKey, 0},
  };
  for (const Case& c : cases) {
    // Each case starts from record 1. A miss must leave the dataset there, and since a hit may
    // also be id 1, the returned flag is checked separately.
    ds->First();
    bool found = ds->Locate("title", c.key, c.options);
    EXPECT_EQ(found, c.id != 0) << c.key;
    EXPECT_EQ(Id(), c.id != 0 ? c.id : 1) << c.key;
  }
}

TEST_F(SearchTest, LocateOnSeveralFieldsAndNumbers) {
  // Row 1 has the same year but is written Dune, so the case-sensitive search passes over it and
  // finds row 3.
  EXPECT_TRUE(ds->Locate("title;year", Variant(std::vector<Variant>{"dune", 1965}), 0));
  EXPECT_EQ(Id(), 3);
  // The text key is converted to match the integer field. Rows 7 and 8 both fit, and the first is
  // taken.
  EXPECT_TRUE(ds->Locate("year", Variant("1762"), 0));
  EXPECT_EQ(Id(), 7);
  // The title is in row 1 and the year in row 2. All key values have to match within the same
  // record.
  EXPECT_FALSE(ds->Locate("title;year", Variant(std::vector<Variant>{"Dune", 1969}), 0));
  EXPECT_DB_ERROR(ds->Locate("title;year", "Dune", 0), EDatabaseError,
                  "Number of key values does not match the number of key fields");
  EXPECT_DB_ERROR(ds->Locate("author", "x", 0), EDatabaseError, "Field 'author' not found");
  // A key that cannot be converted raises the variant's own error, not a plain "not found".
  EXPECT_THROW(ds->Locate("year", "nineteen", 0), EVariantError);
}

TEST_F(SearchTest, LocateEventsAndTheWindow) {
  log.Attach(*ds);
  ds->MoveBy(1);
  log.Take();
  EXPECT_FALSE(ds->Locate("title", "Nothing", 0));
  // BeforeScroll is sent before the search, when its outcome is still unknown. AfterScroll follows
  // only if a record was found.
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"BeforeScroll"}));
  EXPECT_EQ(Id(), 2);  // not found: the position stays
  ds->Next();
  // Next goes from 2 to 3, so the failed search did not leave the cursor at the place where it
  // gave up.
  EXPECT_EQ(Id(), 3);
  EXPECT_TRUE(ds->Locate("title", "Walden", 0));
  EXPECT_EQ(log.Take(), (std::vector<std::string>{"BeforeScroll", "AfterScroll", "BeforeScroll", "AfterScroll"}));
  EXPECT_EQ(Id(), 6);
  // The record found is centred in the three rows, as far as its neighbours allow.
  EXPECT_EQ(testing_db::Window(*ds), (std::vector<int>{5, 6, 7}));
}

TEST_F(SearchTest, LookupReadsWithoutMoving) {
  ds->MoveBy(2);
  EXPECT_EQ(ds->Lookup("title", "Emma", "year"), Variant(1815));
  // One result field gives a plain value, while several give an array in the order they were
  // named.
  EXPECT_EQ(ds->Lookup("id", 5, "title;year"), Variant(std::vector<Variant>{"Ulysses", 1922}));
  EXPECT_TRUE(ds->Lookup("title", "Nobody", "year").IsNull());
  EXPECT_EQ(Id(), 3);
  // Next from 3 must give 4, although the lookup had read the row with id 5 in between.
  ds->Next();
  EXPECT_EQ(Id(), 4);
}

TEST_F(SearchTest, FindFamilyUsesTheFilterEvent) {
  // Filtering is not switched on, but the Find methods still consult this event. Years before 1900
  // belong to ids 4, 6, 7 and 8.
  ds->OnFilterRecord = [](TDataSet& d, bool& accept) { accept = d.FieldByName("year").AsInteger() < 1900; };
  EXPECT_TRUE(ds->FindFirst());
  EXPECT_EQ(Id(), 4);
  EXPECT_TRUE(ds->Found());
  EXPECT_TRUE(ds->FindNext());
  EXPECT_EQ(Id(), 6);
  EXPECT_TRUE(ds->FindNext());
  EXPECT_TRUE(ds->FindNext());
  EXPECT_EQ(Id(), 8);
  EXPECT_FALSE(ds->FindNext());
  EXPECT_FALSE(ds->Found());
  // A failed search clears Found and leaves the dataset on the last match.
  EXPECT_EQ(Id(), 8);
  EXPECT_TRUE(ds->FindPrior());
  EXPECT_EQ(Id(), 7);
  EXPECT_TRUE(ds->FindLast());
  EXPECT_EQ(Id(), 8);
  EXPECT_TRUE(ds->FindFirst());
  EXPECT_EQ(Id(), 4);

  MemoryDataSet empty({{"id", ftInteger}});
  empty.Open();
  EXPECT_FALSE(empty.FindFirst());
}

TEST_F(SearchTest, FilteredDatasetSkipsRefusedRecords) {
  ds->OnFilterRecord = [](TDataSet& d, bool& accept) { accept = d.FieldByName("id").AsInteger() % 2 == 0; };
  ds->SetFiltered(true);
  std::vector<int> ids;
  for (ds->First(); !ds->Eof(); ds->Next()) ids.push_back(Id());
  EXPECT_EQ(ids, (std::vector<int>{2, 4, 6, 8}));
  ds->SetFiltered(false);
  // The loop ended on id 8, but switching the filter off puts the dataset on the first record,
  // which the filter had hidden.
  EXPECT_EQ(Id(), 1);
}

}  // namespace
