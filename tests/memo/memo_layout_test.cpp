// The bytes of memo files in the three styles: new files, the first memo,
// memos of awkward sizes, the header's next free block and what reads back.
#include <gtest/gtest.h>

#include "engine/peek_poke.h"
#include "memo/blob_stream.h"
#include "memo/memo_read.h"
#include "memo/memo_write.h"
#include "tests/memo/memo_fixture.h"

namespace {

using memo_testing::AsBytes;
using memo_testing::BigEndian32;
using memo_testing::Bytes;
using memo_testing::LittleEndian32;
using memo_testing::SampleText;
using memo_testing::Slice;
using memo_testing::Style;

class MemoLayoutTest : public memo_testing::MemoTest {};

TEST_F(MemoLayoutTest, FirstDbase3MemoOverwritesTheEndMarkAndFillsItsBlock) {
  MakeTable(memo_testing::kDbase3);
  EXPECT_EQ(MemoBytes().size(), 513u);
  Open();
  EXPECT_EQ(memo::AddMemo("0123456789"), 1);
  const Bytes bytes = MemoBytes();
  ASSERT_EQ(bytes.size(), 1024u);
  Bytes expected = AsBytes("0123456789");
  expected.push_back(26);
  expected.resize(512, 0);
  EXPECT_EQ(Slice(bytes, 512, 512), expected);
  EXPECT_EQ(LittleEndian32(bytes, 0), 2u);
}

TEST_F(MemoLayoutTest, FirstDbase4MemoGoesToBlockOneAfterZeroPadding) {
  MakeTable(memo_testing::kDbase4);
  EXPECT_EQ(MemoBytes().size(), 24u);
  Open();
  const std::string text = SampleText(600);
  EXPECT_EQ(memo::AddMemo(text), 1);
  const Bytes bytes = MemoBytes();
  ASSERT_EQ(bytes.size(), 512u + 608u);
  EXPECT_EQ(Slice(bytes, 24, 488), Bytes(488, 0));
  EXPECT_EQ(Slice(bytes, 512, 8), (Bytes{0xFF, 0xFF, 0x08, 0x00, 0x60, 0x02, 0x00, 0x00}));  // 608
  EXPECT_EQ(Slice(bytes, 520, 600), AsBytes(text));
  EXPECT_EQ(LittleEndian32(bytes, 0), 3u);  // the memo occupies blocks 1 and 2
  EXPECT_EQ(LittleEndian32(bytes, 32), 0u);  // nothing read yet
}

TEST_F(MemoLayoutTest, FirstFoxProMemoStartsBehindTheHeader) {
  MakeTable(memo_testing::kFoxPro);
  Bytes bytes = MemoBytes();
  ASSERT_EQ(bytes.size(), 512u);
  EXPECT_EQ(BigEndian32(bytes, 0), 8u);
  EXPECT_EQ(Slice(bytes, 6, 2), (Bytes{0x00, 0x40}));
  Open();
  EXPECT_EQ(memo::AddMemo("abc"), 8);
  bytes = MemoBytes();
  ASSERT_EQ(bytes.size(), 512u + 8u + 3u);
  EXPECT_EQ(Slice(bytes, 512, 11), (Bytes{0, 0, 0, 1, 0, 0, 0, 3, 'a', 'b', 'c'}));
  EXPECT_EQ(BigEndian32(bytes, 0), 9u);
}

// Memos of 1, 511, 512, 513 and 100,000 bytes added one after the other: the
// block each starts at, the header's next free block and the text read back.
struct SizesCase {
  Style style;
  std::vector<int32_t> blocks;
  uint32_t next_free;
};

class MemoSizesTest : public memo_testing::MemoTest, public testing::WithParamInterface<SizesCase> {};

TEST_P(MemoSizesTest, EachSizeTakesItsBlocksAndReadsBackExactly) {
  const SizesCase& c = GetParam();
  MakeTable(c.style);
  Open();
  EXPECT_EQ(memo::AddMemo(""), 0);
  EXPECT_EQ(memo::AddMemo("     "), 0);
  const std::vector<size_t> sizes = {1, 511, 512, 513, 100000};
  std::vector<int32_t> blocks;
  for (size_t i = 0; i < sizes.size(); ++i) blocks.push_back(memo::AddMemo(SampleText(sizes[i], 'a' + i)));
  EXPECT_EQ(blocks, c.blocks);
  const Bytes bytes = MemoBytes();
  const uint32_t next = c.style.version == 0xF5 ? BigEndian32(bytes, 0) : LittleEndian32(bytes, 0);
  EXPECT_EQ(next, c.next_free);
  for (size_t i = 0; i < sizes.size(); ++i) {
    std::string text;
    ASSERT_TRUE(memo::ReadMemoText(blocks[i], text));
    EXPECT_EQ(text, SampleText(sizes[i], 'a' + i)) << sizes[i];
  }
  ExpectNoError();
}

INSTANTIATE_TEST_SUITE_P(
    Styles, MemoSizesTest,
    testing::Values(
        // text + 26, filled with zeros to whole 512-byte blocks
        SizesCase{memo_testing::kDbase3, {1, 2, 3, 5, 7}, 203},
        // 8-byte header + text, the next memo at the next block
        SizesCase{memo_testing::kDbase4, {1, 2, 4, 6, 8}, 204},
        // 8-byte header + text in blocks of 64 behind the 512-byte header
        SizesCase{memo_testing::kFoxPro, {8, 9, 18, 27, 36}, 1599}),
    [](const testing::TestParamInfo<SizesCase>& info) { return std::string(info.param.style.name); });

TEST_F(MemoLayoutTest, Dbase3MemoEndsAtItsEndMarkAndAtNothingElse) {
  MakeTable(memo_testing::kDbase3);
  Open();
  const int32_t block = memo::AddMemo(std::string("a\0b", 3));
  std::string text;
  ASSERT_TRUE(memo::ReadMemoText(block, text));
  EXPECT_EQ(text, std::string("a\0b", 3));
}

TEST_F(MemoLayoutTest, NegativeBlockInDbase3FileReadsTheDbase4Layout) {
  MakeTable(memo_testing::kDbase3);
  Open();
  const int32_t block = memo::CreateBlobDescriptor(false, 0, memo::kBlobWrite);
  EXPECT_EQ(block, -1);
  EXPECT_EQ(memo::WriteBlobStream("hello", 5), 5);
  memo::DestroyBlobDescriptor();
  const Bytes bytes = MemoBytes();
  ASSERT_EQ(bytes.size(), 512u + 13u);
  EXPECT_EQ(Slice(bytes, 512, 13), (Bytes{0xFF, 0xFF, 8, 0, 13, 0, 0, 0, 'h', 'e', 'l', 'l', 'o'}));
  EXPECT_EQ(LittleEndian32(bytes, 0), 2u);
  std::string text;
  ASSERT_TRUE(memo::ReadMemoText(block, text));
  EXPECT_EQ(text, "hello");
  // The record keeps the negative number, and readers take its absolute value.
  AppendRecord("neg", block);
  EXPECT_EQ(engine::Peek(2, 1), "        -1");
  EXPECT_EQ(engine::FieldInteger(2), -1);
}

TEST_F(MemoLayoutTest, Dbase4CounterAddsTheBlocksOfTheLastRead) {
  MakeTable(memo_testing::kDbase4);
  Open();
  const int32_t block = memo::AddMemo(SampleText(1000));
  std::string text;
  ASSERT_TRUE(memo::ReadMemoText(block, text));  // 1008 bytes: two blocks
  memo::AddMemo("x");
  EXPECT_EQ(LittleEndian32(MemoBytes(), 32), 2u);
}

TEST_F(MemoLayoutTest, ZeroBlockSizeMeansTheDefault) {
  MakeTable(memo_testing::kDbase4);
  Bytes bytes = MemoBytes();
  bytes[20] = 0;
  bytes[21] = 0;
  testing_support::WriteAllBytes(memo_, bytes);
  Open();
  EXPECT_EQ(memo::AddMemo("abc"), 1);
  EXPECT_EQ(MemoBytes().size(), 512u + 11u);
}

}  // namespace
