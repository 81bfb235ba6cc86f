// Two programs sharing one indexed table: what one appends and changes, the
// other sees at its next move, through the semaphore file's change counter.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>

#include <string>
#include <vector>

#include "engine/locks.h"
#include "engine/records.h"
#include "engine/work_areas.h"
#include "index/semaphore.h"
#include "tests/common/second_process.h"
#include "tests/index/open_index_fixture.h"

namespace testing_support {
namespace {

class IndexSharingTest : public OpenIndexTest {
 protected:
  static std::string Name(int i) { return "K" + std::to_string(1000 + i); }

  // A second program: a fresh start of the engine on the same files, which
  // appends `count` records (enough to split nodes and move the root) and
  // renames record 1. Its exit status is 0 when all went well.
  int OtherProgramWrites(int count) {
    return RunInChild([&] {
      mdx::ResetSemaphores();
      mdx::ClearAreaIndexes();
      engine::ResetWorkAreas();
      support::AutoReportOff quiet;
      engine::Use(table_path_);
      if (!mdx::SetIndexTo("")) return 1;
      for (int i = 0; i < count; ++i) {
        if (!engine::ALock()) return 2;
        engine::SetFieldText(1, Name(count - i));
        engine::Append();
        engine::Unlock();
        if (support::ErrorCode() != 0) return 3;
      }
      engine::GO(1);
      if (!engine::RLock()) return 4;
      engine::SetFieldText(1, "ZZZ");
      engine::Replace();
      engine::Unlock();
      if (support::ErrorCode() != 0) return 5;
      engine::CloseDbf();
      return support::ErrorCode() == 0 ? 0 : 6;
    });
  }
};

TEST_F(IndexSharingTest, ReaderSeesTheOtherProgramsChangesAtItsNextMove) {
  DbfBuilder table = PeopleTable();
  table.Record("AAA").Record("MMM");
  OpenTable(table, "");
  BuildAndOpen({Tag("WIDE", "NAME:100"), Tag("NAME", "NAME")});
  ASSERT_EQ(WalkDown(), (std::vector<int32_t>{1, 2}));
  engine::GoTop();
  const uint32_t root_before = mdx::CurrentIndex()->index.tags[0].header.RootPage();

  constexpr int kAppended = 40;
  ASSERT_EQ(OtherProgramWrites(kAppended), 0);

  // The next move re-reads the tag headers: the root has moved, the new
  // records are in the walk, record 1 has gone to the end.
  engine::Skip(1);
  EXPECT_NE(mdx::CurrentIndex()->index.tags[0].header.RootPage(), root_before);
  std::vector<int32_t> expected;
  for (int i = 0; i < kAppended; ++i) expected.push_back(2 + kAppended - i);  // K1001 was appended last
  expected.push_back(2);  // MMM
  expected.push_back(1);  // ZZZ
  EXPECT_EQ(WalkDown(), expected);
  mdx::Set_Order_To(2);
  EXPECT_TRUE(mdx::Find("K1017"));
  EXPECT_EQ(engine::RecNo(), 2 + kAppended - 16);
  ExpectTagsSound();
  // This program's own updates go after the other's nodes.
  ASSERT_TRUE(engine::ALock());
  AppendRow({"BBB"});
  engine::Unlock();
  ExpectTagsSound();
  EXPECT_TRUE(mdx::Find("BBB"));
  EXPECT_EQ(engine::RecNo(), kAppended + 3);
}

// A writer whose readers do not leave in time cannot update the index, so it
// writes no record: the table and its tags keep agreeing. The reader here is
// a second open of the table in this program, which the locks treat as
// another program.
TEST_F(IndexSharingTest, AWriterThatCannotUpdateTheIndexWritesNoRecord) {
  DbfBuilder table = PeopleTable();
  table.Record("AAA").Record("MMM");
  OpenTable(table, "");
  BuildAndOpen({Tag("NAME", "NAME")});
  mdx::SetReadSemaphoreProc(true);
  ASSERT_EQ(support::ErrorCode(), 0) << support::TakeErrorDetail();

  engine::Select(2);
  engine::Use(table_path_ + " ALIAS WRITER");
  ASSERT_EQ(support::ErrorCode(), 0) << support::TakeErrorDetail();
  ASSERT_TRUE(mdx::SetIndexTo("")) << support::TakeErrorDetail();
  mdx::SemaphoreWaitTimes().readers = std::chrono::milliseconds(300);
  const std::vector<unsigned char> before = ReadAllBytes(table_path_);
  ASSERT_TRUE(engine::ALock());
  SetFields({"BBB", "1", "01/01/2000", "A"});
  {
    support::AutoReportOff quiet;
    engine::Append();
    EXPECT_EQ(support::ErrorCode(), 1202);
  }
  engine::Unlock();
  EXPECT_EQ(ReadAllBytes(table_path_), before);
  EXPECT_EQ(engine::RecCount(), 2);

  engine::Select(1);
  mdx::SetReadSemaphoreProc(false);
  ExpectTagsSound();
}

}  // namespace
}  // namespace testing_support
