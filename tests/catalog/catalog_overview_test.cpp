// The start page's list of catalogs: counts read from the headers, the most
// recently changed catalog first, unreadable ones listed without a count.
#include "catalog/catalog_overview.h"

#include <filesystem>
#include <fstream>

#include "platform/files.h"
#include "tests/catalog/catalog_fixture.h"
#include "tests/common/dbf_builder.h"

namespace catalog_testing {
namespace {

using catalog::CountProblem;
using catalog::EntryCount;

// Makes catalogs in two ways: MakeCatalog goes through the real core, while Titles builds a small
// table directly, for tests where the fields do not matter.
class CatalogOverviewTest : public CatalogTest {
 protected:
  // A catalog with `entries` titled entries, closed again.
  void MakeCatalog(const std::string& name, int entries) {
    Open(name);
    for (int i = 0; i < entries; ++i) Add(Titled("Entry " + std::to_string(i)));
    // Leaving closes the table, so the tests that follow read a finished file. A failed ASSERT
    // here returns from this helper only; the calling test still goes on.
    ASSERT_TRUE(Core().Leave({}));
    Core().Reset();
  }
  void SetChanged(const std::string& name, int minutes_ago) {
    // Sets the file's own time, because catalogs made one after the other in a test differ too
    // little to give a dependable order. A larger number of minutes means an older change.
    std::filesystem::last_write_time(File(name + ".dbf"),
                                     std::filesystem::file_time_type::clock::now() - std::chrono::minutes(minutes_ago));
  }
  std::vector<std::string> Names(const std::vector<catalog::CatalogOverview>& catalogs) {
    std::vector<std::string> names;
    for (const catalog::CatalogOverview& c : catalogs) names.push_back(c.name);
    return names;
  }
  testing_support::DbfBuilder Titles() {
    testing_support::DbfBuilder builder;
    builder.Field("TITLE", 'C', 10).Record("one").Record("two");
    return builder;
  }
};

// The ages are 10 minutes for Films, 30 for Books and 60 for Music. The expected order thus
// differs both from the order of creation and from the alphabet, and neither of these can pass for
// it.
TEST_F(CatalogOverviewTest, ListsEveryCatalogNewestChangeFirstWithItsCount) {
  MakeCatalog("Books", 3);
  MakeCatalog("Films", 0);
  MakeCatalog("Music", 1);
  SetChanged("Books", 30);
  SetChanged("Films", 10);
  SetChanged("Music", 60);
  const std::vector<catalog::CatalogOverview> catalogs = catalog::OverviewOf(Core().Folder());
  EXPECT_EQ(Names(catalogs), (std::vector<std::string>{"Films", "Books", "Music"}));
  // An empty catalog has a count of 0 and no problem; a count that could not be read is an empty
  // value with a problem beside it.
  EXPECT_EQ(catalogs[0].entries, (EntryCount{0, CountProblem::kNone}));
  EXPECT_EQ(catalogs[1].entries, (EntryCount{3, CountProblem::kNone}));
  EXPECT_EQ(catalogs[2].entries, (EntryCount{1, CountProblem::kNone}));
  ASSERT_TRUE(catalogs[1].last_change.has_value());
  EXPECT_GT(*catalogs[0].last_change, *catalogs[1].last_change);
}

TEST_F(CatalogOverviewTest, CatalogsChangedAtTheSameMomentGoByName) {
  for (const char* name : {"b", "C", "a"}) {
    Titles().WriteTo(File(std::string(name) + ".dbf"));
    // One fixed time for all three makes them exactly equal, which separate calls of now() would
    // not.
    std::filesystem::last_write_time(File(std::string(name) + ".dbf"),
                                     std::filesystem::file_time_type(std::chrono::seconds(1'700'000'000)));
  }
  // Case is ignored when names break the tie: in plain byte order "C" would come before "a" and
  // "b".
  EXPECT_EQ(Names(catalog::OverviewOf(Core().Folder())), (std::vector<std::string>{"a", "b", "C"}));
}

TEST_F(CatalogOverviewTest, AnEmptyFolderHasNoCatalogs) { EXPECT_TRUE(catalog::OverviewOf(Core().Folder()).empty()); }

// The name also becomes the last part of the test's name, so it must be unique and made of
// letters, digits or underscores.
struct CountCase {
  const char* name;
  std::vector<unsigned char> bytes;
  EntryCount count;
};

// GoogleTest finds this by overload and shows the case's name; without it a failure would print
// the raw bytes of the struct.
void PrintTo(const CountCase& c, std::ostream* out) { *out << c.name; }

std::vector<unsigned char> Text(const std::string& text) { return {text.begin(), text.end()}; }

// The count must not exceed the size, or the unsigned subtraction wraps to a huge length.
std::vector<unsigned char> WithoutLast(std::vector<unsigned char> bytes, size_t count) {
  bytes.resize(bytes.size() - count);
  return bytes;
}

testing_support::DbfBuilder TwoTitles(uint8_t version = 0x03) {
  testing_support::DbfBuilder builder(version);
  builder.Field("TITLE", 'C', 10).Record("one").Record("two");
  return builder;
}

class EntryCountTest : public CatalogOverviewTest, public testing::WithParamInterface<CountCase> {};

TEST_P(EntryCountTest, CountsFromTheHeaderOrTellsWhyNot) {
  const CountCase& c = GetParam();
  const std::string path = File("Table.dbf");
  // The stream is a temporary, destroyed at the end of this statement, so the bytes are written
  // and the file is closed before the count is read.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()),
                                              static_cast<std::streamsize>(c.bytes.size()));
  EXPECT_EQ(catalog::ReadEntryCount(path), c.count);
}

// Each table holds two records. A header that claims one still gives 2, as the records in the file
// decide; a header that claims three is refused, as the file cannot hold what it promises.
INSTANTIATE_TEST_SUITE_P(
    Headers, EntryCountTest,
    testing::Values(
        CountCase{"Standard", TwoTitles().Bytes(), {2, CountProblem::kNone}},
        CountCase{"DbaseTwo", TwoTitles(0x02).Bytes(), {2, CountProblem::kNone}},
        CountCase{"LevelSeven", TwoTitles(0x04).Bytes(), {2, CountProblem::kNone}},
        CountCase{"NoEndMarker", TwoTitles().EndMarker(false).Bytes(), {2, CountProblem::kNone}},
        // Another program appended and has not closed the table yet.
        CountCase{"RecordsBeyondTheHeadersCount", TwoTitles().RecordCount(1).Bytes(), {2, CountProblem::kNone}},
        CountCase{"MoreRecordsClaimedThanHeld", TwoTitles().RecordCount(3).Bytes(), {{}, CountProblem::kNotATable}},
        CountCase{"CutInsideARecord", WithoutLast(TwoTitles().Bytes(), 5), {{}, CountProblem::kNotATable}},
        CountCase{"NotATable", Text("Dear diary, today I made a table."), {{}, CountProblem::kNotATable}},
        CountCase{"ShorterThanAProlog", Text("\x03\x7c"), {{}, CountProblem::kNotATable}},
        CountCase{"Empty", {}, {{}, CountProblem::kNotATable}},
        CountCase{"HeaderLengthBeyondTheFile", TwoTitles().HeaderLength(4000).Bytes(), {{}, CountProblem::kNotATable}},
        CountCase{"ZeroRecordLength", TwoTitles().RecordLength(0).Bytes(), {{}, CountProblem::kNotATable}}),
    [](const testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

TEST_F(CatalogOverviewTest, ACatalogAnotherProgramKeepsToItselfIsListedWithoutACount) {
  MakeCatalog("Books", 2);
  MakeCatalog("Music", 1);
  platform::File held;
  // The table stays open exclusively while the overview is taken, so counting meets a file it
  // cannot share.
  ASSERT_EQ(held.Open(File("Books.dbf"), platform::kModeExclusive), 0);
  const std::vector<catalog::CatalogOverview> catalogs = catalog::OverviewOf(Core().Folder());
  ASSERT_EQ(catalogs.size(), 2u);
  // Looked up by name, since the two catalogs were made moments apart and their order is not the
  // point here.
  const auto books = std::find_if(catalogs.begin(), catalogs.end(), [](const auto& c) { return c.name == "Books"; });
  ASSERT_NE(books, catalogs.end());
  EXPECT_EQ(books->entries, (EntryCount{{}, CountProblem::kInUse}));
  // The time of the change is still known, although the contents cannot be read.
  EXPECT_TRUE(books->last_change.has_value());
}

TEST_F(CatalogOverviewTest, CountingHoldsNothingOpenAndSeesEntriesTheOpenCatalogAdded) {
  MakeCatalog("Books", 2);
  Open("Books");
  // The catalog is not left after this, so the count is taken while its table is open.
  Add(Titled("Third"));
  // The window's own catalog, open and shared: its new entry is in the file
  // before the header says so.
  EXPECT_EQ(catalog::ReadEntryCount(File("Books.dbf")), (EntryCount{3, CountProblem::kNone}));
  // Nothing of the count stays open: the catalog can still be had alone.
  const catalog::Outcome deleted = Core().Delete(1);
  // The streamed text is evaluated only when the expectation fails, so the failure is not touched
  // after a success.
  EXPECT_TRUE(deleted) << deleted.failure->text;
}

}  // namespace
}  // namespace catalog_testing
