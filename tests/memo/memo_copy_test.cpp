// Copying memos between the memo files of two open tables of other styles.
#include <gtest/gtest.h>

#include "memo/memo_copy.h"
#include "memo/memo_read.h"
#include "memo/memo_write.h"
#include "tests/memo/memo_fixture.h"

namespace {

using memo_testing::Bytes;
using memo_testing::LittleEndian32;

class MemoCopyTest : public memo_testing::MemoTest {
 protected:
  // Copies a memo of the table in work area 1 into the current table's memo file.
  static int32_t CopyFromArea1(int32_t block, bool same_position) {
    return memo::CopyMemo(Area(), *engine::AreaInSlot(1), block, same_position);
  }
};

TEST_F(MemoCopyTest, CopiesIntoTheDestinationLayoutAtItsEndOrAtTheSameBlock) {
  MakeTable(memo_testing::kDbase3, 0, "source");
  Open();
  const int32_t first = memo::AddMemo("from dBASE III");
  const int32_t second = memo::AddMemo(std::string(600, 's'));
  engine::Select(2);
  MakeTable(memo_testing::kFoxPro, 0, "target");
  Open();
  EXPECT_EQ(CopyFromArea1(0, false), 0);
  const int32_t appended = CopyFromArea1(second, false);
  EXPECT_EQ(appended, 8);
  std::string text;
  ASSERT_TRUE(memo::ReadMemoText(appended, text));
  EXPECT_EQ(text, std::string(600, 's'));
  ExpectNoError();
  // Block 1 of a FoxPro file of 64-byte blocks lies inside its header.
  const Bytes before = MemoBytes();
  EXPECT_EQ(CopyFromArea1(first, true), 0);
  ExpectError(1003, memo_ + " [AppendFrom/CopyTo]");
  EXPECT_EQ(MemoBytes(), before);
  // Into a dBASE IV file of 512-byte blocks the same block number fits.
  engine::Select(3);
  MakeTable(memo_testing::kDbase4, 0, "third");
  Open();
  EXPECT_EQ(CopyFromArea1(first, true), first);
  ASSERT_TRUE(memo::ReadMemoText(first, text));
  EXPECT_EQ(text, "from dBASE III");
}

TEST_F(MemoCopyTest, Dbase4SourceWithoutItsMarkIsReadInBlocksOf512) {
  MakeTable(memo_testing::kDbase4, 0, "source");
  Bytes bytes = MemoBytes();
  bytes[18] = 0;
  bytes[19] = 0;
  bytes[20] = 0x00;  // declares 1024-byte blocks
  bytes[21] = 0x04;
  bytes.resize(1024, 0);
  const Bytes memo = {0xFF, 0xFF, 8, 0, 11, 0, 0, 0, 'a', 'b', 'c'};
  bytes.insert(bytes.end(), memo.begin(), memo.end());  // at 1024: block 2 of 512
  testing_support::WriteAllBytes(memo_, bytes);
  Open();
  engine::Select(2);
  MakeTable(memo_testing::kDbase3, 0, "target");
  Open();
  const int32_t block = CopyFromArea1(2, false);
  ASSERT_EQ(block, 1);
  std::string text;
  ASSERT_TRUE(memo::ReadMemoText(block, text));
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(LittleEndian32(MemoBytes(), 0), 2u);
}

}  // namespace
