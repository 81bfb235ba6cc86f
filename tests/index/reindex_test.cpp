/*
 * Exercises building, rebuilding and extending index files against small tables whose key order
 * can be worked out by hand. The tests write a table, build its tags with MakeIndex, and then run
 * Reindex, Pack or AddIndexTag on it. Records then opens the index file afresh and lists record
 * numbers in key order, so what is checked is the state on disk. Hooks and the current work area
 * are shared engine state, which the fixture puts back after each test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/internal/hooks.h"
#include "engine/navigation.h"
#include "engine/pack.h"
#include "index/add_tag.h"
#include "index/expression_key_source.h"
#include "index/reindex.h"
#include "index/tag_definitions_read.h"
#include "tests/common/file_size_limit.h"
#include "tests/common/second_process.h"
#include "tests/index/index_fixture.h"

namespace testing_support {
namespace {

class ReindexTest : public IndexTest {
 protected:
  void TearDown() override {
    // The Pack test changes the engine's hooks, which do not belong to the fixture; without this
    // reset they would still be in force for the next test.
    engine::ResetHooks();
    IndexTest::TearDown();
  }

  // NAME C(6) and YEAR N(4), one record per name, the years 2000 on.
  static DbfBuilder Names(const std::vector<std::string>& names, const std::vector<bool>& deleted = {}) {
    DbfBuilder table;
    table.Field("NAME", 'C', 6).Field("YEAR", 'N', 4);
    for (size_t i = 0; i < names.size(); ++i) {
      std::string name = names[i];
      // Padding or cutting to six characters keeps YEAR at its fixed place in the record.
      name.resize(6, ' ');
      // A deleted list shorter than names leaves the remaining records undeleted, so most callers
      // can omit it.
      table.Record(name + std::to_string(2000 + i), i < deleted.size() && deleted[i]);
    }
    return table;
  }

  // Record numbers of one tag in key order, with tags counted from 1. A number past the last tag
  // gives an empty list, which then fails the caller's comparison.
  std::vector<uint32_t> Records(uint8_t tag) {
    std::vector<uint32_t> records;
    mdx::OpenIndex index;
    EXPECT_TRUE(mdx::OpenIndexFile(IndexPath(), platform::kModeReadOnlyShared, *engine::CurrentWorkArea(),
                                   mdx::ExpressionKeySources(), index))
        << support::TakeErrorDetail();
    if (index.tags.size() < tag) return records;
    // View counts tags from 0, hence the minus one; returning true keeps the walk going to the
    // end.
    mdx::WalkTag(index.View(tag - 1, 1), [&](const uint8_t*, uint32_t record) {
      records.push_back(record);
      return true;
    });
    return records;
  }

  // Reads the header byte from disk, so callers close the table first to have the header written
  // out.
  uint8_t ProductionFlagInFile() { return ReadAllBytes(table_path_)[28]; }
};

// One plain tag, one descending tag, and one that is both conditional and unique. The condition
// YEAR > 2000 shuts out record 1, because Names gives it the year 2000.
const mdx::IndexTagDefs kTags = {Tag("NAME", "UPPER(NAME)"), Tag("LATEST", "YEAR", "", true),
                                 Tag("ONCE", "NAME", "YEAR > 2000", false, true)};

TEST_F(ReindexTest, MakeIndexSetsTheProductionFlagOnlyForTheProductionIndex) {
  OpenTable(Names({"b", "a"}));
  // A named index other than the table's own leaves the flag at 0, while the empty name below
  // means the production index.
  ASSERT_TRUE(mdx::MakeIndex(kTags, "OTHER"));
  EXPECT_EQ(engine::CurrentWorkArea()->header[28], 0);
  ASSERT_TRUE(mdx::MakeIndex(kTags, ""));
  EXPECT_EQ(engine::CurrentWorkArea()->header[28], 1);
  engine::CloseDbf();
  EXPECT_EQ(ProductionFlagInFile(), 1);

  // A production index made without tags no longer announces itself.
  engine::Use(table_path_ + " exclusive");
  // The lower-case name still reaches the production index, as the cleared flag below shows.
  ASSERT_TRUE(mdx::MakeIndex({}, "t"));
  engine::CloseDbf();
  EXPECT_EQ(ProductionFlagInFile(), 0);
}

TEST_F(ReindexTest, RebuildsEveryTagFromTheFilesOwnDefinitions) {
  OpenTable(Names({"b", "a"}));
  ASSERT_TRUE(mdx::MakeIndex(kTags, ""));
  mdx::IndexTagDefs before;
  ASSERT_TRUE(mdx::ReadTagDefinitions(IndexPath(), before));
  engine::CloseDbf();
  // The table changes behind the index's back.
  OpenTable(Names({"b", "a", "c", "a"}));
  // Reindex is given no definitions, so names, expressions, conditions and options must come out
  // of the existing file; the lists taken before and after prove that none was lost.
  ASSERT_TRUE(mdx::Reindex()) << support::TakeErrorDetail();
  mdx::IndexTagDefs after;
  ASSERT_TRUE(mdx::ReadTagDefinitions(IndexPath(), after));
  EXPECT_EQ(mdx::IndexListLines(after), mdx::IndexListLines(before));
  // The names are b, a, c, a: both a's come first by record number (2, 4), then b (1) and c (3).
  EXPECT_EQ(Records(1), (std::vector<uint32_t>{2, 4, 1, 3}));
  EXPECT_EQ(Records(2), (std::vector<uint32_t>{4, 3, 2, 1}));
  // Record 1 fails the condition; of the two a's the unique tag keeps record 2 and drops record 4,
  // leaving 2 and 3.
  EXPECT_EQ(Records(3), (std::vector<uint32_t>{2, 3}));
}

// The new file is written beside the old one and takes its place only when it
// is whole: a rebuild that cannot be finished - here the disk takes the new
// file only up to a point - leaves the old file as it was and no new one.
TEST_F(ReindexTest, RebuildThatCannotBeFinishedLeavesTheOldFileWhole) {
  OpenTable(Names({"b", "a", "c"}));
  ASSERT_TRUE(mdx::MakeIndex(kTags, ""));
  const std::vector<unsigned char> before = ReadAllBytes(IndexPath());
  // The limits stop the write early, further on, and with just the last 512 bytes left to go.
  for (const uint64_t limit : {uint64_t{1024}, uint64_t{3072}, uint64_t{before.size() - 512}}) {
    {
      // The inner block lifts the limit before the checks run.
      FileSizeLimit file_size_limit(limit);
      EXPECT_FALSE(mdx::Reindex()) << limit;
    }
    EXPECT_NE(support::ErrorCode(), 0) << limit;
    EXPECT_EQ(ReadAllBytes(IndexPath()), before) << limit;
    EXPECT_FALSE(std::filesystem::exists(temp_.File("T.MD$"))) << limit;
  }
  // With the limit gone, the same open table can be rebuilt, so the failures left nothing behind
  // that blocks a retry.
  ASSERT_TRUE(mdx::Reindex()) << support::TakeErrorDetail();
  EXPECT_EQ(Records(1), (std::vector<uint32_t>{2, 1, 3}));
}

TEST_F(ReindexTest, TableWithoutAnIndexFileHasNothingToRebuild) {
  OpenTable(Names({"a"}));
  EXPECT_FALSE(mdx::Reindex());
  ExpectError(221, "Index not open. (DBF=" + table_path_ + ") [Reindex]");
  // With no table open at all the failure is a different one, 215 instead of 221.
  engine::CloseDbf();
  EXPECT_FALSE(mdx::Reindex());
  EXPECT_EQ(support::ErrorCode(), 215);
}

// Pack calls the hook while the table has its index open.
TEST_F(ReindexTest, PackRebuildsTheIndexThroughTheHook) {
  // Packing drops c and a, so d becomes record 1 (year 2000) and b record 2 (year 2002). NAME
  // order is then 2, 1, and the condition on ONCE leaves just record 2.
  OpenTable(Names({"d", "c", "b", "a"}, {false, true, false, true}));
  ASSERT_TRUE(mdx::MakeIndex(kTags, ""));
  mdx::InstallReindexHook();
  engine::Hooks().IndexLinked = true;
  // Pack asks this hook whether the index is open, and the rebuild depends on a yes.
  engine::Hooks().index.IndexOpen = [](engine::WorkArea&) { return true; };
  ASSERT_TRUE(engine::Pack()) << support::TakeErrorDetail();
  EXPECT_FALSE(engine::Reopening().PackInProgress);
  EXPECT_EQ(Records(1), (std::vector<uint32_t>{2, 1}));
  EXPECT_EQ(Records(3), (std::vector<uint32_t>{2}));
}

// Another program holding the table open keeps AddIndexTag from taking it;
// the table stays open, shared, and usable.
TEST_F(ReindexTest, AddIndexTagTakesTheTableForItselfWhenItMay) {
  OpenTable(Names({"b", "a"}), "");
  const std::string index = IndexPath();
  ASSERT_TRUE(mdx::MakeIndex({Tag("NAME", "NAME")}, ""));
  {
    mdx::MdxFile file;
    ASSERT_EQ(file.Open(index, platform::kModeShared), 0);
    ASSERT_TRUE(file.ReadHeader("test"));
    ASSERT_TRUE(mdx::AddIndexTag(file, Tag("LATEST", "YEAR", "", true), true)) << support::TakeErrorDetail();
    EXPECT_FALSE(engine::CurrentWorkArea()->exclusive);
    // Puts the header on disk before Records opens the file anew.
    ASSERT_TRUE(file.WriteHeader());
  }
  EXPECT_EQ(Records(2), (std::vector<uint32_t>{2, 1}));

  const std::string table = table_path_;
  // The competing open is made in another process and lasts until the end of the test.
  SecondProcess other([&](platform::File& held) { return held.Open(table, platform::kModeShared); });
  ASSERT_EQ(other.SetupResult(), 0);
  mdx::MdxFile file;
  ASSERT_EQ(file.Open(index, platform::kModeShared), 0);
  ASSERT_TRUE(file.ReadHeader("test"));
  EXPECT_FALSE(mdx::AddIndexTag(file, Tag("YEAR", "YEAR"), true));
  ExpectError(225, table_path_ + " [AddIndexTag()]");
  EXPECT_TRUE(engine::CurrentWorkArea()->file.IsOpen());
  EXPECT_FALSE(engine::CurrentWorkArea()->exclusive);
  engine::GO(2);
  EXPECT_EQ(support::ErrorCode(), 0) << support::TakeErrorDetail();
  // Position 0 of the record is the deletion mark, so NAME starts at 1. Reading record 2 proves
  // the table is still usable after the refusal.
  EXPECT_EQ(engine::CurrentWorkArea()->record.substr(1, 6), "a     ");
}

}  // namespace
}  // namespace testing_support
