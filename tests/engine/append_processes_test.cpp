// Appends of several programs at once, and a program killed while appending.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/fields.h"
#include "engine/internal/locks.h"
#include "engine/internal/navigation.h"
#include "engine/internal/records.h"
#include "engine/settings.h"
#include "engine/tables.h"
#include "engine/updates.h"
#include "engine/internal/work_areas.h"
#include "support/errors.h"
#include "support/settings.h"
#include "support/text.h"
#include "tests/common/dbf_builder.h"
#include "tests/common/second_process.h"
#include "tests/common/table_fixture.h"

namespace {

constexpr int kTagLength = 12;

class AppendProcessesTest : public testing_support::TableTest {
 protected:
  void SetUp() override {
    TableTest::SetUp();
    support::Settings().AnsiTables = true;
    testing_support::DbfBuilder builder(0x03);
    builder.Field("TAG", 'C', kTagLength).Field("SEQ", 'N', 7);
    WriteTable("log.dbf", builder);
  }

  // Forks a program that appends `count` records tagged `tag`, numbered from
  // 1, each under the append lock (retried until it is granted). Its exit
  // status is 0 when every append succeeded.
  pid_t StartAppender(const std::string& tag, int count) const {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    engine::ResetWorkAreas();
    engine::Use(path_);
    int status = support::ErrorCode() == 0 ? 0 : 1;
    for (int i = 1; i <= count && status == 0; ++i) {
      while (!engine::ALock()) std::this_thread::yield();
      engine::ClearRecord();
      engine::SetFieldText(1, tag);
      engine::SetFieldInteger(2, i);
      engine::Append();
      if (support::ErrorCode() != 0) status = 2;
      engine::Unlock();
    }
    engine::CloseDbf();
    _exit(status);
  }
};

TEST_F(AppendProcessesTest, TwoProgramsAppendingAtOnceLoseNoRecord) {
  constexpr int kEach = 400;
  const pid_t first = StartAppender("first", kEach);
  const pid_t second = StartAppender("second", kEach);
  ASSERT_EQ(testing_support::WaitForExit(first), 0);
  ASSERT_EQ(testing_support::WaitForExit(second), 0);

  engine::OpeningSettings().RecountOnOpen = true;
  OpenTable();
  ASSERT_EQ(engine::RecCount(), 2 * kEach);
  // Each program's records are all there, once each, in the order it wrote them.
  std::map<std::string, int> last_seen;
  for (int32_t r = 1; r <= engine::RecCount(); ++r) {
    engine::GO(r);
    const std::string tag = support::TrimBlanks(engine::FieldText(1));
    ASSERT_TRUE(tag == "first" || tag == "second") << "record " << r << ": " << tag;
    ASSERT_EQ(engine::FieldInteger(2), last_seen[tag] + 1) << "record " << r;
    last_seen[tag] = engine::FieldInteger(2);
  }
  EXPECT_EQ(last_seen["first"], kEach);
  EXPECT_EQ(last_seen["second"], kEach);
}

TEST_F(AppendProcessesTest, AProgramKilledWhileAppendingLeavesEveryWrittenRecord) {
  const pid_t appender = StartAppender("crash", 1000000);
  // Let it write a good number of records, then kill it without warning.
  const size_t enough = header_length_ + 2000 * record_length_;
  for (int waited = 0; waited < 2000; ++waited) {
    if (std::filesystem::file_size(path_) >= enough) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(appender, SIGKILL);
  EXPECT_EQ(testing_support::WaitForExit(appender), -1);

  const int32_t written = static_cast<int32_t>((std::filesystem::file_size(path_) - header_length_) / record_length_);
  ASSERT_GE(written, 2000);
  engine::OpeningSettings().RecountOnOpen = true;
  OpenTable();
  ExpectNoError();
  ASSERT_EQ(engine::RecCount(), written);
  for (int32_t r = 1; r <= written; ++r) {
    engine::GO(r);
    ASSERT_EQ(engine::FieldText(1), "crash       ") << "record " << r;
    ASSERT_EQ(engine::FieldInteger(2), r) << "record " << r;
  }
}

}  // namespace
