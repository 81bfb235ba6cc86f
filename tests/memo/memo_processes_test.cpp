// Two programs adding memos to one shared table at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <thread>

#include "engine/locks.h"
#include "engine/navigation.h"
#include "engine/settings.h"
#include "memo/memo_read.h"
#include "memo/memo_write.h"
#include "support/text.h"
#include "tests/common/second_process.h"
#include "tests/memo/memo_fixture.h"

namespace {

class MemoProcessesTest : public memo_testing::MemoTest, public testing::WithParamInterface<memo_testing::Style> {
 protected:
  // The memo text of record `name`: long enough to span blocks, different
  // in length for every record.
  static std::string TextFor(const std::string& name, int i) {
    return name + ": " + std::string(static_cast<size_t>(300 + 37 * i), static_cast<char>('a' + i % 26)) + " end";
  }

  // Forks a program that appends `count` records, each with a memo of its own
  // added first (under the memo file lock) and the record under the append lock.
  pid_t StartWriter(const std::string& tag, int count) const {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    engine::ResetWorkAreas();
    engine::Use(table_);
    int status = support::ErrorCode() == 0 ? 0 : 1;
    for (int i = 1; i <= count && status == 0; ++i) {
      const std::string name = tag + std::to_string(i);
      const int32_t block = memo::AddMemo(TextFor(name, i));
      if (block == 0) {
        status = 2;
        break;
      }
      while (!engine::ALock()) std::this_thread::yield();
      engine::ClearRecord();
      engine::SetFieldText(1, name);
      engine::SetFieldInteger(2, block);
      engine::Append();
      if (support::ErrorCode() != 0) status = 3;
      engine::Unlock();
    }
    engine::CloseDbf();
    _exit(status);
  }
};

TEST_P(MemoProcessesTest, EveryMemoIntactAndAttachedToItsOwnRecord) {
  constexpr int kEach = 60;
  MakeTable(GetParam());
  const pid_t first = StartWriter("a", kEach);
  const pid_t second = StartWriter("b", kEach);
  ASSERT_EQ(testing_support::WaitForExit(first), 0);
  ASSERT_EQ(testing_support::WaitForExit(second), 0);

  engine::OpeningSettings().RecountOnOpen = true;
  Open("");
  ASSERT_EQ(engine::RecCount(), 2 * kEach);
  std::map<int32_t, std::string> owner;
  for (int32_t r = 1; r <= engine::RecCount(); ++r) {
    engine::GO(r);
    const std::string name = support::TrimBlanks(engine::FieldText(1));
    const int32_t block = engine::FieldInteger(2);
    ASSERT_TRUE(owner.emplace(block, name).second) << name << " shares block " << block << " with " << owner[block];
    std::string text;
    ASSERT_TRUE(memo::ReadMemoText(block, text)) << name;
    EXPECT_EQ(text, TextFor(name, std::stoi(name.substr(1)))) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Styles, MemoProcessesTest,
                         testing::Values(memo_testing::kDbase3, memo_testing::kDbase4, memo_testing::kFoxPro),
                         memo_testing::StyleName);

}  // namespace
