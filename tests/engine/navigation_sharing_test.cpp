// Records that another program appends to a shared table become reachable
// without reopening it: the record count is taken from the file size. The
// other program is a real second process writing the record bytes itself.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/fields.h"
#include "engine/internal/navigation.h"
#include "engine/tables.h"
#include "engine/internal/work_areas.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/second_process.h"
#include "tests/common/table_fixture.h"

namespace {

class NavigationSharingTest : public testing_support::TableTest {
 protected:
  // Opens a table of `count` records named r1, r2, ...
  void OpenRecords(int count, const testing_support::OpenOptions& options = {}) {
    testing_support::DbfBuilder builder(0x03);
    builder.Field("NAME", 'C', 4);
    for (int r = 1; r <= count; ++r) builder.Record("r" + std::to_string(r));
    OpenTable("shared.dbf", builder, options);
  }

  // Another process appends one record named `name` in place of the
  // end-of-file marker, as a program holding the append lock does.
  void AppendFromAnotherProcess(const std::string& name) const {
    const std::string path = path_;
    const int result = testing_support::RunInChild([path, name] {
      platform::File file;
      if (file.Open(path, platform::kModeShared) != 0) return 1;
      uint64_t size = 0;
      if (file.Size(&size) != 0) return 2;
      std::string bytes = " " + name;
      bytes.resize(5, ' ');
      bytes.push_back('\x1A');
      return file.WriteAt(size - 1, bytes.data(), bytes.size()) == 0 ? 0 : 3;
    });
    ASSERT_EQ(result, 0);
  }

  static int32_t Current() { return engine::CurrentWorkArea()->current_record; }
  static std::string Name() { return engine::FieldText(1); }
};

TEST_F(NavigationSharingTest, RecCountAndGoBottomSeeAnAppendedRecord) {
  OpenRecords(3);
  AppendFromAnotherProcess("new");
  EXPECT_EQ(engine::CurrentWorkArea()->record_count, 3);
  EXPECT_EQ(engine::RecCount(), 4);
  engine::GoTop();
  engine::GoBottom();
  EXPECT_EQ(Current(), 4);
  EXPECT_EQ(Name(), "new ");
  ExpectNoError();
}

TEST_F(NavigationSharingTest, GoBottomRefreshesTheCountItself) {
  OpenRecords(3);
  AppendFromAnotherProcess("new");
  engine::GoBottom();
  EXPECT_EQ(Current(), 4);
}

TEST_F(NavigationSharingTest, SkippingForwardWalksOntoAppendedRecords) {
  OpenRecords(2);
  engine::GoBottom();
  AppendFromAnotherProcess("n3");
  AppendFromAnotherProcess("n4");
  engine::Skip(1);
  EXPECT_EQ(Current(), 3);
  engine::Skip(1);
  EXPECT_EQ(Name(), "n4  ");
  engine::Skip(1);
  EXPECT_TRUE(engine::dEOF());
  EXPECT_EQ(Current(), 5);
  ExpectNoError();
}

TEST_F(NavigationSharingTest, GoBeyondTheKnownCountRefreshesIt) {
  OpenRecords(1);
  AppendFromAnotherProcess("n2");
  engine::GO(2);
  ExpectNoError();
  EXPECT_EQ(Name(), "n2  ");
  EXPECT_TRUE(engine::GoToRecord(2));
}

TEST_F(NavigationSharingTest, TableEmptyAtOpenNeedsARefreshBeforeGoTopFindsRecords) {
  OpenRecords(0);
  AppendFromAnotherProcess("n1");
  engine::GoTop();
  EXPECT_EQ(Current(), 0);
  EXPECT_TRUE(engine::dEOF());  // dEOF refreshes, but the position stays before any record
  engine::GoTop();
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(Name(), "n1  ");
  EXPECT_FALSE(engine::dEOF());
}

TEST_F(NavigationSharingTest, AnExclusiveTableKeepsItsOwnCount) {
  OpenRecords(2, {.exclusive = true});
  {
    std::ofstream out(path_, std::ios::binary | std::ios::app);
    out << " n3  ";
  }
  EXPECT_EQ(engine::RecCount(), 2);
  engine::GoBottom();
  EXPECT_EQ(Current(), 2);
  engine::Skip(1);
  EXPECT_TRUE(engine::dEOF());
  EXPECT_EQ(Current(), 3);
}

}  // namespace
