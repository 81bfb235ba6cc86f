// The table component's index step after open: the index file built, opened,
// verified against IndexList or left alone, the semaphore file of other
// users, the make-index events and the "Indexing" window.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/tables.h"
#include "index/index_order.h"
#include "index/tag_definitions_read.h"
#include "platform/files.h"
#include "support/errors.h"
#include "support/text.h"
#include "tests/dataset/indexed_fixture.h"

namespace {

using testing_dataset::MessageOf;
using testing_support::ReadAllBytes;

// Offset in the table file's header of the flag that says whether the table has a production
// index. The tests read it from the file itself, so they see what was really written there.
constexpr size_t kProductionIndexByte = 28;

// Index list lines come in pairs: name, descending flag, unique flag and key, then the tag's FOR
// condition, empty for none. Here YEAR is descending and holds only records with YEAR above 1990,
// while TITLE, the first pair, is order 1.
const std::vector<std::string> kTwoTags = {"TITLE,F,F,UPPER(TITLE)", "", "YEAR,T,F,YEAR", "YEAR > 1990"};

// The helpers read the files on disk and know nothing of an open component. The tests call them
// once the component has closed or its open has failed, so the answer is what the next program
// would find.
class IndexStepTest : public testing_dataset::BooksDatasetTest {
 protected:
  uint8_t ProductionFlagInFile() { return ReadAllBytes(PathOf("BOOKS.DBF"))[kProductionIndexByte]; }
  std::string IndexPath() { return PathOf("BOOKS.MDX"); }

