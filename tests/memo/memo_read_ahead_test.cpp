// Memos read ahead in large blocks still show what other programs and this
// one wrote, when a reader must see it: at once under a record lock, after a
// write of its own, for memos added after the read-ahead, and in a shared
// table a moment later.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/locks.h"
#include "engine/navigation.h"
#include "engine/records.h"
#include "memo/memo_blocks.h"
#include "memo/memo_read.h"
#include "memo/memo_write.h"
#include "memo/read_ahead.h"
#include "tests/common/second_process.h"
#include "tests/memo/memo_fixture.h"

namespace {

constexpr int kRecords = 20;

class MemoReadAheadTest : public memo_testing::MemoTest, public testing::WithParamInterface<memo_testing::Style> {
 protected:
  // Records r1..r20, each with a memo of 700 bytes; opened with `options`.
  void Fill(const std::string& options) {
    MakeTable(GetParam());
    Open(options);
    for (int r = 1; r <= kRecords; ++r) {
      const int32_t block = memo::AddMemo(memo_testing::SampleText(700, 'a'));
      ASSERT_NE(block, 0) << support::TakeErrorDetail();
      ASSERT_TRUE(engine::ALock());
      AppendRecord("r" + std::to_string(r), block);
      engine::Unlock();
      blocks_.push_back(block);
    }
  }

  // Where record r's text begins in the memo file.
  uint64_t TextOffset(int r) const {
    const bool has_header = GetParam().version != 0x83;
    return static_cast<uint64_t>(blocks_[static_cast<size_t>(r - 1)]) * GetParam().block_size + (has_header ? 8 : 0);
  }

  // Another program rewrites record r's text in place with a text of the
  // same length (as FoxPro and dBASE IV do when the new text fits).
  void RewriteInAnotherProgram(int r, char seed) const {
    const uint64_t offset = TextOffset(r);
    const std::string path = memo_;
    const int status = testing_support::RunInChild([&] {
      std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(static_cast<std::streamoff>(offset));
      const std::string text = memo_testing::SampleText(700, seed);
      file.write(text.data(), static_cast<std::streamsize>(text.size()));
      return file.good() ? 0 : 1;
    });
    ASSERT_EQ(status, 0);
  }

  static std::string MemoOf(int r) {
    engine::GO(r);
    std::string text;
    EXPECT_TRUE(memo::ReadMemoText(engine::FieldInteger(2), text)) << support::TakeErrorDetail();
    return text;
  }

  std::vector<int32_t> blocks_;
};

TEST_P(MemoReadAheadTest, ARewriteByAnotherProgramIsSeenUnderARecordLockAndAMomentLater) {
  Fill("");
  EXPECT_EQ(MemoOf(1), memo_testing::SampleText(700, 'a'));  // the window now holds every memo
  RewriteInAnotherProgram(2, 'k');
  engine::GO(2);
  ASSERT_TRUE(engine::RLock());
  EXPECT_EQ(MemoOf(2), memo_testing::SampleText(700, 'k'));
  engine::Unlock();

  EXPECT_EQ(MemoOf(1), memo_testing::SampleText(700, 'a'));
  RewriteInAnotherProgram(3, 'q');
  std::this_thread::sleep_for(memo::ReadAhead::kSharedLifetime + std::chrono::milliseconds(20));
  EXPECT_EQ(MemoOf(3), memo_testing::SampleText(700, 'q'));
  engine::CloseDbf();
}

TEST_P(MemoReadAheadTest, AMemoAddedByAnotherProgramAfterTheReadAheadIsSeenAtOnce) {
  Fill("");
  EXPECT_EQ(MemoOf(kRecords), memo_testing::SampleText(700, 'a'));  // the window reaches the file's end
  const std::string table = table_;
  const int status = testing_support::RunInChild([&] {
    engine::ResetWorkAreas();
    engine::Use(table);
    if (support::ErrorCode() != 0) return 1;
    const int32_t block = memo::AddMemo(memo_testing::SampleText(3000, 'n'));
    if (block == 0 || !engine::ALock()) return 2;
    engine::ClearRecord();
    engine::SetFieldText(1, "added");
    engine::SetFieldInteger(2, block);
    engine::Append();
    engine::Unlock();
    engine::CloseDbf();
    return support::ErrorCode() == 0 ? 0 : 3;
  });
  ASSERT_EQ(status, 0);
  engine::GoBottom();
  ASSERT_EQ(engine::RecNo(), kRecords + 1);
  EXPECT_EQ(MemoOf(kRecords + 1), memo_testing::SampleText(3000, 'n'));
  engine::CloseDbf();
}

TEST_P(MemoReadAheadTest, OwnWritesReplaceWhatWasReadAheadInAnExclusiveTable) {
  Fill(" EXCLUSIVE");
  EXPECT_EQ(MemoOf(1), memo_testing::SampleText(700, 'a'));
  const std::string text = memo_testing::SampleText(700, 'w');
  ASSERT_EQ(memo::WriteBytes(*memo::DescriptorOf(Area()), TextOffset(5), text.data(), text.size()), 0);
  EXPECT_EQ(MemoOf(5), text);
  engine::CloseDbf();
}

INSTANTIATE_TEST_SUITE_P(Styles, MemoReadAheadTest,
                         testing::Values(memo_testing::kDbase3, memo_testing::kDbase4, memo_testing::kFoxPro),
                         memo_testing::StyleName);

}  // namespace
