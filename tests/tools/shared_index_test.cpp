// A program that walks a table in index order while tomekeep-db (and a second
// program using the engine) append and change records: every change is seen
// at the reader's next move, the reader's searches find new keys, and the
// index file is sound afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/locks.h"
#include "engine/navigation.h"
#include "engine/tables.h"
#include "engine/updates.h"
#include "engine/fields.h"
#include "engine/work_areas.h"
#include "index/area_index.h"
#include "index/index_order.h"
#include "index/index_startup.h"
#include "index/semaphore.h"
#include "memo/memo_startup.h"
#include "parser/parser_startup.h"
#include "support/errors.h"
#include "tests/common/second_process.h"
#include "tests/tools/command_fixture.h"

namespace testing_support {
namespace {

class SharedIndexTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    parser::ParserStartup();
    memo::MemoStartup();
    mdx::IndexStartup();
    table_ = EmptyCatalog();
    ASSERT_EQ(Run({"append", "books"}, "TITLE,AUTHOR,YEAR,OWNED\nDune,Herbert,1965,T\nemma,Austen,1815,F\n"
                                       "Anna,Tolstoy,1878,T\nDune,Herbert,1984,T\n").exit_code, 0);
    ASSERT_EQ(Run({"index", "books", "title", "UPPER(TITLE)"}).exit_code, 0);
    ASSERT_EQ(Run({"index", "--descending", "books", "year", "YEAR"}).exit_code, 0);
  }

  void TearDown() override {
    engine::CloseDbf();
    CommandTest::TearDown();
  }

  // This program's view: the table open shared with its index, in tag `tag`'s order.
  void OpenReader(const std::string& tag) {
    engine::Use(table_);
    ASSERT_EQ(support::ErrorCode(), 0) << support::TakeErrorDetail();
    ASSERT_TRUE(mdx::SetIndexTo(""));
    mdx::SetOrderToTag(tag);
    ASSERT_EQ(support::ErrorCode(), 0);
  }

  // The record numbers from the current record to the end of the order.
  static std::vector<int32_t> RestOfWalk() {
    std::vector<int32_t> records;
    for (; !engine::dEOF(); engine::Skip(1)) records.push_back(engine::RecNo());
    return records;
  }

  static std::vector<int32_t> WholeWalk() {
    engine::GoTop();
    return RestOfWalk();
  }

  // tomekeep-db run as the other program; it must succeed.
  void Other(const std::vector<std::string>& args, const std::string& input = "") {
    const ProgramResult result = Run(args, input);
    ASSERT_EQ(result.exit_code, 0) << result.err;
  }

  // A second program on the engine: gives record `r` the title `title`.
  int OtherReplacesTitle(int32_t r, const std::string& title) {
    return RunInChild([&] {
      mdx::ResetSemaphores();
      mdx::ClearAreaIndexes();
      engine::ResetWorkAreas();
      support::AutoReportOff quiet;
      engine::Use(table_);
      if (!mdx::SetIndexTo("")) return 1;
      engine::GO(r);
      if (!engine::RLock()) return 2;
      engine::SetFieldText(1, title);
      engine::Replace();
      engine::Unlock();
      if (support::ErrorCode() != 0) return 3;
      engine::CloseDbf();
      return support::ErrorCode() == 0 ? 0 : 4;
    });
  }

  std::string table_;
};

TEST_F(SharedIndexTest, ReaderSeesEveryChangeAtItsNextMove) {
  OpenReader("TITLE");
  ASSERT_EQ(WholeWalk(), (std::vector<int32_t>{3, 1, 4, 2}));
  engine::GoTop();
  ASSERT_EQ(engine::RecNo(), 3);  // ANNA

  // Appended behind the reader's back: the next step lands on it.
  Other({"append", "books"}, "TITLE,YEAR\nBible,1611\nZen,1974\n");
  engine::Skip(1);
  EXPECT_EQ(engine::RecNo(), 5);  // BIBLE
  // Record 1 renamed to sort right after BIBLE.
  ASSERT_EQ(OtherReplacesTitle(1, "Cats"), 0);
  engine::Skip(1);
  EXPECT_EQ(engine::RecNo(), 1);
  EXPECT_EQ(engine::FieldText(1).substr(0, 4), "Cats");
  EXPECT_EQ(RestOfWalk(), (std::vector<int32_t>{1, 4, 2, 6}));
  EXPECT_TRUE(mdx::Find("ZE"));
  EXPECT_EQ(engine::RecNo(), 6);

  // A reader that hides deleted records passes over one deleted meanwhile,
  // and sees it again once it is recalled.
  engine::SetIgnoreDel(true);
  engine::GoTop();
  ASSERT_EQ(engine::RecNo(), 3);
  Other({"delete", "books", "5"});
  engine::Skip(1);
  EXPECT_EQ(engine::RecNo(), 1);  // CATS: BIBLE is hidden
  Other({"recall", "books", "5"});
  engine::Skip(-1);
  EXPECT_EQ(engine::RecNo(), 5);  // BIBLE is back
  engine::SetIgnoreDel(false);
  Other({"append", "books"}, "TITLE,YEAR\nAaron,2001\n");
  EXPECT_TRUE(mdx::Find("AA"));
  EXPECT_EQ(engine::RecNo(), 7);

  // A descending numeric tag.
  mdx::SetOrderToTag("YEAR");
  EXPECT_EQ(WholeWalk(), (std::vector<int32_t>{7, 4, 6, 1, 3, 2, 5}));
  EXPECT_TRUE(mdx::Find("1974"));
  EXPECT_EQ(engine::RecNo(), 6);
  engine::CloseDbf();
  ExpectNoError();

  ExpectOutput(Run({"check", "books"}),
               "TITLE: 7 keys, in order, as the records give them\n"
               "YEAR: 7 keys, in order, as the records give them\n");
}

}  // namespace
}  // namespace testing_support