  // The tags of the index file as index list lines, as the component reads them.
  std::vector<std::string> StoredIndexList() {
    mdx::IndexTagDefs definitions;
    // The marker line equals no index list used here, so an unreadable file fails a comparison
    // instead of passing for a file without tags.
    if (!mdx::ReadTagDefinitions(IndexPath(), definitions)) return {"(unreadable)"};
    return mdx::IndexListLines(definitions);
  }
};

TEST_F(IndexStepTest, AnEmptyIndexListWithoutTheHeaderFlagLooksForNoIndexFile) {
  WriteBooks();
  // Not an index file at all: opening it would fail.
  testing_support::WriteAllBytes(IndexPath(), {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'n', 'd', 'e', 'x'});
  for (dataset::TCreateIndexType createIndex : {dataset::ciNotFound, dataset::ciAlways, dataset::ciVerifyHeader}) {
    auto dbf = Books({}, createIndex);
    dbf->Open();
    ASSERT_TRUE(dbf->Active());
    EXPECT_EQ(mdx::CurrentOrder(), 0);
    EXPECT_TRUE(dbf->IsSequenced());
    dbf->Close();
    EXPECT_TRUE(before_.empty());
    // The text written above is 12 bytes long, so an unchanged size shows that no setting replaced
    // the file with an index.
    EXPECT_EQ(ReadAllBytes(IndexPath()).size(), 12u);
    EXPECT_FALSE(platform::FileExists(PathOf("BOOKS.@S@")));
  }
  EXPECT_EQ(ProductionFlagInFile(), 0);
}

TEST_F(IndexStepTest, AMissingIndexFileIsBuiltOnOpenAndBecomesTheOrder) {
  WriteBooks();
  auto dbf = Books(kTwoTags);
  dbf->Open();
  EXPECT_EQ(before_, std::vector<std::string>{IndexPath()});
  EXPECT_EQ(after_, std::vector<std::string>{IndexPath()});
  EXPECT_EQ(mdx::CurrentOrder(), 1);
  EXPECT_FALSE(dbf->IsSequenced());
  // The key is UPPER(TITLE), so apple sorts as APPLE and comes first. Ordered by the plain title
  // bytes it would come last, after Zebra.
  EXPECT_EQ(TitlesInOrder(*dbf), (std::vector<std::string>{"apple", "Mango", "Zebra"}));
  dbf->Close();
  EXPECT_EQ(StoredIndexList(), kTwoTags);
  EXPECT_EQ(ProductionFlagInFile(), 1);
  // The build showed its window with its caption and stepped its bar.
  ASSERT_EQ(windows_ui_.windows.size(), 1u);
  EXPECT_EQ(windows_ui_.windows[0]->caption, "Indexing " + IndexPath() + "...");
  ASSERT_FALSE(windows_ui_.windows[0]->texts.empty());
  EXPECT_EQ(windows_ui_.windows[0]->texts.front(), std::string(100, '|'));
  EXPECT_GT(windows_ui_.windows[0]->texts.size(), 1u);
}

TEST_F(IndexStepTest, WithoutShowProgressNoWindowIsShown) {
  WriteBooks();
  auto dbf = Books(kTwoTags);
  // Set before Open, because the build that would show the window runs inside Open.
  dbf->SetShowProgress(false);
  dbf->Open();
  EXPECT_EQ(mdx::CurrentOrder(), 1);
  EXPECT_TRUE(windows_ui_.windows.empty());
}

TEST_F(IndexStepTest, ATableWithTheFlagAndAnEmptyIndexListOpensItsIndex) {
  WriteBooks();
  // The temporary component builds the index and is destroyed at the end of the statement, before
  // the next one opens the table. Its build also fired the before event, which is why before_ is
  // cleared next.
  Books(kTwoTags)->Open();
  before_.clear();
  // Even ciAlways does not rebuild here: an empty list names no tags to build, so the flagged
  // table's index is opened as it is.
  auto dbf = Books({}, dataset::ciAlways);
  dbf->Open();
  EXPECT_TRUE(before_.empty());
  EXPECT_EQ(mdx::CurrentOrder(), 1);
  EXPECT_EQ(TitlesInOrder(*dbf), (std::vector<std::string>{"apple", "Mango", "Zebra"}));
}

// Which IndexList makes which CreateIndex setting rebuild an existing file
// that holds kTwoTags.
struct RebuildCase {
  const char* what;
  dataset::TCreateIndexType createIndex;
  std::vector<std::string> indexList;
  // True when the open must fire the before event once and leave indexList in the file, false when
  // kTwoTags must still be there.
  bool rebuilt;
};

TEST_F(IndexStepTest, AnExistingIndexIsRebuiltAsCreateIndexAndTheStoredTagsSay) {
  // ciVerifyHeader compares the lists line by line without regard to letter case, and a different
  // number of lines already counts as a difference.
  const RebuildCase cases[] = {
      {"not found, other tags", dataset::ciNotFound, {"YEAR,F,F,YEAR", ""}, false},
      {"always, same tags", dataset::ciAlways, kTwoTags, true},
      {"verify, same tags", dataset::ciVerifyHeader, kTwoTags, false},
      {"verify, letter case differs",
       dataset::ciVerifyHeader,
       {"title,F,F,upper(title)", "", "Year,T,F,year", "year > 1990"},
       false},
      {"verify, one more line", dataset::ciVerifyHeader, {kTwoTags[0], kTwoTags[1], kTwoTags[2], kTwoTags[3], ""}, true},
      {"verify, one fewer line", dataset::ciVerifyHeader, {kTwoTags[0], kTwoTags[1], kTwoTags[2]}, true},
      {"verify, other FOR expression",
       dataset::ciVerifyHeader,
       {kTwoTags[0], kTwoTags[1], kTwoTags[2], "YEAR > 1980"},
       true},
      {"verify, unique flag differs", dataset::ciVerifyHeader, {kTwoTags[0], kTwoTags[1], "YEAR,T,T,YEAR", kTwoTags[3]}, true},
  };
  for (const RebuildCase& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBooks();
    // Removes what the previous case left, so that each case starts from a newly built file
    // holding kTwoTags.
    std::filesystem::remove(IndexPath());
    Books(kTwoTags)->Open();
    before_.clear();
    auto dbf = Books(c.indexList, c.createIndex);
    dbf->Open();
    ASSERT_TRUE(dbf->Active());
    EXPECT_EQ(before_.size(), c.rebuilt ? 1u : 0u);
    dbf->Close();
    // Integer division drops a last line that has no partner. Five lines give 2 tags and the first
    // four lines are expected; three lines give 1 tag, so only the TITLE pair is stored.
    const size_t tags = c.indexList.size() / 2;
    const std::vector<std::string> expected(c.indexList.begin(), c.indexList.begin() + 2 * tags);
    std::vector<std::string> stored = StoredIndexList();
    if (c.rebuilt) {
      EXPECT_EQ(stored, expected);
    } else {
      EXPECT_EQ(stored, kTwoTags);
    }
  }
}

TEST_F(IndexStepTest, AnUnusableIndexFileIsRebuilt) {
  WriteBooks(1);
  testing_support::WriteAllBytes(IndexPath(), std::vector<unsigned char>(4096, 0xEE));
  auto dbf = Books(kTwoTags);
  dbf->Open();
  EXPECT_EQ(before_.size(), 1u);
  EXPECT_EQ(mdx::CurrentOrder(), 1);
  dbf->Close();
  EXPECT_EQ(StoredIndexList(), kTwoTags);
}

TEST_F(IndexStepTest, AnIndexThatOtherProgramsUseTodayIsOpenedNotRebuilt) {
  WriteBooks();
  Books(kTwoTags)->Open();
  // Another program's semaphore file, one user logged in, written today.
  const std::string semaphore = PathOf("BOOKS.@S@");
  testing_support::WriteAllBytes(semaphore, {1, 0, 0, 0});
  DateFile(semaphore, 2026, 12, 13);
  before_.clear();
  auto dbf = Books({"YEAR,F,F,YEAR", ""}, dataset::ciAlways);
  dbf->Open();
  EXPECT_TRUE(before_.empty());
  // The one login already in the file plus this component's own makes 2.
  EXPECT_EQ(mdx::SemaphoreState(dbf->WorkArea()).login_count, 2);
  dbf->Close();
  EXPECT_EQ(StoredIndexList(), kTwoTags);
}

TEST_F(IndexStepTest, ASemaphoreFileLeftFromAnEarlierDayIsErasedAndTheIndexRebuilt) {
  WriteBooks();
  Books(kTwoTags)->Open();
  const std::string semaphore = PathOf("BOOKS.@S@");
  // The leftover claims three users. Taken at its word it would bring the count to 4 and keep the
  // index from being rebuilt, as in the test before.
  testing_support::WriteAllBytes(semaphore, {3, 1, 7, 0});
  DateFile(semaphore, 2026, 12, 12);
  before_.clear();
  auto dbf = Books({"YEAR,F,F,YEAR", ""}, dataset::ciAlways);
  dbf->Open();
  EXPECT_EQ(before_.size(), 1u);
  // The new file counts this program alone.
  EXPECT_EQ(mdx::SemaphoreState(dbf->WorkArea()).login_count, 1);
  dbf->Close();
  EXPECT_FALSE(platform::FileExists(semaphore));
  EXPECT_EQ(StoredIndexList(), (std::vector<std::string>{"YEAR,F,F,YEAR", ""}));
}

TEST_F(IndexStepTest, AVetoedBuildLeavesNoIndexAndClearsTheFlag) {
  WriteBooks(1);
  auto dbf = Books(kTwoTags);
  // Replaces the handler that fills before_, so the veto shows only in what follows: no after
  // event, no file and no order.
  dbf->OnBeforeMakeIndex = [](const std::string&, bool& canMake) { canMake = false; };
  dbf->Open();
  ASSERT_TRUE(dbf->Active());
  EXPECT_EQ(mdx::CurrentOrder(), 0);
  EXPECT_EQ(TitlesInOrder(*dbf), (std::vector<std::string>{"Zebra", "apple", "Mango"}));
  dbf->Close();
  EXPECT_TRUE(after_.empty());
  EXPECT_FALSE(platform::FileExists(IndexPath()));
  // The table started with the flag set. Were it still set, the open below would fail for want of
  // the file, as in AMissingProductionIndexFailsTheOpen.
  EXPECT_EQ(ProductionFlagInFile(), 0);
  // The next open without an index list does not look for the file.
  auto plain = Books({});
  plain->Open();
  EXPECT_TRUE(plain->Active());
  EXPECT_EQ(mdx::CurrentOrder(), 0);
}

TEST_F(IndexStepTest, ABuildThatFailsFailsTheOpenWithItsErrorAndFreesTheTable) {
  struct Case {
    const char* what;
    std::vector<std::string> indexList;
    std::string error;
  };
  // The second key has 6 + 210 + 5 = 221 characters; cut to 220 it would end in TITL, a different
  // name.
  const Case cases[] = {
      {"a logical key", {"BAD,F,F,YEAR > 1990", ""}, "Error # 254 (Vexal internal error)\r\nWrong parser return type"},
      // Not cut to 220 characters, which would index another expression.
      {"a key of 221 characters",
       {"LONG,F,F,TITLE+" + std::string(210, ' ') + "TITLE", ""},
       "Error # 300 (Expression too long)\r\nExpression length exceeds 100 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBooks();
    after_.clear();
    auto dbf = Books(c.indexList);
    EXPECT_EQ(MessageOf([&] { dbf->Open(); }), "Dataset error: " + c.error + " [AddIndexTag()]");
    EXPECT_FALSE(dbf->Active());
    // The after event fires even when the build fails, unlike after a veto, where it does not fire
    // at all.
    EXPECT_EQ(after_.size(), 1u);
    // The flag follows what the failed build left: a file without tags.
    EXPECT_EQ(ProductionFlagInFile(), 0);
    support::ClearErrorCode();
    // Nothing holds the table any more: it opens exclusively.
    auto again = Books({});
    // A shared open could succeed beside a leftover handle, an exclusive one cannot. The failed
    // component is still alive here, so it was the failing Open that released the table, not the
    // destructor.
    again->SetExclusive(true);
    again->Open();
    EXPECT_TRUE(again->Active());
  }
}

TEST_F(IndexStepTest, AnEventThatThrowsEndsTheOpenAndFreesTheTable) {
  WriteBooks();
  auto dbf = Books(kTwoTags);
  dbf->OnBeforeMakeIndex = [](const std::string&, bool&) { throw std::runtime_error("not now"); };
  // The handler's own exception reaches the caller unchanged, without the "Dataset error" prefix
  // that a failed build gets.
  EXPECT_EQ(MessageOf([&] { dbf->Open(); }), "not now");
  EXPECT_FALSE(dbf->Active());
  // No index file was made: the table is not flagged for one.
  EXPECT_EQ(ProductionFlagInFile(), 0);
  auto again = Books({});
  again->SetExclusive(true);
  again->Open();
  EXPECT_TRUE(again->Active());
}

TEST_F(IndexStepTest, AMissingProductionIndexFailsTheOpen) {
  WriteBooks(1);
  // With an index list the missing file would simply be built; the empty list leaves nothing to
  // build it from, so the flag's promise of an index cannot be met.
  auto dbf = Books({});
  EXPECT_EQ(MessageOf([&] { dbf->Open(); }),
            "Dataset error: Error # 2 (File not found)\r\nSetIndexTo(" + IndexPath() + ")");
  EXPECT_FALSE(dbf->Active());
  // The flag another program set stays for it to mend.
  EXPECT_EQ(ProductionFlagInFile(), 1);
}

}  // namespace
